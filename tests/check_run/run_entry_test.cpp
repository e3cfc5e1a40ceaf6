// The check run as one call: what it is asked (RunRequest) and what it did (RunOutcome), and the
// suite's entry KMP27, which runs the same on the suite's globals, on the demo database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check_run/kmp27.h"
#include "check_run/run.h"
#include "demo_database.h"
#include "dk71/database.h"
#include "dk71/dictionary.h"
#include "dk71/globals.h"
#include "frontend/console_front_end.h"
#include "frontend/front_end.h"
#include "frontend/output_settings.h"
#include "journal/journal.h"
#include "support/offscreen_qt.h"
#include "support/temp_folder.h"

namespace kmp27::check_run {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files of a folder with their contents, by name.
std::vector<std::pair<std::string, std::string>> files_of(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    files.emplace_back(entry.path().filename().string(), contents(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

class RunEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
    fs::create_directory(out);
  }
  void TearDown() override {
    journal::close();
    frontend::install(nullptr);
    dk71::disconnect();
  }

  // A fresh demo database and the console front end answering as `console` says, its messages
  // into the folder; the request of the demo's user for `keys`.
  RunRequest demo(std::vector<std::string> keys, frontend::ConsoleOptions console = {}) {
    dk71::disconnect();
    fs::remove(db);
    EXPECT_TRUE(dk71::create_schema(db).ok());
    EXPECT_TRUE(app::write_demo(db, "ana", folder.path().string(), false).ok());
    messages = std::fopen((folder / "messages.txt").c_str(), "w");
    console.out = messages;
    console.device.destination = "MetaFile";
    console.device.output = (out / "cheques").string();
    console.confirm = frontend::CheckAnswerSpec{};
    frontend::install(frontend::make_console_front_end(console));
    return {.database = db,
            .company = "01",
            .user = "ana",
            .user_name = "Ana",
            .application = "TESORERIA",
            .keys = std::move(keys),
            .front_end = &frontend::current()};
  }
  void close_messages() {
    if (messages != nullptr) std::fclose(messages);
    messages = nullptr;
  }

  kmp27::testing::TempFolder folder;
  const std::string db = folder / "demo.sqlite";
  const fs::path out = folder.path() / "out";
  std::FILE* messages = nullptr;
};

TEST_F(RunEntry, TheOutcomeSaysWhatBecameOfEveryMovement) {
  RunRequest request = demo({"CE-0001", "CE-0006", "NO-EXISTE", "CE-0007", "CE-0002"});
  const RunOutcome outcome = run(request);
  close_messages();
  EXPECT_EQ(outcome.response, 1);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.refusal, "");
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_FALSE(outcome.undelivered);
  ASSERT_TRUE(outcome.summary);
  EXPECT_EQ(outcome.summary->selected, 5u);
  EXPECT_EQ(outcome.summary->printed, 2u);
  EXPECT_EQ(outcome.summary->not_found, std::vector<std::string>{"NO-EXISTE"});
  std::vector<std::pair<std::string, std::string>> skipped;
  for (const frontend::Skipped& s : outcome.summary->skipped) skipped.emplace_back(s.key, s.reason);
  EXPECT_EQ(skipped,
            (std::vector<std::pair<std::string, std::string>>{
                {"CE-0006", "no_supplier"}, {"NO-EXISTE", "not_found"}, {"CE-0007", "not_a_check"}}));
  EXPECT_TRUE(fs::exists(out / "cheques001.wmf"));
  EXPECT_TRUE(fs::exists(out / "cheques002.wmf"));
  EXPECT_FALSE(fs::exists(out / "cheques003.wmf"));
}

// Each way a run ends gives its exit code and says why, and a later run starts from nothing of
// an earlier one's: the outcome is the call's own.
TEST_F(RunEntry, EachEndingGivesItsExitCodeAndNothingCarriesOver) {
  struct Case {
    const char* name;
    std::string user;
    frontend::ConsoleOptions console;
    bool blocked_page;  // the first page image cannot be exported
    int exit_code;
    int response;
    std::string refusal;
    bool cancelled;
    std::string undelivered;  // the reason's start
  };
  const std::vector<Case> cases = {
      {"denied",
       "NADIE",
       {},
       false,
       2,
       2,
       "permiso negado: el usuario NADIE no puede correr el proceso KMP27 de la aplicación TESORERIA",
       false,
       ""},
      {"cancelled",
       "ana",
       {.cancel_device = true},
       false,
       2,
       2,
       "se canceló el diálogo del dispositivo de salida",
       true,
       ""},
      {"font",
       "ana",
       {.device = {.font = frontend::FontChoice{.face = "DejaVu", .size = 500}}},
       false,
       1,
       2,
       "la página no admite DejaVu de 500 puntos: el mayor tamaño que admite es 112",
       false,
       ""},
      {"undelivered", "ana", {}, true, 4, 1, "", false, "NO SE PUDO"},
      {"printed", "ana", {}, false, 0, 1, "", false, ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(out);
    fs::create_directory(out);
    if (c.blocked_page) fs::create_directory(out / "cheques001.wmf");
    RunRequest request = demo({"CE-0001"}, c.console);
    request.user = c.user;
    const RunOutcome outcome = run(request);
    close_messages();
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(outcome.response, c.response) << c.name;
    EXPECT_EQ(outcome.refusal, c.refusal) << c.name;
    EXPECT_EQ(outcome.cancelled, c.cancelled) << c.name;
    EXPECT_EQ(outcome.undelivered, !c.undelivered.empty()) << c.name;
    EXPECT_TRUE(outcome.undelivered_reason.starts_with(c.undelivered))
        << c.name << ": " << outcome.undelivered_reason;
    EXPECT_EQ(outcome.summary.has_value(), c.response == 1) << c.name;
  }
}

// The console front end, but at the preview it writes in a work group and shows a message box
// before the group commits, as no step of the run may.
struct WritingAtThePreview : frontend::FrontEnd {
  std::unique_ptr<frontend::FrontEnd> console;
  std::optional<bool> committed;

  void message_box(std::string_view text, std::string_view caption, frontend::Icon icon) override {
    console->message_box(text, caption, icon);
  }
  frontend::StopAnswer stop_message(std::string_view text) override { return console->stop_message(text); }
  bool device_dialog(frontend::OutputSettings& settings) override { return console->device_dialog(settings); }
  void progress_prepare(const std::uint8_t* thermometer) override { console->progress_prepare(thermometer); }
  void progress_open() override { console->progress_open(); }
  void progress_set_caption(std::string_view caption) override { console->progress_set_caption(caption); }
  void progress_set_text(int control, std::string_view text) override {
    console->progress_set_text(control, text);
  }
  void progress_redraw() override { console->progress_redraw(); }
  void progress_count(std::int64_t prepared, std::int64_t total) override {
    console->progress_count(prepared, total);
  }
  void progress_release() override { console->progress_release(); }
  bool preview(const kmp27::text::NumberedNames& pages) override {
    dk71::begin_work_group();
    dk71::send_sql(dk71::Table::MBC, "UPDATE MBC SET MBC.ESTADO = MBC.ESTADO WHERE MBC.CNSMBC = 'CE-0001'");
    frontend::message_box("EN MEDIO DEL GRUPO", "Imprimir");
    committed = dk71::commit_work_group();
    return console->preview(pages);
  }
  frontend::CheckAnswers confirm_checks(frontend::CheckQuestion question,
                                        const frontend::CheckList& checks) override {
    return console->confirm_checks(question, checks);
  }
};

// Nothing the run holds in the database waits for the user: the run gives its front end the
// dictionary's abandoning of the open work group.
TEST_F(RunEntry, AMessageBoxAbandonsTheRunsOpenWorkGroup) {
  RunRequest request = demo({"CE-0001"});
  WritingAtThePreview front_end;
  front_end.console = frontend::make_console_front_end({.out = messages});
  request.front_end = &front_end;
  EXPECT_EQ(run(request).response, 1);
  close_messages();
  EXPECT_EQ(front_end.committed, false);
}

// The suite calls KMP27 with its globals set: the run is the same as the program's call, and the
// response and the output device chosen are where the suite reads them.
TEST_F(RunEntry, KMP27RunsTheSuitesGlobalsAsTheRequest) {
  const std::vector<std::string> keys = {"CE-0001", "CE-0007", "CE-0002"};
  RunRequest request = demo(keys);
  const RunOutcome outcome = run(request);
  close_messages();
  ASSERT_EQ(outcome.response, 1);
  const auto pages = files_of(out);
  ASSERT_EQ(pages.size(), 3u) << "two page images and the page list";

  fs::remove_all(out);
  fs::create_directory(out);
  demo({});
  frontend::WQN() = {};
  frontend::WQN().USUARIO = "ana";
  frontend::WQN().APLICACION = "TESORERIA";
  dk71::GLO().CIAUSR = "01";
  dk71::GLO().USUARIO = "Ana";
  dk71::GLO().STRING99 = "";
  dk71::QGCIG().keys = keys;
  dk71::GlobalResponse() = 0;
  KMP27();
  close_messages();
  EXPECT_EQ(dk71::GlobalResponse(), 1);
  EXPECT_EQ(files_of(out), pages);
  EXPECT_EQ(frontend::WQN().DESTINO.trimmed(), "MetaFile");
  EXPECT_EQ(frontend::WQN().PROCESO.trimmed(), "KMP27");

  demo({}, {.cancel_device = true});
  KMP27();
  close_messages();
  EXPECT_EQ(dk71::GlobalResponse(), 2);
  EXPECT_TRUE(frontend::WQN().PROCESO.blank()) << "the suite reads a cancel in WQN:PROCESO";
}

}  // namespace
}  // namespace kmp27::check_run
