// Two desks on one database, each with its own connections, and a console `kmp27 run` beside them,
// on both backends: what the run prints shows in both desks and in an open register window without
// "Actualizar", each keeping its selection, its current row and the rows in view; a change that is
// rolled back reaches no desk.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desk/movement_selection.h"
#include "desk/register_table_model.h"
#include "desk_fixture.h"
#include "support/acting_users.h"
#include "support/kmp27_process.h"
#include "support/temp_folder.h"

namespace kmp27::desk::test {
namespace {

// Generous: the desks look every half second, and a loaded machine may be slow to read.
constexpr int kShown = 10000;

class DesksSeeEachOther : public DeskTest {
 protected:
  // K000 to K299, pending, on account 111-1 (counter at 703), payable by a console run of ANA's.
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    add_payee("P1", "PROVEEDOR UNO");
    db_->exec("INSERT INTO FPF VALUES ('TRANSF', 'T')");
    db_->exec("INSERT INTO GCSS VALUES ('PCIG', 41)");
    db_->exec("INSERT INTO PERMISOS VALUES ('ANA', 'TESORERIA', 'KMP27')");
    // The console run names ANA, which whoever the database authenticates may do as administrator.
    ASSERT_TRUE(kmp27::testing::let_act_for_others(db_->side()).ok());
    std::vector<Row> rows;
    for (int k = 0; k < 300; ++k) {
      char key[8];
      std::snprintf(key, sizeof key, "K%03d", k);
      rows.push_back({.key = key, .value = 100.0 + k});
    }
    add(rows);
  }
  void TearDown() override {
    other_window_.reset();
    other_session_.reset();
    DeskTest::TearDown();
  }

