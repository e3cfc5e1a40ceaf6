/*
 * Tests the free functions that carry messages, questions and progress to a front end, and the
 * console front end itself. The first group opens a journal, installs a scripted front end and
 * compares two records: the journal's events and the calls the front end received. Inside a run's
 * scope the calls go to the run's own front end instead, and refusals and undelivered reasons go
 * to its outcome. The console tests print into temporary files, which are no terminal, or talk
 * over a pseudo-terminal with answers typed ahead.
 */
#include "frontend/front_end.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "frontend/console_front_end.h"
#include "frontend/delivery.h"
#include "frontend/ending.h"
#include "frontend/output_settings.h"
#include "frontend/run_refusal.h"
#include "frontend/run_scope.h"
#include "journal/journal.h"
#include "support/journal_lines.h"
#include "support/temp_folder.h"

namespace kmp27::frontend {
namespace {

using kmp27::testing::read_all;
using kmp27::testing::read_lines;
using kmp27::testing::TempFolder;

// A front end that answers as told and notes what it was asked.
struct Scripted : FrontEnd {
  // Not owned: the vector belongs to the test and must outlive this front end.
  std::vector<std::string>* calls;
  StopAnswer stop_answer = StopAnswer::Continue;
  bool print = false;

  explicit Scripted(std::vector<std::string>* c) : calls(c) {}
  void message_box(std::string_view text, std::string_view caption, Icon) override {
    calls->push_back("message " + std::string(caption) + "|" + std::string(text));
  }
  StopAnswer stop_message(std::string_view text) override {
    calls->push_back("stop " + std::string(text));
    return stop_answer;
  }
  bool device_dialog(frontend::OutputSettings&) override { return true; }
  void progress_prepare(const std::uint8_t*) override { calls->push_back("prepare"); }
  void progress_open() override { calls->push_back("open"); }
  void progress_set_caption(std::string_view c) override { calls->push_back("caption " + std::string(c)); }
  void progress_set_text(int n, std::string_view t) override {
    calls->push_back("text " + std::to_string(n) + " " + std::string(t));
  }
  void progress_redraw() override { calls->push_back("redraw"); }
  void progress_count(std::int64_t prepared, std::int64_t total) override {
    calls->push_back("count " + std::to_string(prepared) + "/" + std::to_string(total));
  }
  void progress_release() override { calls->push_back("release"); }
  bool preview(const kmp27::text::NumberedNames& pages) override {
    calls->push_back("preview " + std::to_string(pages.size()));
    return print;
  }
  CheckAnswers confirm_checks(CheckQuestion, const CheckList& checks) override {
    calls->push_back("confirm " + std::to_string(checks.size()));
    return check_answers;
  }
  CheckAnswers check_answers;
};

// Each test starts with an open journal in its own folder and a scripted front end installed. Both
// are global to the free functions, so TearDown takes them away again before the next test.
class FreeFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(journal::open(folder / "run.jsonl", "9.9.9", error)) << error;
    auto front_end = std::make_unique<Scripted>(&calls);
    // The raw pointer is taken before the unique_ptr is moved into install, so that a test can
    // still change the scripted answers afterwards.
    scripted = front_end.get();
    install(std::move(front_end));
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the journal is closed before
    // its folder is removed.
    journal::close();
    install(nullptr);
  }
  std::vector<std::string> journal_lines() { return kmp27::testing::journal_lines(folder / "run.jsonl"); }

  TempFolder folder;
  std::vector<std::string> calls;
  Scripted* scripted = nullptr;
};

// The trailing blanks reach the front end as given, while the journal's text drops them.
TEST_F(FreeFunctions, MessageBoxIsJournaledAndShown) {
  message_box("MOVIMIENTO EN USO 12   ", "Imprimir");
  EXPECT_EQ(
      journal_lines(),
      std::vector<std::string>{
          R"({"event":"message","text":"MOVIMIENTO EN USO 12","caption":"Imprimir","icon":"information"})"});
  EXPECT_EQ(calls, std::vector<std::string>{"message Imprimir|MOVIMIENTO EN USO 12   "});
}

// A run's scope: its own front end answers, the hook runs before every question to the user, and
// what the run is told lands in its outcome, the first refusal and the first undelivered reason
// kept; outside a run nothing is kept, and a later run starts from nothing.
std::vector<std::string> hooked;

