// The register window and the register's changes as the desk makes them, on both backends: an
// account's numbers with their states, the numbers with no state and the taken ones nobody will
// deliver; Anular on a printed check, Dañado on numbers with no state, Reemitir on a movement,
// each asking its reason and telling what happened.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>

#include "desk/desk_text.h"
#include "desk/register_table_model.h"
#include "desk_fixture.h"
#include "support/register_guard.h"
#include "support/temp_folder.h"

namespace kmp27::desk::test {
namespace {

using qt_front_end::test::answer_replace;
using qt_front_end::test::click;
using qt_front_end::test::type_into;
using qt_front_end::test::WindowUser;

// The tests work the register window as a person would: select a line, trigger an action, answer
// the dialogs it opens, then check the outcome told, the database and the lines read again. SetUp
// leaves one account with a printed, a spoiled and a taken check and a gap, which the window lists
// as rows 0, 1, 3 and 2. The tests select by those row numbers, so seeding another number in
// between shifts them. Changes end after the action returns; each outcome box adds a text to
// outcomes_, and the tests wait on its size before checking anything.
class RegisterWindowTest : public DeskTest {
 protected:
  // Account 111-1 handed out 701 to 711: 701 printed (M05), 702 spoiled (M07), 703 to 710 never
  // recorded, 711 taken by a run that died.
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    add_payee("P1", "PROVEEDOR UNO");
    // M09 carries number 711 while still pending, which is how a movement stands when its check is
    // taken but not settled. M07 has no number, because its check was spoiled.
    add({{.key = "M05", .value = 2000, .status = "1", .check = "701"},
         {.key = "M07", .value = 300},
         {.key = "M09", .value = 9, .status = "", .check = "711"}});
    // CONSECUTIVO is the next number to hand out. Set to 712, it makes 711 the last one given, and
    // numbers below it without a register row count as having no state.
    db_->exec("UPDATE BCT SET CONSECUTIVO = 712 WHERE CUENTA = '111-1'");
    add_check("111-1", 701, "IM", "M05");
    add_check("111-1", 702, "DA", "M07");
    add_check("111-1", 711, "TO", "M09");
    // These writes to the register's columns are made inside around_guard, the helper the tests
    // use for direct edits of RCH. Only 701 gets a payee, so 702 and 711 show an empty one.
    testing::around_guard(*db_, "RCH", [&] {
      db_->exec(
          "UPDATE RCH SET VALOR = 2000, BENEFICIARIO = 'PROVEEDOR UNO', REVISADO = '1' WHERE NUMERO = 701");
      // CORRIDA ties the taken number to a run; the window must show that run as ended, which is
      // what makes 711 open to settling.
      db_->exec("UPDATE RCH SET CORRIDA = 's1-1-20240601T100000' WHERE NUMERO = 711");
    });
  }

  // The register window of account 111-1, once its lines have come.
  QWidget& open_register(DeskActions actions = {}, std::vector<files::ProtectedFile> untouchable = {}) {
    MainWindow& window = open("01", std::move(actions), std::move(untouchable));
    // The register opens for the account chosen on the desk, so the choice comes before the
    // action.
    choose_account(combo("account"));
    window.findChild<QAction*>("registerAction")->trigger();
    QWidget* found = window.findChild<QWidget*>("registerWindow");
    // Not ASSERT_NE, because GoogleTest's fatal assertions return without a value and this
    // function returns a reference.
    EXPECT_NE(found, nullptr);
    // The window appears before its data; its heading beginning with "Cuenta" is the sign that the
    // lines can be read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heading(*found).startsWith("Cuenta"); }, 10000));
    return *found;
  }

  // Chooses by the start of the item's text and waits for the reload the choice brings, so that
  // what follows works on the chosen account.
  void choose_account(QComboBox& accounts) {
    for (int item = 0; item < accounts.count(); ++item)
      if (accounts.itemText(item).startsWith("111-1")) accounts.setCurrentIndex(item);
    EXPECT_TRUE(settled());
  }

