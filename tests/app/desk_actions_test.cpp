// The desk's print as the program makes it: the same check run as `kmp27 run`, called off the
// window thread with the Qt front end's windows, on both backends. The user works the windows;
// the run's own refusals reach the user as message boxes; a jammed check marked in the question
// after the print is spoiled and its movement pending again.
#include "desk_actions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "../e2e/check_run_fixture.h"
#include "../e2e/voucher_pdf_reader.h"
#include "../host/printer/page_raster.h"
#include "../host/qt_front_end/window_user.h"
#include "check_register/register_export.h"
#include "check_register/register_listing.h"
#include "desk/action_rights.h"
#include "desk/desk_session.h"
#include "desk/main_window.h"
#include "desk/movement_table_model.h"
#include "desk/register_window.h"
#include "dk71/dictionary.h"
#include "dk71/movement_lock.h"
#include "frontend/front_end.h"
#include "qt_windows.h"
#include "support/cups_server.h"
#include "support/tools.h"

namespace kmp27::app {
namespace {

using e2e::CheckRunFolder;
using qt_front_end::test::child;
using qt_front_end::test::click;
using qt_front_end::test::WindowUser;

// Each test gets its own check-run folder and database on the backend under test, with run_ filled
// in as a desk would start it. A test adds movements through db_, calls print() with what the user
// does in each window, then reads three things: the returned outcome, the windows and messages
// kept in shown_ and told_, and the rows left in the database.
class DeskPrint : public kmp27::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // An ASSERT in the base SetUp leaves only that function, so a skip or failure there has to be
    // looked for here before backend() is used.
    if (IsSkipped() || HasFailure()) return;
    ASSERT_EQ(qt_front_end::test::start_offscreen_widgets(), "");
    db_ = std::make_unique<CheckRunFolder>(backend());
    run_.db = db_->database_url();
    run_.user = run_.user_name = e2e::kUser;
    run_.user_named = true;
    run_.company = "01";
    run_.device.destination = "Disco";
    run_.device.printer = "PDF";
    // The tests that merely click "ok" in the device dialog leave their PDF at this path, which is
    // where they look for it afterwards.
    run_.device.output = db_->path("cheques.pdf");
    run_.lock_timeout = std::chrono::seconds(1);
  }
  void TearDown() override {
    // The tests may have opened a connection from this process with set_database(), so it is
    // dropped before db_ lets go of the database it points to.
    dk71::disconnect();
    db_.reset();
  }

  // The print with the user working the windows; the messages shown are kept.
  desk::PrintOutcome print(const desk::PrintRequest& request, std::map<QString, WindowUser::Action> actions) {
    // emplace() keeps an entry that is already there, so a test may pass its own "messageBox"
    // action and this one then gives way. The text is read before the click, while the box is
    // surely still open. told_ is appended to and not emptied, so a test that prints twice finds
    // the messages of both prints in it.
    actions.emplace("messageBox", [this](QWidget& box) {
      told_.push_back(static_cast<QMessageBox&>(box).text().toStdString());
      click(box, "ok");
    });
    // The progress window needs nothing from the user, so its action is empty; it still appears in
    // shown_ when the run opens it.
    actions.emplace("progressWindow", [](QWidget&) {});
    // The windows are installed for the length of this one print and taken out again below, so a
    // test that drives the desk's own windows has to install them itself.
    install_qt_windows(run_);
    WindowUser person(std::move(actions));
    desk::PrintOutcome outcome;
    // The print writes outcome and reads run_ and request through references to this frame, and
    // the lines below use the result at once, so the helper must not return before the print has
    // ended.
    qt_front_end::test::on_second_thread([&] { outcome = print_from_desk(run_, request); });
    frontend::install(nullptr);
    // Assigned, not appended: after two prints shown_ holds the windows of the second one. It is
    // copied here because person ends with this function.
    shown_ = person.shown();
    return outcome;
  }

  // One state per check, each followed by a space, for the first three numbers. A check with no
  // row adds just its space, so "IM   " (three spaces) means that 700 is printed while 701 and 702
  // do not exist.
  std::string states() {
    std::string listed;
    for (const int number :
         {kmp27::e2e::kFirstCheck, kmp27::e2e::kFirstCheck + 1, kmp27::e2e::kFirstCheck + 2})
      listed += db_->value("SELECT ESTADO FROM RCH WHERE NUMERO = ?", {std::int64_t{number}}) + " ";
    return listed;
  }

  // A pointer, because the folder can be built only once SetUp knows the backend, and has to go
  // before the fixture does, right after the disconnect in TearDown.
  std::unique_ptr<CheckRunFolder> db_;
  // Kept between prints, so whatever a test changes here, such as the output file or the journal,
  // also holds for its later prints until it is changed again.
  RunOptions run_;
  std::vector<std::string> told_;
  std::vector<std::string> shown_;
};
// Each test below runs once per backend, so the SQL written in the expectations has to mean the
// same on both databases.
INSTANTIATE_TEST_SUITE_P(Backends, DeskPrint, kmp27::test::kBothBackends, kmp27::test::backend_name);

