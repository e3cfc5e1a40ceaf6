// The desk's side of its actions, with the program's actions stood in for: what a print is asked
// for and how its outcome is told, the windows held while an action runs, the alignment window's
// calibration and page, and the positive-pay window's file, which the desk writes itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>

#include "desk/failure_box.h"
#include "desk_fixture.h"
#include "printer/calibration_settings.h"
#include "support/register_guard.h"
#include "support/temp_folder.h"

namespace kmp27::desk::test {
namespace {

using qt_front_end::test::answer_replace;
using qt_front_end::test::click;
using qt_front_end::test::type_into;
using qt_front_end::test::WindowUser;

// Fixture for the tests that replace the desk's actions. A test calls open_with with its own
// callables, marks rows with select, triggers a QAction by its object name and waits for the
// session to stop acting before it reads status. Windows that open meanwhile are answered by a
// WindowUser, whose handlers are keyed by window name, so one must be in place before the action
// that opens a window is triggered.
class DeskDialogs : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    // A skip or a fatal failure inside the base SetUp only returns from that function, so it is
    // checked again here before any row is added.
    if (IsSkipped() || HasFailure()) return;
    add_payee("P1", "PROVEEDOR UNO");
    // Three movements keep the default account, 111-1, and M04 alone goes to 222-2. The counts
    // expected for each account further down rest on this split.
    add({{.key = "M01"}, {.key = "M02"}, {.key = "M03"}, {.key = "M04", .account = "222-2"}});
  }

  // The window with these actions in place of the program's.
  MainWindow& open_with(DeskActions actions) {
    // The window is built on a reference to the session, so the old window must go before the
    // assignment below destroys the session it uses.
    window_.reset();
    session_ = std::make_unique<DeskSession>(DeskSetup{.company = "01", .user = "ANA", .database = "prueba"},
                                             std::move(actions));
    window_ = std::make_unique<MainWindow>(*session_);
    window_->show();
    // The rows arrive after the window shows. Without this wait a test could look up a key before
    // its row is in the model. It is an EXPECT because the function has to return a reference, so
    // a timeout is recorded and the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo("account").isEnabled() && !model().reloading(); }, 10000));
    return *window_;
  }

  // Replaces the selection with the rows of these keys. Each key is looked up in the model and
  // marked by its first column, and the Rows flag widens that to the whole row. The order of the
  // keys given here is not kept as the order of the rows.
  void select(const std::vector<std::string>& keys) {
    QItemSelection selection;
    for (const std::string& key : keys)
      selection.select(model().index(model().row_of(key), 0), model().index(model().row_of(key), 0));
    window_->table().selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // Reads the line's text even while its label is hidden, so visibility has to be checked apart.
  // It needs an open window, as the label is used without a null check.
  std::string status() { return window_->findChild<QLabel*>("actionOutcome")->text().toStdString(); }
};
// Each TEST_P of this fixture runs once for each backend in the list, so its expectations must
// hold on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, DeskDialogs, kmp27::test::kBothBackends, kmp27::test::backend_name);

// Builds the counts by hand and does not check that they add up. The helpers below take such a
// summary by value and return it, so they can be nested in one expression.
frontend::RunSummary summary(std::size_t selected, std::size_t printed, std::size_t told,
                             std::vector<std::string> not_found = {}) {
  frontend::RunSummary made;
  made.selected = selected;
  made.printed = printed;
  made.told = told;
  made.not_found = std::move(not_found);
  return made;
}

// Pages made but not delivered are counted apart from the printed ones.
frontend::RunSummary with_undelivered(frontend::RunSummary made, std::size_t undelivered) {
  // This is a count of pages. It is separate from the undelivered flag of PrintOutcome, and
  // setting it alone brings no warning box in the cases below.
  made.undelivered = undelivered;
  return made;
}

// The movements left out for a reason of their own, each counted apart.
frontend::RunSummary with_left_out(frontend::RunSummary made, std::size_t not_a_check,
                                   std::size_t no_supplier, std::size_t other_company,
                                   std::size_t not_prepared) {
  made.not_a_check = not_a_check;
  made.no_supplier = no_supplier;
  made.other_company = other_company;
  made.not_prepared = not_prepared;
  return made;
}

// The numbers of the pages not delivered, given back or left unused.
frontend::RunSummary given_back(frontend::RunSummary made, std::string returned, std::string unused) {
  // Both are ready-made texts, such as "111-1 703" or the range "111-1 700-701", and are expected
  // unchanged in the status line.
  made.given_back = std::move(returned);
  made.left_unused = std::move(unused);
  return made;
}

// The line tells the last action only: the print's text goes once another action starts.
TEST_P(DeskDialogs, TheNextActionClearsThePrintsOutcome) {
  MainWindow& window =
      open_with({.print = [](const PrintRequest&) { return PrintOutcome{.summary = summary(1, 1, 0)}; }});
  // The main window is seen by the WindowUser too, hence its empty handler. The other handler
  // closes an outcome box if one of the actions brings it up.
  WindowUser person({{"deskWindow", [](QWidget&) {}},
                     {"outcome", [](QWidget& box) { static_cast<QMessageBox&>(box).accept(); }}});
  for (const char* next : {"voidAction", "reissueAction"}) {
    SCOPED_TRACE(next);
    select({"M01"});
    window.findChild<QAction*>("printAction")->trigger();
    // The trigger returns before the action has finished. Both conditions are awaited because the
    // outcome is read right after, and the next action needs the window enabled again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && window.isEnabled(); }, 10000));
    EXPECT_EQ(status(), "Impresi\u00f3n terminada: 1 seleccionado, 1 impreso, 0 con mensaje.");
    EXPECT_TRUE(window.findChild<QLabel*>("actionOutcome")->isVisible());
    window.findChild<QAction*>(next)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && window.isEnabled(); }, 10000));
    // Hiding the label would not be enough: the old text has to be gone as well, which is why text
    // and visibility are each checked.
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(window.findChild<QLabel*>("actionOutcome")->isVisible());
  }
}

