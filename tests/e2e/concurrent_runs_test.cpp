// Several `kmp27 run` processes at once on one database (a SQLite file, a PostgreSQL database):
// numbers are handed out once each, with no gap; a movement that several runs select is printed
// by one of them, and the others say why they left it; runs killed at any moment leave no number
// recorded twice and no check on two pages. What reached the paper is read back from the pages.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "check_run_fixture.h"
#include "dk71/dictionary.h"
#include "dk71/movement_lock.h"
#include "support/kmp27_process.h"

namespace kmp27::e2e {
namespace {

using Checks = std::multiset<PrintedCheck>;

constexpr int kRuns = 4;

RunOptions run_options(int run) {
  return {.output = "base" + std::to_string(run), .journal = "run" + std::to_string(run) + ".jsonl"};
}

std::vector<RunResult> run_together(const CheckRunFolder& db, const std::vector<RunOptions>& runs) {
  std::vector<pid_t> pids;
  for (const RunOptions& options : runs) pids.push_back(db.start(options));
  std::vector<RunResult> results;
  for (std::size_t i = 0; i < runs.size(); ++i) results.push_back(db.finish(pids[i], runs[i]));
  return results;
}

// The movements a run left to the others, by the messages that say so; every run ended well, and
// no message came but those and the ones every run shows alike (`expected`).
std::vector<std::string> left_to_others(const RunResult& run, std::size_t index,
                                        const std::multiset<std::string>& expected) {
  EXPECT_EQ(run.exit_code, 0) << "run " << index << (run.err.empty() ? "" : ": " + run.err.back());
  EXPECT_TRUE(events_named(run.journal, "stop").empty()) << "run " << index;
  static const std::regex told("MOVIMIENTO (YA IMPRESO|EN USO) (.+)");
  // Told of a movement the run printed, whose lines the page's grid cannot all hold.
  static const std::regex annex("COMPROBANTE CON [0-9]+ LINEAS? EN EL ANEXO .+");
  std::vector<std::string> keys;
  std::multiset<std::string> others;
  for (const Event& message : events_named(run.journal, "message")) {
    std::smatch match;
    if (std::regex_match(message["text"], match, told))
      keys.push_back(match[2]);
    else if (!std::regex_match(message["text"], annex))
      others.insert(message["text"]);
  }
  EXPECT_EQ(others, expected) << "run " << index;
  return keys;
}

// How many movements the run selected, by its closing line; `--pending` selects what is pending
// when the run starts, and a run that starts late finds some printed already.
std::size_t selected_by(const RunResult& run) {
  static const std::regex summary("kmp27: run: ([0-9]+) seleccionados?, .*");
  std::smatch match;
  if (run.err.empty() || !std::regex_match(run.err.back(), match, summary)) return 0;
  return std::stoul(match[1]);
}

// Every page of every run, and each run's pages plus its messages accounting for every movement it
// selected that can print (all but `unprintable` of them).
Checks printed_by_all(const CheckRunFolder& db, const std::vector<RunOptions>& runs,
                      const std::vector<RunResult>& results, std::size_t unprintable = 0,
                      const std::multiset<std::string>& expected = {}) {
  Checks all;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::vector<PrintedCheck> pages = printed_checks(db, runs[r].output);
    const std::vector<std::string> left = left_to_others(results[r], r, expected);
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()).size(), left.size()) << "run " << r;
    EXPECT_EQ(pages.size() + left.size() + unprintable, selected_by(results[r])) << "run " << r;
    all.insert(pages.begin(), pages.end());
  }
  return all;
}

void expect_once_each(const Checks& checks) {
  for (const PrintedCheck& check : checks)
    EXPECT_EQ(checks.count(check), 1u) << check.account << " " << check.number << " printed more than once";
}