// Takes the dialog as it opened, with the values proposed from run_ left alone.
const WindowUser::Action kAccept = [](QWidget& dialog) { click(dialog, "ok"); };
const WindowUser::Action kPrint = [](QWidget& preview) {
  preview.findChild<QAction*>("printAction")->trigger();
};

TEST_P(DeskPrint, AJammedCheckMarkedAfterThePrintIsSpoiledAndItsMovementPendingAgain) {
  // Numbers are handed out in the order of the keys: M1 takes 700, M2 takes 701 and M3 takes 702.
  db_->add({{.key = "M1"}, {.key = "M2", .value = 20}, {.key = "M3", .value = 30}});
  const desk::PrintOutcome outcome = print(
      {.keys = {"M1", "M2", "M3"}},
      {{"deviceDialog", kAccept}, {"previewDialog", kPrint}, {"checkConfirmation", [](QWidget& question) {
                                                                // The boxes count from zero, so "jammed1" is the
                                                                // second check of the print, number 701, which paid
                                                                // M2.
                                                                click(question, "jammed1");
                                                                click(question, "accept");
                                                              }}});
  EXPECT_EQ(outcome.refusal, "");
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_FALSE(outcome.undelivered);
  ASSERT_TRUE(outcome.summary);
  // All three count as printed, since the jam is reported only after the forms have gone through
  // the printer.
  EXPECT_EQ(outcome.summary->printed, 3u);
  // The whole list is compared, so an unexpected message box would fail here as well as a window
  // out of order.
  EXPECT_EQ(shown_, (std::vector<std::string>{"deviceDialog", "progressWindow", "previewDialog",
                                              "checkConfirmation"}));
  EXPECT_EQ(states(), "IM DA IM ");
  // Status and check number are both empty text again. A NULL in either would make the joined
  // value NULL, not "/". M3 keeps 702 below: spoiling 701 does not shift the numbers after it.
  EXPECT_EQ(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M2'"), "/");
  EXPECT_EQ(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M3'"), "1/702");
  EXPECT_GT(std::filesystem::file_size(db_->path("cheques.pdf")), 0u);
}

// The register window's "Exportar CSV…": the file chosen in the desk's chooser holds the account's
// lines as `kmp27 register --format csv` lists them.
TEST_P(DeskPrint, TheRegisterWindowExportsItsLinesAsTheRegisterCommandListsThem) {
  db_->add({{.key = "M1"}, {.key = "M2", .value = 20}, {.key = "M3", .value = 30}});
  // The outcome is not looked at; the states asserted below are what this test needs, a register
  // with two printed checks and a spoiled one between them.
  print({.keys = {"M1", "M2", "M3"}},
        {{"deviceDialog", kAccept}, {"previewDialog", kPrint}, {"checkConfirmation", [](QWidget& question) {
                                                                  click(question, "jammed1");
                                                                  click(question, "accept");
                                                                }}});
  ASSERT_EQ(states(), "IM DA IM ");
  // read_register() at the end takes no database argument and reads the one named here.
  dk71::set_database(run_.db);
  const std::string file = db_->path("registro.csv");
  {
    // The session is declared before the window that refers to it, so the window is destroyed
    // first.
    desk::DeskSession session(desk_setup(run_, "01"), desk_actions(run_));
    desk::MainWindow window(session);
    window.show();
    // The movement table loads in the background; qWaitFor keeps handling events meanwhile, which
    // a plain sleep would not do, and gives up after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().reloading(); }, 10000));
    auto& accounts = child<QComboBox>(window, "account");
    // Matched by prefix, as the entry may show more than the account number. With no match the
    // selection stays as it was, and the later checks on 111-1 would tell.
    for (int item = 0; item < accounts.count(); ++item)
      if (accounts.itemText(item).startsWith("111-1")) accounts.setCurrentIndex(item);
    window.findChild<QAction*>("registerAction")->trigger();
    auto* book = window.findChild<QWidget*>("registerWindow");
    ASSERT_NE(book, nullptr);
    // The heading begins with "Cuenta" once the register has been read, so exporting before this
    // point could meet a window without lines.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return child<QLabel>(*book, "heading").text().startsWith("Cuenta"); }, 10000));
    // The desk and register windows are already open when this user starts, so they get empty
    // actions, and the file chooser is the only one worked.
    WindowUser person({{"deskWindow", [](QWidget&) {}},
                       {"registerWindow", [](QWidget&) {}},
                       {"QFileDialog", [&](QWidget& dialog) {
                          child<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(file));
                          // accept() is public in QDialog but protected in QFileDialog; called
                          // through the base it still reaches the chooser's own override.
                          static_cast<QDialog&>(dialog).accept();
                        }}});
    book->findChild<QAction*>("exportAction")->trigger();
    // The export may go on after trigger() has returned, so the session must be idle before the
    // status text and the file are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.acting(); }, 20000));
    // Three lines, because the spoiled check 701 keeps its line in the register beside 700 and
    // 702.
    EXPECT_EQ(child<QLabel>(*book, "status").text().toStdString(),
              "Registro exportado: 3 l\u00edneas en " + file + ".");
  }
  dk71::ListedAccount listed;
  std::vector<dk71::RegisterLine> lines;
  ASSERT_TRUE(
      dk71::read_register({"0001", "CTE", "111-1"}, std::nullopt, std::nullopt, false, listed, lines).ok());
  // Binary mode keeps the "\r\n" line ends as written, so the comparison with the formatted text
  // is byte for byte.
  std::ifstream in(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, check_register::format_register(listed, lines, RegisterFormat::Csv, false));
  // The comparison above would still hold if the window and the command changed together, so the
  // header and one line are also pinned as literal text. The "\r\n" in front of 111-1 ties the
  // match to the start of a line.
  EXPECT_TRUE(written.starts_with("cuenta,numero,hasta,estado,codigo,")) << written;
  EXPECT_NE(written.find("\r\n111-1,701,701,da\u00f1ado,DA,"), std::string::npos) << written;
}

// Another desk printed M1 since this one read its table, and a run holds M2: the run says so for
// each, and prints the third.
TEST_P(DeskPrint, TheRunsRefusalsReachTheUserAsMessages) {
  db_->add({{.key = "M1"}, {.key = "M2"}, {.key = "M3"}});
  // A separate run of the command prints M1 and confirms it, which uses up check 700 before the
  // desk's print begins.
  ASSERT_EQ(db_->run({.keys = {"M1"}, .extra = {"--confirm", "all"}}).exit_code, 0);
  dk71::set_database(run_.db);
  // The lock is taken on this thread, while print() runs on a second one and meets it as somebody
  // else's. The assertion makes sure the lock was really obtained; otherwise M2 would simply
  // print.
  ASSERT_EQ(dk71::lock_movement("M2"), dk71::MovementLocking::held);
  const desk::PrintOutcome outcome =
      print({.keys = {"M1", "M2", "M3"}}, {{"deviceDialog", kAccept},
                                           {"previewDialog", kPrint},
                                           {"checkConfirmation", [](QWidget& q) { click(q, "accept"); }}});
  // Released before the expectations, so that a failed ASSERT cannot leave the movement locked.
  dk71::unlock_movement();
  EXPECT_EQ(told_, (std::vector<std::string>{"MOVIMIENTO YA IMPRESO M1", "MOVIMIENTO EN USO M2"}));
  ASSERT_TRUE(outcome.summary);
  // The three selected movements split into one printed and two told, so none disappears without a
  // message.
  EXPECT_EQ(outcome.summary->selected, 3u);
  EXPECT_EQ(outcome.summary->printed, 1u);
  EXPECT_EQ(outcome.summary->told, 2u);
  // M3 gets 701, the number right after M1's 700: the refused M2 used up no number.
  EXPECT_EQ(db_->value("SELECT N_CHEQUE FROM MBC WHERE CNSMBC = 'M3'"), "701");
  EXPECT_EQ(db_->value("SELECT ESTADO || N_CHEQUE FROM MBC WHERE CNSMBC = 'M2'"), "");
}

// "Responder después" leaves the question open: the next print of the account asks it first, about
// the checks of the earlier print, which has ended.
TEST_P(DeskPrint, AQuestionLeftOpenIsAskedAtTheNextPrintOfTheAccount) {
  db_->add({{.key = "M1"}, {.key = "M2"}});
  print({.keys = {"M1"}}, {{"deviceDialog", kAccept},
                           {"previewDialog", kPrint},
                           {"checkConfirmation", [](QWidget& q) { click(q, "later"); }}});
  // The check is in the register as printed, but REVISADO is still empty, and this is the open
  // question that the next print picks up.
  EXPECT_EQ(db_->value("SELECT ESTADO || REVISADO FROM RCH WHERE NUMERO = 700"), "IM");
  std::vector<std::string> questions;
  // This action runs twice within the one print, first for the check left open and then for the
  // new one; the titles are collected to prove that order.
  print({.keys = {"M2"}}, {{"deviceDialog", kAccept},
                           {"previewDialog", kPrint},
                           {"checkConfirmation", [&questions](QWidget& q) {
                              questions.push_back(q.windowTitle().toStdString());
                              // The size is 1 only during the first question, so the jam is marked
                              // on M1's check 700 and not on M2's 701.
                              if (questions.size() == 1) click(q, "jammed0");
                              click(q, "accept");
                            }}});
  EXPECT_EQ(questions, (std::vector<std::string>{"Cheques sin Confirmar", "Confirmar Impresi\u00f3n"}));
  // 700 is spoiled, 701 is M2's printed check, and 702 has no row, hence the extra space at the
  // end.
  EXPECT_EQ(states(), "DA IM  ");
  EXPECT_EQ(db_->value("SELECT ESTADO || N_CHEQUE FROM MBC WHERE CNSMBC = 'M1'"), "") << "pending again";
}

// The check numbers a PDF prints beside "Cheque Nro:", page by page.
std::vector<std::string> check_numbers(const std::string& pdf) {
  // "-" sends the text to standard output. If the tool gives nothing back, the list stays empty,
  // and a caller that expects numbers fails on its comparison.
  const std::optional<std::string> text = testing::tool_output({"pdftotext", pdf, "-"});
  std::vector<std::string> numbers;
  if (!text) return numbers;
  // \s* also accepts a line break, as the extracted text may put the number on the line after its
  // label. Group 1 is the number alone.
  const std::regex number(R"(Cheque Nro:\s*(\d+))");
  for (auto match = std::sregex_iterator(text->begin(), text->end(), number); match != std::sregex_iterator();
       ++match)
    numbers.push_back((*match)[1]);
  return numbers;
}

// One desk process prints into a PDF through Disco, then on the printer, then reprints there: each
// print goes where its dialog said, none into the file of the print before it, and the journal
// names the device each one reached. The printer is a PostScript queue of a private print server;
// its pages, whose texts no extractor reads back, are told apart by drawing them beside PDFs of
// the two checks.
TEST_P(DeskPrint, EachPrintGoesToTheDeviceChosenForIt) {
  KMP27_NEED_TOOLS("cups cups-client cups-filters poppler-utils ghostscript", "cupsd", "lpadmin", "pdftotext",
                   "gs");
  kmp27::testing::CupsServer cups;
  ASSERT_EQ(cups.start(), "");
  ASSERT_TRUE(cups.add_queue("oficina"));
  ::setenv("PRINTER", "oficina", 1);
  // M2 has a large amount, two lines of observations and twelve accounting lines, so its page
  // looks different from M1's; the comparison of drawn pages at the end depends on that.
  db_->add(
      {{.key = "M1"},
       {.key = "M2", .value = 1250000.75, .observations = "SEGUNDO LOTE\r\nPAGO DE FACTURAS", .lines = 12}});
  // Set once for all three prints. The steps on the printer still carry this file in run_, so only
  // the choice made in the dialog keeps them from writing into it.
  run_.device.output = db_->path("a.pdf");
  // The user switches the destination but picks no queue; the one offered has to be "oficina", the
  // queue also named in PRINTER.
  const WindowUser::Action to_printer = [](QWidget& dialog) {
    click(dialog, "destinationPrinter");
    click(dialog, "ok");
  };
  const WindowUser::Action confirmed = [](QWidget& question) { click(question, "accept"); };
  struct Step {
    const char* name;
    desk::PrintRequest request;
    WindowUser::Action device_dialog;
    std::string device;  // the journal's print event
    // A print on paper has no file, and the journal's null compares here as the text "null".
    std::string file;
    std::string states;  // of checks 700, 701, 702 after the print
  };
  // The reprint in the last step turns 700 from IM to RE and takes no new number, so 702 still has
  // no row.
  const Step steps[] = {
      {"disco_into_a_pdf", {.keys = {"M1"}}, kAccept, "PDF", db_->path("a.pdf"), "IM   "},
      {"then_the_printer", {.keys = {"M2"}}, to_printer, "oficina", "null", "IM IM  "},
      {"then_a_reprint_there", {.keys = {"M1"}, .reprint = true}, to_printer, "oficina", "null", "RE IM  "},
  };
  // k also serves as the expected number of finished jobs: step 0 prints into the PDF and sends
  // none, and steps 1 and 2 send one each.
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const Step& step = steps[k];
    SCOPED_TRACE(step.name);
    // A journal for each step, so that the single print event expected below can only come from
    // this step.
    run_.journal = db_->path(std::string(step.name) + ".jsonl");
    const desk::PrintOutcome outcome = print(
        step.request,
        {{"deviceDialog", step.device_dialog}, {"previewDialog", kPrint}, {"checkConfirmation", confirmed}});
    EXPECT_FALSE(outcome.undelivered) << outcome.undelivered_reason;
    ASSERT_TRUE(outcome.summary);
    EXPECT_EQ(outcome.summary->printed, 1u);
    EXPECT_EQ(outcome.summary->undelivered, 0u);
    const std::vector<e2e::Event> prints = e2e::events_named(e2e::read_journal(*run_.journal), "print");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["device"], step.device);
    EXPECT_EQ(prints[0]["file"], step.file);
    EXPECT_EQ(states(), step.states);
    // Checked after every step: a later print that fell back on the first file would replace or
    // add to the 700 in it.
    EXPECT_EQ(check_numbers(db_->path("a.pdf")), std::vector<std::string>{"700"}) << "the first print only";
    // A file with the extension doubled would mean that ".pdf" had been added to a name already
    // ending in it.
    EXPECT_FALSE(std::filesystem::exists(db_->path("a.pdf.pdf")));
    EXPECT_EQ(cups.finished_jobs("oficina").size(), k);
    // The queue's file holds its last job only.
    if (k > 0) {
      // Copied now, because the next job overwrites the queue's file. The overload with an error
      // code does not throw, so a missing file is reported as a failed expectation with its
      // reason.
      std::error_code error;
      std::filesystem::copy_file(cups.output_of("oficina"), db_->path("job" + std::to_string(k) + ".ps"),
                                 error);
      EXPECT_FALSE(error) << "nothing reached the printer: " << error.message();
    }
  }
  ::unsetenv("PRINTER");
  // The two checks as PDFs, reprinted once everything else is read.
  for (const char* key : {"M1", "M2"})
    ASSERT_EQ(db_->run({.keys = {key},
                        .extra = {"--reprint", "--printer", "PDF"},
                        .output = std::string(key) + ".pdf",
                        .destination = "Disco",
                        .preview = "print",
                        .journal = std::string(key) + ".jsonl"})
                  .exit_code,
              0);
  std::vector<printer::test::Raster> checks;
  for (const char* key : {"M1", "M2"})
    for (printer::test::Raster& page :
         printer::test::draw_pages(db_->path(std::string(key) + ".pdf"), db_->path("")))
      checks.push_back(std::move(page));
  // One page per check, M1 first and M2 second. The pages matched below are numbered from one in
  // this order, so {2} stands for M2 and {1} for M1.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(
      printer::test::shown_pages(printer::test::draw_pages(db_->path("job1.ps"), db_->path("")), checks),
      std::vector<int>{2})
      << "M2 on the printer";
  EXPECT_EQ(
      printer::test::shown_pages(printer::test::draw_pages(db_->path("job2.ps"), db_->path("")), checks),
      std::vector<int>{1})
      << "M1 reprinted on the printer";
}

