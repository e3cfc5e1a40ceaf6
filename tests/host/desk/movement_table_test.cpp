// The desk's table of movements on both backends, worked through the window's own widgets: which
// rows each filter and order shows, what their cells say, the selection's count and total and the
// selection kept across reloads, rows read a page at a time, and two desks on one database seeing
// each other's changes on refresh.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <map>

#include "desk/desk_text.h"
#include "desk/empty_list_text.h"
#include "desk/movement_selection.h"
#include "desk_fixture.h"

namespace kmp27::desk::test {
namespace {

using Column = MovementTableModel::Column;
using Keys = std::vector<std::string>;

// The tests drive the desk's window through its own widgets and compare what it then shows with
// hand-worked tables of cases. SetUp seeds one small set of movements, payees and checks. Each
// test opens a window, changes filters, order, selection or database rows, waits for the reload to
// end, and reads back keys, cells and label texts. Reloads finish later than the call that starts
// them, so an assertion made without that wait could see the old rows. Expected rows and totals
// are all derived from the seeded data, so a change to a seeded movement has to be carried into
// the case tables and kAmounts.
class MovementTable : public DeskTest {
 protected:
  // Movements of every kind the filters tell apart; M08 is another company's.
  void SetUp() override {
    // The base fixture goes first, because the add helpers below write to the database it
    // prepares.
    DeskTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function; without this
    // check the seeding would go on over a fixture that is not ready.
    if (IsSkipped() || HasFailure()) return;
    add_payee("P1", "PE\u00d1ALOSA & C\u00cdA. S.A.S.");
    add_payee("P2", "jos\u00e9 n\u00fa\u00f1ez ara\u00f1a");
    add_payee("P3", "DISTRIBUIDORA EL \u00c1GUILA 100%");
    // Fields left out take the helper's defaults. The cells expected for M01 show them: account
    // 111-1, payee P1, form TRANSF, pending. M03's empty Value stands for a movement without a
    // date.
    add({{.key = "M01", .date = std::string("2024-01-10"), .value = 100},
         {.key = "M02",
          .date = std::string("2024-02-15"),
          .third_party = "P2",
          .value = 12.5,
          .form = "EFECTIVO"},
         {.key = "M03", .date = dk71::Value{}, .third_party = "P3", .value = 5000},
         {.key = "M04",
          .account = "222-2",
          .date = std::string("2024-03-01"),
          .value = 0.5,
          .form = "TRANSF-MIN",
          .other_payee = "ANA LUC\u00cdA P\u00c9REZ"},
         {.key = "M05",
          .date = std::string("2024-03-20"),
          .value = 2000,
          .status = "1",
          .check = "701",
          .voucher = "00000501"},
         {.key = "M06",
          .account = "222-2",
          .date = std::string("2024-04-02"),
          .third_party = "P2",
          .value = 75,
          .status = "1",
          .check = "900"},
         {.key = "M07", .date = std::string("2024-04-30"), .third_party = "P3", .value = 300},
         {.key = "M08", .date = std::string("2024-01-01"), .value = 999, .company = "02"},
         {.key = "A\u00d1O-2024", .date = std::string("2024-05-05"), .value = 10}});
    // The third argument is the register's state code: IM reads as impreso, AN as anulado, DA as
    // dañado. M06 is thus printed as a movement while its check is void, which keeps the two state
    // columns from being mistaken for each other.
    add_check("111-1", 701, "IM", "M05");
    add_check("222-2", 900, "AN", "M06");
    // M07's check jammed: spoiled, and the movement pending again without a number.
    add_check("111-1", 702, "DA", "M07");
  }
};
// Every TEST_P of this fixture runs once per backend against the same literals, so the order of
// rows, the matching of accents and the texts must come out equal on both.
INSTANTIATE_TEST_SUITE_P(Backends, MovementTable, kmp27::test::kBothBackends, kmp27::test::backend_name);

// A case names only what differs from the defaults: pending movements, every account, no dates, no
// search, by key upwards. The default initializers are what let the designated initializers below
// skip fields.
struct FilterCase {
  const char* name;
  int printing = 0;  // Pendientes, Impresos, Todos
  std::string account{};
  std::string from{};
  std::string to{};
  std::string search{};
  int column = Column::Key;
  Qt::SortOrder order = Qt::AscendingOrder;
  Keys rows{};
};

// Keys sort by their bytes: "AÑO-2024" (A, then Ñ's two UTF-8 bytes) before "M01".
const FilterCase kFilterCases[] = {
    {.name = "pending", .rows = {"A\u00d1O-2024", "M01", "M02", "M03", "M04", "M07"}},
    {.name = "printed", .printing = 1, .rows = {"M05", "M06"}},
    {.name = "all",
     .printing = 2,
     .rows = {"A\u00d1O-2024", "M01", "M02", "M03", "M04", "M05", "M06", "M07"}},
    {.name = "one_account", .printing = 2, .account = "222-2", .rows = {"M04", "M06"}},
    {.name = "from_a_date_leaves_out_no_date",
     .from = "2024-02-15",
     .rows = {"A\u00d1O-2024", "M02", "M04", "M07"}},
    {.name = "to_a_date_leaves_out_no_date", .to = "2024-02-15", .rows = {"M01", "M02"}},
    {.name = "a_range",
     .printing = 2,
     .from = "2024-03-01",
     .to = "2024-04-30",
     .rows = {"M04", "M05", "M06", "M07"}},
    {.name = "payee_in_another_case", .printing = 2, .search = "JOS\u00c9", .rows = {"M02", "M06"}},
    {.name = "accented_capitals_match_small",
     .printing = 2,
     .search = "n\u00da\u00d1ez",
     .rows = {"M02", "M06"}},
    {.name = "plain_letters_find_accented_ones", .printing = 2, .search = "nunez", .rows = {"M02", "M06"}},
    {.name = "plain_capitals_find_accented_small",
     .printing = 2,
     .search = "JOSE NUNEZ ARANA",
     .rows = {"M02", "M06"}},
    {.name = "accented_letters_find_plain_ones",
     .printing = 2,
     .search = "d\u00cd\u0161tr\u00ecbu\u00efdora",
     .rows = {"M03", "M07"}},
    {.name = "a_plain_key_part_finds_an_accented_key",
     .printing = 2,
     .search = "ano-",
     .rows = {"A\u00d1O-2024"}},
    {.name = "the_movements_own_payee", .search = "p\u00e9rez", .rows = {"M04"}},
    {.name = "part_of_a_key", .printing = 2, .search = "\u00f1o-20", .rows = {"A\u00d1O-2024"}},
    {.name = "percent_is_a_character", .printing = 2, .search = "100%", .rows = {"M03", "M07"}},
    {.name = "underscore_is_a_character", .printing = 2, .search = "M_", .rows = {}},
    {.name = "search_within_a_filter", .printing = 1, .search = "ara\u00f1a", .rows = {"M06"}},
    {.name = "by_amount_down",
     .printing = 2,
     .column = Column::Amount,
     .order = Qt::DescendingOrder,
     .rows = {"M03", "M05", "M07", "M01", "M06", "M02", "A\u00d1O-2024", "M04"}},
    {.name = "by_date_no_date_first",
     .printing = 2,
     .column = Column::Date,
     .rows = {"M03", "M01", "M02", "M04", "M05", "M06", "M07", "A\u00d1O-2024"}},
    {.name = "by_date_down_is_the_reverse",
     .printing = 2,
     .column = Column::Date,
     .order = Qt::DescendingOrder,
     .rows = {"A\u00d1O-2024", "M07", "M06", "M05", "M04", "M02", "M01", "M03"}},
    {.name = "by_payee",
     .printing = 2,
     .column = Column::Payee,
     .rows = {"M04", "M03", "M07", "A\u00d1O-2024", "M01", "M05", "M02", "M06"}},
    {.name = "by_register_state_none_first",
     .printing = 2,
     .column = Column::State,
     .rows = {"A\u00d1O-2024", "M01", "M02", "M03", "M04", "M06", "M07", "M05"}},
    {.name = "by_check_number_down",
     .printing = 2,
     .column = Column::CheckNumber,
     .order = Qt::DescendingOrder,
     .rows = {"M06", "M05", "M07", "M04", "M03", "M02", "M01", "A\u00d1O-2024"}},
};

// The seeded amounts again, for working out expected totals. Lookups use at(), which throws on an
// unknown key, so a new seeded movement that a case lists needs its entry here. M08 has none
// because no case may list it.
const std::map<std::string, double> kAmounts = {{"A\u00d1O-2024", 10}, {"M01", 100}, {"M02", 12.5},
                                                {"M03", 5000},         {"M04", 0.5}, {"M05", 2000},
                                                {"M06", 75},           {"M07", 300}};

// An empty number takes the first item, the one that does not restrict the account; otherwise the
// item is found by the account number its text begins with.
void choose_account(QComboBox& accounts, const std::string& number) {
  // The loop does not stop at a match, so if several items began with the number the last would
  // stay chosen. The seeded numbers 111-1 and 222-2 cannot both match.
  for (int item = 0; item < accounts.count(); ++item)
    if (number.empty() ? item == 0 : accounts.itemText(item).startsWith(QString::fromStdString(number)))
      accounts.setCurrentIndex(item);
}

// An empty value only unticks the box and leaves its date alone. With a value, the box is ticked
// first and the date set afterwards, so whatever date the box started from is overwritten.
void set_date(QWidget& window, const char* on, const char* date, const std::string& value) {
  child<QCheckBox>(window, on).setChecked(!value.empty());
  if (!value.empty())
    child<QDateEdit>(window, date).setDate(QDate::fromString(QString::fromStdString(value), Qt::ISODate));
}

// One window serves all the cases, so every control is set in every round, also to its default; a
// control left out would carry the previous case's filter into the next.
TEST_P(MovementTable, EachFilterAndOrderShowsItsRows) {
  MainWindow& window = open();
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    choose_account(combo("account"), c.account);
    combo("printing").setCurrentIndex(c.printing);
    set_date(window, "fromOn", "from", c.from);
    set_date(window, "toOn", "to", c.to);
    // While the search waits for its pause no reload need be running, so reloading() alone could
    // be false too early. The wait below therefore also asks that the model's filter already holds
    // the typed text.
    qt_front_end::test::type_into(window, "search", QString::fromStdString(c.search));
    window.table().sortByColumn(c.column, c.order);
    // The search waits for a pause in the typing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model().filter().search == c.search && !model().reloading(); }, 10000));
    // Keys are compared in the table's order, so this checks the sorting as well as the filtering.
    EXPECT_EQ(keys(), c.rows);
    // For one_account the rows are M04 and M06, 0.5 + 75, and the label must end in "Total:
    // $75.50". The seeded amounts are whole or halves, which a double holds exactly, so the order
    // of adding cannot change the text.
    double total = 0;
    for (const std::string& key : c.rows) total += kAmounts.at(key);
    EXPECT_EQ(child<QLabel>(window, "count").text().toStdString(),
              "Listados: " + std::to_string(c.rows.size()) +
                  (c.rows.size() == 1 ? " movimiento" : " movimientos") +
                  " \u00b7 Total: " + amount_text(total).toStdString());
    // The note shows exactly when no row is listed; among these cases that happens only for the
    // search "M_", where an underscore taken as a wildcard would have found M01 and others.
    EXPECT_EQ(child<QLabel>(window, "emptyNote").isVisible(), c.rows.empty());
  }
}

// Each row is compared whole, in column order. M04 shows that a movement's own payee wins over its
// third party.
TEST_P(MovementTable, TheCellsSayWhatTheCheckWillSay) {
  MainWindow& window = open();
  combo("printing").setCurrentIndex(2);
  ASSERT_TRUE(settled());
  const std::vector<std::vector<std::string>> expected = {
      {"A\u00d1O-2024", "2024-05-05", "PE\u00d1ALOSA & C\u00cdA. S.A.S.", "$10.00", "TRANSF", "", "", "111-1",
       "pendiente", ""},
      {"M01", "2024-01-10", "PE\u00d1ALOSA & C\u00cdA. S.A.S.", "$100.00", "TRANSF", "", "", "111-1",
       "pendiente", ""},
      {"M02", "2024-02-15", "jos\u00e9 n\u00fa\u00f1ez ara\u00f1a", "$12.50", "EFECTIVO", "", "", "111-1",
       "pendiente", ""},
      {"M03", "sin fecha", "DISTRIBUIDORA EL \u00c1GUILA 100%", "$5,000.00", "TRANSF", "", "", "111-1",
       "pendiente", ""},
      {"M04", "2024-03-01", "ANA LUC\u00cdA P\u00c9REZ", "$0.50", "TRANSF-MIN", "", "", "222-2", "pendiente",
       ""},
      {"M05", "2024-03-20", "PE\u00d1ALOSA & C\u00cdA. S.A.S.", "$2,000.00", "TRANSF", "701", "00000501",
       "111-1", "impreso", "impreso"},
      {"M06", "2024-04-02", "jos\u00e9 n\u00fa\u00f1ez ara\u00f1a", "$75.00", "TRANSF", "900", "", "222-2",
       "impreso", "anulado"},
      {"M07", "2024-04-30", "DISTRIBUIDORA EL \u00c1GUILA 100%", "$300.00", "TRANSF", "", "", "111-1",
       "pendiente", "da\u00f1ado"},
  };
  // This must be fatal: the loop indexes expected by the model's rows, and a surplus row would
  // read past its end.
  ASSERT_EQ(model().rowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < model().rowCount(); ++row)
    EXPECT_EQ(cells(row), expected[static_cast<std::size_t>(row)]);
  (void)window;
}

// The steps run in the order of the fields: select the keys, apply the change to the database, set
// the filter and the order, refresh, then compare.
struct SelectionCase {
  const char* name;
  Keys selected;
  std::string change{};  // a statement another desk's work makes meanwhile
  int printing_after = 0;
  int column_after = Column::Key;
  // Written in byte order, because the test sorts the keys it reads back before comparing.
  Keys kept;
  std::string summary;
};

// Each summary counts only what is still listed. When M02 is printed meanwhile, M01 and M07
// remain, 100 + 300 = 400; when the filter turns to printed, neither selected movement is there
// and the total falls to zero.
const SelectionCase kSelectionCases[] = {
    {.name = "kept_on_refresh",
     .selected = {"M01", "M02"},
     .kept = {"M01", "M02"},
     .summary = "Seleccionados: 2 \u00b7 Total: $112.50"},
    {.name = "a_movement_printed_meanwhile_leaves_it",
     .selected = {"M01", "M02", "M07"},
     .change = "UPDATE MBC SET ESTADO = '1' WHERE CNSMBC = 'M02'",
     .kept = {"M01", "M07"},
     .summary = "Seleccionados: 2 \u00b7 Total: $400.00"},
    {.name = "kept_when_the_filter_widens",
     .selected = {"M03", "M04"},
     .printing_after = 2,
     .kept = {"M03", "M04"},
     .summary = "Seleccionados: 2 \u00b7 Total: $5,000.50"},
    {.name = "kept_in_a_new_order",
     .selected = {"A\u00d1O-2024", "M01", "M07"},
     .column_after = Column::Amount,
     .kept = {"A\u00d1O-2024", "M01", "M07"},
     .summary = "Seleccionados: 3 \u00b7 Total: $410.00"},
    {.name = "gone_when_the_filter_leaves_them_out",
     .selected = {"M01", "M02"},
     .printing_after = 1,
     .kept = {},
     .summary = "Seleccionados: 0 \u00b7 Total: $0.00"},
};

// Rows move when the table is filtered or sorted again, so a selection held by row number would
// end on other movements. The cases check it by key instead.
TEST_P(MovementTable, TheSelectionIsKeptByKeyWhereItsMovementsAreStillListed) {
  for (const SelectionCase& c : kSelectionCases) {
    SCOPED_TRACE(c.name);
    // A window is opened for each case, and the selection is made at once on the pending movements
    // it lists first.
    MainWindow& window = open();
    // The same selection model is read again after the reload. That holds only while the view
    // keeps its model, since QTableView takes a new selection model when setModel is called.
    QItemSelectionModel& selection = *window.table().selectionModel();
    selection.select(selection_of(model(), c.selected),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The statement goes straight to the database, so the window learns of it only by reading
    // again.
    if (!c.change.empty()) db_->exec(c.change);
    combo("printing").setCurrentIndex(c.printing_after);
    window.table().sortByColumn(c.column_after, Qt::AscendingOrder);
    // In the cases that leave filter and order as they were, the refresh is what asks for a new
    // read.
    window.findChild<QAction*>("refreshAction")->trigger();
    ASSERT_TRUE(settled());
    Keys kept = selected_keys(model(), selection.selection());
    // Sorting takes the table's order and the way the selection is split into ranges out of the
    // comparison.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(child<QLabel>(window, "selectionSummary").text().toStdString(), c.summary);
    // The cases share one database, and the last one selects M02 among the pending movements, so
    // it is made pending again here. A new case with another change needs its own way back.
    if (!c.change.empty()) db_->exec("UPDATE MBC SET ESTADO = '' WHERE CNSMBC = 'M02'");
  }
}

// A QItemSelection filled by hand may hold ranges that overlap, since its select() appends a range
// without merging it; the summary has to count distinct rows.
TEST_P(MovementTable, ASelectionCountsEachRowOnceAndTotalsRowsNotReadYet) {
  MainWindow& window = open();
  combo("printing").setCurrentIndex(2);
  ASSERT_TRUE(settled());
  // Rows 1 to 3 and 2 to 5 are seven entries but five movements, M01 to M05. Counting M02 and M03
  // twice would give 7 and 12,125.50 in place of 5 and 7,113.
  QItemSelection overlapping;
  overlapping.select(model().index(1, 0), model().index(3, 0));
  overlapping.select(model().index(2, 0), model().index(5, 0));
  const SelectionSummary summary = summary_of(model(), overlapping);
  EXPECT_EQ(summary.count, 5);
  EXPECT_DOUBLE_EQ(summary.total, 100 + 12.5 + 5000 + 0.5 + 2000);
  EXPECT_EQ(selected_keys(model(), overlapping), (Keys{"M01", "M02", "M03", "M04", "M05"}));
  (void)window;
}

// The second desk is built by hand with its own session and user on the same database, beside the
// one the fixture opens.
TEST_P(MovementTable, TwoDesksOnOneDatabaseSeeEachOthersWorkOnRefresh) {
  MainWindow& first = open();
  DeskSession other_session(DeskSetup{.company = "01", .user = "LUIS", .database = "prueba"}, DeskActions{});
  // Declared after its session, so it is destroyed before it.
  MainWindow second(other_session);
  // The wait that follows asks for the six pending rows as well as for no reload, since an idle
  // model may simply not have begun its first read.
  second.show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !second.model().reloading() && second.model().rowCount() == 6; }, 10000));
  // What a print by the other desk leaves: the movement printed, its check in the register.
  db_->exec("UPDATE MBC SET ESTADO = '1', N_CHEQUE = '703' WHERE CNSMBC = 'M01'");
  // The update above changes the movement and this records the check; the printed row read at the
  // end takes its number from the one and its state from the other.
  add_check("111-1", 703, "IM", "M01");
  EXPECT_EQ(second.model().rowCount(), 6) << "nothing changes until a refresh";
  // Both windows list pending movements, so each goes from six rows to five, and row_of gives -1
  // for the key that left.
  for (MainWindow* window : {&first, &second}) {
    window->findChild<QAction*>("refreshAction")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->model().reloading(); }, 10000));
    EXPECT_EQ(window->model().row_of("M01"), -1);
    EXPECT_EQ(window->model().rowCount(), 5);
  }
  // These helpers belong to the fixture, which knows only the window it opened, so the last checks
  // are made on the first desk.
  combo("printing").setCurrentIndex(1);
  ASSERT_TRUE(settled());
  const std::vector<std::string> printed = cells(model().row_of("M01"));
  EXPECT_EQ(printed[Column::CheckNumber], "703");
  EXPECT_EQ(printed[Column::State], "impreso");
}