// One stood-in outcome and what the window must make of it. The box text also decides the warning
// icon: when it is empty, neither a box nor the icon may appear.
struct OutcomeCase {
  const char* name;
  PrintOutcome outcome;
  std::string status;
  std::string box{};  // the message box's text, when one is shown
};

TEST_P(DeskDialogs, APrintAsksForTheSelectionInTableOrderAndTellsItsOutcome) {
  // Selected, printed and told are stated even at zero, while the other counts appear only when
  // they are not. The long case accounts for all its 17 movements: 1 printed, 1 undelivered, 2
  // told, 3 without a check, 4 without a third party, 2 of another company, 2 not found and 2 not
  // prepared. The undelivered flag, not the count, brings the box: three undelivered pages with
  // the flag off show none.
  const OutcomeCase cases[] = {
      {"printed_and_told",
       {.summary = summary(2, 1, 1)},
       "Impresi\u00f3n terminada: 2 seleccionados, 1 impreso, 1 con mensaje."},
      {"one_of_one",
       {.summary = summary(1, 1, 0)},
       "Impresi\u00f3n terminada: 1 seleccionado, 1 impreso, 0 con mensaje."},
      {"skipped_and_not_found",
       {.summary = with_left_out(summary(4, 1, 1, {"X"}), 1, 0, 0, 0)},
       "Impresi\u00f3n terminada: 4 seleccionados, 1 impreso, 1 con mensaje, 1 sin cheque por su forma de "
       "pago, 1 no encontrado."},
      {"every_reason_a_movement_is_left_out",
       {.summary = with_left_out(with_undelivered(summary(17, 1, 2, {"X", "Y"}), 1), 3, 4, 2, 2)},
       "Impresi\u00f3n terminada: 17 seleccionados, 1 impreso, 1 no entregado, 2 con mensaje, 3 sin cheque "
       "por su forma de pago, 4 sin tercero, 2 de otra compa\u00f1\u00eda, 2 no encontrados, 2 sin "
       "preparar."},
      {"undelivered",
       {.undelivered = true, .summary = summary(2, 2, 0)},
       "Impresi\u00f3n terminada: 2 seleccionados, 2 impresos, 0 con mensaje. La impresi\u00f3n no se "
       "entreg\u00f3.",
       "Impresi\u00f3n terminada: 2 seleccionados, 2 impresos, 0 con mensaje. La impresi\u00f3n no se "
       "entreg\u00f3."},
      {"not_delivered_with_its_reason",
       {.undelivered = true,
        .undelivered_reason = "NO SE PUDO IMPRIMIR EN NoHay: no existe",
        .summary = with_undelivered(summary(3, 0, 1), 2)},
       "Impresi\u00f3n terminada: 3 seleccionados, 0 impresos, 2 no entregados, 1 con mensaje. NO SE PUDO "
       "IMPRIMIR EN NoHay: no existe.",
       "Impresi\u00f3n terminada: 3 seleccionados, 0 impresos, 2 no entregados, 1 con mensaje. NO SE PUDO "
       "IMPRIMIR EN NoHay: no existe."},
      {"numbers_given_back_and_left_unused",
       {.summary = given_back(with_undelivered(summary(3, 0, 0), 3), "111-1 703", "111-1 700-701")},
       "Impresi\u00f3n terminada: 3 seleccionados, 0 impresos, 3 no entregados (n\u00fameros devueltos: "
       "111-1 703; quedan sin usar: 111-1 700-701), 0 con mensaje."},
      {"delivered_but_not_recorded",
       {.undelivered = true,
        .undelivered_reason = "CHEQUES ENTREGADOS SIN REGISTRAR, QUEDAN TOMADOS: 111-1 700-701",
        .summary = summary(2, 2, 0)},
       "Impresi\u00f3n terminada: 2 seleccionados, 2 impresos, 0 con mensaje. CHEQUES ENTREGADOS SIN "
       "REGISTRAR, "
       "QUEDAN TOMADOS: 111-1 700-701.",
       "Impresi\u00f3n terminada: 2 seleccionados, 2 impresos, 0 con mensaje. CHEQUES ENTREGADOS SIN "
       "REGISTRAR, QUEDAN TOMADOS: 111-1 700-701."},
      {"cancelled", {.cancelled = true}, "Impresi\u00f3n cancelada: no se imprimi\u00f3 nada."},
      {"refused",
       {.refusal = "permiso negado: el usuario ANA"},
       "La impresi\u00f3n no se hizo.",
       "La impresi\u00f3n no se hizo: permiso negado: el usuario ANA"},
  };
  // The print action runs off the window's thread, so the list of requests it fills is read and
  // written under this mutex.
  std::mutex mutex;
  std::vector<PrintRequest> asked;
  // Points at the case being run. It is changed only between actions, after the wait at the end of
  // the previous round, so the action does not read it while it changes.
  const OutcomeCase* current = nullptr;
  MainWindow& window = open_with({.print = [&](const PrintRequest& request) {
    const std::lock_guard lock(mutex);
    asked.push_back(request);
    return current->outcome;
  }});
  std::vector<std::string> boxes;
  WindowUser person({{"deskWindow", [](QWidget&) {}}, {"outcome", [&](QWidget& box) {
                                                         auto& message = static_cast<QMessageBox&>(box);
                                                         boxes.push_back(message.text().toStdString());
                                                         EXPECT_EQ(message.icon(), QMessageBox::Warning)
                                                             << "a failure, with its icon";
                                                         message.accept();
                                                       }}});
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    boxes.clear();
    // Given in reverse on purpose: the request must come out as M01, M03, the order of the table
    // and not that of the selection.
    select({"M03", "M01"});
    // The cancelled case doubles as the reprint case. Its flag picks the action here and is the
    // value expected in the request's reprint field below, so both actions are covered by one
    // loop.
    window.findChild<QAction*>(c.outcome.cancelled ? "reprintAction" : "printAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && window.isEnabled(); }, 10000));
    EXPECT_EQ(status(), c.status);
    // The whole list is compared, so a second box for the same outcome fails as surely as a
    // missing one.
    EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    EXPECT_EQ(window.findChild<QLabel*>("actionOutcomeIcon")->isVisible(), !c.box.empty())
        << "the warning icon before a failure's line";
    const std::lock_guard lock(mutex);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().keys, (std::vector<std::string>{"M01", "M03"}));
    EXPECT_EQ(asked.back().reprint, c.outcome.cancelled);
  }
}