TEST_P(DeskPrint, ACancelledDeviceDialogPrintsNothing) {
  db_->add({{.key = "M1"}});
  const desk::PrintOutcome outcome =
      print({.keys = {"M1"}}, {{"deviceDialog", [](QWidget& dialog) { click(dialog, "cancel"); }}});
  // A cancelled print is marked as cancelled and also carries a refusal text and exit code 2. It
  // stops at the first window, and the movement keeps its empty status and check number.
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(outcome.refusal, "se canceló el diálogo del dispositivo de salida");
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(shown_, std::vector<std::string>{"deviceDialog"});
  EXPECT_EQ(db_->value("SELECT ESTADO || N_CHEQUE FROM MBC WHERE CNSMBC = 'M1'"), "");
}

// A reprint is asked about like a first printing; marked as jammed, it still takes no number and
// its check stays the movement's.
TEST_P(DeskPrint, AReprintTakesNoNumber) {
  // The movement starts out as already printed with check 650, a number outside those the account
  // would hand out next.
  db_->add({{.key = "M1", .check_number = "650", .status = "1"}});
  const desk::PrintOutcome outcome = print(
      {.keys = {"M1"}, .reprint = true},
      {{"deviceDialog", kAccept}, {"previewDialog", kPrint}, {"checkConfirmation", [](QWidget& question) {
                                                                click(question, "jammed0");
                                                                click(question, "accept");
                                                              }}});
  ASSERT_TRUE(outcome.summary);
  EXPECT_EQ(outcome.summary->printed, 1u);
  // back() on an empty vector is undefined, so the test stops here if no window was shown.
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), "checkConfirmation") << "the question after the print";
  // The counter still stands at the first check. Together with the empty RCH below, this shows
  // that neither the reprint nor its jam mark touched the numbering or added a row to the
  // register.
  EXPECT_EQ(db_->value("SELECT CONSECUTIVO FROM BCT"), std::to_string(kmp27::e2e::kFirstCheck));
  EXPECT_EQ(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M1'"), "1/650");
  EXPECT_EQ(db_->value("SELECT COUNT(*) FROM RCH"), "0");
}