// More rows than a page: the count comes at once, the other columns a page at a time as they are
// asked for, and only so many pages are kept however far the user scrolls.
TEST_P(MovementTable, RowsAreReadAPageAtATimeAndFewPagesAreKept) {
  // More full pages than may be kept, by two, and a last page of seven rows. With four kept pages
  // of 100 rows, for example, this would be 607 rows on seven pages.
  constexpr int kRows =
      (static_cast<int>(MovementTableModel::kKeptPages) + 2) * MovementTableModel::kPageRows + 7;
  db_->exec(
      "INSERT INTO MBC (CNSMBC, BANCO, CTA_LLAVE2, CTA_BCO, TERCERO, VALOR, COMPANIA, ESTADO, FECHA) "
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
      std::to_string(kRows) +
      ") SELECT 'G' || (100000 + I), '0001', 'CTE', '111-1', 'P1', I, '05', '', NULL FROM N");
  MainWindow& window = open("05");
  ASSERT_EQ(model().rowCount(), kRows);
  EXPECT_EQ(model().pages_kept(), 1u) << "the first page comes with the keys";
  // The first row of the second page. loaded() only reports what is already held, while cells()
  // brings the page in.
  EXPECT_EQ(model().loaded(MovementTableModel::kPageRows), nullptr);
  // Both sides of the first page boundary and the last row of the short page, where an offset
  // wrong by one would show. Row 0 is G100001, hence 100001 + row.
  for (const int row : {MovementTableModel::kPageRows - 1, MovementTableModel::kPageRows, kRows - 1}) {
    const std::vector<std::string> shown = cells(row);
    EXPECT_EQ(shown[Column::Key], "G" + std::to_string(100001 + row));
    EXPECT_EQ(shown[Column::Payee], "PE\u00d1ALOSA & C\u00cdA. S.A.S.");
    EXPECT_EQ(shown[Column::Date], "sin fecha");
  }
  // One row of each page is enough to read it. Going down in order leaves the short last page as
  // the most recent and the first page as the farthest away.
  for (int row = 0; row < kRows; row += MovementTableModel::kPageRows) cells(row);
  EXPECT_LE(model().pages_kept(), MovementTableModel::kKeptPages);
  EXPECT_NE(model().loaded(kRows - 1), nullptr) << "the page read last is kept";
  EXPECT_EQ(model().loaded(0), nullptr) << "the page farthest from it went";
  // Row 0 was inserted with the value 1, so the right page has come back and not merely some page.
  EXPECT_EQ(cells(0)[Column::Amount], "$1.00") << "and is read again when asked for";
  (void)window;
}

