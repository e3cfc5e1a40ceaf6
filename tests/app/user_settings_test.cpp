// The user's settings file: what each option takes from it, from the environment and from the
// built-in defaults, in that order under the option itself; the file's lines it refuses, each with
// its one line; and remembering a setting, the file's other lines kept and only its owner reading.
#include "user_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "options.h"
#include "support/temp_folder.h"

namespace kmp27::app {
namespace {

// Handed to parse_user_settings beside the text, and expected back as the prefix of each refusal:
// `kmp27: `, this path, then `:2: ` for the second line.
const std::string kFile = "/home/ana/.config/kmp27/kmp27.conf";

// Every key the file may hold, each with a value an option or the environment must override.
const std::string kFullFile =
    "# the clerk's settings\n"
    "db = /srv/archivo.sqlite\n"
    "company = 07\n"
    "user = ARCHIVO\n"
    "app = CAJA\n"
    "printer = archivo-queue\n";

// One row of the precedence table. Rows are filled by position, so the order of these members is
// part of the table: a new member in the middle shifts the values of every row below.
struct Precedence {
  const char* name;
  std::vector<std::string> args;
  std::string file;
  // Unset and empty are two cases. `{}` in a row leaves the variable out, while "" is a variable
  // set to nothing, which must still let the file's value through (db_empty_environment_is_none).
  std::optional<std::string> kmp27_db = std::nullopt;
  std::optional<std::string> printer = std::nullopt;
  // Picks the one field under test out of the parsed command. The getters below use std::get,
  // which throws when the arguments parsed to another kind of command, so a row checks the kind as
  // well as the value.
  std::function<std::string(const Command&)> value;
  std::string expected;
};

std::string run_db(const Command& c) {
  return std::get<RunOptions>(c).db;
}
// The text stands in for an absent company, so that a row can tell "no company given" from a
// company that is empty.
std::string run_company(const Command& c) {
  return std::get<RunOptions>(c).company.value_or("(only one)");
}
std::string run_user(const Command& c) {
  return std::get<RunOptions>(c).user;
}
std::string run_app(const Command& c) {
  return std::get<RunOptions>(c).app;
}
std::string run_printer(const Command& c) {
  return std::get<RunOptions>(c).device.printer;
}
std::string init_db(const Command& c) {
  return std::get<InitDbOptions>(c).db;
}
std::string void_db(const Command& c) {
  return std::get<VoidOptions>(c).access.db;
}
std::string void_user(const Command& c) {
  return std::get<VoidOptions>(c).access.user;
}
std::string void_app(const Command& c) {
  return std::get<VoidOptions>(c).access.app;
}
std::string align_printer(const Command& c) {
  return std::get<AlignOptions>(c).printer;
}
std::string calibrate_printer(const Command& c) {
  return std::get<CalibrateOptions>(c).printer;
}
std::string desk_db(const Command& c) {
  return std::get<DeskOptions>(c).db;
}
std::string desk_company(const Command& c) {
  return std::get<DeskOptions>(c).company.value_or("(only one)");
}
std::string desk_printer(const Command& c) {
  return std::get<DeskOptions>(c).printer;
}

// The base command lines. Both parse without error as they stand, so a row adds just the option it
// is about and a failure can't come from a missing argument.
const std::vector<std::string> kRun = {"run", "--pending"};
const std::vector<std::string> kVoid = {"void", "5", "--account", "1", "--reason", "r"};

// Takes the arguments by value and extends the copy, so the shared kRun stays as it is: with(kRun,
// {"--db", "opt.sqlite"}) gives run --pending --db opt.sqlite.
std::vector<std::string> with(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

// Must stay below kFullFile, kRun and kVoid: these are built at start-up in the order they are
// written, and the rows copy them. The printer rows differ by command. With PRINTER set to
// env-queue and archivo-queue in the file, align and calibrate take env-queue itself, while run
// and desk leave their printer empty, so that the file's queue does not win over the environment.
const Precedence kPrecedence[] = {
    // The database: --db, then KMP27_DB, then the file, then kmp27.sqlite.
    {"db_option_over_all",
     with(kRun, {"--db", "opt.sqlite"}),
     kFullFile,
     "env.sqlite",
     {},
     run_db,
     "opt.sqlite"},
    {"db_environment_over_file", kRun, kFullFile, "env.sqlite", {}, run_db, "env.sqlite"},
    {"db_empty_environment_is_none", kRun, kFullFile, "", {}, run_db, "/srv/archivo.sqlite"},
    {"db_file_over_default", kRun, kFullFile, {}, {}, run_db, "/srv/archivo.sqlite"},
    {"db_default", kRun, "", {}, {}, run_db, "kmp27.sqlite"},
    {"db_key_left_empty_is_default", kRun, "db =\n", {}, {}, run_db, "kmp27.sqlite"},
    {"init_db_file", {"init-db"}, kFullFile, {}, {}, init_db, "/srv/archivo.sqlite"},
    {"init_db_environment", {"init-db"}, kFullFile, "env.sqlite", {}, init_db, "env.sqlite"},
    {"void_file", kVoid, kFullFile, {}, {}, void_db, "/srv/archivo.sqlite"},
    {"desk_file", {"desk"}, kFullFile, {}, {}, desk_db, "/srv/archivo.sqlite"},
    {"desk_option", {"desk", "--db", "opt.sqlite"}, kFullFile, {}, {}, desk_db, "opt.sqlite"},
    // The company: --company, then the file, then the only one of the movements.
    {"company_option", with(kRun, {"--company", "01"}), kFullFile, {}, {}, run_company, "01"},
    {"company_file", kRun, kFullFile, {}, {}, run_company, "07"},
    {"company_none", kRun, "", {}, {}, run_company, "(only one)"},
    {"desk_company_file", {"desk"}, kFullFile, {}, {}, desk_company, "07"},
    // The user: --user, then the file, then the login name.
    {"user_option", with(kRun, {"--user", "PEDRO"}), kFullFile, {}, {}, run_user, "PEDRO"},
    {"user_file", kRun, kFullFile, {}, {}, run_user, "ARCHIVO"},
    {"user_login", kRun, "", {}, {}, run_user, "ana"},
    {"void_user_file", kVoid, kFullFile, {}, {}, void_user, "ARCHIVO"},
    {"void_user_login", kVoid, "", {}, {}, void_user, "ana"},
    // The application: --app, then the file, then TESORERIA.
    {"app_option", with(kRun, {"--app", "CONTA"}), kFullFile, {}, {}, run_app, "CONTA"},
    {"app_file", kRun, kFullFile, {}, {}, run_app, "CAJA"},
    {"app_default", kRun, "", {}, {}, run_app, "TESORERIA"},
    {"void_app_file", kVoid, kFullFile, {}, {}, void_app, "CAJA"},
    // The printer: --printer, then PRINTER, then the file, then none (the printer's own default).
    {"printer_option", with(kRun, {"--printer", "PDF"}), kFullFile, {}, "env-queue", run_printer, "PDF"},
    {"printer_environment_leaves_the_file", kRun, kFullFile, {}, "env-queue", run_printer, ""},
    {"printer_file", kRun, kFullFile, {}, {}, run_printer, "archivo-queue"},
    {"printer_none", kRun, "", {}, {}, run_printer, ""},
    {"align_printer_option", {"align", "--printer", "PDF"}, kFullFile, {}, "env-queue", align_printer, "PDF"},
    {"align_printer_environment", {"align"}, kFullFile, {}, "env-queue", align_printer, "env-queue"},
    {"align_printer_file", {"align"}, kFullFile, {}, {}, align_printer, "archivo-queue"},
    {"calibrate_printer_file",
     {"calibrate", "--show"},
     kFullFile,
     {},
     {},
     calibrate_printer,
     "archivo-queue"},
    {"calibrate_printer_environment",
     {"calibrate", "--show"},
     kFullFile,
     {},
     "env-queue",
     calibrate_printer,
     "env-queue"},
    {"desk_printer_file", {"desk"}, kFullFile, {}, {}, desk_printer, "archivo-queue"},
    {"desk_printer_environment_leaves_the_file", {"desk"}, kFullFile, {}, "env-queue", desk_printer, ""},
};

// Builds the surroundings of one command line without touching the real environment. The login is
// fixed to "ana", which the user_login rows expect when neither option nor file names a user. A
// parse error is not checked here: it stays in the settings, and the refusal tests expect it from
// parse_command_line.
Environment environment_with(const std::string& file, std::optional<std::string> kmp27_db,
                             std::optional<std::string> printer) {
  Environment environment{.database = std::move(kmp27_db), .login = "ana", .display = false};
  environment.printer = std::move(printer);
  environment.settings = parse_user_settings(file, kFile);
  return environment;
}

TEST(UserSettings, EachOptionTakesTheOptionThenTheEnvironmentThenTheFileThenTheDefault) {
  for (const Precedence& c : kPrecedence) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = parse_command_line(c.args, environment_with(c.file, c.kmp27_db, c.printer));
    // A fatal check, made before the getter runs: a row that does not parse ends the whole table,
    // while a wrong value below marks its own row and lets the others run.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(c.value(parsed.command), c.expected);
  }
}

// One file text and the whole message it must give. The arguments come last and have a default, so
// that a row names them only when the command matters.
struct Refusal {
  const char* name;
  std::string file;
  std::string error;
  std::vector<std::string> args = {"run", "--pending"};
};

// Lines count from 1 and include comments and blank ones: in no_equals the bad line follows "# ok"
// and an empty line, so it is 3. A repeated key is reported at its second line. The lengths are
// one over each limit: TESORERIAXXXX has 13 characters for 12, the company 21 for 20, the printer
// 31 for 30. The literal in not_utf8 is split because A is a hexadecimal digit and would otherwise
// be taken into the \xD1 escape.
const Refusal kRefusals[] = {
    {"unknown_key", "db = x\ndatabase = y\n",
     "kmp27: " + kFile + ":2: clave desconocida database (claves: db, company, user, app, printer)"},
    {"no_equals", "# ok\n\nprinter\n", "kmp27: " + kFile + ":3: no es una línea `clave = valor` (printer)"},
    {"twice", "app = A\napp = B\n", "kmp27: " + kFile + ":2: app dada más de una vez"},
    {"not_utf8",
     "user = PE\xD1"
     "A\n",
     "kmp27: " + kFile + ":1: no es UTF-8"},
    {"value_as_the_option_refuses_it", "app = TESORERIAXXXX\n",
     "kmp27: " + kFile + ":1: app: debe tener a lo sumo 12 caracteres"},
    {"company_too_long", "\ncompany = " + std::string(21, 'c') + "\n",
     "kmp27: " + kFile + ":2: company: debe tener a lo sumo 20 caracteres"},
    {"every_command_but_render",
     "x = 1\n",
     "kmp27: " + kFile + ":1: clave desconocida x (claves: db, company, user, app, printer)",
     {"init-db"}},
    {"desk_printer",
     "printer = " + std::string(31, 'p') + "\n",
     "kmp27: " + kFile + ":1: printer: debe tener a lo sumo 30 caracteres",
     {"desk"}},
};

TEST(UserSettings, ALineTheFileCannotHoldIsRefusedWithItsLine) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_command_line(c.args, environment_with(c.file, {}, {})).error, c.error);
  }
}

