// scripts/check-layers on copies of the tree's src/: it passes on the tree as it stands, fails on an
// include planted in each direction its table does not allow, naming the file, the line and the
// arrow, and on a planted cycle between units, naming them; it passes on what the table allows,
// and the README's layout section shows that table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using kmp27::testing::read_all;
using kmp27::testing::read_lines;
using kmp27::testing::TempFolder;

// The root of the source tree comes from the KMP27_SOURCE_DIR macro, so the tests do not depend on
// the folder they are started in. kSource must stay above kScript: the two are initialised in the
// order they are defined, and the second is built from the first.
const std::string kSource = KMP27_SOURCE_DIR;
const std::string kScript = kSource + "/scripts/check-layers";

// The -1 stands until a run sets it, so a result that was never filled in equals neither the 0 nor
// the 1 the tests expect.
struct Checked {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Goes through sh only to join stderr to stdout. What follows the command string becomes $0, here
// the script, and the rest "$@", so paths with spaces arrive whole: {"--table"} runs the script
// with that one argument. Because of exec the shell is replaced, and the exit code is the script's
// own.
Checked run_script(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", kScript};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Checked checked;
  checked.exit_code = kmp27::testing::run_tool(argv, &checked.output);
  return checked;
}

// A copy of the tree's src/ in a folder of its own, to plant includes in.
class TreeCopy {
 public:
  // Only src/ is copied. The script that runs is still the one in the source tree, so a planted
  // include is judged by the real table.
  TreeCopy() { fs::copy(kSource + "/src", folder_ / "src", fs::copy_options::recursive); }

  // Adds `line` at the end of the file (made, with its folder, when it is not there); the number
  // of the line it became.
  std::size_t plant(const std::string& file, const std::string& line) {
    const fs::path path = folder_.path() / file;
    // An output stream makes a missing file but not a missing folder; for a folder that is there
    // this does nothing.
    fs::create_directories(path.parent_path());
    // Counted before the append, which would itself make the file: 40 lines give 41, a new file
    // gives 1. The file must end in a newline, or the planted text would join its last line.
    const std::size_t number = fs::exists(path) ? read_lines(path.string()).size() + 1 : 1;
    // The stream is a temporary, closed at the end of this statement, so the line is written out
    // before check() starts the script.
    std::ofstream(path, std::ios::app) << line << "\n";
    return number;
  }

  // Hands over the root of the copy, not its src/, just as the test of the real tree hands over
  // kSource.
  Checked check() const { return run_script({folder_.path().string()}); }