  // A second desk, with a session and read thread of its own, listing every movement.
  MainWindow& open_other() {
    other_session_ = std::make_unique<DeskSession>(
        DeskSetup{.company = "01", .user = "LUIS", .database = "prueba"}, DeskActions{});
    other_window_ = std::make_unique<MainWindow>(*other_session_);
    other_window_->show();
    QComboBox& printing = child<QComboBox>(*other_window_, "printing");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return printing.isEnabled() && !other_window_->model().reloading(); }, kShown));
    printing.setCurrentIndex(2);  // Todos
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return other_window_->model().filter().printing == dk71::PrintingFilter::All &&
                 !other_window_->model().reloading();
        },
        kShown));
    return *other_window_;
  }

  // Selects the rows of `keys`, makes the row of `current` current and puts the row of `top` at
  // the top of the view.
  static void look_at(MainWindow& window, const std::vector<std::string>& keys, const std::string& current,
                      const std::string& top) {
    MovementTableModel& model = window.model();
    QTableView& table = window.table();
    table.selectionModel()->select(selection_of(model, keys),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table.selectionModel()->setCurrentIndex(model.index(model.row_of(current), 0),
                                            QItemSelectionModel::NoUpdate);
    table.scrollTo(model.index(model.row_of(top), 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(model.key(table.rowAt(0)), top);
  }

  static std::set<std::string> selected(MainWindow& window) {
    const std::vector<std::string> keys =
        selected_keys(window.model(), window.table().selectionModel()->selection());
    return {keys.begin(), keys.end()};
  }

  static std::string cell(MainWindow& window, const std::string& key, int column) {
    MovementTableModel& model = window.model();
    const int row = model.row_of(key);
    if (row < 0) return "(not listed)";
    return model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
  }

  // `kmp27 run` on the console: the movements printed to MetaFile, the question answered.
  int console_run(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"run",
                                     "--db",
                                     db_->path(),
                                     "--user",
                                     "ANA",
                                     "--company",
                                     "01",
                                     "--ui",
                                     "console",
                                     "--destination",
                                     "MetaFile",
                                     "--output",
                                     (folder_.path() / "cheques").string(),
                                     "--preview",
                                     "close",
                                     "--confirm",
                                     "all"};
    args.insert(args.end(), keys.begin(), keys.end());
    return testing::wait_for_exit(
        testing::spawn_kmp27(folder_.path(), args, folder_.path() / "run.out", folder_.path() / "run.err"));
  }

  // What the run said on stderr, its progress left out.
  std::string told() const {
    std::string text;
    for (const std::string& line : testing::read_lines(folder_.path() / "run.err"))
      if (!line.starts_with("Generando")) text += line + "\n";
    return text;
  }

  kmp27::testing::TempFolder folder_;
  std::unique_ptr<DeskSession> other_session_;
  std::unique_ptr<MainWindow> other_window_;
};

INSTANTIATE_TEST_SUITE_P(Backends, DesksSeeEachOther, kmp27::test::kBothBackends, kmp27::test::backend_name);

TEST_P(DesksSeeEachOther, AConsoleRunsPrintShowsInBothDesksAndTheRegisterWindowKeepingWhatEachLooksAt) {
  MainWindow& pending = open();
  MainWindow& every = open_other();
  ASSERT_EQ(pending.model().rowCount(), 300);
  ASSERT_EQ(every.model().rowCount(), 300);
  look_at(pending, {"K120"}, "K120", "K100");
  look_at(every, {"K150", "K151"}, "K151", "K140");
  every.findChild<QAction*>("registerAction")->trigger();
  QWidget* register_window = every.findChild<QWidget*>("registerWindow");
  ASSERT_NE(register_window, nullptr);
  auto& register_table = child<QTableView>(*register_window, "register");
  const auto register_states = [&] {
    std::vector<std::string> states;
    for (int row = 0; row < register_table.model()->rowCount(); ++row)
      states.push_back(
          register_table.model()->index(row, RegisterTableModel::State).data().toString().toStdString());
    return states;
  };
  // Read before the run: the account has handed out no number yet.
  auto& heading = child<QLabel>(*register_window, "heading");
  ASSERT_TRUE(QTest::qWaitFor([&] { return heading.text().startsWith("Cuenta"); }, kShown));
  ASSERT_EQ(register_table.model()->rowCount(), 0);

  ASSERT_EQ(console_run({"K000"}), 0) << told();

  // Nobody pressed "Actualizar" in either desk.
  EXPECT_TRUE(QTest::qWaitFor([&] { return cell(every, "K000", MovementTableModel::Printing) == "impreso"; },
                              kShown));
  EXPECT_TRUE(QTest::qWaitFor([&] { return pending.model().rowCount() == 299; }, kShown));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return register_states() == std::vector<std::string>{"impreso"}; }, kShown))
      << register_table.model()->rowCount();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return cell(every, "K000", MovementTableModel::State) == "impreso"; }, kShown));
  EXPECT_EQ(cell(every, "K000", MovementTableModel::CheckNumber), "703");
  EXPECT_EQ(cell(pending, "K000", MovementTableModel::Printing), "(not listed)");

  // What each clerk was looking at stays: the pending desk's rows moved up by one, its view with them.
  EXPECT_EQ(selected(pending), (std::set<std::string>{"K120"}));
  EXPECT_EQ(pending.model().key(pending.table().currentIndex().row()), "K120");
  EXPECT_EQ(pending.model().key(pending.table().rowAt(0)), "K100");
  EXPECT_EQ(selected(every), (std::set<std::string>{"K150", "K151"}));
  EXPECT_EQ(every.model().key(every.table().currentIndex().row()), "K151");
  EXPECT_EQ(every.model().key(every.table().rowAt(0)), "K140");
  EXPECT_GE(session_->watch().changes(), 1u);
  EXPECT_GE(other_session_->watch().changes(), 1u);
}

TEST_P(DesksSeeEachOther, AChangeRolledBackReachesNoDeskAndTheNextCommittedOneDoes) {
  MainWindow& pending = open();
  const ChangeWatch& watch = session_->watch();
  // Looks until the desk has settled after its start: its own first reads are no change.
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.looks() >= 2; }, kShown));
  const std::size_t changes = watch.changes();

  db_->exec("BEGIN");
  db_->exec("UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = 'K000'");
  db_->exec(
      "INSERT INTO RCH (BANCO, CTA_LLAVE2, CUENTA, NUMERO, ESTADO, CNSMBC) VALUES ('0001', 'CTE', "
      "'111-1', 703, 'IM', 'K000')");
  db_->exec("ROLLBACK");
  // Three more looks after the rollback, each of which would have seen a notice sent by it.
  const std::size_t looked = watch.looks();
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.looks() >= looked + 3; }, kShown));
  EXPECT_EQ(watch.changes(), changes);
  EXPECT_EQ(pending.model().rowCount(), 300);

  db_->exec("UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = 'K001'");
  EXPECT_TRUE(QTest::qWaitFor([&] { return pending.model().rowCount() == 299; }, kShown));
  EXPECT_EQ(watch.changes(), changes + 1);
  EXPECT_EQ(pending.model().key(1), "K002");
}

}  // namespace
}  // namespace kmp27::desk::test