// A key the module's key field cannot hold whole is told and left out, never cut onto another.
TEST_P(DeskPrint, AKeyTheKeyFieldCannotHoldIsToldAndLeftOut) {
  // Parentheses are needed: with braces, 41 and 'K' would be read as a list of two characters.
  const std::string long_key(41, 'K');
  // No actions are given, so only the message box and progress entries of print() itself are in
  // place; the lone "messageBox" expected below shows that the run did not get as far as its
  // progress window.
  const desk::PrintOutcome outcome = print({.keys = {long_key}}, {});
  EXPECT_EQ(told_, std::vector<std::string>{"LLAVE DE MOVIMIENTO NO VALIDA " + long_key});
  EXPECT_EQ(shown_, std::vector<std::string>{"messageBox"}) << "no run without a key";
  ASSERT_TRUE(outcome.summary);
  EXPECT_EQ(outcome.summary->told, 1u);
}

// The desk's files are never the database's, as the commands' are not: refused before anything is
// written, the database left as it was. The register's files are refused by the files the desk is
// given, which are the database's.
TEST_P(DeskPrint, ThePositivePayFileTheAlignmentPageAndTheCompleteVoucherAreNeverTheDatabase) {
  if (db_->is_postgres()) return;  // a server database has no file here
  dk71::set_database(run_.db);     // where the alignment page's right is read
  const std::string database = db_->path("db.sqlite");
  // The link has a harmless name but leads to the database, so comparing names would not be
  // enough: the target has to be found, and the refusal names both paths.
  std::filesystem::create_symlink(database, db_->path("pago.csv"));
  const auto size = std::filesystem::file_size(database);
  const desk::DeskActions actions = desk_actions(run_);
  const std::vector<files::ProtectedFile> untouchable = desk_setup(run_, "01").untouchable;
  EXPECT_EQ(
      check_register::export_positive_pay({}, "2024-01-01", "2024-12-31", db_->path("pago.csv"), untouchable)
          .refusal,
      db_->path("pago.csv") + " escribiría sobre " + database + ", la base de datos");
  // The database's companion files are covered too. Here and for "-wal" the refused path is itself
  // the protected file, so the message names it twice.
  EXPECT_EQ(actions.align("PDF", database + ".locks").error,
            database + ".locks escribiría sobre " + database + ".locks, un archivo de la base de datos");
  db_->add({{.key = "M1"}});
  EXPECT_EQ(actions.complete_voucher({"M1"}, database + "-wal").refusal,
            database + "-wal escribiría sobre " + database + "-wal, un archivo de la base de datos");
  EXPECT_EQ(
      check_register::export_register_csv({"0001", "CTE", "111-1"}, false, database, untouchable).refusal,
      database + " escribiría sobre " + database + ", la base de datos");
  // An unchanged size shows that nothing was written over the database, and the link still being a
  // link shows that no new file took its place.
  EXPECT_EQ(std::filesystem::file_size(database), size);
  EXPECT_TRUE(std::filesystem::is_symlink(db_->path("pago.csv")));
}