// What the window "Primer cheque" shows, and what the clerk does in it with the keys.
struct FirstFormsCase {
  const char* name;
  QString typed{};  // into the first account's first number; empty: as proposed
  // Sent once the number has been typed: Return to confirm, Escape to give up.
  Qt::Key key = Qt::Key_Return;
  // Left empty by the escape case, where the check below falls back to the proposed 706.
  std::string last{};                           // the first account's last number once typed
  std::string refusal{};                        // shown, with Imprimir off, when the number is refused
  std::map<std::string, std::int64_t> asked{};  // the first checks of the print; empty: no print
};

// The numbers come from each account's counter and the batch's movements that take one from it:
// 111-1 counts M01 to M03 from 703, over 704 that the register holds (M05's payment form makes no
// check, M06 carries its number); 222-2 counts M04 (M08's third party is unknown).
TEST_P(DeskDialogs, AFirstPrintingAsksForEachAccountsFirstFormAndPassesItToTheRun) {
  // The two kinds work with the stood-in pays_by_check, which accepts only "T". A movement with
  // the form OTRA therefore makes no check.
  db_->exec("INSERT INTO FPF (CODIGO, TIPO) VALUES ('TRANSF', 'T'), ('OTRA', 'X')");
  add({{.key = "M05", .form = "OTRA"},
       {.key = "M06", .check = "555"},
       {.key = "M08", .account = "222-2", .third_party = "NADIE"}});
  // The number sits inside the run that would be proposed. With the counter at 703, three forms
  // take 703, 705 and 706, so the last is 706 and not 705.
  add_check("111-1", 704, "SU", "");
  // The last number skips 704 wherever the run meets it: from 702 it is 705 (702, 703, 705), and
  // from 704 it is 707 (705, 706, 707), while from 710 it is plainly 712. The jump is measured
  // from the counter: 10704 lies 10001 past 703, one more than the 10000 the message names. It is
  // still worked out and shown for a number that is refused.
  const FirstFormsCase cases[] = {
      {"as_proposed", {}, Qt::Key_Return, "706", {}, {{"111-1", 703}, {"222-2", 901}}},
      {"corrected_upward", "710", Qt::Key_Return, "712", {}, {{"111-1", 710}, {"222-2", 901}}},
      {"below_the_counter", "702", Qt::Key_Return, "705",
       "Cuenta 111-1: El primer n\u00famero no puede ser menor que el siguiente de la cuenta, 703."},
      {"held_by_the_register", "704", Qt::Key_Return, "707",
       "Cuenta 111-1: El registro ya tiene el n\u00famero 704."},
      {"too_far", "10704", Qt::Key_Return, "10706",
       "Cuenta 111-1: El primer n\u00famero salta m\u00e1s de 10000 n\u00fameros desde el siguiente de la "
       "cuenta, "
       "703."},
      {"escape", {}, Qt::Key_Escape},
  };
  std::mutex mutex;
  std::vector<PrintRequest> asked;
  MainWindow& window = open_with({.print =
                                      [&](const PrintRequest& request) {
                                        const std::lock_guard lock(mutex);
                                        asked.push_back(request);
                                        // Ends each confirmed case without printing. The test
                                        // judges the request that was passed, not the run.
                                        return PrintOutcome{.cancelled = true};
                                      },
                                  .pays_by_check = [](std::string_view kind) { return kind == "T"; }});
  // Taken after the setup's own rows, so that the final comparison shows whether the window or the
  // confirmed prints added any to the register.
  const std::string rows_before = dk71::value_text(db_->value("SELECT COUNT(*) FROM RCH"));
  for (const FirstFormsCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The lock has a block of its own so that it is released before the print is triggered. Held
      // through the wait below, it would block the action, which needs the same mutex, until the
      // wait ran out.
      const std::lock_guard lock(mutex);
      asked.clear();
    }
    // Filled by position: six entries for the two accounts as proposed, then the first account's
    // last number after typing, then the refusal, or an empty text when none is visible.
    std::vector<std::string> seen;
    WindowUser person({{"deskWindow", [](QWidget&) {}},
                       {"firstFormsDialog", [&](QWidget& dialog) {
                          // The first numbers are spin boxes and the rest are labels. Two letters
                          // are compared because forms0 and forms1 also begin with "f".
                          for (const char* name : {"first0", "last0", "forms0", "first1", "last1", "forms1"})
                            seen.push_back(name[0] == 'f' && name[1] == 'i'
                                               ? child<QSpinBox>(dialog, name).text().toStdString()
                                               : child<QLabel>(dialog, name).text().toStdString());
                          // The first number must hold the focus when the window opens, so that
                          // the clerk can type or press Enter at once.
                          EXPECT_EQ(dialog.focusWidget(), &child(dialog, "first0"));
                          if (!c.typed.isEmpty()) type_into(dialog, "first0", c.typed);
                          // Read again after typing, because the last number has to follow the
                          // first one without any confirmation.
                          seen.push_back(child<QLabel>(dialog, "last0").text().toStdString());
                          auto& refusal = child<QLabel>(dialog, "refusal");
                          seen.push_back(refusal.isVisible() ? refusal.text().toStdString() : "");
                          QTest::keyClick(dialog.focusWidget(), c.key);
                          // A refused number leaves the window open after Return, so the handler
                          // has to press Escape to end it. Such a case then finishes like a
                          // cancelled one, with no print asked for.
                          if (!c.refusal.empty()) {
                            EXPECT_TRUE(dialog.isVisible()) << "Enter refused";
                            EXPECT_FALSE(child(dialog, "ok").isEnabled());
                            QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
                          }
                        }}});
    select({"M01", "M02", "M03", "M04", "M05", "M06", "M08"});
    window.findChild<QAction*>("printAction")->trigger();
    // The numbers are read before the window "Primer cheque" opens, and the session may not be
    // acting at that moment. The wait therefore also asks for two windows shown, the desk and the
    // dialog, and for the reading text to be gone. The WindowUser is new in each round, so its
    // count starts afresh.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return person.shown().size() == 2 && !session_->acting() &&
                 status() != "Leyendo los n\u00fameros de los cheques\u2026";
        },
        10000));
    // Stops the test here if the dialog's handler did not run, as the entries are then indexed
    // directly.
    ASSERT_GE(seen.size(), 8u);
    // For each account, its first number, last number and count of forms: 111-1 runs from 703 to
    // 706 in three forms, because 704 is skipped, and 222-2 uses 901 alone.
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6),
              (std::vector<std::string>{"703", "706", "3", "901", "901", "1"}));
    EXPECT_EQ(seen[6], c.last.empty() ? "706" : c.last);
    EXPECT_EQ(seen[7], c.refusal);
    const std::lock_guard lock(mutex);
    // Covers the escape case and the three refused numbers alike, since all of them end by leaving
    // the window.
    if (c.asked.empty()) {
      EXPECT_TRUE(asked.empty()) << "nothing printed";
      EXPECT_EQ(status(), "Impresi\u00f3n cancelada: no se imprimi\u00f3 nada.");
    } else {
      ASSERT_EQ(asked.size(), 1u);
      // The account left untouched is passed too, with its proposed 901, so the run gets a first
      // number for both.
      EXPECT_EQ(asked[0].first_checks, c.asked);
      EXPECT_FALSE(asked[0].reprint);
    }
  }
  // The counter stays at 703 even after the confirmed cases: proposing a number and passing it on
  // do not take it.
  EXPECT_EQ(dk71::value_text(db_->value("SELECT CONSECUTIVO FROM BCT WHERE CUENTA = '111-1'")), "703")
      << "nothing taken";
  EXPECT_EQ(dk71::value_text(db_->value("SELECT COUNT(*) FROM RCH")), rows_before);
}