// current is the key of the row the cursor ends on, and selected lists the selected keys in byte
// order, as the test sorts them.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::string current;
  Keys selected;
};

// From M02 (the third row of the pending ones, its payee's cell current), in the table's order.
const KeyCase kKeyCases[] = {
    {"home", Qt::Key_Home, Qt::NoModifier, "A\u00d1O-2024", {"A\u00d1O-2024"}},
    {"end", Qt::Key_End, Qt::NoModifier, "M07", {"M07"}},
    {"ctrl_home", Qt::Key_Home, Qt::ControlModifier, "A\u00d1O-2024", {"A\u00d1O-2024"}},
    {"ctrl_end", Qt::Key_End, Qt::ControlModifier, "M07", {"M07"}},
    {"shift_end", Qt::Key_End, Qt::ShiftModifier, "M07", {"M02", "M03", "M04", "M07"}},
    {"ctrl_shift_home",
     Qt::Key_Home,
     Qt::ControlModifier | Qt::ShiftModifier,
     "A\u00d1O-2024",
     {"A\u00d1O-2024", "M01", "M02"}},
};

// A QTableView by itself moves Home and End along the row, to its first or last column; here they
// must move between rows.
TEST_P(MovementTable, HomeAndEndGoToTheFirstAndLastRowAndSelectIt) {
  MainWindow& window = open();
  QTableView& table = window.table();
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // A column in the middle, so that a jump to the first or last column would be noticed.
    const QModelIndex start = model().index(model().row_of("M02"), Column::Payee);
    // Reached by a key, as a clerk would, so that Shift extends from it.
    table.selectionModel()->setCurrentIndex(start.siblingAtRow(start.row() - 1),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Down moves from M01 to M02 and clears what the previous case selected, so M02 is the single
    // selected row when the tested key arrives.
    QTest::keyClick(&table, Qt::Key_Down);
    ASSERT_EQ(table.currentIndex(), start);
    QTest::keyClick(&table, c.key, c.modifiers);
    EXPECT_EQ(model().key(table.currentIndex().row()), c.current);
    EXPECT_EQ(table.currentIndex().column(), Column::Payee) << "the column stays";
    Keys selected = selected_keys(model(), table.selectionModel()->selection());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, c.selected);
    // For shift_end the rows are M02, M03, M04 and M07: 12.5 + 5000 + 0.5 + 300, so the label
    // reads four selected and $5,313.00.
    EXPECT_EQ(child<QLabel>(window, "selectionSummary").text().toStdString(),
              "Seleccionados: " + std::to_string(c.selected.size()) + " \u00b7 Total: " +
                  amount_text([&] {
                    double total = 0;
                    for (const std::string& key : c.selected) total += kAmounts.at(key);
                    return total;
                  }())
                      .toStdString());
  }
}