// The desk's "Comprobante completo…" on the selected movements, with the program's own actions: the
// file chosen in the desk's chooser holds every accounting line of each, read back from the PDF,
// and the status bar says how many pages it wrote.
TEST_P(DeskPrint, TheDeskWritesTheCompleteVoucherOfTheSelectedMovements) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext", "pdfinfo");
  // Line counts of 30, 2 and 3 make the vouchers easy to tell apart; OTRO is left unselected and
  // must not turn up in the file.
  db_->add({{.key = "LARGO", .voucher_number = "501", .lines = 30},
            {.key = "CORTO", .voucher_number = "502", .lines = 2},
            {.key = "OTRO", .voucher_number = "503", .lines = 3}});
  dk71::set_database(run_.db);
  const std::string file = db_->path("anexo.pdf");
  {
    desk::DeskSession session(desk::DeskSetup{.company = "01", .user = e2e::kUser, .database = "prueba"},
                              desk_actions(run_));
    desk::MainWindow window(session);
    window.show();
    // The row count is part of the wait because row_of() below needs all three movements to be in
    // the table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().reloading() && window.model().rowCount() == 3; },
                                10000));
    // Both rows are gathered first and applied in one call, since ClearAndSelect on each row in
    // turn would leave just the last one selected. The Rows flag widens the cell in column 0 to
    // its whole row.
    QItemSelection selection;
    for (const char* key : {"LARGO", "CORTO"}) {
      const QModelIndex row = window.model().index(window.model().row_of(key), 0);
      selection.select(row, row);
    }
    window.table().selectionModel()->select(selection,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    WindowUser person({{"deskWindow", [](QWidget&) {}},
                       {"QFileDialog", [&](QWidget& dialog) {
                          child<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(file));
                          static_cast<QDialog&>(dialog).accept();
                        }}});
    window.findChild<QAction*>("completeVoucherAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.acting(); }, 20000));
    EXPECT_EQ(window.findChild<QLabel*>("actionOutcome")->text().toStdString(),
              "Comprobante completo de 2 movimientos: 2 p\u00e1ginas en " + file + ".");
  }
  e2e::ListedVoucher pdf = e2e::listed_voucher(file);
  EXPECT_EQ(pdf.pages, 2) << pdf.text;
  EXPECT_FALSE(pdf.items.contains("OTRO")) << "only the selected movements";
  // Line n is for n.00, from 1.00 to 30.00, so a line that was lost, repeated or moved would show
  // at once.
  std::map<int, std::string> thirty;
  for (int item = 1; item <= 30; ++item) thirty[item] = std::to_string(item) + ".00";
  EXPECT_EQ(pdf.items["LARGO"], thirty) << pdf.text;
  EXPECT_EQ(pdf.items["CORTO"], (std::map<int, std::string>{{1, "1.00"}, {2, "2.00"}})) << pdf.text;
  // Two totals per voucher. CORTO comes first with 1 + 2 = 3.00, then LARGO with 30 × 31 / 2 =
  // 465.00, although LARGO was the first one selected.
  EXPECT_EQ(pdf.totals, (std::vector<std::string>{"3.00", "0.00", "465.00", "0.00"}))
      << "in the table's order";
}