TEST(UserSettings, AValueTheOptionOverridesIsNotRead) {
  // The same app line is refused in the table above. With --app given it must pass, so a value is
  // checked only when it is the one to be used.
  EXPECT_EQ(parse_command_line({"run", "--pending", "--app", "CAJA"},
                               environment_with("app = TESORERIAXXXX\n", {}, {}))
                .error,
            "");
  // An unknown key stops init-db in the table above, but must not stop render.
  EXPECT_EQ(
      parse_command_line({"render", "p.wmf", "--pdf", "p.pdf"}, environment_with("x = 1\n", {}, {})).error,
      "")
      << "render reads no settings";
}

TEST(UserSettings, BlanksAroundKeyAndValueAndCommentsAreLeftOut) {
  // A # opens a comment only at the start of a line, blanks aside, and the first = ends the key.
  // The value therefore keeps its own `?host=` and `#x`, and loses the blanks and the carriage
  // return after them.
  const UserSettings settings = parse_user_settings(
      "  # comment = not a key\n\tdb\t=  postgresql:///t?host=/run/postgresql#x  \r\n", kFile);
  ASSERT_EQ(settings.error, "");
  ASSERT_EQ(settings.values.size(), 1u);
  EXPECT_EQ(settings.values.at("db").value, "postgresql:///t?host=/run/postgresql#x");
  EXPECT_EQ(settings.values.at("db").line, 2);
}