TEST_F(FreeFunctions, ARunsScopeGetsItsQuestionsAndWhatItIsTold) {
  std::vector<std::string> run_calls;
  Scripted run_front_end(&run_calls);
  hooked.clear();
  RunOutcome outcome;
  {
    // The list of hook calls is at namespace scope, so the lambda reaches it without a capture.
    const RunScope scope(
        run_front_end, [] { hooked.push_back("hook"); }, outcome);
    message_box("UNO", "Imprimir");
    stop_message("DOS");
    confirm_checks(CheckQuestion::Printed, {});
    // The message, the stop and the confirmation each count as one. The count is read before
    // report_undelivered shows its own box.
    EXPECT_EQ(messages_told(), 3u);
    refuse_run("the first");
    refuse_run("the second");
    // The reason is given in Windows-1252, where \xF1 is ñ, and the outcome holds it as UTF-8.
    note_undelivered("NO SE PUDO IMPRIMIR EN Se\xF1or");
    report_undelivered("LA PAGINA");
  }
  EXPECT_EQ(hooked, std::vector<std::string>(4, "hook")) << "the box of report_undelivered too";
  EXPECT_EQ(run_calls, (std::vector<std::string>{"message Imprimir|UNO", "stop DOS", "confirm 0",
                                                 "message Imprimir|LA PAGINA"}));
  EXPECT_TRUE(calls.empty()) << "the installed front end is not the run's";
  EXPECT_EQ(outcome.refusal, "the first");
  EXPECT_TRUE(outcome.undelivered);
  EXPECT_EQ(outcome.undelivered_reason, "NO SE PUDO IMPRIMIR EN Se\u00f1or") << "UTF-8";

  // The scope has ended, so these two calls must leave the outcome alone and the message goes to
  // the installed front end. The outcome was already compared above; the hook count and the
  // message count show that the run is over.
  refuse_run("outside");
  note_undelivered("outside");
  message_box("TRES", "Imprimir");
  EXPECT_EQ(hooked.size(), 4u) << "no run, no hook";
  EXPECT_EQ(messages_told(), 0u);
  EXPECT_EQ(calls, std::vector<std::string>{"message Imprimir|TRES"});
  RunOutcome later;
  {
    // A scope may have no hook. The count of messages starts at zero again although the same front
    // end served the earlier run.
    const RunScope scope(run_front_end, nullptr, later);
    EXPECT_EQ(messages_told(), 0u);
  }
  EXPECT_EQ(later.refusal, "");
  EXPECT_FALSE(later.undelivered);
}

TEST_F(FreeFunctions, StopAnsweredContinueReturnsWithoutEndActions) {
  bool ran = false;
  // The action captures a local by reference, so it has to be removed before the test returns.
  const int id = add_end_action([&] { ran = true; });
  stop_message("ERROR AL ACTUALIZAR BCT disk full  90");
  remove_end_action(id);
  EXPECT_FALSE(ran);
  EXPECT_EQ(journal_lines(),
            std::vector<std::string>{
                R"({"event":"stop","text":"ERROR AL ACTUALIZAR BCT disk full  90","answer":"continue"})"});
}

TEST_F(FreeFunctions, PreviewJournalsPagesAndAnswer) {
  EXPECT_FALSE(preview({"/tmp/a.wmf", "/tmp/b.wmf"}));
  scripted->print = true;
  EXPECT_TRUE(preview({}));
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{R"({"event":"preview","pages":2,"answer":"close"})",
                                                       R"({"event":"preview","pages":0,"answer":"print"})"}));
}

// The setters and the count write no event. The three events come from progress_started and the
// two redraws, and each holds the texts set so far. progress_started itself makes no call to the
// front end, which is why the list of calls has only two redraws.
TEST_F(FreeFunctions, ProgressJournalsWhatTheWindowShowsAtStartAndEveryRedraw) {
  std::uint8_t thermometer = 0;
  progress_prepare(&thermometer);
  progress_open();
  progress_set_text(3, "0% Proceso");
  progress_set_caption("Generando   Reporte");
  progress_set_text(2, "");
  progress_started();
  progress_set_text(2, "Generando Cheques 1");
  progress_count(1, 3);  // the front end's alone: no event
  progress_redraw();
  // The pointer given to progress_prepare is read again at each event, so changing the variable is
  // enough: the last event shows 1.
  thermometer = 1;
  progress_set_text(3, "  1% Procesado");
  progress_redraw();
  progress_release();
  EXPECT_EQ(
      journal_lines(),
      (std::vector<std::string>{
          R"({"event":"progress","caption":"Generando   Reporte","user_string":"","percent_text":"0% Proceso","thermometer":0})",
          R"({"event":"progress","caption":"Generando   Reporte","user_string":"Generando Cheques 1","percent_text":"0% Proceso","thermometer":0})",
          R"({"event":"progress","caption":"Generando   Reporte","user_string":"Generando Cheques 1","percent_text":"  1% Procesado","thermometer":1})"}));
  EXPECT_EQ(calls,
            (std::vector<std::string>{"prepare", "open", "text 3 0% Proceso", "caption Generando   Reporte",
                                      "text 2 ", "text 2 Generando Cheques 1", "count 1/3", "redraw",
                                      "text 3   1% Procesado", "redraw", "release"}));
}

