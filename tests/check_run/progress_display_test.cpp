/*
 * Drives the progress display step by step and reads its redraws back from the journal, since the
 * console's own output goes to a temporary file. The front end and the journal have to be in place
 * before the first step, and are released at the end.
 */
#include "check_run/progress_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "journal/journal.h"
#include "support/temp_folder.h"

namespace {

using namespace kmp27;

TEST(ProgressDisplay, FiveHundredStepsMakeAHundredPercent) {
  std::FILE* quiet = std::tmpfile();
  frontend::ConsoleOptions options;
  options.out = quiet;
  frontend::install(frontend::make_console_front_end(options));
  const kmp27::testing::TempFolder folder;
  const std::string path = folder / "progress.jsonl";
  std::string error;
  ASSERT_TRUE(journal::open(path, "9.9.9", error)) << error;

  check_run::RunState state;
  frontend::progress_prepare(&state.progress.thermometer);
  check_run::progress_start(state);
  struct Case {
    int steps;  // taken in all so far
    int thermometer;
    const char* percent_text;
  };
  // Five steps make one percent, rounded down: 37 steps give 7. The thermometer stops at 100,
  // though 520 steps would make 104, while the count of steps goes on.
  const Case cases[] = {{0, 0, "0% Proceso"},         {4, 0, "0% Proceso"},
                        {5, 1, "  1% Procesado"},     {37, 7, "  7% Procesado"},
                        {500, 100, "100% Procesado"}, {520, 100, "100% Procesado"}};
  int taken = 0;
  std::size_t redraws_at_500 = 0;
  for (const Case& c : cases) {
    // The count carries over between rows, so the row for 5 takes one step after the row for 4.
    for (; taken < c.steps; ++taken) check_run::progress_step(state);
    EXPECT_EQ(state.progress.thermometer, c.thermometer) << c.steps;
    EXPECT_EQ(state.progress.done, c.steps);
    std::ifstream in(path);  // every event is flushed as it is written
    std::vector<std::string> progress;
    for (std::string line; std::getline(in, line);)
      if (line.find("\"event\":\"progress\"") != std::string::npos) progress.push_back(line);
    // Fatal, because back() below needs at least one event.
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(progress.back().find("\"percent_text\":\"" + std::string(c.percent_text) + "\""),
              std::string::npos)
        << c.steps << ": " << progress.back();
    EXPECT_NE(progress.back().find("\"caption\":\"Generando   Reporte\""), std::string::npos);
    if (c.steps == 500) redraws_at_500 = progress.size();
    if (c.steps == 520) {
      EXPECT_EQ(progress.size(), redraws_at_500) << "no redraw after 100 %";
    }
  }
  journal::close();
  frontend::progress_release();
  std::fclose(quiet);
}

}  // namespace