 private:
  TempFolder folder_;
};

TEST(CheckLayers, PassesOnTheTree) {
  const Checked checked = run_script({kSource});
  EXPECT_EQ(checked.exit_code, 0) << checked.output;
  // The whole output is compared, so a warning on stderr would fail this too.
  EXPECT_EQ(checked.output, "check-layers: every include of src/ follows the arrows\n");
}

struct Planted {
  const char* direction;
  // Relative to the root of the tree, and also the start of the expected message.
  const char* file;
  // Planted as it stands, spacing included: one row has blanks between the # and the word include.
  const char* line;
  const char* failure;  // what the script says after "FILE:LINE: "
};

// The messages name a part by its folder under src/ or src/host/: src/host/text/cp1252.cpp is
// text, and "../../app/commands.h" seen from there is app. The path is quoted as the include wrote
// it. Qt is refused by place, not by part.
const Planted kRefused[] = {
    {"the engine on the module's layout", "src/host/report/report.h",
     "#include \"layout/report_definition.h\"",
     "report may not include layout (\"layout/report_definition.h\")"},
    {"the dictionary on the check run", "src/host/dk71/backend.cpp", "#include \"check_run/run_state.h\"",
     "dk71 may not include check_run (\"check_run/run_state.h\")"},
    {"a front end on the voucher", "src/host/frontend/front_end.cpp", "#include \"voucher/preparation.h\"",
     "frontend may not include voucher (\"voucher/preparation.h\")"},
    {"the host on the program", "src/host/text/cp1252.cpp", "#include \"../../app/commands.h\"",
     "text may not include app (\"../../app/commands.h\")"},
    {"the layout on the check run", "src/layout/report_definition.h",
     "#include \"check_run/report_bindings.h\"",
     "layout may not include check_run (\"check_run/report_bindings.h\")"},
    {"the layout on the voucher", "src/layout/report_definition.cpp", "#include \"voucher/working_record.h\"",
     "layout may not include voucher (\"voucher/working_record.h\")"},
    {"the layout on a host part but the engine", "src/layout/report_definition.cpp",
     "#include \"dk71/globals.h\"", "layout may not include dk71 (\"dk71/globals.h\")"},
    {"the voucher on the check run", "src/voucher/movement_loop.cpp",
     "#include \"check_run/progress_display.h\"",
     "voucher may not include check_run (\"check_run/progress_display.h\")"},
    {"the voucher on the layout", "src/voucher/movement_printing.cpp",
     "#include \"layout/report_definition.h\"",
     "voucher may not include layout (\"layout/report_definition.h\")"},
    {"the voucher on the program", "src/voucher/check_fields.h", "#include \"../app/options.h\"",
     "voucher may not include app (\"../app/options.h\")"},
    {"the check run on the program", "src/check_run/procedure.cpp", "#include \"../app/commands.h\"",
     "check_run may not include app (\"../app/commands.h\")"},
    {"the program on the voucher", "src/app/run_command.cpp", "#include \"voucher/movement_loop.h\"",
     "app may not include voucher (\"voucher/movement_loop.h\")"},
    {"the check run on the Qt front end", "src/check_run/procedure.cpp",
     "#include \"qt_front_end/qt_front_end.h\"",
     "check_run may not include qt_front_end (\"qt_front_end/qt_front_end.h\")"},
    {"the voucher on the desk", "src/voucher/movement_loop.cpp", "#include \"desk/desk.h\"",
     "voucher may not include desk (\"desk/desk.h\")"},
    {"a host part on the desk", "src/host/frontend/front_end.cpp", "#include \"desk/desk.h\"",
     "frontend may not include desk (\"desk/desk.h\")"},
    {"the engine on the dictionary", "src/host/report/report.cpp", "#include \"dk71/dictionary.h\"",
     "report may not include dk71 (\"dk71/dictionary.h\")"},
    {"the player on a front end", "src/host/player/page_player.cpp", "#include \"frontend/front_end.h\"",
     "player may not include frontend (\"frontend/front_end.h\")"},
    {"the page images on the printer", "src/host/wmf/wmf_writer.cpp", "#include \"printer/printer.h\"",
     "wmf may not include printer (\"printer/printer.h\")"},
    {"the fonts on the Qt front end", "src/host/fonts/font_setup.cpp",
     "#include \"qt_front_end/qt_front_end.h\"",
     "fonts may not include qt_front_end (\"qt_front_end/qt_front_end.h\")"},
    {"the files on the journal", "src/host/files/text_file.cpp", "#include \"journal/journal.h\"",
     "files may not include journal (\"journal/journal.h\")"},
    {"the clock on the text", "src/host/clock/day_clock.cpp", "#include \"text/cp1252.h\"",
     "clock may not include text (\"text/cp1252.h\")"},
    {"the dictionary on a front end", "src/host/dk71/send_sql.cpp", "#include \"frontend/front_end.h\"",
     "dk71 may not include frontend (\"frontend/front_end.h\")"},
    {"the text on a service above it", "src/host/text/cp1252.cpp", "#include \"picture/picture.h\"",
     "text may not include picture (\"picture/picture.h\")"},
    {"Qt in the voucher", "src/voucher/movement_loop.cpp", "#include <QString>",
     "Qt (<QString>) outside src/host/"},
    {"Qt in the check run", "src/check_run/procedure.cpp", "#  include <QWidget>",
     "Qt (<QWidget>) outside src/host/"},
    {"Qt in a command", "src/app/run_command.cpp", "#include <QApplication>",
     "Qt (<QApplication>) outside src/host/"},
    {"an include that names no part", "src/voucher/check_number.cpp", "#include \"nowhere/thing.h\"",
     "\"nowhere/thing.h\" names no part of the tree"},
};

TEST(CheckLayers, FailsOnAnIncludeInEachDirectionTheTableRefuses) {
  for (const Planted& p : kRefused) {
    SCOPED_TRACE(p.direction);
    // A new copy for each row: includes left from earlier rows would raise the count above 1.
    TreeCopy tree;
    const std::size_t line = tree.plant(p.file, p.line);
    const Checked checked = tree.check();
    EXPECT_EQ(checked.exit_code, 1);
    // Equality asks for this one failure and the summary, so a second refused include or a
    // reported cycle would fail the row.
    EXPECT_EQ(checked.output, std::string(p.file) + ":" + std::to_string(line) + ": " + p.failure +
                                  "\ncheck-layers: 1 include(s) cross the arrows of scripts/check-layers\n");
  }
}

struct PlantedCycle {
  const char* how;
  // All of a row's includes go into one copy, since a cycle may need more than one to close.
  std::vector<std::pair<const char*, const char*>> includes;  // file, line
  // A unit is a path without its extension, so a header and its source count as one. The names are
  // in alphabetical order with a space between.
  const char* units;                                          // as the failure names them
};

// The rows reach a header in three ways: by its folder, by its bare name from beside it, and
// through "../". In the last row both halves are planted: picture.h includes written_amount.h,
// which includes picture.h again.
const PlantedCycle kCycles[] = {
    {"a header on a unit that uses it",
     {{"src/host/wmf/wmf_records.h", "#include \"wmf/record_decoder.h\""}},
     "src/host/wmf/record_decoder src/host/wmf/wmf_records"},
    {"a source on a header that comes back to it through others",
     {{"src/host/files/native_path.cpp", "#include \"text_file.h\""}},
     "src/host/files/atomic_output src/host/files/native_path src/host/files/output_files "
     "src/host/files/protected_files src/host/files/text_file"},
    {"a new header reached through the folders",
     {{"src/host/picture/picture.h", "#include \"picture/written_amount.h\""},
      {"src/host/picture/written_amount.h", "#include \"../picture/picture.h\""}},
     "src/host/picture/picture src/host/picture/written_amount"},
};

TEST(CheckLayers, FailsOnACycleBetweenUnits) {
  for (const PlantedCycle& c : kCycles) {
    SCOPED_TRACE(c.how);
    TreeCopy tree;
    // The line numbers are dropped, as the failure names units and no lines.
    for (const auto& [file, line] : c.includes) tree.plant(file, line);
    const Checked checked = tree.check();
    EXPECT_EQ(checked.exit_code, 1);
    // However many units a cycle holds, it counts once: the second row names five and still
    // expects 1.
    EXPECT_EQ(checked.output, std::string("units include one another in a cycle: ") + c.units +
                                  "\ncheck-layers: 1 cycle(s) between the units of src/\n");
  }
}

// A unit's source including its own header, and a chain of units that does not come back, are no
// cycle.
TEST(CheckLayers, PassesOnUnitsThatDoNotComeBack) {
  TreeCopy tree;
  tree.plant("src/host/picture/written_amount.h", "#include \"picture/amounts.h\"");
  // Header and source are the same unit, so this include leads from the unit to itself and must
  // not count.
  tree.plant("src/host/picture/written_amount.cpp", "#include \"written_amount.h\"");
  // Completes the chain: words to written_amount to amounts, with no way back.
  tree.plant("src/host/picture/words.cpp", "#include \"../picture/written_amount.h\"");
  const Checked checked = tree.check();
  EXPECT_EQ(checked.exit_code, 0) << checked.output;
}

TEST(CheckLayers, FailsOnAFolderThatIsNoPart) {
  TreeCopy tree;
  // The folder is made by the planting. The include is there only to give the file a line.
  tree.plant("src/host/spooler/spooler.cpp", "#include \"text/cp1252.h\"");
  const Checked checked = tree.check();
  EXPECT_EQ(checked.exit_code, 1);
  // Looks for the message alone and leaves open what else is printed.
  EXPECT_NE(checked.output.find("src/host/spooler: a folder that is no part of the table"), std::string::npos)
      << checked.output;
}

// The desk's arrows are in the table before its folder is: the windows it will bring may use the
// dictionary, both front ends and the printer, and the program may start them.
TEST(CheckLayers, PassesOnWhatTheTableAllows) {
  TreeCopy tree;
  // All six lines end up in one file, the first making it and its folder. <QTableView> passes
  // because the file is under src/host/.
  for (const char* line : {"#include \"dk71/dictionary.h\"", "#include \"frontend/front_end.h\"",
                           "#include \"qt_front_end/qt_front_end.h\"", "#include \"printer/printer.h\"",
                           "#include \"text/cp1252.h\"", "#include <QTableView>"})
    tree.plant("src/host/desk/desk_window.cpp", line);
  // The test makes no desk_window.h, so the arrow has to be judged from the folder the include
  // names.
  tree.plant("src/app/desk_command.cpp", "#include \"desk/desk_window.h\"");
  // The same include is refused in src/app/run_command.cpp; main.cpp may have it.
  tree.plant("src/app/main.cpp", "#include <QApplication>");
  // This arrow and the next are the reverse of ones in kRefused: the voucher may not include the
  // check run, nor the engine the layout.
  tree.plant("src/check_run/procedure.cpp", "#include \"voucher/movement_loop.h\"");
  tree.plant("src/layout/report_definition.cpp", "#include \"report/report_definition.h\"");
  const Checked checked = tree.check();
  EXPECT_EQ(checked.exit_code, 0) << checked.output;
}

TEST(CheckLayers, TheReadmeShowsTheTableItChecks) {
  const Checked table = run_script({"--table"});
  // Stops here on failure, since the output would then be no table to look for.
  ASSERT_EQ(table.exit_code, 0);
  // The table must be in the README character for character, spacing and line ends included, so a
  // change to the script's table needs the same change there.
  EXPECT_NE(read_all(kSource + "/README.md").find(table.output), std::string::npos)
      << "the README's layout section should hold:\n"
      << table.output;
}

}  // namespace