// What the console front end printed into a stream of its own.
class ConsoleOutput : public ::testing::Test {
 protected:
  // Replaces the streams in the given options with the fixture's temporary files, so the console
  // neither reads from nor writes to the real terminal.
  std::unique_ptr<FrontEnd> console(ConsoleOptions options) {
    options.in = in;
    options.out = out;
    return make_console_front_end(std::move(options));
  }
  // Gives back all that was written since the start of the test. The flush has to come first, and
  // the rewind also switches the stream from writing to reading, which C requires a positioning
  // call for.
  std::string printed() {
    std::fflush(out);
    std::rewind(out);
    std::string all;
    // The character is held as an int so that EOF stays distinct from the byte 0xFF.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) all += static_cast<char>(c);
    return all;
  }
  void TearDown() override {
    std::fclose(in);
    std::fclose(out);
  }
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
};

TEST_F(ConsoleOutput, AnswersFromItsOptionsAndPrintsUtf8Lines) {
  const auto printing = console({.preview = PreviewAnswer::Print, .on_stop = StopAnswer::Continue});
  EXPECT_TRUE(printing->preview({"p1.wmf"}));
  // In Windows-1252 \xCD is Í. The printed line is UTF-8 and lacks the two trailing blanks.
  EXPECT_EQ(printing->stop_message("ERROR EN L\xCDNEA  "), StopAnswer::Continue);
  printing->message_box(
      "TERCERO NO EXISTE: Pe\xF1"
      "a",
      "Imprimir", Icon::Information);
  EXPECT_EQ(printed(),
            "Vista previa: 1 página [imprimir]\n"
            "ALTO: ERROR EN LÍNEA [continuar]\n"
            "Imprimir: TERCERO NO EXISTE: Peña\n");
}

// With no answer in the options and no terminal to ask on, the console doesn't wait: the preview
// counts as closed and a stop ends the process.
TEST_F(ConsoleOutput, WithoutOptionsOffATerminalClosesThePreviewAndEnds) {
  const auto defaults = console({});
  EXPECT_FALSE(defaults->preview({"p1.wmf", "p2.wmf"}));
  EXPECT_EQ(defaults->stop_message("X"), StopAnswer::End);
  EXPECT_EQ(printed(), "Vista previa: 2 páginas [cerrar]\nALTO: X [terminar]\n");
}

TEST_F(ConsoleOutput, ProgressPrintsOnlyWhenBarOrPercentageChange) {
  const auto front_end = console({});
  std::uint8_t thermometer = 0;
  front_end->progress_prepare(&thermometer);
  front_end->progress_open();
  front_end->progress_set_caption("Generando   Reporte");
  front_end->progress_set_text(3, "0% Proceso");
  // Ten redraws give two lines. Movement 1 prints because nothing was shown before, and movement 5
  // because the bar and the percentage change; a new movement number alone prints nothing. The
  // line also drops the leading blanks of the percentage text.
  for (int movement = 1; movement <= 10; ++movement) {
    front_end->progress_set_text(2, "Generando Cheques " + std::to_string(movement));
    if (movement == 5) {
      thermometer = 1;
      front_end->progress_set_text(3, "  1% Procesado");
    }
    front_end->progress_count(movement, 10);
    front_end->progress_redraw();
  }
  front_end->progress_release();
  // Off a terminal the count draws nothing: the lines are those of the window's texts.
  EXPECT_EQ(printed(),
            "Generando   Reporte: Generando Cheques 1 | 0% Proceso\n"
            "Generando   Reporte: Generando Cheques 5 | 1% Procesado\n");
}