  static QString heading(QWidget& window) { return child<QLabel>(window, "heading").text(); }
  // The cast is unchecked. It holds while the view shows the RegisterTableModel itself; a proxy
  // model put between them would make it undefined behaviour.
  static RegisterTableModel& lines(QWidget& window) {
    return static_cast<RegisterTableModel&>(*child<QTableView>(window, "register").model());
  }
  // Number, state and payee are enough to know a line. On a gap the first is a range such as
  // 703-710 and the last tells how many numbers it covers.
  static std::vector<std::string> line(QWidget& window, int row) {
    std::vector<std::string> cells;
    for (const int column :
         {RegisterTableModel::Number, RegisterTableModel::State, RegisterTableModel::Payee})
      cells.push_back(lines(window).cell(row, column).toStdString());
    return cells;
  }
  // Replaces the earlier selection with one whole line. The row counts in the list as shown now,
  // so a test must wait for a reread before relying on it.
  static void select_row(QWidget& window, int row) {
    auto& table = child<QTableView>(window, "register");
    table.selectionModel()->select(table.model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // Looks up by number alone, which is enough while only one account has checks here. A number
  // without a register row gives an empty text, and so tells a gap from a recorded state.
  std::string state(std::int64_t number) {
    return dk71::value_text(db_->value("SELECT ESTADO FROM RCH WHERE NUMERO = ?", {number}));
  }

  // The person answering the windows a change opens: the reason given and each outcome read.
  std::map<QString, WindowUser::Action> answers(const QString& reason) {
    // Actions are found by the window's object name. The two windows that stay open have empty
    // actions, so meeting them does nothing.
    return {
        {"deskWindow", [](QWidget&) {}},
        {"registerWindow", [](QWidget&) {}},
        {"reasonDialog",
         [reason](QWidget& dialog) {
           // The reason is copied into each lambda, because the actions run long after this
           // function's parameter is gone.
           type_into(dialog, "reason", reason);
           click(dialog, "ok");
         }},
        {"spoilDialog",
         [this, reason](QWidget& dialog) {
           // The proposed range is read before the dialog is accepted, so a test can check what
           // the selection suggested.
           spoil_range_ = {child<QSpinBox>(dialog, "from").value(), child<QSpinBox>(dialog, "to").value()};
           type_into(dialog, "reason", reason);
           click(dialog, "ok");
         }},
        {"settleDialog",
         [](QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click(); }},
        {"outcome", [this](QWidget& box) {
           // The text is taken before the box closes, and adding it is what ends the tests' waits.
           outcomes_.push_back(static_cast<QMessageBox&>(box).text().toStdString());
           static_cast<QMessageBox&>(box).accept();
         }}};
  }

  // The first and last number the spoil dialog held when it was accepted.
  std::pair<int, int> spoil_range_{};
  // One text per outcome box in the order they appeared, so the size also counts the changes
  // finished.
  std::vector<std::string> outcomes_;
};
INSTANTIATE_TEST_SUITE_P(Backends, RegisterWindowTest, kmp27::test::kBothBackends, kmp27::test::backend_name);

// The eleven numbers 701 to 711 become four lines, since neighbouring numbers without a state
// share one.
TEST_P(RegisterWindowTest, ShowsEveryNumberWithItsStateTheGapsAndTheTakenNobodyWillDeliver) {
  QWidget& window = open_register();
  // The eight without a state are 703 to 710. 711 is counted apart, as it has a state but nobody
  // left to deliver it.
  EXPECT_EQ(
      heading(window).toStdString(),
      "Cuenta 111-1 (banco 0001, CTE): n\u00fameros 701 a 711, siguiente 712 \u00b7 8 sin estado \u00b7 1 "
      "tomado sin entregar");
  ASSERT_EQ(lines(window).rowCount(), 4);
  EXPECT_EQ(line(window, 0), (std::vector<std::string>{"701", "impreso", "PROVEEDOR UNO"}));
  EXPECT_EQ(line(window, 1), (std::vector<std::string>{"702", "da\u00f1ado", ""}));
  EXPECT_EQ(line(window, 2), (std::vector<std::string>{"703-710", "(sin estado)", "8 n\u00fameros"}));
  EXPECT_EQ(line(window, 3), (std::vector<std::string>{"711", "tomado (corrida terminada)", ""}));
  // Leaves the lines that still need someone: the gap and the taken check of an ended run. The
  // printed and spoiled ones go.
  child<QCheckBox>(window, "gapsOnly").setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lines(window).rowCount() == 2; }, 10000));
  EXPECT_EQ(line(window, 0)[0], "703-710");
  EXPECT_EQ(line(window, 1)[0], "711");
}

