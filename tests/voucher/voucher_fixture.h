// A run state and a real SQLite database for the voucher routines, with the console front end
// going on at stop messages and a journal that records what was sent and shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../host/dk71/test_database.h"
#include "dk71/dictionary.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "journal/journal.h"
#include "voucher/preparation.h"
#include "voucher/working_record.h"

namespace kmp27::test {

class VoucherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend::ConsoleOptions options;
    options.on_stop = frontend::StopAnswer::Continue;
    quiet_ = std::tmpfile();
    options.out = quiet_;
    frontend::install(frontend::make_console_front_end(options));
    std::string error;
    journal_path_ = (db_.dir() / "journal.jsonl").string();
    ASSERT_TRUE(journal::open(journal_path_, "9.9.9", error)) << error;
    state_.loc = std::make_unique<voucher::WorkingRecord>();
    state_.counters = std::make_unique<voucher::LoopCounters>();
    for (dk71::Table t : {dk71::Table::MBC, dk71::Table::MBCD, dk71::Table::BCO, dk71::Table::GCSS})
      dk71::open_with_relations(t);
    for (dk71::Table t : {dk71::Table::FPF, dk71::Table::CPB, dk71::Table::PRO, dk71::Table::BCT})
      dk71::make_available(t, 2);
  }
  void TearDown() override {
    journal::close();
    std::fclose(quiet_);
  }

  // The journal's lines so far that carry `event`.
  std::vector<std::string> events(const std::string& event) const {
    std::ifstream in(journal_path_);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
      if (line.find("\"event\":\"" + event + "\"") != std::string::npos) found.push_back(line);
    return found;
  }

  // Fetches the movement into the MBC buffer, as the movement loop does.
  void fetch_movement(const std::string& key) {
    dk71::clear(dk71::Table::MBC);
    dk71::MBC().CNSMBC = key;
    ASSERT_EQ(dk71::try_fetch(dk71::Table::MBC, dk71::Key::MBCLLAVE0), 0) << key;
  }

  TestDatabase db_;
  voucher::Preparation state_;
  std::string journal_path_;
  std::FILE* quiet_ = nullptr;
};

}  // namespace kmp27::test
