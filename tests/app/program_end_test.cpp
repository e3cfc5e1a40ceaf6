// The program's end in the middle of a run, asked for by a stop message the user ends: it runs in a
// child process, which must leave with code 3 after the stop event, run the end actions newest
// first, and flush what the process had buffered.
#include "program_end.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/console_front_end.h"
#include "frontend/ending.h"
#include "frontend/front_end.h"
#include "journal/journal.h"
#include "support/journal_lines.h"
#include "support/temp_folder.h"

namespace kmp27::app {
namespace {

using kmp27::testing::read_all;
using kmp27::testing::read_lines;
using kmp27::testing::TempFolder;

TEST(ProgramEnd, AStopMessageEndedLeavesWithCode3AfterTheEndActions) {
  TempFolder folder;
  const std::string journal_file = folder / "run.jsonl";
  const std::string actions_file = folder / "actions.txt";
  const std::string buffered_file = folder / "buffered.txt";
  EXPECT_EXIT(
      {
        std::string error;
        if (!journal::open(journal_file, "9.9.9", error)) std::_Exit(10);
        frontend::install_program_end(end_in_mid_run);
        frontend::install(frontend::make_console_front_end({.on_stop = frontend::StopAnswer::End}));
        std::FILE* buffered = std::fopen(buffered_file.c_str(), "w");
        std::fputs("pending line", buffered);
        std::FILE* actions = std::fopen(actions_file.c_str(), "w");
        frontend::add_end_action([actions] { std::fputs("lock released;", actions); });
        const int removed = frontend::add_end_action([actions] { std::fputs("removed;", actions); });
        frontend::add_end_action([actions] { std::fputs("folder deleted;", actions); });
        frontend::remove_end_action(removed);
        frontend::message_box("ANTES", "Imprimir");
        frontend::stop_message("ERROR AL LEER MBC no such table  90");
        std::_Exit(11);
      },
      ::testing::ExitedWithCode(3), "ALTO: ERROR AL LEER MBC no such table  90 \\[terminar\\]");
  EXPECT_EQ(kmp27::testing::journal_lines(journal_file),
            (std::vector<std::string>{
                R"({"event":"message","text":"ANTES","caption":"Imprimir","icon":"information"})",
                R"({"event":"stop","text":"ERROR AL LEER MBC no such table  90","answer":"end"})"}));
  EXPECT_EQ(read_all(actions_file), "folder deleted;lock released;");
  EXPECT_EQ(read_all(buffered_file), "pending line");
}

}  // namespace
}  // namespace kmp27::app
