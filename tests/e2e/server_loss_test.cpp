// The PostgreSQL server goes away while runs print, on a cluster of this test's own, since the test
// stops, restarts and cuts it. A lost connection costs the movement under way and is made again
// once, or ends the run with one message; never a stop message per movement left. A run waiting
// at its preview keeps its presence through a restart or a terminated session, so that another run
// never takes it for ended and spoils checks it then delivers; a run that another did take for
// ended delivers nothing. What reached the paper is read back from the pages.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "check_run_fixture.h"
#include "support/child_environment.h"
#include "support/kmp27_process.h"
#include "support/temp_folder.h"
#include "support/tools.h"

namespace kmp27::e2e {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

class ServerLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    const int started = cluster("start");
    const std::string skipped = test::first_line_of(state_.path() / "postgres.skip");
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ASSERT_EQ(started, 0);
    url_ = test::first_line_of(state_.path() / "postgres.url");
    ASSERT_FALSE(url_.empty());
  }
  void TearDown() override { cluster("stop"); }

  int cluster(const std::string& command) {
    const std::string line = KMP27_SOURCE_DIR "/scripts/postgres-test-cluster " + command + " '" +
                             state_.path().string() + "' >/dev/null";
    return std::system(line.c_str());
  }

  // A statement on the cluster's own database, for what a database cannot do to itself.
  void admin(const std::string& sql) {
    dk71::DbError error;
    const auto connection = dk71::connect(url_, {}, error);
    if (connection) error = dk71::execute(*connection, sql);
    ASSERT_TRUE(error.ok()) << sql << ": " << error.message;
  }

  kmp27::testing::TempFolder state_;
  std::string url_;
};

std::size_t pages_in(const std::string& journal) {
  std::ifstream in(journal);
  std::size_t pages = 0;
  for (std::string line; std::getline(in, line);)
    pages += line.find("\"event\":\"page\"") != std::string::npos;
  return pages;
}

std::vector<Movement> movements(int count, int first = 0) {
  std::vector<Movement> out;
  for (int n = first; n < first + count; ++n) out.push_back({.key = "M" + std::to_string(n)});
  return out;
}

std::vector<std::string> texts_of(const std::vector<Event>& journal, const std::string& event) {
  std::vector<std::string> out;
  for (const Event& e : events_named(journal, event)) out.push_back(e["text"]);
  return out;
}