// A reprint takes no number: it asks for no first form.
TEST_P(DeskDialogs, AReprintAsksForNoFirstForm) {
  db_->exec("INSERT INTO FPF (CODIGO, TIPO) VALUES ('TRANSF', 'T')");
  // Raised by the print action and polled by the waiting test, hence atomic.
  std::atomic<int> prints{0};
  // Here pays_by_check accepts every kind, so the missing first-form window cannot be put down to
  // a movement that makes no check.
  MainWindow& window = open_with({.print =
                                      [&](const PrintRequest& request) {
                                        EXPECT_TRUE(request.first_checks.empty());
                                        ++prints;
                                        return PrintOutcome{.cancelled = true};
                                      },
                                  .pays_by_check = [](std::string_view) { return true; }});
  WindowUser person({{"deskWindow", [](QWidget&) {}}});
  select({"M01"});
  window.findChild<QAction*>("reprintAction")->trigger();
  // The count is awaited along with the session, because a session that has not begun to act looks
  // the same as one that has finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return prints == 1 && !session_->acting(); }, 10000));
  EXPECT_EQ(person.shown(), std::vector<std::string>{"deskWindow"});
}

// The desk's own failures before or beside its windows (a company it cannot tell, a refused
// permission) carry the warning icon; the run's message boxes are the module's.
TEST(DeskFailureBox, TellsWithTheWarningIcon) {
  // This test has no fixture, so it starts the widgets itself. An empty text means that they
  // started.
  ASSERT_EQ(qt_front_end::test::start_offscreen_widgets(), "");
  std::string told;
  // Must exist before the call below, which opens the box and comes back only once it has been
  // closed; the text is checked right after it.
  WindowUser person({{"deskFailure", [&](QWidget& window) {
                        auto& box = static_cast<QMessageBox&>(window);
                        EXPECT_EQ(box.icon(), QMessageBox::Warning);
                        EXPECT_EQ(box.windowTitle(), QStringLiteral("Permisos"));
                        told = box.text().toStdString();
                        box.accept();
                      }}});
  tell_failure("El usuario NADIE no tiene permiso para el proceso KMP27 de la aplicaci\u00f3n TESORERIA.",
               "Permisos");
  EXPECT_EQ(told, "El usuario NADIE no tiene permiso para el proceso KMP27 de la aplicaci\u00f3n TESORERIA.");
  EXPECT_EQ(person.shown(), std::vector<std::string>{"deskFailure"});
}