// The first form in the printer is 703, three past the counter: the desk's window "Primer cheque"
// takes the correction, the run takes 703 and 704 for the two checks, and 700 to 702 stay in the
// register as unused, for missing forms, by the clerk; the PDF's checks read back as 703 and 704.
TEST_P(DeskPrint, TheFirstFormCorrectedInTheDeskIsTheFirstCheckPrinted) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  db_->add({{.key = "M1"}, {.key = "M2", .value = 20}});
  dk71::set_database(run_.db);
  // This test triggers the desk's own action and does not go through print(), so it installs the
  // windows itself and removes them after the block, once the desk's windows are gone.
  install_qt_windows(run_);
  {
    desk::DeskSession session(desk_setup(run_, "01"), desk_actions(run_));
    desk::MainWindow window(session);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().reloading() && window.model().rowCount() == 2; },
                                10000));
    window.table().selectAll();
    std::vector<std::string> proposed;
    WindowUser person({{"deskWindow", [](QWidget&) {}},
                       {"firstFormsDialog",
                        [&](QWidget& dialog) {
                          // What the dialog proposes before the correction is kept for the check
                          // below: two forms from 700 end at 700 + 2 - 1 = 701.
                          proposed = {child<QSpinBox>(dialog, "first0").text().toStdString(),
                                      child<QLabel>(dialog, "last0").text().toStdString(),
                                      child<QLabel>(dialog, "forms0").text().toStdString()};
                          qt_front_end::test::type_into(dialog, "first0", "703");
                          // Return goes to whichever widget has the focus, as it would from a
                          // keyboard, so the typed number has to be taken without leaving the
                          // field first.
                          QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
                        }},
                       {"deviceDialog", kAccept},
                       {"progressWindow", [](QWidget&) {}},
                       {"previewDialog", kPrint},
                       {"checkConfirmation", [](QWidget& question) { click(question, "accept"); }}});
    window.findChild<QAction*>("printAction")->trigger();
    // acting() alone could be false before the print has begun, so the wait also asks for six
    // windows, the desk's own and the five of the print, and for the desk to be enabled again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !session.acting() && person.shown().size() >= 6 && window.isEnabled(); }, 30000));
    EXPECT_EQ(proposed, (std::vector<std::string>{"700", "701", "2"}));
    std::vector<std::string> shown = person.shown();
    // The desk window was open from the start and is not a step of the print, so it is taken out
    // before the order is compared.
    std::erase(shown, "deskWindow");
    EXPECT_EQ(shown, (std::vector<std::string>{"firstFormsDialog", "deviceDialog", "progressWindow",
                                               "previewDialog", "checkConfirmation"}));
  }
  frontend::install(nullptr);
  for (const std::int64_t number : {700, 701, 702})
    EXPECT_EQ(
        db_->value("SELECT ESTADO || '/' || MOTIVO || '/' || USUARIO FROM RCH WHERE NUMERO = ?", {number}),
        "SU/formularios faltantes/" + std::string(e2e::kUser))
        << number;
  EXPECT_EQ(db_->value("SELECT ESTADO || '/' || CNSMBC FROM RCH WHERE NUMERO = 703"), "IM/M1");
  EXPECT_EQ(db_->value("SELECT ESTADO || '/' || CNSMBC FROM RCH WHERE NUMERO = 704"), "IM/M2");
  // Two checks from 703 use up 703 and 704, so the counter moves on to 705.
  EXPECT_EQ(db_->value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'"), "705");
  EXPECT_EQ(check_numbers(db_->path("cheques.pdf")), (std::vector<std::string>{"703", "704"}));
}

