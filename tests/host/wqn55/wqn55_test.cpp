/*
 * Checks the permission query and the device dialog through their outward effects: the value
 * returned, the shared output settings, the text on the console and the events in the journal. The
 * fixture gives each test a temporary folder with a small SQLite database and a journal, and a
 * temporary file that stands for the console. Tests that need a dialog or a message install a
 * console front end with prepared answers, call the function, then compare the journal lines.
 */
#include "wqn55/wqn55.h"
#include "frontend/front_end.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "frontend/console_front_end.h"
#include "frontend/output_settings.h"
#include "journal/journal.h"
#include "support/journal_lines.h"
#include "support/temp_folder.h"

namespace kmp27::wqn55 {
namespace {

using kmp27::testing::read_lines;
using kmp27::testing::TempFolder;

class Wqn55 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dk71::create_schema(db).ok());
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  handle,
                  "INSERT INTO PERMISOS (USUARIO, APLICACION, PROCESO) VALUES ('ANA', 'TESORERIA', 'KMP27'),"
                  " ('PEÑA', 'TESORERIA', 'KMP27')",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The rows go in through a connection of the test's own, closed before the code under test is
    // pointed at the database.
    sqlite3_close(handle);
    dk71::set_database(db);
    std::string error;
    ASSERT_TRUE(journal::open(folder / "run.jsonl", "9.9.9", error)) << error;
  }
  void TearDown() override {
    journal::close();
    // The front end writes to console, so it is removed before that file is closed.
    frontend::install(nullptr);
    dk71::disconnect();
    std::fclose(console);
  }
  // The caller's out is replaced so that output can be captured. A second call in the same test
  // swaps the answers.
  void use_console(frontend::ConsoleOptions options) {
    options.out = console;
    frontend::install(frontend::make_console_front_end(std::move(options)));
  }
  std::string printed() {
    // A stream must be flushed or repositioned between writing and reading. Since each call
    // rewinds, calling this twice gives the same text.
    std::fflush(console);
    std::rewind(console);
    std::string all;
    for (int c = std::fgetc(console); c != EOF; c = std::fgetc(console)) all += static_cast<char>(c);
    return all;
  }
  // Reads the file while the journal is still open, so an event has to reach it before the call
  // that logs it returns.
  std::vector<std::string> journal_lines() { return kmp27::testing::journal_lines(folder / "run.jsonl"); }

  // db builds its path from folder, and members are initialised in order of declaration, so folder
  // must stay first.
  TempFolder folder;
  std::string db = folder / "permisos.sqlite";
  std::FILE* console = std::tmpfile();
};

struct PermissionCase {
  const char* user;
  const char* application;
  const char* process;
  std::uint8_t granted;
  const char* event;
};

TEST_F(Wqn55, PermissionIgnoresTrailingBlanksAndIsJournaled) {
  // Trailing blanks are ignored and left out of the journal, but a leading one counts: " ANA" is
  // refused and logged with its blank. Byte 0xD1 must match the row stored in UTF-8 and is
  // journaled as UTF-8. That literal is split because the A after \xD1 would be read as one more
  // hexadecimal digit.
  const PermissionCase cases[] = {
      {"ANA", "TESORERIA   ", "KMP27", 1,
       R"({"event":"permission","user":"ANA","application":"TESORERIA","process":"KMP27","granted":true})"},
      {"ANA   ", "TESORERIA", "KMP27      ", 1,
       R"({"event":"permission","user":"ANA","application":"TESORERIA","process":"KMP27","granted":true})"},
      {"PE\xD1"
       "A",
       "TESORERIA   ", "KMP27", 1,
       R"({"event":"permission","user":"PEÑA","application":"TESORERIA","process":"KMP27","granted":true})"},
      // The user's letters a to z match in either case, as a server's lower-case role names the code.
      {"ana", "TESORERIA   ", "KMP27", 1,
       R"({"event":"permission","user":"ana","application":"TESORERIA","process":"KMP27","granted":true})"},
      {" ANA", "TESORERIA   ", "KMP27", 0,
       R"({"event":"permission","user":" ANA","application":"TESORERIA","process":"KMP27","granted":false})"},
      {"ANA", "CONTABILIDAD", "KMP27", 0,
       R"({"event":"permission","user":"ANA","application":"CONTABILIDAD","process":"KMP27","granted":false})"},
      {"ANA", "TESORERIA   ", "KMP28", 0,
       R"({"event":"permission","user":"ANA","application":"TESORERIA","process":"KMP28","granted":false})"},
  };
  for (const PermissionCase& c : cases) {
    journal::close();
    std::filesystem::remove(folder / "run.jsonl");  // each case a journal of its own
    std::string error;
    ASSERT_TRUE(journal::open(folder / "run.jsonl", "9.9.9", error));
    EXPECT_EQ(O_VERIFI(c.user, c.application, c.process), c.granted) << c.user << "/" << c.application;
    // Comparing the whole list also proves that one call logs exactly one event.
    EXPECT_EQ(journal_lines(), std::vector<std::string>{c.event});
  }
}