// The print's windows need this window's event loop: while it runs the window is disabled and will
// not close.
TEST_P(DeskDialogs, WhileAPrintRunsTheWindowIsHeldAndWillNotClose) {
  // Keeps the stood-in print running until the test sets the value, so that the checks in between
  // surely happen during the run and do not depend on timing.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> running{false};
  MainWindow& window = open_with({.print = [&](const PrintRequest&) {
    // Set before the wait, so the test knows that the action has begun and is now being held.
    running = true;
    released.wait();
    return PrintOutcome{.cancelled = true};
  }});
  select({"M01"});
  window.findChild<QAction*>("printAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 10000));
  EXPECT_FALSE(window.isEnabled());
  // QWidget::close returns false when the window ignores the close event, so this shows the
  // refusal itself, and the next line that the window is still there.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  window.findChild<QAction*>("printAction")->trigger();  // a second print waits for nothing: it is refused
  release.set_value();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isEnabled(); }, 10000));
  // The refusal lasts only as long as the run: once the window is enabled again it closes as
  // usual.
  EXPECT_TRUE(window.close());
}

// The calibration read and kept in the database's settings, within the limits the program
// measures; past them it is refused and the stored one stays.
TEST_P(DeskDialogs, TheAlignmentWindowShowsKeepsTheCalibrationAndPrintsThePage) {
  // Stored before the window opens, with values other than zero, so that offsets read from the
  // settings can be told from a spin box's empty start.
  ASSERT_EQ(printer::store_calibration("PDF", {12, -7}, {}), "");
  std::mutex mutex;
  std::vector<std::string> calls;
  MainWindow& window =
      open_with({.align =
                     [&](const std::string& printer, const std::optional<std::string>& output) {
                       const std::lock_guard lock(mutex);
                       // The output is optional. The substitute text makes a call without a file
                       // show up in the list instead of passing for an empty name.
                       calls.push_back("align " + printer + " " + output.value_or("(none)"));
                       return AlignmentOutcome{.delivered = true};
                     },
                 .calibration_limits = [&](std::string&) -> std::optional<printer::CalibrationLimits> {
                   const std::lock_guard lock(mutex);
                   calls.push_back("limits");
                   // With 40 as the limit, the offset 50 tried below is refused and 30 is
                   // accepted.
                   return printer::CalibrationLimits{.max_dx = 40};
                 }});
  std::vector<std::string> statuses;
  std::vector<bool> warned;  // the warning icon before each
  WindowUser person(
      {{"deskWindow", [](QWidget&) {}},
       {"alignmentDialog", [&](QWidget& dialog) {
          auto& dx = child<QSpinBox>(dialog, "dx");
          // The offsets arrive some time after the window opens, so the first is waited for. The
          // other is then read at once, as the two are expected to arrive together.
          EXPECT_TRUE(QTest::qWaitFor([&] { return dx.value() == 12; }, 10000)) << "the stored offsets";
          EXPECT_EQ(child<QSpinBox>(dialog, "dy").value(), -7);
          auto& status = child<QLabel>(dialog, "status");
          // The refused offset comes first, so the round with 30 also shows that a refusal does
          // not stop a later change from being kept.
          for (const int offset : {50, 30}) {
            dx.setValue(offset);
            // Without this the second round's wait could be met at once by the first round's
            // message.
            status.clear();
            click(dialog, "keep");
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !status.text().isEmpty() && !session_->acting(); }, 10000));
            statuses.push_back(status.text().toStdString());
            warned.push_back(child(dialog, "statusIcon").isVisible());
          }
          click(dialog, "print");
          // The text of the last calibration is still there after the click, so the wait looks for
          // the start of the page's own message and not just for any text.
          EXPECT_TRUE(QTest::qWaitFor([&] { return status.text().startsWith("P\u00e1gina"); }, 10000));
          statuses.push_back(status.text().toStdString());
          warned.push_back(child(dialog, "statusIcon").isVisible());
          click(dialog, "close");
        }}});
  window.findChild<QAction*>("alignAction")->trigger();
  // The trigger comes back only after the dialog has closed, so the three messages can be checked
  // without another wait.
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_TRUE(
      statuses[0].starts_with("No se pudo guardar la calibraci\u00f3n: la calibraci\u00f3n dx 50, dy -7"))
      << statuses[0];
  EXPECT_EQ(statuses[1], "Calibraci\u00f3n guardada: dx 30, dy -7.");
  EXPECT_EQ(statuses[2], "P\u00e1gina de alineaci\u00f3n impresa en PDF en alineacion.pdf.");
  EXPECT_EQ(warned, (std::vector<bool>{true, false, false})) << "the failure alone with the warning icon";
  // The limits are asked for again each time the calibration is kept, and not for printing the
  // page. The page goes to the file name proposed by the window, as the test types none.
  EXPECT_EQ(calls, (std::vector<std::string>{"limits", "limits", "align PDF alineacion.pdf"}));
  std::string error;
  // Read back from the settings and not from the window: 30 was stored, and the refused 50 left no
  // trace.
  EXPECT_EQ(printer::stored_calibration("PDF", error), (printer::Calibration{30, -7})) << error;
}