TEST_F(ConsoleOutput, DeviceDialogLeavesTheCommandLineChoiceOrCancels) {
  frontend::OutputSettings settings;
  settings.PROCESO = "KMP27";
  // These font values are set beforehand to show that a dialog without a font choice clears them,
  // while PROCESO stays as it was.
  settings.TYPEFACE = "Old";
  settings.FONTSIZE = 99;
  const DeviceOptions plain{.destination = "Disco", .printer = "PDF", .output = "/tmp/salida", .copies = 3};
  EXPECT_TRUE(console({.device = plain})->device_dialog(settings));
  // The field has a fixed width and pads with blanks: the 5 letters come back as 9 characters.
  EXPECT_EQ(settings.DESTINO.view(), "Disco    ");
  EXPECT_EQ(settings.GENPRINT.view(), "PDF");
  EXPECT_EQ(settings.TMPFILE.trimmed(), "/tmp/salida");
  EXPECT_EQ(settings.NCOPIAS, 3);
  EXPECT_EQ(settings.LANDSCAPE, 0);
  EXPECT_EQ(settings.SLCFONT, 0);
  EXPECT_TRUE(settings.TYPEFACE.blank());
  EXPECT_EQ(settings.FONTSIZE, 0);
  EXPECT_EQ(settings.PROCESO.trimmed(), "KMP27");

  DeviceOptions font = plain;
  font.landscape = true;
  // The style is one number, 700 + 4096 = 4796, and it arrives in the settings undivided.
  font.font = FontChoice{.face = "Garamond", .size = 12, .color = 255, .style = 700 + 4096};
  EXPECT_TRUE(console({.device = font})->device_dialog(settings));
  EXPECT_EQ(settings.LANDSCAPE, 1);
  EXPECT_EQ(settings.SLCFONT, 1);
  EXPECT_EQ(settings.TYPEFACE.trimmed(), "Garamond");
  EXPECT_EQ(settings.FONTSIZE, 12);
  EXPECT_EQ(settings.FONTCOLOR, 255);
  EXPECT_EQ(settings.FONTSTYLE, 4796);

  EXPECT_FALSE(console({.device = plain, .cancel_device = true})->device_dialog(settings));
  EXPECT_EQ(settings.TYPEFACE.trimmed(), "Garamond");  // a cancelled dialog changes nothing
  EXPECT_EQ(printed(), "");
}

// On a terminal, without the answer on the command line, the console asks until it understands.
TEST(ConsoleTerminal, AsksWhenNoAnswerWasGiven) {
  int master = -1, slave = -1;
  // The console works on the slave side as on a real terminal, and the test plays the user on the
  // master side.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // The terminal's echo of the typed lines would come at a time of its own, among the questions.
  termios settings{};
  ASSERT_EQ(::tcgetattr(slave, &settings), 0);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &settings), 0);
  std::FILE* in = ::fdopen(slave, "r");
  // The output stream gets a duplicate descriptor, so that each of the two fclose calls closes one
  // of its own.
  std::FILE* out = ::fdopen(::dup(slave), "w");
  // All answers are typed before the first question and wait in the terminal until they are read.
  // "quizás" isn't understood, so the stop question is asked again and takes "n", which gives End;
  // "sí" then answers the preview.
  const std::string typed = "quizás\nn\nsí\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const auto front_end = make_console_front_end({.in = in, .out = out});
  EXPECT_EQ(front_end->stop_message("ERROR"), StopAnswer::End);
  EXPECT_TRUE(front_end->preview({"a.wmf"}));
  // With the answer in the options the console asks nothing, although it is on a terminal. Its
  // closing text "[cerrar]" is the last output, which the read loop below uses as its end mark.
  const auto given = make_console_front_end({.preview = PreviewAnswer::Close, .in = in, .out = out});
  EXPECT_FALSE(given->preview({"a.wmf"}));
  std::fclose(in);
  std::fclose(out);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(n));
    if (shown.find("[cerrar]") != std::string::npos) break;
  }
  ::close(master);
  const std::string question = "¿Continuar el proceso? [s/n] ";
  // The question must begin right where the stop line ends. The terminal turns each LF into CR LF,
  // hence the \r in the expected text.
  EXPECT_EQ(shown.find(question), shown.find("ALTO: ERROR") + std::string("ALTO: ERROR\r\n").size()) << shown;
  // Searching from one past the first match finds the question only if it was printed a second
  // time.
  EXPECT_NE(shown.find(question, shown.find(question) + 1), std::string::npos) << "asks again after quizás";
  EXPECT_NE(shown.find("Vista previa: 1 página\r\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("¿Imprimir? [s/n] "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Vista previa: 1 página [cerrar]"), std::string::npos) << shown;
}