// Each action the user's rights do not cover is greyed, its tooltip naming the missing right, in the
// main window and in the register window; what the rights cover stays as the selection leaves it.
TEST_P(DeskPrint, TheActionsTheUserHasNoRightForAreGreyedWithTheRightNamed) {
  db_->add({{.key = "M1"}});
  dk71::set_database(run_.db);
  using dk71::Right;
  const std::vector<std::pair<const char*, Right>> main_actions = {{"printAction", Right::Print},
                                                                   {"reprintAction", Right::Print},
                                                                   {"completeVoucherAction", Right::Print},
                                                                   {"positivePayAction", Right::Print},
                                                                   {"voidAction", Right::Void},
                                                                   {"spoilAction", Right::Spoil},
                                                                   {"reissueAction", Right::Reissue},
                                                                   {"alignAction", Right::Calibrate}};
  const std::vector<std::pair<const char*, Right>> register_actions = {{"voidAction", Right::Void},
                                                                       {"spoilAction", Right::Spoil},
                                                                       {"reissueAction", Right::Reissue},
                                                                       {"printedAction", Right::Confirm},
                                                                       {"notPrintedAction", Right::Confirm}};
  // Expects held to be the user's one right: actions that need it must be enabled, and the others
  // greyed with a tooltip naming their process. An ASSERT in here leaves just the lambda, so the
  // calling test goes on.
  const auto check = [](QWidget& window, const std::vector<std::pair<const char*, Right>>& actions,
                        Right held) {
    for (const auto& [name, right] : actions) {
      SCOPED_TRACE(name);
      QAction* action = window.findChild<QAction*>(name);
      ASSERT_NE(action, nullptr);
      if (right == held) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(desk::permitted(action));
      } else {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(desk::permitted(action));
        // The space after the code matters, because KMP27 is also the beginning of codes such as
        // KMP27CAL and would match them without it.
        EXPECT_NE(
            action->toolTip().toStdString().find("proceso " + std::string(dk71::process_code(right)) + " "),
            std::string::npos)
            << action->toolTip().toStdString();
      }
    }
  };
  for (const Right held : {Right::Print, Right::Void}) {
    SCOPED_TRACE(dk71::process_code(held));
    // All the user's rights are removed before one is given back, and the session is built only
    // after that, so it starts with exactly this right.
    db_->exec("DELETE FROM PERMISOS WHERE USUARIO = 'E2E'");
    db_->exec("INSERT INTO PERMISOS VALUES ('E2E', 'TESORERIA', ?)", {std::string(dk71::process_code(held))});
    desk::DeskSession session(desk_setup(run_, "01"), desk_actions(run_));
    desk::MainWindow window(session);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.model().reloading(); }, 10000));
    // Some actions need a selected movement; with M1 selected, a greyed action can be put down to
    // the missing right.
    window.table().selectAll();
    check(window, main_actions, held);
    desk::RegisterWindow book(session, std::nullopt, nullptr);
    check(book, register_actions, held);
    // The action itself asks again: the alignment page is refused, and nothing written.
    EXPECT_NE(session.actions().align("PDF", db_->path("alineacion.pdf")).error.find("proceso KMP27CAL "),
              std::string::npos);
    EXPECT_FALSE(db_->exists("alineacion.pdf"));
    const std::string voucher =
        session.actions().complete_voucher({"M1"}, db_->path("comprobante.pdf")).refusal;
    // Two truth values are compared: the refusal must name process KMP27 when the Void right is
    // held, and must not name it when the Print right is.
    EXPECT_EQ(voucher.find("proceso KMP27 ") != std::string::npos, held != Right::Print) << voucher;
  }
}