// The account's checks recorded in the period, read from the register: two in the file, the taken
// one left out and told, another account's and another period's not there.
TEST_P(DeskDialogs, ThePositivePayWindowWritesTheAccountsPeriod) {
  // Of the checks added here only 901 and 902 belong in the file. 903 is taken and is only told,
  // 904 is moved to 1 July, one day after the period ends, and 701 is of the other account.
  add_check("222-2", 901, "IM", "M04");
  // The test changes register rows directly in two places, and both go through this helper with
  // the table's name.
  testing::around_guard(*db_, "RCH", [&] {
    db_->exec("UPDATE RCH SET VALOR = 1250.5, BENEFICIARIO = 'PROVEEDOR UNO' WHERE NUMERO = 901");
  });
  add_check("222-2", 902, "AN", "");
  add_check("222-2", 903, "TO", "");
  add_check("222-2", 904, "SU", "");
  testing::around_guard(
      *db_, "RCH", [&] { db_->exec("UPDATE RCH SET MOMENTO = '2024-07-01 09:00:00' WHERE NUMERO = 904"); });
  add_check("111-1", 701, "IM", "M01");
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "pp.csv";
  MainWindow& window = open_with({});
  std::string told;
  WindowUser person({{"deskWindow", [](QWidget&) {}},
                     {"positivePayDialog", [&](QWidget& dialog) {
                        auto& accounts = child<QComboBox>(dialog, "account");
                        EXPECT_TRUE(QTest::qWaitFor([&] { return accounts.isEnabled(); }, 10000));
                        // Matched by its beginning, so the test does not depend on what else the
                        // list shows after the account.
                        accounts.setCurrentIndex(accounts.findText("222-2", Qt::MatchStartsWith));
                        child<QDateEdit>(dialog, "from").setDate(QDate(2024, 1, 1));
                        child<QDateEdit>(dialog, "to").setDate(QDate(2024, 6, 30));
                        QTest::keyClick(&accounts, Qt::Key_A, Qt::AltModifier);
                        EXPECT_TRUE(child(dialog, "file").hasFocus()) << "Alt+A goes to the file";
                        type_into(dialog, "file", QString::fromStdString(file));
                        click(dialog, "export");
                        auto& status = child<QLabel>(dialog, "status");
                        // The message begins with the number of checks written, so any other count
                        // fails here as a timeout.
                        EXPECT_TRUE(QTest::qWaitFor([&] { return status.text().startsWith("2 "); }, 10000));
                        told = status.text().toStdString();
                        click(dialog, "close");
                      }}});
  window.findChild<QAction*>("positivePayAction")->trigger();
  EXPECT_EQ(told,
            "2 cheques escritos en " + file +
                ". 1 tomado quedó fuera: la pr\u00f3xima impresi\u00f3n de la cuenta pregunta por ellos.");
  // Opened as binary so that the line ends are compared as they were written. Text mode on Windows
  // would turn "\r\n" into "\n".
  std::ifstream in(file, std::ios::binary);
  // The amount is written with two decimals, 1250.5 as 1250.50, and a check without amount or
  // payee gives 0.00 and an empty field. The codes IM and AN come out as emitido and anulado, and
  // each line ends in "\r\n", the last one included.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "cuenta,numero_cheque,fecha_emision,valor,beneficiario,estado\r\n"
            "222-2,901,2024-06-01,1250.50,PROVEEDOR UNO,emitido\r\n"
            "222-2,902,2024-06-01,0.00,,anulado\r\n");
}