// On a terminal, Enter alone never records a check as printed: the question about earlier runs'
// checks stays open, and the one after a print asks again until it is answered.
TEST(ConsoleTerminal, EnterLeavesTheEarlierChecksOpenAndNeverPrinted) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios settings{};
  ASSERT_EQ(::tcgetattr(slave, &settings), 0);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &settings), 0);
  std::FILE* in = ::fdopen(slave, "r");
  std::FILE* out = ::fdopen(::dup(slave), "w");
  // The first Enter leaves the earlier checks unanswered, which gives nullopt. The second is not
  // accepted after a print, so the question comes again and takes "n". The number 701 then names
  // the check that went wrong, so the answers are true for 700 and false for 701.
  const std::string typed = "\n\nn\n701\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const std::vector<CheckToConfirm> checks = {{"111-1", 700, "P", 1, "", ""}, {"111-1", 701, "P", 2, "", ""}};
  const auto front_end = make_console_front_end({.in = in, .out = out});
  EXPECT_EQ(front_end->confirm_checks(CheckQuestion::Earlier, checks), std::nullopt);
  EXPECT_EQ(front_end->confirm_checks(CheckQuestion::Printed, checks),
            (CheckAnswers{std::vector<bool>{true, false}}));
  std::fclose(in);
  std::fclose(out);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(n));
    // This text belongs to the prompt for the check numbers, the last one expected, so both forms
    // of the question have been read by then.
    if (shown.find("(p. ej.") != std::string::npos) break;
  }
  ::close(master);
  EXPECT_NE(shown.find("¿Todos bien? (Enter: responder después) [s/n] "), std::string::npos) << shown;
  const std::string after_print = "¿Todos bien? [s/n] ";
  EXPECT_NE(shown.find(after_print, shown.find(after_print) + 1), std::string::npos)
      << "Enter after a print asks again: " << shown;
}

// On a terminal the count of movements is one line drawn over itself, and a message starts a line
// of its own below the count's last state.
TEST(ConsoleTerminal, DrawsTheCountOfMovementsOnOneLine) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios settings{};
  ASSERT_EQ(::tcgetattr(slave, &settings), 0);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written, no CR added to LF
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &settings), 0);
  std::FILE* out = ::fdopen(slave, "w");
  // The stop answer is given in the options because this test types nothing; a question would wait
  // for input.
  const auto front_end = make_console_front_end({.on_stop = StopAnswer::Continue, .out = out});
  std::uint8_t thermometer = 0;
  front_end->progress_prepare(&thermometer);
  front_end->progress_set_caption("Generando   Reporte");
  front_end->progress_set_text(3, "0% Proceso");
  front_end->progress_redraw();
  // The repeated 1 draws nothing new, so five redraws give four drawings.
  for (const std::int64_t prepared : {1, 1, 999, 1000, 1234}) {
    // The integer division cuts: 999 * 100 / 2012 is 49, 1000 still gives 49, and 1234 gives 61.
    // The drawn percentages match these values.
    thermometer = static_cast<std::uint8_t>(prepared * 100 / 2012);
    front_end->progress_count(prepared, 2012);
    front_end->progress_redraw();
  }
  front_end->stop_message("ERROR");
  // The message has ended the old line, so the count begins a new one, and the release ends that
  // with a line break. The thermometer still holds 61 here while the line shows 100 %, so the
  // percentage follows from the counts.
  front_end->progress_count(2012, 2012);
  front_end->progress_release();
  front_end->progress_prepare(&thermometer);
  // A total of zero must show 0 % instead of dividing by it.
  front_end->progress_count(0, 0);
  front_end->progress_release();
  // Written last as an end mark: once the loop below has read it, everything before it has arrived
  // too.
  std::fputs("fin\n", out);
  std::fclose(out);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(n));
    if (shown.ends_with("fin\n")) break;
  }
  ::close(master);
  // Each drawing starts with a carriage return and no line break, which is how it covers the one
  // before. Thousands are grouped with a dot, so 2012 shows as 2.012.
  EXPECT_EQ(shown,
            "\rGenerando cheques 1 de 2.012 (0 %)"
            "\rGenerando cheques 999 de 2.012 (49 %)"
            "\rGenerando cheques 1.000 de 2.012 (49 %)"
            "\rGenerando cheques 1.234 de 2.012 (61 %)\n"
            "ALTO: ERROR [continuar]\n"
            "\rGenerando cheques 2.012 de 2.012 (100 %)\n"
            "\rGenerando cheques 0 de 0 (0 %)\n"
            "fin\n");
}

}  // namespace
}  // namespace kmp27::frontend