// The device dialog's calibration is kept only for a user with the calibration right.
TEST_P(DeskPrint, ThePrintsDeviceDialogKeepsNoCalibrationWithoutTheRight) {
  db_->add({{.key = "M1"}});
  // Just the calibration right is taken away, so the print itself is still allowed and gets as far
  // as its device dialog.
  db_->exec("DELETE FROM PERMISOS WHERE USUARIO = 'E2E' AND PROCESO = 'KMP27CAL'");
  std::string told;
  const desk::PrintOutcome outcome =
      print({.keys = {"M1"}}, {{"deviceDialog", [&](QWidget& dialog) {
                                  // The offset is changed so that there is a calibration to keep.
                                  // The refused "ok" leaves the dialog open with the reason in
                                  // "errorText", which must be read before "cancel" closes it.
                                  child<QSpinBox>(dialog, "calibrationDx").setValue(50);
                                  click(dialog, "ok");
                                  told = child<QLabel>(dialog, "errorText").text().toStdString();
                                  click(dialog, "cancel");
                                }}});
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_NE(told.find("proceso KMP27CAL "), std::string::npos) << told;
  EXPECT_EQ(db_->value("SELECT COUNT(*) FROM VSV WHERE CLAVE LIKE 'KMP27:Calibracion:%'"), "0");
}

TEST_P(DeskPrint, ARefusedPermissionIsTheOutcomesRefusal) {
  db_->add({{.key = "M1"}});
  run_.user = run_.user_name = "NADIE";
  const desk::PrintOutcome outcome = print({.keys = {"M1"}}, {});
  // A missing right to print comes back in the outcome and not as a message box: no window at all
  // is shown, and cancelled stays false because the user did not choose to stop.
  EXPECT_EQ(outcome.refusal,
            "permiso negado: el usuario NADIE no puede correr el proceso KMP27 de la aplicación TESORERIA");
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace kmp27::app