// The complete voucher of the selection: its file asked through the program's own chooser, the
// program's action called with the selected keys in table order and that file, and what it did
// told in the status bar; a chooser closed without a file calls nothing.
TEST_P(DeskDialogs, TheCompleteVoucherAsksForItsFileAndTellsItsPagesOrWhyNot) {
  // Only a path: the stood-in action writes nothing there, so one case leaves no file that would
  // bring up the replace question in the next.
  const std::string file = (std::filesystem::temp_directory_path() / "comprobante-prueba.pdf").string();
  // The outcome is returned only when a file is chosen; with chosen false the action must not be
  // reached.
  struct Case {
    const char* name;
    bool chosen;
    VoucherOutcome outcome;
    std::string status;
  };
  const Case cases[] = {
      {"written",
       true,
       {.vouchers = 2, .pages = 3},
       "Comprobante completo de 2 movimientos: 3 p\u00e1ginas en " + file + "."},
      {"refused",
       true,
       {.refusal = file + " escribiría sobre prueba.sqlite, la base de datos"},
       "No se escribi\u00f3 el comprobante completo: " + file +
           " escribiría sobre prueba.sqlite, la base de datos"},
      {"cancelled", false, {}, "No se escribi\u00f3 el comprobante completo."},
  };
  std::mutex mutex;
  std::vector<std::pair<std::vector<std::string>, std::string>> asked;
  const Case* current = nullptr;
  MainWindow& window =
      open_with({.complete_voucher = [&](const std::vector<std::string>& keys, const std::string& path) {
        const std::lock_guard lock(mutex);
        asked.emplace_back(keys, path);
        return current->outcome;
      }});
  std::vector<std::string> titles;
  WindowUser person({{"deskWindow", [](QWidget&) {}},
                     {"QFileDialog", [&](QWidget& dialog) {
                        // The chooser is found by its Qt class name. Its name field, fileNameEdit,
                        // is a child widget of Qt's own file dialog, so the handler needs that
                        // dialog and not the platform's native one.
                        auto& chooser = static_cast<QFileDialog&>(dialog);
                        titles.push_back(chooser.windowTitle().toStdString());
                        if (!current->chosen) return chooser.reject();
                        // As typed into its name field: a whole path, in a folder other than the one it
                        // shows.
                        child<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(file));
                        // QFileDialog declares accept as protected, while in QDialog it is public.
                        // The call is virtual, so it still runs the file dialog's own version,
                        // which checks the name typed.
                        static_cast<QDialog&>(chooser).accept();
                      }}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    select({"M03", "M01"});
    window.findChild<QAction*>("completeVoucherAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && window.isEnabled(); }, 10000));
    EXPECT_EQ(status(), c.status);
  }
  // One title for each case: the chooser opens in the cancelled one too.
  EXPECT_EQ(titles, std::vector<std::string>(std::size(cases), "Comprobante completo"));
  const std::lock_guard lock(mutex);
  const std::pair<std::vector<std::string>, std::string> call{{"M01", "M03"}, file};
  // Two calls for three cases, each with the keys in table order although they were selected in
  // reverse.
  EXPECT_EQ(asked, (std::vector{call, call})) << "the cancelled chooser calls nothing";
}

// A file that is there is written over only when the user lets it be; "No" writes nothing.
TEST_P(DeskDialogs, ThePositivePayFileThereIsReplacedOnlyAfterTheQuestion) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "pp.csv";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // window looks for the file.
  std::ofstream(file) << "lote 1";
  MainWindow& window = open_with({});
  // "No" has to come first: it needs the file still holding its old text, which the second round
  // writes over.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "kept");
    std::vector<std::string> questions;
    std::string told;
    WindowUser person(
        {{"deskWindow", [](QWidget&) {}},
         {"replaceQuestion", answer_replace(questions, replace)},
         {"positivePayDialog", [&](QWidget& dialog) {
            auto& accounts = child<QComboBox>(dialog, "account");
            EXPECT_TRUE(QTest::qWaitFor([&] { return accounts.isEnabled(); }, 10000));
            // No account is picked, since this test records no checks and expects an export of
            // none.
            type_into(dialog, "file", QString::fromStdString(file));
            click(dialog, "export");
            auto& status = child<QLabel>(dialog, "status");
            // Either answer ends in a message of its own, so the wait is for the progress text to
            // go and the session to rest, and not for a given result.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !status.text().startsWith("Escribiendo") && !session_->acting(); }, 10000));
            told = status.text().toStdString();
            click(dialog, "close");
          }}});
    window.findChild<QAction*>("positivePayAction")->trigger();
    EXPECT_EQ(questions, std::vector<std::string>{"Ya existe " + file + ".\n\u00bfReemplazarlo?"});
    // A count of zero is still a successful export: the old text gives way to a file with the
    // heading line alone.
    EXPECT_EQ(told, replace ? "0 cheques escritos en " + file + "."
                            : "No se escribi\u00f3 el archivo: " + file + " se conserva.");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              replace ? "cuenta,numero_cheque,fecha_emision,valor,beneficiario,estado\r\n" : "lote 1");
  }
}