// Ctrl and the column's place sort by it, again reverses, as a click on its header does.
TEST_P(MovementTable, EachColumnSortsFromTheKeyboard) {
  MainWindow& window = open();
  combo("printing").setCurrentIndex(2);
  ASSERT_TRUE(settled());
  // The digit is the column's place counted from one, so 4 is the amount.
  QTest::keyClick(&window.table(), Qt::Key_4, Qt::ControlModifier);
  ASSERT_TRUE(settled());
  // The second member says whether the order is descending; a column newly chosen starts
  // ascending.
  EXPECT_EQ(model().order(), (dk71::MovementOrder{dk71::MovementColumn::Amount, false}));
  EXPECT_EQ(keys(), (Keys{"M04", "A\u00d1O-2024", "M02", "M06", "M01", "M07", "M05", "M03"}));
  QTest::keyClick(&window.table(), Qt::Key_4, Qt::ControlModifier);
  ASSERT_TRUE(settled());
  EXPECT_EQ(keys(), (Keys{"M03", "M05", "M07", "M01", "M06", "M02", "A\u00d1O-2024", "M04"}));
  // The header's arrow has to follow the keyboard too, or the table would show one order and
  // announce another.
  EXPECT_EQ(window.table().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The tenth column has no digit of its own, so 0 stands for it. Its order starts ascending
  // although the amount was left descending.
  QTest::keyClick(&window.table(), Qt::Key_0, Qt::ControlModifier);
  ASSERT_TRUE(settled());
  EXPECT_EQ(model().order(), (dk71::MovementOrder{dk71::MovementColumn::RegisterState, false}));
  EXPECT_EQ(window.table().horizontalHeader()->sortIndicatorSection(), Column::State);
  QTest::keyClick(&window.table(), Qt::Key_1, Qt::ControlModifier);
  ASSERT_TRUE(settled());
  // Upwards by key again; downwards M07 would come first.
  EXPECT_EQ(keys().front(), "A\u00d1O-2024");
}

// A date box ticked starts at the listed movements' span, so ticking it keeps them (all but those
// without a date); a range that keeps none says so where the rows would be.
TEST_P(MovementTable, TheDatesStartAtTheListedSpanAndAnEmptyListSaysWhy) {
  MainWindow& window = open();
  EXPECT_EQ(child<QDateEdit>(window, "from").date(), QDate(2024, 1, 10));
  EXPECT_EQ(child<QDateEdit>(window, "to").date(), QDate(2024, 5, 5));
  child<QCheckBox>(window, "fromOn").setChecked(true);
  child<QCheckBox>(window, "toOn").setChecked(true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(keys(), (Keys{"A\u00d1O-2024", "M01", "M02", "M04", "M07"})) << "M03 has no date";
  EXPECT_FALSE(child<QLabel>(window, "emptyNote").isVisible());

  // This puts the start after the end. The range is neither swapped nor adjusted: it keeps no row,
  // and the note repeats both dates as they stand.
  child<QDateEdit>(window, "from").setDate(QDate(2025, 1, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 0 && !model().reloading(); }, 10000));
  const QLabel& note = child<QLabel>(window, "emptyNote");
  EXPECT_TRUE(note.isVisible());
  EXPECT_EQ(note.text().toStdString(), "Ning\u00fan movimiento pendiente entre 2025-01-01 y 2024-05-05.");
  EXPECT_EQ(child<QLabel>(window, "count").text().toStdString(),
            "Listados: 0 movimientos \u00b7 Total: $0.00");
}

// The filter is given directly, without a window, so a case can combine parts freely.
struct EmptyCase {
  const char* name;
  dk71::MovementFilter filter;
  std::string text;
};

const EmptyCase kEmptyCases[] = {
    {"nothing_pending", {.company = "01"}, "Ning\u00fan movimiento pendiente."},
    {"a_search_among_all",
     {.company = "01", .printing = dk71::PrintingFilter::All, .search = "n\u00fa\u00f1ez"},
     "Ning\u00fan movimiento coincide con \u00abn\u00fa\u00f1ez\u00bb."},
    {"printed_of_an_account_since",
     {.company = "01",
      .account = dk71::BankAccount{"0001", "CTE", "111-1"},
      .printing = dk71::PrintingFilter::Printed,
      .from = "2024-01-01"},
     "Ning\u00fan movimiento impreso de la cuenta 111-1 desde 2024-01-01."},
    {"up_to_a_day_with_a_search",
     {.company = "01", .printing = dk71::PrintingFilter::All, .to = "2024-01-31", .search = "M9"},
     "Ning\u00fan movimiento hasta 2024-01-31 coincide con \u00abM9\u00bb."},
};

// A plain TEST, since the text depends on the filter alone; it touches neither window nor database
// and runs once.
TEST(EmptyList, SaysWhichFilterKeptNothing) {
  for (const EmptyCase& c : kEmptyCases) EXPECT_EQ(empty_list_text(c.filter).toStdString(), c.text) << c.name;
}

}  // namespace
}  // namespace kmp27::desk::test