// The window shows a long register's first lines before the rest is read: once read, every line is there.
TEST_P(RegisterWindowTest, ARegisterLongerThanItsFirstLinesEndsListedWhole) {
  // Adds the 300 numbers 712 to 1011, so the list is long enough to arrive in more than one part.
  for (std::int64_t number = 712; number < 1012; ++number) add_check("111-1", number, "SU", "");
  // Next is 1015, so 1012 to 1014 are a second gap and the heading counts 8 + 3 = 11 without a
  // state.
  db_->exec("UPDATE BCT SET CONSECUTIVO = 1015 WHERE CUENTA = '111-1'");
  QWidget& window = open_register();
  EXPECT_EQ(heading(window).toStdString(),
            "Cuenta 111-1 (banco 0001, CTE): n\u00fameros 701 a 1014, siguiente 1015 \u00b7 11 sin estado "
            "\u00b7 1 tomado sin entregar");
  // Four lines from SetUp, 300 unused forms and the new gap. 712 stands on row 4, so row 203 is
  // 911, and the gap ends the list on row 304.
  ASSERT_EQ(lines(window).rowCount(), 305);
  EXPECT_EQ(line(window, 203), (std::vector<std::string>{"911", "sin usar", ""}));
  EXPECT_EQ(line(window, 304), (std::vector<std::string>{"1012-1014", "(sin estado)", "3 n\u00fameros"}));
}