TEST(UserSettings, RememberingASettingKeepsTheOtherLinesAndOnlyItsOwnerReadsIt) {
  kmp27::testing::TempFolder folder;
  const std::string path = folder / "config/kmp27/kmp27.conf";
  // The test makes neither config nor kmp27 under the temporary folder, so success here means the
  // call makes the missing folders too.
  ASSERT_EQ(remember_setting(path, "db", "/srv/a.sqlite"), "");
  EXPECT_EQ(kmp27::testing::read_all(path), "db = /srv/a.sqlite\n");
  struct stat file {};
  ASSERT_EQ(::stat(path.c_str(), &file), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions; 0600 is reading and
  // writing for the owner alone.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  { std::ofstream(path) << "# mine\nuser = ANA\ndb = old\nprinter = p"; }
  // The stream above sits in its own braces, so it is closed and its text is in the file before
  // this call reads it.
  ASSERT_EQ(remember_setting(path, "db", "postgresql:///t"), "");
  // The new value takes the place of the old line, between user and printer, and the last line,
  // written without a line end, gains one.
  EXPECT_EQ(kmp27::testing::read_all(path), "# mine\nuser = ANA\ndb = postgresql:///t\nprinter = p\n");
  const UserSettings read = read_user_settings(path);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.values.at("db").value, "postgresql:///t");
  EXPECT_EQ(read.values.at("user").value, "ANA");
  // A line break in the value would come back as a second line of the file, so the value is
  // refused.
  EXPECT_EQ(remember_setting(path, "db", "a\nb"), "un parámetro es una sola línea");
  // A file that does not exist is no error: a user without settings gets the other sources.
  EXPECT_EQ(read_user_settings(folder / "none.conf").error, "");
}

}  // namespace
}  // namespace kmp27::app
