// What every printer test starts from: the project's fonts and a QGuiApplication (the pages are
// drawn with them), a folder of its own, a journal in it, the console front end writing its
// messages there too, and a run's outcome of its own that a failure to deliver is told to.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fonts/font_setup.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "frontend/run_scope.h"
#include "journal/journal.h"
#include "support/journal_lines.h"
#include "support/offscreen_qt.h"
#include "support/temp_folder.h"

namespace kmp27::printer::test {

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
    std::string error;
    ASSERT_TRUE(journal::open(folder / "run.jsonl", "9.9.9", error)) << error;
    messages = std::fopen((folder / "messages.txt").c_str(), "w");
    frontend::install(frontend::make_console_front_end({.out = messages}));
    scope = std::make_unique<frontend::RunScope>(frontend::current(), nullptr, outcome);
  }
  void TearDown() override {
    scope.reset();
    journal::close();
    frontend::install(nullptr);
    std::fclose(messages);
  }
  std::vector<std::string> journal_lines() const {
    return kmp27::testing::journal_lines(folder / "run.jsonl");
  }

  kmp27::testing::TempFolder folder;
  std::FILE* messages = nullptr;
  frontend::RunOutcome outcome;
  std::unique_ptr<frontend::RunScope> scope;
};

// The journal lines an undelivered print leaves: its print event, then the message the user saw.
// `file_json` and `message` as they stand in the JSON.
inline std::vector<std::string> undelivered_lines(const std::string& device, const std::string& file_json,
                                                  int pages, const std::string& message) {
  return {R"({"event":"print","device":")" + device + R"(","file":)" + file_json +
              R"(,"copies":1,"landscape":false,"pages":)" + std::to_string(pages) +
              R"(,"ok":false,"error":")" + message + R"("})",
          R"({"event":"message","text":")" + message + R"(","caption":"Imprimir","icon":"information"})"};
}

}  // namespace kmp27::printer::test