// The check numbers of a PDF's pages, read back by pdftotext, in page order.
Strings pdf_checks(const std::string& pdf) {
  std::string text;
  if (testing::run_tool({"pdftotext", "-layout", pdf, "-"}, &text) != 0) return {};
  Strings out;
  static const std::regex label("Cheque Nro: *([0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), label); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// Number → state of account 111-1's register.
std::map<std::string, std::string> register_of(CheckRunFolder& db) {
  std::map<std::string, std::string> out;
  const int next = std::stoi(db.value("SELECT CONSECUTIVO FROM BCT"));
  for (int number = kFirstCheck; number < next; ++number)
    out[std::to_string(number)] =
        db.value("SELECT ESTADO FROM RCH WHERE CUENTA = '111-1' AND NUMERO = ?", {std::int64_t{number}});
  return out;
}

// Every number on a page is on one page only, is its movement's, and the register holds it as
// printed; every number from the first to the counter has a state.
void expect_each_number_on_one_page(CheckRunFolder& db, const Strings& on_pages) {
  std::multiset<std::string> seen(on_pages.begin(), on_pages.end());
  const std::map<std::string, std::string> states = register_of(db);
  for (const std::string& number : on_pages) {
    EXPECT_EQ(seen.count(number), 1u) << number << " on two pages";
    EXPECT_EQ(states.at(number), "IM") << number;
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE N_CHEQUE = ? AND ESTADO = '1'", {number}), "1")
        << number;
  }
  for (const auto& [number, state] : states) EXPECT_FALSE(state.empty()) << number << " has no state";
}

// The selection meets the server gone: it stays down, or is back 0.6 s into the run.
TEST_F(ServerLoss, ALostConnectionCostsOneMovementAndIsMadeAgainOnceOrEndsTheRun) {
  constexpr int kMovements = 2000;
  struct Case {
    const char* name;
    bool comes_back;
  };
  const Case cases[] = {{"stays_down", false}, {"back_at_once", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(test::Backend::PostgreSQL, url_);
    db.add(movements(kMovements));
    const RunOptions first{.keys = movement_keys(kMovements),
                           .extra = {"--lock-timeout", "3", "--confirm", "all"},
                           .output = "first",
                           .journal = "first.jsonl"};
    const pid_t pid = db.start(first);
    // 0.6 s in, and once the selection has begun, on a machine slow to start the run.
    if (c.comes_back) std::this_thread::sleep_for(600ms);
    const std::size_t pages_before = c.comes_back ? 1 : 10;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (pages_in(db.path(first.journal)) < pages_before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    ASSERT_EQ(cluster("crash"), 0);
    if (c.comes_back) {
      ASSERT_EQ(cluster("restart"), 0);
    }
    const RunResult lost = db.finish(pid, first);
    if (!c.comes_back) {
      ASSERT_EQ(cluster("restart"), 0);
    }
    db.reconnect();

    const Strings stops = texts_of(lost.journal, "stop");
    ASSERT_LE(stops.size(), 1u) << "one stop at most: the movement under way";
    for (const std::string& stop : stops)
      EXPECT_TRUE(std::regex_match(stop, std::regex("ERROR AL .+  [0-9]+|[0-9]+ .+"))) << stop;
    const Strings messages = texts_of(lost.journal, "message");
    const std::size_t pages = pdf_checks(db.path("first")).size() + printed_checks(db, "first").size();
    if (c.comes_back) {
      ASSERT_LT(pages_in(db.path(first.journal)), static_cast<std::size_t>(kMovements))
          << "the run ended before the server went away";
      EXPECT_EQ(lost.exit_code, stops.empty() ? 0 : 4) << (lost.err.empty() ? "" : lost.err.back());
      EXPECT_EQ(messages.size(), stops.size()) << "the movement lost is named once";
      for (const std::string& message : messages)
        EXPECT_TRUE(std::regex_match(
            message, std::regex("SE RESTABLECIÓ LA CONEXIÓN CON EL SERVIDOR: EL MOVIMIENTO M[0-9]+ QUEDA SIN "
                                "IMPRIMIR")))
            << message;
      EXPECT_EQ(pages, kMovements - stops.size()) << "every other movement printed";
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO = '1'"), std::to_string(pages));
    } else {
      EXPECT_EQ(lost.exit_code, 4) << (lost.err.empty() ? "" : lost.err.back());
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(std::regex_match(
          messages[0], std::regex("CORRIDA DETENIDA, NO SE ENTREGA NINGUNA PÁGINA: se perdió la "
                                  "conexión con el servidor y no se pudo restablecer: .+ \\([0-9]+ "
                                  "movimientos sin preparar\\)")))
          << messages[0];
      EXPECT_EQ(pages, 0u) << "a run that cannot show it lives delivers nothing";
      // The movements it never came to are counted, and named, apart: the counts add up.
      std::smatch counts;
      const std::string summary = lost.err.empty() ? "" : lost.err.back();
      ASSERT_TRUE(
          std::regex_match(summary, counts,
                           std::regex("kmp27: run: 2000 seleccionados, 0 impresos, ([0-9]+) no entregados?, "
                                      "([0-9]+) con mensaje, 0 no encontrados, 0 sin cheque por su forma de "
                                      "pago, 0 sin tercero, 0 de otra compañía, ([0-9]+) sin preparar")))
          << summary;
      const int not_prepared = std::stoi(counts[3]);
      EXPECT_EQ(std::stoi(counts[1]) + std::stoi(counts[2]) + not_prepared, kMovements);
      EXPECT_NE(messages[0].find("(" + std::to_string(not_prepared) + " movimientos sin preparar)"),
                std::string::npos);
      const std::vector<Event> skipped = events_named(lost.journal, "skipped");
      ASSERT_GE(skipped.size(), static_cast<std::size_t>(not_prepared));
      for (std::size_t i = skipped.size() - not_prepared; i < skipped.size(); ++i)
        EXPECT_EQ(skipped[i]["reason"], "not_prepared") << skipped[i]["key"];
      EXPECT_EQ(skipped.back()["key"], "M" + std::to_string(kMovements - 1));
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO <> 'TO'"), "0");
    }
    std::vector<std::string> on_pages;
    for (const PrintedCheck& check : printed_checks(db, "first")) on_pages.push_back(check.number);
    expect_each_number_on_one_page(db, on_pages);

    // Once the server is back, the rest prints under new numbers, none handed out twice.
    const RunResult rest = db.run({.pending = true,
                                   .extra = {"--confirm-earlier", "none", "--confirm", "all"},
                                   .output = "rest",
                                   .journal = "rest.jsonl"});
    EXPECT_EQ(rest.exit_code, 0) << (rest.err.empty() ? "" : rest.err.back());
    EXPECT_TRUE(texts_of(rest.journal, "stop").empty());
    for (const PrintedCheck& check : printed_checks(db, "rest")) on_pages.push_back(check.number);
    expect_each_number_on_one_page(db, on_pages);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM MBC WHERE ESTADO <> '1'"), "0");
  }
}

// A run whose console asks, on a terminal of the test's: it waits at its preview until answered.
class AskingRun {
 public:
  AskingRun(const CheckRunFolder& db, const Strings& args) {
    const std::string kmp27 = KMP27_BINARY_DIR "/bin/kmp27";
    std::vector<char*> argv{const_cast<char*>(kmp27.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env = testing::child_environment({"KMP27_DB=", "DISPLAY=", "WAYLAND_DISPLAY="}, {});
    const std::string folder = db.path("");
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) == 0) ::execve(kmp27.c_str(), argv.data(), env.data());
      ::_exit(127);
    }
  }
  // A run left waiting by a failed assertion is ended.
  ~AskingRun() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    finish();
  }

  // Reads what the run writes until `text` shows; false when it does not within the time.
  bool wait_for(const std::string& text, std::chrono::seconds within = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (output_.find(text, read_to_) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline || !read_some(100)) return false;
    }
    read_to_ = output_.find(text, read_to_) + text.size();
    return true;
  }
  void answer(const std::string& line) {
    ASSERT_EQ(::write(terminal_, line.data(), line.size()), ssize_t(line.size()));
  }
  // The exit code, once all it wrote is read.
  int finish() {
    while (read_some(1000)) {
    }
    int status = 0;
    const pid_t waited = ::waitpid(pid_, &status, 0);
    ::close(terminal_);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool read_some(int wait_ms) {
    pollfd in{.fd = terminal_, .events = POLLIN, .revents = 0};
    if (::poll(&in, 1, wait_ms) <= 0) return ::waitpid(pid_, nullptr, WNOHANG) == 0;
    char buffer[4096];
    const ssize_t got = ::read(terminal_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int terminal_ = -1;
  std::string output_;
  std::size_t read_to_ = 0;
};

// The session holding the presence lock of the run named `run` ("p" + its lock's number + ...), as
// the server's lock table shows it; 0 when none.
std::string presence_session(CheckRunFolder& db, const std::string& run) {
  return db.value(
      "SELECT COALESCE(MAX(pid), 0) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND "
      "CAST(classid AS bigint) = 1263358034 AND CAST(objid AS bigint) = ? AND granted",
      {std::int64_t{std::stoll(run.substr(1))}});
}

TEST_F(ServerLoss, ARunWaitingAtItsPreviewIsNeverTakenForEnded) {
  if (!testing::missing_tools({"pdftotext"}).empty()) {
    if (testing::on_ci()) FAIL() << "missing pdftotext (Debian package poppler-utils)";
    GTEST_SKIP() << "no pdftotext";
  }
  constexpr int kWaiting = 6;
  enum class Fault { restart, session_terminated, back_while_another_asks, settled_while_away };
  struct Case {
    const char* name;
    Fault fault;
  };
  const Case cases[] = {{"server_restarts", Fault::restart},
                        {"presence_session_terminated", Fault::session_terminated},
                        {"back_while_another_asks_about_its_checks", Fault::back_while_another_asks},
                        {"settled_while_it_could_not_reconnect", Fault::settled_while_away}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(test::Backend::PostgreSQL, url_);
    db.add(movements(kWaiting + 1));
    Strings args = {"run",
                    "--db",
                    db.database(),
                    "--user",
                    kUser,
                    "--company",
                    "01",
                    "--destination",
                    "Disco",
                    "--printer",
                    "PDF",
                    "--output",
                    db.path("a.pdf"),
                    "--on-stop",
                    "continue",
                    "--ui",
                    "console",
                    "--journal",
                    db.path("a.jsonl"),
                    "--confirm",
                    "all",
                    "--confirm-earlier",
                    "none",
                    "--lock-timeout",
                    "5"};
    for (const std::string& key : movement_keys(kWaiting)) args.push_back(key);
    AskingRun a(db, args);
    ASSERT_TRUE(a.wait_for("¿Imprimir?")) << a.output();
    const std::string run = db.value("SELECT MAX(CORRIDA) FROM RCH");
    ASSERT_TRUE(run.starts_with("p")) << run;
    const std::string session = presence_session(db, run);
    ASSERT_NE(session, "0");
    ASSERT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE CORRIDA = ? AND ESTADO = 'TO'", {run}),
              std::to_string(kWaiting));

    Strings b_args = {"run",
                      "--db",
                      db.database(),
                      "--user",
                      kUser,
                      "--company",
                      "01",
                      "--output",
                      db.path("b"),
                      "--on-stop",
                      "continue",
                      "--ui",
                      "console",
                      "--preview",
                      "close",
                      "--destination",
                      "MetaFile",
                      "--journal",
                      db.path("b.jsonl"),
                      "--confirm",
                      "all",
                      "M" + std::to_string(kWaiting)};
    std::optional<AskingRun> b_asks;  // another run, asking about the waiting run's checks
    switch (c.fault) {
      case Fault::back_while_another_asks: {
        // Frozen, the run cannot take its lock again: another run finds it ended and asks about
        // its checks; then it comes back before the answer.
        ::kill(a.pid(), SIGSTOP);
        db.exec("SELECT pg_terminate_backend(CAST(? AS integer))", {std::int64_t{std::stoll(session)}});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (presence_session(db, run) != "0" && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(10ms);
        b_asks.emplace(db, b_args);
        ASSERT_TRUE(b_asks->wait_for("¿Todos bien?")) << b_asks->output();
        EXPECT_NE(b_asks->output().find("n.º 700"), std::string::npos) << b_asks->output();
        ::kill(a.pid(), SIGCONT);
        break;
      }
      case Fault::restart:
        ASSERT_EQ(cluster("crash"), 0);
        ASSERT_EQ(cluster("restart"), 0);
        db.reconnect();
        break;
      case Fault::session_terminated:
        db.exec("SELECT pg_terminate_backend(CAST(? AS integer))", {std::int64_t{std::stoll(session)}});
        break;
      case Fault::settled_while_away: {
        // Settled as another run answering "none" would settle them once the lock is gone, while
        // this one cannot connect.
        admin("ALTER DATABASE " + db.value("SELECT current_database()") + " ALLOW_CONNECTIONS false");
        db.exec("SELECT pg_terminate_backend(CAST(? AS integer))", {std::int64_t{std::stoll(session)}});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (presence_session(db, run) != "0" && std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(10ms);
        ASSERT_EQ(presence_session(db, run), "0");
        db.exec("UPDATE RCH SET ESTADO = 'DA', REVISADO = '1' WHERE CORRIDA = ?", {run});
        db.exec("UPDATE MBC SET ESTADO = '', N_CHEQUE = ''");
        admin("ALTER DATABASE " + db.value("SELECT current_database()") + " ALLOW_CONNECTIONS true");
        break;
      }
    }
    if (c.fault != Fault::settled_while_away) {
      // The run takes its lock again on a session of its own while it still waits.
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      std::string renewed = presence_session(db, run);
      for (; (renewed == "0" || renewed == session) && std::chrono::steady_clock::now() < deadline;
           renewed = presence_session(db, run))
        std::this_thread::sleep_for(10ms);
      EXPECT_NE(renewed, "0") << "the waiting run did not take its lock again: " << a.output();
      EXPECT_NE(renewed, session);

      if (b_asks) {
        // Every check spoiled, says the answer; none is, since their run lives again.
        b_asks->answer("n\n");
        ASSERT_TRUE(b_asks->wait_for("salieron mal")) << b_asks->output();
        b_asks->answer("700-705\n");
        EXPECT_EQ(b_asks->finish(), 0) << b_asks->output();
      } else {
        b_args.insert(b_args.end() - 1, {"--confirm-earlier", "none"});
        const int b_exit = testing::wait_for_exit(
            testing::spawn_kmp27(db.path(""), b_args, db.path("b.out"), db.path("b.err")));
        ASSERT_EQ(b_exit, 0) << kmp27::testing::read_all(db.path("b.err"));
        const std::vector<Event> confirms = events_named(read_journal(db.path("b.jsonl")), "confirm");
        EXPECT_TRUE(confirms.size() == 1 && confirms[0]["question"] == "printed")
            << "the other run lists none of the waiting run's numbers";
      }
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'DA'"), "0");
    }
    a.answer("s\n");
    const int exit_code = a.finish();
    const std::vector<Event> a_journal = read_journal(db.path("a.jsonl"));
    const Strings on_a = pdf_checks(db.path("a.pdf"));
    Strings on_pages = on_a;
    for (const PrintedCheck& check : printed_checks(db, "b")) on_pages.push_back(check.number);
    if (c.fault == Fault::settled_while_away) {
      EXPECT_EQ(exit_code, 4) << a.output();
      EXPECT_EQ(
          texts_of(a_journal, "message"),
          Strings{"CORRIDA DETENIDA, NO SE ENTREGA NINGUNA PÁGINA: mientras la corrida perdió su sesión "
                  "con el servidor, otra corrida la dio por terminada y resolvió cheques suyos"});
      EXPECT_FALSE(db.exists("a.pdf")) << "no page delivered with a number another run settled";
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'DA'"), std::to_string(kWaiting));
    } else {
      EXPECT_EQ(exit_code, 0) << a.output();
      EXPECT_EQ(on_a.size(), static_cast<std::size_t>(kWaiting));
      EXPECT_TRUE(texts_of(a_journal, "stop").empty()) << a.output();
    }
    expect_each_number_on_one_page(db, on_pages);
  }
}

// What the server refuses a run is named in its message: the register's row inside the check
// number's transaction, or the lock table that tells whether an earlier run lives, whose numbers
// are then listed as nobody's to settle.
TEST_F(ServerLoss, TheMessageNamesTheTableThatRefused) {
  struct Case {
    const char* name;
    const char* refused;
    Strings stops;
    const char* earlier_run_state;  // of number 700, taken by a run of long ago
    const char* movement_check;     // M0's check number after the run
  };
  const Case cases[] = {
      {"insert_into_the_register",
       "REVOKE INSERT ON RCH FROM clerk",
       {"ERROR AL ACTUALIZAR RCH permission denied for table rch  90"},
       nullptr,
       ""},
      {"reading_the_lock_table",
       "REVOKE SELECT ON pg_locks FROM PUBLIC",
       {"ERROR AL LEER PG_LOCKS permission denied for view pg_locks  90"},
       "TO",
       "701"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRunFolder db(test::Backend::PostgreSQL, url_);
    db.add(movements(1));
    if (c.earlier_run_state != nullptr) {
      db.exec(
          "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC, CORRIDA) VALUES ('0001', "
          "'CTE', '111-1', 700, 'TO', 'M9', 'p5-1-20240101T000000')");
      db.exec("UPDATE BCT SET CONSECUTIVO = 701");
    }
    db.exec("DROP ROLE IF EXISTS clerk");
    db.exec("CREATE ROLE clerk LOGIN");
    db.exec("GRANT ALL ON ALL TABLES IN SCHEMA public TO clerk");
    db.exec("INSERT INTO PERMISOS VALUES ('clerk', 'TESORERIA', 'KMP27ADM')");
    db.exec(c.refused);
    const std::string clerk = std::regex_replace(db.database(), std::regex("user=postgres"), "user=clerk");
    ASSERT_NE(clerk, db.database());
    const int exit_code =
        testing::wait_for_exit(testing::spawn_kmp27(db.path(""),
                                                    {"run",
                                                     "M0",
                                                     "--db",
                                                     clerk,
                                                     "--user",
                                                     kUser,
                                                     "--company",
                                                     "01",
                                                     "--destination",
                                                     "MetaFile",
                                                     "--output",
                                                     db.path("clerk"),
                                                     "--ui",
                                                     "console",
                                                     "--on-stop",
                                                     "continue",
                                                     "--journal",
                                                     db.path("clerk.jsonl"),
                                                     "--confirm-earlier",
                                                     "none"},
                                                    db.path("clerk.out"), db.path("clerk.err")));
    EXPECT_EQ(exit_code, 0) << kmp27::testing::read_all(db.path("clerk.err"));
    const std::vector<Event> journal = read_journal(db.path("clerk.jsonl"));
    EXPECT_EQ(texts_of(journal, "stop"), c.stops);
    for (const Event& confirm : events_named(journal, "confirm"))
      EXPECT_NE(confirm["question"], "earlier") << "a run nobody can tell ended is listed";
    EXPECT_EQ(db.value("SELECT ESTADO FROM RCH WHERE NUMERO = 700"),
              c.earlier_run_state != nullptr ? c.earlier_run_state : "");
    EXPECT_EQ(db.value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = 'M0'"), c.movement_check);
    if (std::string(c.refused).find("pg_locks") != std::string::npos)
      db.exec("GRANT SELECT ON pg_locks TO PUBLIC");
    db.exec("DROP OWNED BY clerk");
    db.exec("DROP ROLE clerk");
  }
}

// Rounds of runs over new movements of which every fourth carries a check number of its own: one
// killed while its pages are made, one killed in its delivery, one left to its end, and once, in the
// middle, a server restart under a run making its pages; then a settling run killed in its
// settling, and runs that settle what is left. Every movement marked printed has its check on
// exactly one delivered page, or is spoiled and pending again; no number is on two pages; every
// number from the account's first to its counter has exactly one state.
TEST_F(ServerLoss, KilledRunsAndARestartLeaveEveryPrintedCheckOnOnePage) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  constexpr int kEachRound = 10;
  constexpr int kRounds = 6;
  constexpr int kRestartRound = 2;
  CheckRunFolder db(test::Backend::PostgreSQL, url_);
  std::map<std::string, std::string> carried;  // movement → the number it carries
  Strings outputs;
  const auto pdf_run = [&](const std::string& name, Strings answers) {
    outputs.push_back(name + ".pdf");
    RunOptions options{.pending = true,
                       .extra = {"--printer", "PDF", "--lock-timeout", "5"},
                       .output = outputs.back(),
                       .destination = "Disco",
                       .preview = "print",
                       .journal = name + ".jsonl"};
    options.extra.insert(options.extra.end(), answers.begin(), answers.end());
    return options;
  };
  const auto wait_for = [&](const RunOptions& options,
                            const std::function<bool(const std::vector<Event>&)>& met) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      const std::vector<Event> journal = read_journal(db.path(options.journal));
      if (!events_named(journal, "end").empty() || met(journal) ||
          std::chrono::steady_clock::now() >= deadline)
        return;
      std::this_thread::sleep_for(1ms);
    }
  };
  std::chrono::steady_clock::time_point restarted;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Movement> rows = movements(kEachRound, round * kEachRound);
    carry_every_fourth(rows, round, kEachRound, carried);
    db.add(rows);
    const RunOptions options = pdf_run("round" + std::to_string(round), {});
    const pid_t pid = db.start(options);
    const bool in_delivery = round % 3 == 1;
    wait_for(options, [&](const std::vector<Event>& journal) {
      return in_delivery ? !events_named(journal, "preview").empty()
                         : events_named(journal, "page").size() >= 3;
    });
    if (round == kRestartRound) {
      EXPECT_TRUE(events_named(read_journal(db.path(options.journal)), "preview").empty())
          << "the restart comes while the run makes its pages";
      ASSERT_EQ(cluster("crash"), 0);
      ASSERT_EQ(cluster("restart"), 0);
      restarted = std::chrono::steady_clock::now();
    } else if (round % 3 != 2) {
      ::kill(pid, SIGKILL);
    }
    testing::wait_for_exit(pid);
    if (round == kRestartRound) db.reconnect();
    expect_every_number_has_one_state(db, "after round " + std::to_string(round));
  }
  // Runs the restart cut off are taken for alive in the server's first seconds.
  std::this_thread::sleep_until(restarted + 5500ms);
  const RunOptions killed = pdf_run("settling0", {"--confirm-earlier", "none"});
  const pid_t settling = db.start(killed);
  wait_for(killed,
           [](const std::vector<Event>& journal) { return !events_named(journal, "confirm").empty(); });
  ::kill(settling, SIGKILL);
  testing::wait_for_exit(settling);
  expect_every_number_has_one_state(db, "after the killed settling");
  ASSERT_EQ(db.run(pdf_run("settling", {"--confirm-earlier", "none"})).exit_code, 0);
  ASSERT_EQ(db.run(pdf_run("last", {})).exit_code, 0);
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE ESTADO = 'TO'"), "0");
  expect_every_number_has_one_state(db, "at the end");

  std::map<std::string, int> pages;
  for (const std::string& output : outputs)
    for (const std::string& number : pdf_checks(db.path(output))) ++pages[number];
  for (const auto& [number, count] : pages) EXPECT_EQ(count, 1) << number << " on two pages";
  for (int n = 0; n < kRounds * kEachRound; ++n) {
    const std::string key = "M" + std::to_string(n);
    const std::string number = db.value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = ?", {key});
    if (db.value("SELECT ESTADO FROM MBC WHERE CNSMBC = ?", {key}) == "1") {
      EXPECT_EQ(pages[number], 1) << key << " holds check " << number;
    } else {
      EXPECT_EQ(number, "") << key << " pending again";
      EXPECT_EQ(db.value("SELECT COUNT(*) FROM RCH WHERE CNSMBC = ? AND ESTADO = 'DA'", {key}), "1") << key;
    }
    if (const auto own = carried.find(key); own != carried.end()) {
      const std::string state =
          db.value("SELECT ESTADO FROM RCH WHERE NUMERO = ?", {std::stoll(own->second)});
      EXPECT_TRUE(state == "IM" || state == "DA")
          << key << ": its own number " << own->second << " is " << state;
    }
  }
}

}  // namespace
}  // namespace kmp27::e2e