TEST_F(Wqn55, DatabaseErrorRefusesAndTellsTheUser) {
  use_console({});
  // SQLite can create a missing file but not a missing folder, so the query fails.
  dk71::set_database(folder / "no-such-folder/x.sqlite");
  EXPECT_EQ(O_VERIFI("ANA", "TESORERIA", "KMP27"), 0);
  const std::vector<std::string> lines = journal_lines();
  ASSERT_EQ(lines.size(), 2u);
  // The middle of the text depends on the database error, so only the start and the end are
  // compared. The message is logged before the refusal.
  EXPECT_TRUE(lines[0].starts_with(R"({"event":"message","text":"ERROR AL VERIFICAR PERMISOS )")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(R"(","caption":"Permisos","icon":"information"})")) << lines[0];
  EXPECT_EQ(
      lines[1],
      R"({"event":"permission","user":"ANA","application":"TESORERIA","process":"KMP27","granted":false})");
  EXPECT_TRUE(printed().starts_with("Permisos: ERROR AL VERIFICAR PERMISOS ")) << printed();
}

TEST_F(Wqn55, DeviceDialogChoiceIsLeftInTheSettingsAndJournaled) {
  frontend::OutputSettings& wqn = frontend::WQN();
  wqn.PROCESO = "KMP27";
  use_console(
      {.device = {.destination = "MetaFile",
                  .printer = "PDF",
                  .output = "/tmp/cheques  ",
                  .copies = 2,
                  .landscape = true,
                  .font = frontend::FontChoice{.face = "Tahoma", .size = 9, .color = 255, .style = 700}}});
  O_GETDEV();
  EXPECT_EQ(wqn.PROCESO.trimmed(), "KMP27");
  EXPECT_EQ(wqn.DESTINO.trimmed(), "MetaFile");
  // Copies, orientation and font are left at their defaults here; the second event shows that none
  // of the first choice carries over.
  use_console({.device = {.destination = "Disco", .printer = "PDF", .output = "salida"}});
  O_GETDEV();
  EXPECT_EQ(
      journal_lines(),
      (std::vector<std::string>{
          R"({"event":"device","cancelled":false,"destination":"MetaFile","printer":"PDF","file":"/tmp/cheques","copies":2,"landscape":true,"font":{"face":"Tahoma","size":9,"color":255,"style":700}})",
          R"({"event":"device","cancelled":false,"destination":"Disco","printer":"PDF","file":"salida","copies":1,"landscape":false,"font":null})"}));
}

TEST_F(Wqn55, CancelledDeviceDialogBlanksTheProcess) {
  frontend::OutputSettings& wqn = frontend::WQN();
  // The settings are shared and can keep another test's values, so they are reset first.
  wqn = frontend::OutputSettings{};
  wqn.PROCESO = "KMP27";
  use_console({.device = {.destination = "Disco"}, .cancel_device = true});
  O_GETDEV();
  EXPECT_TRUE(wqn.PROCESO.blank());
  // The field is cleared by filling it with blanks: it still holds 25 characters.
  EXPECT_EQ(wqn.PROCESO.view().size(), 25u);
  EXPECT_EQ(
      journal_lines(),
      std::vector<std::string>{
          R"({"event":"device","cancelled":true,"destination":"","printer":"","file":"","copies":0,"landscape":false,"font":null})"});
}

}  // namespace
}  // namespace kmp27::wqn55
