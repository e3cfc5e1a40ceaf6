// Several `kmp27 run` processes at once on one database (a SQLite file, a PostgreSQL database) and
// one bank account: numbers are handed out once each, with no gap, and a movement two runs select
// is numbered once.
#include <gtest/gtest.h>

#include <set>

#include "check_run_fixture.h"
#include "dk71/dictionary.h"
#include "dk71/movement_lock.h"

namespace kmp27::e2e {
namespace {

constexpr int kRuns = 4;

// Starts the runs together and checks each ended well without a message.
void run_together(const CheckRunFolder& db, const std::vector<RunOptions>& runs) {
  std::vector<pid_t> pids;
  for (const RunOptions& options : runs) pids.push_back(db.start(options));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunResult run = db.finish(pids[i], runs[i]);
    EXPECT_EQ(run.exit_code, 0) << "run " << i << (run.err.empty() ? "" : ": " + run.err.back());
    EXPECT_TRUE(events_named(run.journal, "message").empty()) << "run " << i;
    EXPECT_TRUE(events_named(run.journal, "stop").empty()) << "run " << i;
  }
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

std::vector<Movement> movements(int count) {
  std::vector<Movement> out;
  for (int n = 0; n < count; ++n) out.push_back({.key = "M" + std::to_string(n), .lines = 2});
  return out;
}

class ConcurrentRuns : public test::BackendTest {};
INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentRuns, test::kBothBackends, test::backend_name);

RunOptions run_options(int run) {
  return {.output = "base" + std::to_string(run), .journal = "run" + std::to_string(run) + ".jsonl"};
}

TEST_P(ConcurrentRuns, DifferentMovementsOfOneAccountTakeEveryNumberOnce) {
  constexpr int kEach = 8;
  CheckRunFolder db(backend());
  db.add(movements(kRuns * kEach));
  std::vector<RunOptions> runs;
  for (int r = 0; r < kRuns; ++r) {
    runs.push_back(run_options(r));
    for (int n = r; n < kRuns * kEach; n += kRuns) runs.back().keys.push_back("M" + std::to_string(n));
  }
  run_together(db, runs);
  expect_numbered_once(db, kRuns * kEach);
}

TEST_P(ConcurrentRuns, TheSameMovementsInSeveralRunsAreNumberedOnce) {
  constexpr int kMovements = 12;
  CheckRunFolder db(backend());
  db.add(movements(kMovements));
  std::vector<RunOptions> runs;
  for (int r = 0; r < kRuns; ++r) {
    runs.push_back(run_options(r));
    for (int n = 0; n < kMovements; ++n) runs.back().keys.push_back("M" + std::to_string(n));
  }
  run_together(db, runs);
  expect_numbered_once(db, kMovements);
}

TEST_P(ConcurrentRuns, AMovementInUseIsSkippedWhenItsLockDoesNotCome) {
  CheckRunFolder db(backend());
  db.add({{.key = "M0"}, {.key = "M1"}});
  dk71::set_database(db.database_url());
  ASSERT_TRUE(dk71::lock_movement("M0")) << dk71::error_state().error_text;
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
}

}  // namespace
}  // namespace kmp27::e2e
