// The PostgreSQL server stops in the middle of a run: every failure after it reaches the user as a
// stop message, the run ends normally when the user goes on, and once the server is back a later
// run hands out no number a second time and leaves no gap. The server is a cluster of this test's
// own, since the test stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "../host/frontend/temp_folder.h"
#include "check_run_fixture.h"

namespace kmp27::e2e {
namespace {

constexpr int kMovements = 200;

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

std::set<std::string> distinct(CheckRunFolder& db, const std::string& column) {
  const std::vector<std::string> values = movement_column(db, column, kMovements);
  return {values.begin(), values.end()};
}

TEST_F(ServerLoss, FailuresAreStopMessagesAndNoNumberIsHandedOutTwice) {
  CheckRunFolder db(test::Backend::PostgreSQL, url_);
  std::vector<Movement> movements;
  RunOptions first{.output = "first", .journal = "first.jsonl"};
  for (int n = 0; n < kMovements; ++n) {
    movements.push_back({.key = "M" + std::to_string(n)});
    first.keys.push_back(movements.back().key);
  }
  db.add(movements);

  const pid_t pid = db.start(first);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pages_in(db.path(first.journal)) < 10 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(cluster("crash"), 0);
  const RunResult lost = db.finish(pid, first);

  // The pages exported before the loss are delivered, but the register cannot say so: the run
  // ends 4 and names the checks left taken.
  EXPECT_EQ(lost.exit_code, 4) << (lost.err.empty() ? "" : lost.err.back());
  ASSERT_GE(lost.err.size(), 2u);
  EXPECT_TRUE(lost.err[lost.err.size() - 2].starts_with(
      "kmp27: run: CHEQUES ENTREGADOS SIN REGISTRAR, QUEDAN TOMADOS: 111-1 700"))
      << lost.err[lost.err.size() - 2];
  ASSERT_FALSE(lost.journal.empty());
  EXPECT_EQ(lost.journal.back().name(), "end");
  const std::vector<Event> stops = events_named(lost.journal, "stop");
  ASSERT_FALSE(stops.empty());
  // A failed statement's own stop text, or the accounting lines' (error code, file error).
  const std::regex reported("ERROR AL .+  [0-9]+|[0-9]+ .+");
  for (const Event& stop : stops) {
    EXPECT_TRUE(std::regex_match(stop["text"], reported)) << stop["text"];
    EXPECT_EQ(stop["answer"], "continue");
  }
  const std::vector<Event> pages = events_named(lost.journal, "page");
  ASSERT_LT(pages.size(), static_cast<std::size_t>(kMovements)) << "the run ended before the server stopped";

  ASSERT_EQ(cluster("restart"), 0);
  db.reconnect();
  // A page whose number could not be taken shows none (the label is followed by the next one).
  std::set<std::string> printed;
  const std::regex number("[0-9]+");
  for (std::size_t page = 1; page <= pages.size(); ++page) {
    const std::string check = after(db.page(static_cast<int>(page), first.output), "Cheque Nro:");
    if (!std::regex_match(check, number)) continue;
    EXPECT_TRUE(printed.insert(check).second) << "check number " << check << " printed twice";
  }
  RunOptions again = first;
  again.output = "again";
  again.journal = "again.jsonl";
  const RunResult second = db.run(again);
  EXPECT_EQ(second.exit_code, 0) << (second.err.empty() ? "" : second.err.back());
  EXPECT_TRUE(events_named(second.journal, "stop").empty());

  const std::set<std::string> checks = distinct(db, "N_CHEQUE");
  EXPECT_EQ(checks, numbers_from(kFirstCheck, kMovements));
  EXPECT_EQ(distinct(db, "N_CBTE"), numbers_from(kFirstVoucher, kMovements));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM BCT"), std::to_string(kFirstCheck + kMovements));
  EXPECT_EQ(db.value("SELECT CONSECUTIVO FROM GCSS"), std::to_string(kFirstVoucher + kMovements));
  for (const std::string& check : printed)
    EXPECT_TRUE(checks.contains(check)) << check << " printed, not recorded";
}

}  // namespace
}  // namespace kmp27::e2e