// Every movement numbered once: distinct check and voucher numbers with no gap, the counters
// advanced by exactly the numbers taken, each voucher number in the movement's lines too.
void expect_numbered_once(CheckRunFolder& db, int movements) {
  const std::vector<std::string> checks = movement_column(db, "N_CHEQUE", movements);
  const std::vector<std::string> vouchers = movement_column(db, "N_CBTE", movements);
  EXPECT_EQ(std::set<std::string>(checks.begin(), checks.end()), numbers_from(kFirstCheck, movements));
  EXPECT_EQ(std::set<std::string>(vouchers.begin(), vouchers.end()), numbers_from(kFirstVoucher, movements));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), std::to_string(kFirstCheck + movements));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS"), std::to_string(kFirstVoucher + movements));
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBCD JOIN MBC USING (CNSMBC) WHERE DOCUMENTO <> N_CBTE"), "0");
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO <> '1'"), "0");
}

// The check numbers the pages show are those the database recorded, account by account.
Checks recorded_checks(CheckRunFolder& db, int movements) {
  Checks out;
  for (const std::string& number : movement_column(db, "N_CHEQUE", movements)) out.insert({"111-1", number});
  return out;
}

std::vector<Movement> movements(int count) {
  std::vector<Movement> out;
  for (int n = 0; n < count; ++n) out.push_back({.key = "M" + std::to_string(n), .lines = 2});
  return out;
}

class ConcurrentRuns : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentRuns, test::kBothBackends, test::backend_name);

TEST_P(ConcurrentRuns, DifferentMovementsOfOneAccountTakeEveryNumberOnce) {
  constexpr int kEach = 8;
  CheckRunFolder db(backend());
  db.add(movements(kRuns * kEach));
  std::vector<RunOptions> runs;
  for (int r = 0; r < kRuns; ++r) {
    runs.push_back(run_options(r));
    for (int n = r; n < kRuns * kEach; n += kRuns) runs.back().keys.push_back("M" + std::to_string(n));
  }
  const Checks printed = printed_by_all(db, runs, run_together(db, runs));
  expect_numbered_once(db, kRuns * kEach);
  EXPECT_EQ(printed, recorded_checks(db, kRuns * kEach));
}

TEST_P(ConcurrentRuns, TheSameMovementsInSeveralRunsArePrintedOnce) {
  constexpr int kMovements = 12;
  CheckRunFolder db(backend());
  db.add(movements(kMovements));
  std::vector<RunOptions> runs;
  for (int r = 0; r < kRuns; ++r) {
    runs.push_back(run_options(r));
    for (int n = 0; n < kMovements; ++n) runs.back().keys.push_back("M" + std::to_string(n));
  }
  const Checks printed = printed_by_all(db, runs, run_together(db, runs));
  expect_numbered_once(db, kMovements);
  EXPECT_EQ(printed, recorded_checks(db, kMovements));
}