// The three changes build on each other: the reissue at the end works on the check voided at the
// start.
TEST_P(RegisterWindowTest, VoidSpoiledFormsAndReissueAskTheirReasonAndTellWhatHappened) {
  QWidget& window = open_register();
  // Created once the register is open, and alive to the end of the test, so that it answers every
  // dialog the three actions open.
  WindowUser person(answers("cheque extraviado"));

  select_row(window, 0);
  window.findChild<QAction*>("voidAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 1; }, 10000));
  EXPECT_EQ(outcomes_[0], "Anulados:\n111-1 n.\u00ba 701 \u00b7 M05 \u00b7 PROVEEDOR UNO \u00b7 $2,000.00");
  EXPECT_EQ(state(701), "AN");
  // The typed reason and the session's user have to reach the register row along with the state.
  EXPECT_EQ(dk71::value_text(db_->value("SELECT MOTIVO FROM RCH WHERE NUMERO = 701")), "cheque extraviado");
  EXPECT_EQ(dk71::value_text(db_->value("SELECT USUARIO FROM RCH WHERE NUMERO = 701")), "ANA");
  // Waiting for the reread matters for the next step too, which selects by row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return line(window, 0)[1] == "anulado"; }, 10000))
      << "the window reads it again";

  // Voiding changes 701's state but keeps its line, so the gap is still on row 2.
  select_row(window, 2);
  window.findChild<QAction*>("spoilAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 2; }, 10000));
  EXPECT_EQ(spoil_range_, (std::pair{703, 710})) << "the selected numbers with no state";
  EXPECT_EQ(outcomes_[1], "N\u00fameros 703 a 710 registrados como \u00absin usar\u00bb.");
  // The range is told as one sentence but recorded number by number, so each of the eight has its
  // own row.
  for (std::int64_t number = 703; number <= 710; ++number) EXPECT_EQ(state(number), "SU") << number;

  // A voided check reissued from the table of movements: its movement goes back to pending.
  MainWindow& desk = *window_;
  // Voiding alone leaves M05 among the printed movements; it is the reissue that frees it, which
  // is why it is looked for under this filter.
  combo("printing").setCurrentIndex(1);
  ASSERT_TRUE(settled());
  desk.table().selectionModel()->select(model().index(model().row_of("M05"), 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  desk.findChild<QAction*>("reissueAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 3; }, 10000));
  EXPECT_EQ(outcomes_[2],
            "Reemitidos (pendientes de nuevo):\n111-1 n.\u00ba 701 \u00b7 M05 \u00b7 PROVEEDOR UNO \u00b7 "
            "$2,000.00");
  // A lone slash means that status and number are both empty text. In standard SQL a NULL on
  // either side would make the whole result NULL.
  EXPECT_EQ(dk71::value_text(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M05'")),
            "/");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model().row_of("M05") == -1; }, 10000)) << "no longer printed";
}

// Taken checks nobody will deliver are settled from the window, as kmp27 confirm settles them:
// one printed, one that never reached paper, whose movement is pending again; a check that is not
// taken is left alone and named.
TEST_P(RegisterWindowTest, TakenChecksOfEndedRunsAreSettledAsPrintedOrNotPrinted) {
  // A second taken check, on row 4, so that one can be settled as printed and the other as not
  // printed.
  add_check("111-1", 712, "TO", "M07");
  testing::around_guard(
      *db_, "RCH", [&] { db_->exec("UPDATE RCH SET CORRIDA = 's2-1-20240601T100000' WHERE NUMERO = 712"); });
  db_->exec("UPDATE BCT SET CONSECUTIVO = 713 WHERE CUENTA = '111-1'");
  QWidget& window = open_register();
  WindowUser person(answers("sin motivo"));
  // Fatal, because the steps below select rows 3 and 4 and would settle the wrong line if the list
  // differed.
  ASSERT_EQ(line(window, 4)[1], "tomado (corrida terminada)");

  // 701 is printed, not taken, so settling refuses it and gives its number and state.
  select_row(window, 0);
  window.findChild<QAction*>("printedAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 1; }, 10000));
  EXPECT_NE(outcomes_[0].find("Sin cheque tomado de una corrida terminada:\n701 (impreso)"),
            std::string::npos)
      << outcomes_[0];

  // Settled checks keep their lines, so after this one 711 is still on row 3.
  select_row(window, 4);
  window.findChild<QAction*>("printedAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 2; }, 10000));
  EXPECT_TRUE(outcomes_[1].starts_with("Impresos:\n111-1 n.\u00ba 712 \u00b7 M07")) << outcomes_[1];
  EXPECT_EQ(state(712), "IM");

  select_row(window, 3);
  // Not reaching paper spoils the number and frees the movement: 711 becomes DA, and M09 loses the
  // number it had carried since SetUp.
  window.findChild<QAction*>("notPrintedAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 3; }, 10000));
  EXPECT_TRUE(outcomes_[2].starts_with("Da\u00f1ados (movimientos pendientes de nuevo):\n111-1 n.\u00ba 711"))
      << outcomes_[2];
  EXPECT_EQ(state(711), "DA");
  EXPECT_EQ(dk71::value_text(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M09'")),
            "/");
  // The check refused at the start is still as it was after all three actions.
  EXPECT_EQ(state(701), "IM");
  ASSERT_TRUE(QTest::qWaitFor([&] { return line(window, 3)[1] == "da\u00f1ado"; }, 10000))
      << "the window reads it again";
}

// A change that does not apply to what is selected changes nothing and names it.
TEST_P(RegisterWindowTest, AChangeThatDoesNotApplySaysSoAndChangesNothing) {
  // Row 1 is the spoiled 702. Only a printed or reprinted check can be voided, so the action has
  // nothing to work on.
  QWidget& window = open_register();
  WindowUser person(answers("no aplica"));
  select_row(window, 1);
  window.findChild<QAction*>("voidAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 1; }, 10000));
  // Searched for as a part, so the test fixes the reason and the number named but not the rest of
  // the message.
  EXPECT_NE(outcomes_[0].find("Sin cheque impreso o reimpreso que anular:\n702 (da\u00f1ado)"),
            std::string::npos)
      << outcomes_[0];
  EXPECT_EQ(state(702), "DA");
}

// A voided check already replaced is no longer its movement's: reissuing from it would void the new one.
TEST_P(RegisterWindowTest, AReplacedCheckIsNotReissued) {
  // Sets up a finished replacement by hand. Three places must agree: 701 void, 712 printed and
  // pointing back to 701, and M05 carrying 712.
  db_->exec("UPDATE RCH SET ESTADO = 'AN' WHERE NUMERO = 701");
  add_check("111-1", 712, "IM", "M05");
  testing::around_guard(*db_, "RCH", [&] { db_->exec("UPDATE RCH SET REEMPLAZA = 701 WHERE NUMERO = 712"); });
  db_->exec("UPDATE MBC SET N_CHEQUE = '712' WHERE CNSMBC = 'M05'");
  db_->exec("UPDATE BCT SET CONSECUTIVO = 713 WHERE CUENTA = '111-1'");
  QWidget& window = open_register();
  WindowUser person(answers("no aplica"));
  ASSERT_EQ(line(window, 0)[1], "anulado");
  // The link is stored on the new check only, in REEMPLAZA, so the old check's line has to find it
  // from the other side.
  EXPECT_EQ(lines(window).cell(0, RegisterTableModel::Link).toStdString(), "reemplazado por 712");
  select_row(window, 0);
  window.findChild<QAction*>("reissueAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 1; }, 10000));
  EXPECT_NE(outcomes_[0].find("que reemitir:\n701 (anulado)"), std::string::npos) << outcomes_[0];
  // The new check stays printed and M05 keeps status 1 and number 712; a reissue started from the
  // old number would have undone both.
  EXPECT_EQ(state(712), "IM");
  EXPECT_EQ(dk71::value_text(db_->value("SELECT ESTADO || '/' || N_CHEQUE FROM MBC WHERE CNSMBC = 'M05'")),
            "1/712");
}

// One number is one, not a range of one; a count of one takes the singular.
TEST(RegisterTexts, OneNumberAndOneOfAKindAreSingular) {
  // Equal ends choose the singular word and drop the second number.
  EXPECT_EQ(numbers_text("N\u00famero", "N\u00fameros", 1001, 1001).toStdString(), "N\u00famero 1001");
  EXPECT_EQ(numbers_text("N\u00famero", "N\u00fameros", 1001, 1004).toStdString(),
            "N\u00fameros 1001 a 1004");
  EXPECT_EQ(counted(1, "movimiento", "movimientos").toStdString(), "1 movimiento");
  // Zero takes the plural, as in the desk's count of an empty list.
  EXPECT_EQ(counted(0, "movimiento", "movimientos").toStdString(), "0 movimientos");
  EXPECT_EQ(counted(2, "movimiento", "movimientos").toStdString(), "2 movimientos");
}

// A single blank form spoiled is told as one number.
TEST_P(RegisterWindowTest, OneSpoiledFormIsToldAsOneNumber) {
  QWidget& window = open_register();
  // Starts from the usual answers and replaces just the spoil dialog's.
  std::map<QString, WindowUser::Action> acts = answers("formulario roto");
  // The dialog proposes the selected range: only its first number is spoiled.
  acts["spoilDialog"] = [this](QWidget& dialog) {
    // The upper end is lowered before the values are read, so spoil_range_ holds what is accepted,
    // 703 to 703, and not the proposal up to 710.
    child<QSpinBox>(dialog, "to").setValue(703);
    spoil_range_ = {child<QSpinBox>(dialog, "from").value(), child<QSpinBox>(dialog, "to").value()};
    type_into(dialog, "reason", "formulario roto");
    click(dialog, "ok");
  };
  WindowUser person(std::move(acts));
  select_row(window, 2);
  auto* action = window.findChild<QAction*>("spoilAction");
  action->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes_.size() == 1; }, 10000));
  EXPECT_EQ(spoil_range_, (std::pair{703, 703}));
  EXPECT_EQ(outcomes_[0], "N\u00famero 703 registrado como \u00absin usar\u00bb.");
  EXPECT_EQ(state(703), "SU");
  // The rest of the proposed range must be left without a state; the empty text shows that no
  // state was recorded for 704.
  EXPECT_EQ(state(704), "");
}

// The CSV over a file that is there only after the desk's question; "No" writes nothing, "Sí"
// writes the account's four lines in its place.
TEST_P(RegisterWindowTest, TheCsvOverAFileThatIsThereOnlyAfterTheQuestion) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "registro.csv";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // desk looks at the file.
  std::ofstream(file) << "lote 1";
  QWidget& window = open_register();
  // Refusing comes first, so the file still holds "lote 1" when the second round asks again.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "kept");
    // The actions hold this by reference, so it is declared before the WindowUser of the same
    // round and outlives it.
    std::vector<std::string> questions;
    std::map<QString, WindowUser::Action> person = answers({});
    person["replaceQuestion"] = answer_replace(questions, replace);
    person["QFileDialog"] = [&](QWidget& dialog) {
      // fileNameEdit is the name Qt's own file dialog gives its text field; a native dialog would
      // have no such child.
      child<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(file));
      static_cast<QDialog&>(dialog).accept();
    };
    WindowUser user(person);
    window.findChild<QAction*>("exportAction")->trigger();
    // The export is over only when the session has stopped acting and the window takes input
    // again; reading the file earlier could find it half written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && window.isEnabled(); }, 10000));
    // Comparing the whole list also proves that the question came exactly once.
    EXPECT_EQ(questions, std::vector<std::string>{"Ya existe " + file + ".\n\u00bfReemplazarlo?"});
    EXPECT_EQ(
        child<QLabel>(window, "status").text().toStdString(),
        replace ? "Registro exportado: 4 l\u00edneas en " + file + "." : "No se export\u00f3 el registro.");
    // Binary, so that the line endings arrive as written; the check below looks for a carriage
    // return and line feed.
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    if (!replace) {
      EXPECT_EQ(written, "lote 1");
      continue;
    }
    EXPECT_TRUE(written.starts_with("cuenta,numero,hasta,estado,codigo,")) << written;
    // A gap is one line of the file as in the table, with its first number under numero and its
    // last under hasta.
    EXPECT_NE(written.find("\r\n111-1,703,710,"), std::string::npos)
        << "the numbers with no state" << written;
  }
}

// A file the desk may not write, as the database's files it is given: refused, nothing written.
TEST_P(RegisterWindowTest, TheCsvIsNeverWrittenOverAFileTheDeskIsGivenToLeaveAlone) {
  const kmp27::testing::TempFolder folder;
  const std::string file = folder / "base.sqlite";
  std::ofstream(file) << "base";
  // The file is handed to the desk as one to leave alone, with the words that describe it; those
  // words return in the refusal.
  QWidget& book = open_register({}, {{file, "la base de datos"}});
  std::map<QString, WindowUser::Action> person = answers({});
  // This person would agree to replace the file, so the refusal cannot depend on the answer to
  // that question.
  person["replaceQuestion"] = [](QWidget& box) { click(box, "replace"); };
  person["QFileDialog"] = [&](QWidget& dialog) {
    child<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(file));
    static_cast<QDialog&>(dialog).accept();
  };
  WindowUser user(person);
  book.findChild<QAction*>("exportAction")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session_->acting() && book.isEnabled(); }, 10000));
  // The path appears twice because the chosen target and the protected file are the same one here.
  EXPECT_EQ(child<QLabel>(book, "status").text().toStdString(),
            "No se export\u00f3 el registro: " + file + " escribiría sobre " + file + ", la base de datos");
  EXPECT_TRUE(child(book, "statusIcon").isVisible()) << "a failure, with the warning icon";
  // Read back from disk, since the status text alone would not show that the contents were left
  // untouched.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "base");
}

}  // namespace
}  // namespace kmp27::desk::test