// The chooser asks nothing of its own: the desk's question, in Spanish, comes once.
TEST_P(DeskDialogs, TheCompleteVoucherFileThereIsReplacedOnlyAfterTheQuestion) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "comprobante.pdf";
  std::ofstream(file) << "lote 1";
  std::atomic<int> calls = 0;
  MainWindow& window =
      open_with({.complete_voucher = [&](const std::vector<std::string>&, const std::string&) {
        // Only counts the call. The file on disk is left as it was, so the question comes up in
        // both rounds.
        ++calls;
        return VoucherOutcome{.vouchers = 1, .pages = 1};
      }});
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "kept");
    calls = 0;
    std::vector<std::string> questions;
    WindowUser person({{"deskWindow", [](QWidget&) {}},
                       {"replaceQuestion", answer_replace(questions, replace)},
                       {"QFileDialog", [&](QWidget& dialog) {
                          child<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(file));
                          static_cast<QDialog&>(dialog).accept();
                        }}});
    select({"M01"});
    window.findChild<QAction*>("completeVoucherAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && window.isEnabled(); }, 10000));
    EXPECT_EQ(questions, std::vector<std::string>{"Ya existe " + file + ".\n\u00bfReemplazarlo?"});
    EXPECT_EQ(calls, replace ? 1 : 0);
    // Answering "No" gives the same line as closing the chooser without a file, and the action is
    // not called.
    EXPECT_EQ(status(), replace ? "Comprobante completo de 1 movimiento: 1 p\u00e1gina en " + file + "."
                                : "No se escribi\u00f3 el comprobante completo.");
  }
}

// The alignment page's file that is there is printed over only after the question.
TEST_P(DeskDialogs, TheAlignmentPageFileThereIsReplacedOnlyAfterTheQuestion) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "alineacion.pdf";
  std::ofstream(file) << "lote 1";
  std::atomic<int> calls = 0;
  // The stood-in action leaves the file alone, so it is still there for the second round's
  // question.
  MainWindow& window = open_with({.align = [&](const std::string&, const std::optional<std::string>&) {
    ++calls;
    return AlignmentOutcome{.delivered = true};
  }});
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "kept");
    calls = 0;
    std::vector<std::string> questions;
    std::string told;
    WindowUser person(
        {{"deskWindow", [](QWidget&) {}},
         {"replaceQuestion", answer_replace(questions, replace)},
         {"alignmentDialog", [&](QWidget& dialog) {
            type_into(dialog, "output", QString::fromStdString(file));
            auto& status = child<QLabel>(dialog, "status");
            click(dialog, "print");
            // Waits for the progress text to go and the session to rest, which covers both the
            // printed page and the declined one.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !status.text().startsWith("Imprimiendo") && !session_->acting(); }, 10000));
            told = status.text().toStdString();
            click(dialog, "close");
          }}});
    window.findChild<QAction*>("alignAction")->trigger();
    EXPECT_EQ(questions, std::vector<std::string>{"Ya existe " + file + ".\n\u00bfReemplazarlo?"});
    EXPECT_EQ(calls, replace ? 1 : 0);
    // Only the start of the message is compared, because this test does not fix which printer the
    // window proposes.
    EXPECT_EQ(told.starts_with("P\u00e1gina de alineaci\u00f3n impresa en "), replace) << told;
    if (!replace) {
      EXPECT_EQ(told, "No se hizo la p\u00e1gina: " + file + " se conserva.");
    }
  }
}

}  // namespace
}  // namespace kmp27::desk::test