TEST_P(ConcurrentRuns, AMovementInUseIsSkippedWhenItsLockDoesNotCome) {
  CheckRunFolder db(backend());
  db.add({{.key = "M0"}, {.key = "M1"}});
  dk71::set_database(db.database_url());
  ASSERT_EQ(dk71::lock_movement("M0"), dk71::MovementLocking::held) << dk71::error_state().error_text;
  RunOptions options = run_options(0);
  options.keys = {"M0", "M1"};
  options.extra = {"--lock-timeout", "1"};
  const RunResult run = db.run(options);
  dk71::unlock_movement();
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<Event> messages = events_named(run.journal, "message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["text"], "MOVIMIENTO EN USO M0");
  EXPECT_EQ(messages[0]["caption"], "Imprimir");
  EXPECT_EQ(messages[0]["icon"], "information");
  EXPECT_EQ(movement_column(db, "N_CHEQUE", 2), (std::vector<std::string>{"", std::to_string(kFirstCheck)}));
  EXPECT_EQ(movement_column(db, "N_CBTE", 2), (std::vector<std::string>{"", std::to_string(kFirstVoucher)}));
  EXPECT_EQ(run.statements().size(), 4u) << "only the second movement's";
  EXPECT_EQ(printed_checks(db, options.output), (std::vector<PrintedCheck>{{"111-1", "700"}}));
}

// The demo company with generated movements on several accounts, for the user DEMO.
void demo_with(CheckRunFolder& db, int generated) {
  const int init = testing::wait_for_exit(testing::spawn_kmp27(
      db.path(""), {"init-db", "--db", db.database(), "--demo", "--movements", std::to_string(generated)},
      db.path(".demo.out"), db.path(".demo.err")));
  ASSERT_EQ(init, 0) << kmp27::testing::read_all(db.path(".demo.err"));
}

RunOptions pending_run(const std::string& name) {
  return {.pending = true, .user = "DEMO", .output = name, .journal = name + ".jsonl"};
}

// Every cell that numbers a check or a voucher, read in one statement so that it is one moment of
// the database even while runs commit: kind, key, and two values.
struct NumberCells {
  std::map<std::string, std::pair<std::string, std::string>> movements;  // key: account|check, voucher
  std::set<std::string> pending;                                         // keys whose ESTADO is not "1"
  std::map<std::string, std::int64_t> counters;                          // account or series: next number
};

NumberCells number_cells(CheckRunFolder& db) {
  std::vector<std::vector<dk71::Value>> rows;
  dk71::DbError error;
  const auto side = dk71::connect(db.database_url(), {}, error);
  EXPECT_TRUE(side) << error.message;
  if (!side) return {};
  error =
      dk71::query_rows(*side,
                       "SELECT 'M', CNSMBC, CTA_BCO || '|' || N_CHEQUE, N_CBTE, ESTADO FROM MBC UNION ALL "
                       "SELECT 'B', CUENTA, CAST(CONSECUTIVO AS TEXT), '', '' FROM BCT UNION ALL "
                       "SELECT 'G', PREFIJO, CAST(CONSECUTIVO AS TEXT), '', '' FROM GCSS",
                       {}, rows);
  EXPECT_TRUE(error.ok()) << error.message;
  NumberCells cells;
  for (const auto& row : rows) {
    const std::string kind = dk71::value_text(row[0]), key = dk71::value_text(row[1]);
    if (kind == "M") {
      cells.movements[key] = {dk71::value_text(row[2]), dk71::value_text(row[3])};
      if (dk71::value_text(row[4]) != "1") cells.pending.insert(key);
    } else {
      cells.counters[key] = std::stoll(dk71::value_text(row[2]));
    }
  }
  return cells;
}

// What the runs recorded since `before`: every number taken once, and each counter advanced by
// exactly the numbers taken from it.
void expect_counters_match(const NumberCells& before, const NumberCells& now, const std::string& when) {
  std::map<std::string, std::set<std::int64_t>> checks;  // by account
  std::set<std::int64_t> vouchers;
  std::size_t taken_checks = 0, taken_vouchers = 0;
  for (const auto& [key, cells] : now.movements) {
    const auto& [old_check, old_voucher] = before.movements.at(key);
    if (cells.first != old_check) {
      const std::size_t bar = cells.first.find('|');
      checks[cells.first.substr(0, bar)].insert(std::stoll(cells.first.substr(bar + 1)));
      ++taken_checks;
    }
    if (cells.second != old_voucher) {
      vouchers.insert(std::stoll(cells.second));
      ++taken_vouchers;
    }
  }
  std::size_t distinct_checks = 0;
  for (const auto& [account, numbers] : checks) {
    distinct_checks += numbers.size();
    const std::int64_t first = before.counters.at(account), next = now.counters.at(account);
    EXPECT_EQ(static_cast<std::int64_t>(numbers.size()), next - first) << when << ": account " << account;
    if (!numbers.empty()) {
      EXPECT_EQ(*numbers.begin(), first) << when << ": account " << account;
      EXPECT_EQ(*numbers.rbegin(), next - 1) << when << ": account " << account;
    }
  }
  for (const auto& [account, next] : now.counters)
    if (!checks.contains(account) && account != "PCIG") {
      EXPECT_EQ(next, before.counters.at(account)) << when << ": account " << account;
    }
  EXPECT_EQ(distinct_checks, taken_checks) << when << ": a check number recorded twice";
  EXPECT_EQ(vouchers.size(), taken_vouchers) << when << ": a voucher number recorded twice";
  EXPECT_EQ(static_cast<std::int64_t>(taken_vouchers), now.counters.at("PCIG") - before.counters.at("PCIG"))
      << when;
}

TEST_P(ConcurrentRuns, EightRunsOverTheSamePendingMovementsPrintEachCheckOnPageOnce) {
  constexpr int kEight = 8;
  CheckRunFolder db(backend());
  demo_with(db, 500);
  const NumberCells before = number_cells(db);
  ASSERT_GT(before.pending.size(), 500u);
  std::vector<RunOptions> runs;
  for (int r = 0; r < kEight; ++r) runs.push_back(pending_run("run" + std::to_string(r)));
  const std::vector<RunResult> results = run_together(db, runs);
  const NumberCells after = number_cells(db);
  std::set<std::string> printable;
  for (const std::string& key : before.pending)
    if (!after.pending.contains(key)) printable.insert(key);
  ASSERT_GT(printable.size(), 500u) << "the generated movements all print";
  // The demo's own movements that never print: one without a third party, told by every run, and
  // three of payment forms the run does not pay.
  const std::size_t unprintable = before.pending.size() - printable.size();
  EXPECT_EQ(unprintable, 4u);
  const Checks printed = printed_by_all(db, runs, results, unprintable, {"TERCERO NO ENCONTRADO"});

  EXPECT_EQ(printed.size(), printable.size()) << "one page for each movement printed";
  expect_once_each(printed);
  expect_counters_match(before, after, "after the runs");
  Checks recorded;
  for (const std::string& key : printable) {
    const std::string& check = after.movements.at(key).first;
    const std::size_t bar = check.find('|');
    recorded.insert({check.substr(0, bar), check.substr(bar + 1)});
  }
  EXPECT_EQ(printed, recorded) << "the pages show the numbers the database recorded";
}

// Runs killed at random moments, others started in their place, then one run that prints what is
// left: after every kill the database holds each number once with its counter matching, and across
// all outputs no check stands on two pages.
TEST_P(ConcurrentRuns, KilledRunsLoseNoNumberAndPrintNoCheckTwice) {
  constexpr int kAtOnce = 8;
  constexpr int kKills = 30;
  CheckRunFolder db(backend());
  demo_with(db, 300);
  const NumberCells before = number_cells(db);
  std::mt19937 random(2712);
  std::uniform_int_distribution<int> delay_ms(20, 250);
  std::uniform_int_distribution<int> victim(0, kAtOnce - 1);

  std::vector<RunOptions> all;
  std::vector<pid_t> running;
  const auto start = [&] {
    all.push_back(pending_run("run" + std::to_string(all.size())));
    return db.start(all.back());
  };
  for (int r = 0; r < kAtOnce; ++r) running.push_back(start());
  for (int kill = 0; kill < kKills; ++kill) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
    pid_t& pid = running[static_cast<std::size_t>(victim(random))];
    ::kill(pid, SIGKILL);
    testing::wait_for_exit(pid);
    expect_counters_match(before, number_cells(db), "after kill " + std::to_string(kill + 1));
    expect_every_number_has_one_state(db, "after kill " + std::to_string(kill + 1));
    pid = start();
  }
  for (const pid_t pid : running) testing::wait_for_exit(pid);
  all.push_back(pending_run("final"));
  const RunResult final_run = db.run(all.back());
  EXPECT_EQ(final_run.exit_code, 0) << (final_run.err.empty() ? "" : final_run.err.back());
  for (const std::string& key : number_cells(db).pending)
    EXPECT_FALSE(key.starts_with("GEN")) << key << ": every generated movement prints in the end";
  expect_counters_match(before, number_cells(db), "after the final run");
  expect_every_number_has_one_state(db, "after the final run");

  Checks printed;
  for (const RunOptions& run : all) {
    const std::vector<PrintedCheck> pages = printed_checks(db, run.output);
    printed.insert(pages.begin(), pages.end());
  }
  EXPECT_FALSE(printed.empty());
  expect_once_each(printed);
}

}  // namespace
}  // namespace kmp27::e2e
