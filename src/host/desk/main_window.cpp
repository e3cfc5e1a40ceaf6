/*
 * Runs the desk's main window: a filter bar above a table of movements, with menus that print,
 * void, reissue, copy or write out the selected rows. The fields are gathered into one filter for
 * the model, which calls back when its rows are read; the window then puts the selection, the
 * current row and the scroll place back by key. Long work goes through the session, which runs one
 * function away from the window and gives its result to a second one here. A first printing takes
 * two such steps, reading the check numbers and then printing, with the user's confirmation
 * between them. Each action reports in the same outcome line.
 */
#include "desk/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <tuple>

#include "desk/account_chooser.h"
#include "desk/action_rights.h"
#include "desk/alignment_dialog.h"
#include "desk/clipboard_rows.h"
#include "desk/desk_text.h"
#include "desk/empty_list_text.h"
#include "desk/first_forms_dialog.h"
#include "desk/movement_selection.h"
#include "desk/movement_table_model.h"
#include "desk/positive_pay_dialog.h"
#include "desk/register_actions.h"
#include "desk/register_window.h"
#include "desk/widget_parts.h"
#include "qt_front_end/file_chooser.h"
#include "qt_front_end/replace_question.h"

namespace kmp27::desk {
namespace {

// What a run did with the selection, as the user reads it: the movements left out, each counted
// under its reason, add up with the printed ones to the selection.
QString summary_text(const frontend::RunSummary& summary) {
  const auto n = [](std::size_t count) { return static_cast<long long>(count); };
  QString text = counted(n(summary.selected), "seleccionado", "seleccionados") + ", " +
                 counted(n(summary.printed), "impreso", "impresos");
  if (summary.undelivered > 0)
    text += ", " + counted(n(summary.undelivered), "no entregado", "no entregados");
  QStringList numbers;
  if (!summary.given_back.empty())
    numbers << QStringLiteral("números devueltos: ") + QString::fromStdString(summary.given_back);
  if (!summary.left_unused.empty())
    numbers << QStringLiteral("quedan sin usar: ") + QString::fromStdString(summary.left_unused);
  if (!numbers.empty()) text += " (" + numbers.join("; ") + ")";
  text += QStringLiteral(", %1 con mensaje").arg(summary.told);
  // A reason with a count of 0 is left out, while "con mensaje" is written even at 0: 5 selected,
  // 3 printed and 2 without supplier read "5 seleccionados, 3 impresos, 0 con mensaje, 2 sin
  // tercero".
  const std::pair<std::size_t, const char*> left_out[] = {
      {summary.not_a_check, "sin cheque por su forma de pago"},
      {summary.no_supplier, "sin tercero"},
      {summary.other_company, "de otra compañía"},
      {summary.not_found.size(), summary.not_found.size() == 1 ? "no encontrado" : "no encontrados"},
      {summary.not_prepared, "sin preparar"}};
  for (const auto& [count, words] : left_out)
    if (count > 0) text += QStringLiteral(", %1 ").arg(count) + QString::fromUtf8(words);
  return text;
}

// Starts disabled, because its bound counts only once the check box beside it is ticked; that box
// enables it.
QDateEdit* date_box(QWidget* parent, const char* name) {
  auto* box = new QDateEdit(QDate::currentDate(), parent);
  box->setObjectName(name);
  box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  box->setCalendarPopup(true);
  box->setEnabled(false);
  return box;
}

}  // namespace

// The order of the steps matters. The filter bar comes first because apply_filter reads its
// fields; the model and table come before the actions, whose sort menu takes the column titles
// from the model; and the callbacks are set before the first apply_filter, so that the first read
// finds them in place.
MainWindow::MainWindow(DeskSession& session) : session_(session) {
  setObjectName("deskWindow");
  setWindowTitle(QStringLiteral("Cheques"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("kmp27-desk")));
  resize(1180, 680);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(filter_bar());

  model_ = new MovementTableModel(session.reads(), this);
  table_ = rows_table(central, "movements", model_);
  // Rows of one height: the view places 100,000 rows without measuring them.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Set before sorting is enabled, because setSortingEnabled sorts at once by whatever the
  // indicator shows.
  table_->horizontalHeader()->setSortIndicator(MovementTableModel::Key, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  // One width per column, in the model's order. A column added to the model needs its width here
  // too: a missing entry is 0, which would make the column invisible.
  const int widths[MovementTableModel::kColumns] = {100, 85, 270, 120, 105, 70, 95, 110, 75, 90};
  for (int column = 0; column < MovementTableModel::kColumns; ++column)
    table_->setColumnWidth(column, widths[column]);
  auto* table_label = new QLabel(QStringLiteral("Mo&vimientos:"), central);
  table_label->setBuddy(table_);
  layout->addWidget(table_label);
  empty_note_ = new QLabel(central);
  empty_note_->setObjectName("emptyNote");
  empty_note_->setWordWrap(true);
  empty_note_->hide();
  layout->addWidget(empty_note_);
  layout->addWidget(table_);
  // The last action's outcome has a line of its own: in the status bar the labels beside it cut it off.
  outcome_ = add_outcome_line(*layout, central, "actionOutcome");
  outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  outcome_->hide();
  setCentralWidget(central);

  count_ = new QLabel(this);
  count_->setObjectName("count");
  summary_ = new QLabel(this);
  summary_->setObjectName("selectionSummary");
  const DeskSetup& setup = session.setup();
  auto* who = new QLabel(
      "Compañía " + shown(setup.company) + " · usuario " + shown(setup.user) + " · " + shown(setup.database),
      this);
  // Permanent widgets stay at the right of the status bar and are not covered by its temporary
  // messages.
  who->setObjectName("session");
  statusBar()->addPermanentWidget(who);
  statusBar()->addPermanentWidget(count_);
  statusBar()->addPermanentWidget(summary_);
  add_actions();

  model_->on_reloaded([this] { reloaded(); });
  // After a failed read the count would go on saying "Leyendo movimientos…", so show_listed writes
  // it again from what the model holds.
  model_->on_error([this](const std::string& error) {
    show_outcome("No se pudo leer la base de datos: " + shown(error), true);
    show_listed();
  });
  // The selection is kept by key across every reload, whatever started it (a filter, a sort, an action).
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // Taken before the reset, since the view then loses its selection and current row. Keys are
    // kept and not row numbers, because a row may come back at another place.
    kept_selection_ = selected();
    const QModelIndex current = table_->currentIndex();
    kept_current_ = current.isValid() ? model_->key(current.row()) : std::string();
    // rowAt gives -1 when no row lies at the top edge, as in an empty table; the kept key is then
    // empty and reloaded does not use it.
    kept_top_row_ = table_->rowAt(0);
    kept_top_ = kept_top_row_ >= 0 ? model_->key(kept_top_row_) : std::string();
  });
  // Only the note changes here; the view itself passes the new order on to the model.
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this] { count_->setText(QStringLiteral("Leyendo movimientos…")); });
  // The table must already have its model: a view gets a new selection model with each setModel,
  // and this connection would stay with the old one.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { show_selection(); });
  account_->on_change([this] { apply_filter(); });
  // Read again quietly: under another desk's printing this comes every second or so, and the
  // count in the status bar stays until the new one comes.
  session.add_window(this, [this] { model_->reload(); });
  apply_filter();
  // Sets the totals and greys the actions that need rows, before any selection signal has come.
  show_selection();
  table_->setFocus();
}

QWidget* MainWindow::filter_bar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const auto labelled = [&](const QString& text, QWidget* field) {
    auto* label = new QLabel(text, bar);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field);
  };
  account_ = new AccountChooser(session_.reads(), true, bar);
  account_->setObjectName("account");
  labelled(QStringLiteral("Cuen&ta:"), account_);
  printing_ = new QComboBox(bar);
  printing_->setObjectName("printing");
  // The items go in before the signal is connected below: the first one changes the current index,
  // and apply_filter would then run while model_ does not exist yet. Their order is also a rule,
  // as apply_filter casts the index to PrintingFilter.
  printing_->addItems({QStringLiteral("Pendientes"), QStringLiteral("Impresos"), QStringLiteral("Todos")});
  labelled(QStringLiteral("Mo&strar:"), printing_);
  from_on_ = new QCheckBox(QStringLiteral("&Desde"), bar);
  from_on_->setObjectName("fromOn");
  from_ = date_box(bar, "from");
  to_on_ = new QCheckBox(QStringLiteral("&Hasta"), bar);
  to_on_->setObjectName("toOn");
  to_ = date_box(bar, "to");
  for (QWidget* widget : std::initializer_list<QWidget*>{from_on_, from_, to_on_, to_})
    row->addWidget(widget);
  search_ = new QLineEdit(bar);
  search_->setObjectName("search");
  search_->setPlaceholderText(QStringLiteral("movimiento o beneficiario"));
  search_->setClearButtonEnabled(true);
  labelled(QStringLiteral("&Buscar:"), search_);
  // The search box was added last, so it is the one that takes the spare width.
  row->setStretch(row->count() - 1, 1);

  // A search waits for a pause in the typing, so that each key does not read the movements again.
  search_pause_ = new QTimer(this);
  search_pause_->setSingleShot(true);
  search_pause_->setInterval(300);
  connect(search_pause_, &QTimer::timeout, this, [this] { apply_filter(); });
  // Each start begins the 300 ms again: with keys at 0, 200 and 400 ms, the single read comes at
  // 700 ms.
  connect(search_, &QLineEdit::textChanged, search_pause_, qOverload<>(&QTimer::start));
  connect(printing_, &QComboBox::currentIndexChanged, this, [this] { apply_filter(); });
  // Ticking or unticking a box enables or disables its date and filters again, as does a new date.
  // apply_filter ignores the date of a box that is off.
  for (auto [on, date] : {std::pair{from_on_, from_}, std::pair{to_on_, to_}}) {
    connect(on, &QCheckBox::toggled, date, &QWidget::setEnabled);
    connect(on, &QCheckBox::toggled, this, [this] { apply_filter(); });
    connect(date, &QDateEdit::dateChanged, this, [this] { apply_filter(); });
  }
  return bar;
}

// The object names given here are used again to grey the actions, by right at the end of this
// method and by selection in show_selection, so a renamed action has to be renamed there as well.
void MainWindow::add_actions() {
  QToolBar* tools = addToolBar(QStringLiteral("Acciones"));
  tools->setObjectName("actions");
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The menu owns the action and the toolbar shows the same one, so enabling or greying it changes
  // both places.
  const auto add = [&](QMenu* menu, const QString& text, const char* name, const QKeySequence& key, auto slot,
                       bool on_tools) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    if (on_tools) tools->addAction(action);
    return action;
  };
  QMenu* checks = menuBar()->addMenu(QStringLiteral("&Cheques"));
  add(
      checks, QStringLiteral("&Imprimir cheques"), "printAction", QKeySequence(Qt::CTRL | Qt::Key_P),
      [this] { print(false); }, true);
  add(
      checks, QStringLiteral("&Reimprimir"), "reprintAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
      [this] { print(true); }, true);
  add(
      checks, QStringLiteral("Com&probante completo\u2026"), "completeVoucherAction",
      QKeySequence(Qt::CTRL | Qt::Key_K), [this] { write_complete_voucher(); }, true);
  checks->addSeparator();
  add(
      checks, QStringLiteral("&Copiar filas"), "copyAction", QKeySequence::Copy, [this] { copy_selected(); },
      false);
  add(
      checks, QStringLiteral("&Buscar"), "searchAction", QKeySequence(Qt::CTRL | Qt::Key_F),
      [this] {
        search_->setFocus();
        search_->selectAll();
      },
      false);
  add(
      checks, QStringLiteral("Act&ualizar"), "refreshAction", QKeySequence(Qt::Key_F5), [this] { reload(); },
      true);
  checks->addSeparator();
  add(
      checks, QStringLiteral("&Salir"), "quitAction", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); },
      false);

  // Each column sorts by Ctrl and its place (1 to 9, then 0); the column sorted already reverses.
  QMenu* order = menuBar()->addMenu(QStringLiteral("&Ordenar por"));
  order->setObjectName("orderMenu");
  for (int column = 0; column < MovementTableModel::kColumns; ++column) {
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The digit is (column + 1) % 10: column 0 gets Ctrl+1, column 8 Ctrl+9 and column 9 Ctrl+0.
    add(
        order, "&" + QString::number((column + 1) % 10) + " " + title,
        ("sortAction" + std::to_string(column)).c_str(),
        QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + (column + 1) % 10)),
        [this, column] {
          QHeaderView& header = *table_->horizontalHeader();
          // Only a column already sorted upwards turns downwards; another column, or one sorted
          // downwards, starts upwards.
          const bool again = header.sortIndicatorSection() == column;
          const Qt::SortOrder now = header.sortIndicatorOrder();
          table_->sortByColumn(column,
                               again && now == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
        },
        false);
  }

  QMenu* book = menuBar()->addMenu(QStringLiteral("&Registro"));
  add(
      book, QStringLiteral("&Registro de cheques"), "registerAction", QKeySequence(Qt::CTRL | Qt::Key_R),
      [this] { open_register(); }, true);
  add(
      book, QStringLiteral("&Anular…"), "voidAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
      [this] {
        // Clears the line first, so that the outcome of an earlier action does not stand beside
        // the dialog of this one.
        show_outcome({});
        void_checks_of(session_, this, selected());
      },
      true);
  add(
      book, QStringLiteral("&Dañado…"), "spoilAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
      [this] {
        show_outcome({});
        // Spoiled forms belong to an account and not to movements, so this needs an account and no
        // selected rows.
        if (const std::optional<dk71::BankAccount> account = account_of_work())
          return record_spoiled_forms(session_, this, *account, std::nullopt);
        show_outcome(QStringLiteral("Elija la cuenta de los formularios dañados."));
      },
      true);
  add(
      book, QStringLiteral("R&eemitir…"), "reissueAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
      [this] {
        show_outcome({});
        reissue_checks_of(session_, this, selected());
      },
      true);
  book->addSeparator();
  add(
      book, QStringLiteral("&Pago positivo…"), "positivePayAction", QKeySequence(Qt::CTRL | Qt::Key_E),
      [this] {
        show_outcome({});
        // The account is only a starting point and may be empty here, unlike for spoiled forms.
        PositivePayDialog(session_, account_of_work(), this).exec();
      },
      true);

  QMenu* printer = menuBar()->addMenu(QStringLiteral("&Impresora"));
  add(
      printer, QStringLiteral("&Alinear impresora…"), "alignAction", QKeySequence(Qt::CTRL | Qt::Key_L),
      [this] { AlignmentDialog(session_, this).exec(); }, true);
  using dk71::Right;
  // Comes after all the actions have been made and named. show_selection asks permitted again
  // before it enables one, so selecting rows does not bring back an action greyed here.
  grey_missing_rights(this, session_,
                      {{"printAction", Right::Print},
                       {"reprintAction", Right::Print},
                       {"completeVoucherAction", Right::Print},
                       {"positivePayAction", Right::Print},
                       {"voidAction", Right::Void},
                       {"spoilAction", Right::Spoil},
                       {"reissueAction", Right::Reissue},
                       {"alignAction", Right::Calibrate}});
}

void MainWindow::apply_filter() {
  // Gathers every field into one value, so that it can be compared and handed over whole. An
  // unticked date becomes an empty text, which stands for no bound, and spaces around the search
  // are dropped.
  dk71::MovementFilter filter{
      .company = session_.setup().company,
      .account = account_->account(),
      .printing = static_cast<dk71::PrintingFilter>(printing_->currentIndex()),
      .from = from_on_->isChecked() ? stored(from_->date().toString(Qt::ISODate)) : "",
      .to = to_on_->isChecked() ? stored(to_->date().toString(Qt::ISODate)) : "",
      .search = stored(search_->text().trimmed())};
  // An unchanged filter starts no read: typing a space after the search text changes the field but
  // not the trimmed filter. Returning before the note is set also matters, since no reload would
  // come to replace it.
  if (filter == model_->filter()) return;
  count_->setText(QStringLiteral("Leyendo movimientos…"));
  model_->set_filter(std::move(filter));
}

// For the user's own request: unlike apply_filter it reads even when the filter is the same, and
// unlike the session's callback it says that it is reading.
void MainWindow::reload() {
  count_->setText(QStringLiteral("Leyendo movimientos…"));
  model_->reload();
}

// Runs after the model has its new rows, and puts back what the constructor's handler kept just
// before the reset: first the selection, then the current row, then the scroll place.
void MainWindow::reloaded() {
  show_listed();
  // A date box that is off starts, once ticked, at the listed movements' span: ticking it keeps them.
  for (auto [on, date, bound] :
       {std::tuple{from_on_, from_, &model_->first_date()}, std::tuple{to_on_, to_, &model_->last_date()}}) {
    // A bound that is no valid date, such as an empty one, leaves the box with the date it had.
    const QDate start = QDate::fromString(shown(*bound), Qt::ISODate);
    if (on->isChecked() || !start.isValid()) continue;
    // Without the blocker setDate would send dateChanged and call apply_filter in the middle of
    // this reload.
    const QSignalBlocker quiet(date);
    date->setDate(start);
  }
  table_->selectionModel()->select(selection_of(*model_, kept_selection_),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // A negative row means that the key is no longer listed; the table is then left without this
  // current row.
  const int current = kept_current_.empty() ? -1 : model_->row_of(kept_current_);
  // NoUpdate moves the current row alone; the selection just restored stays as it is.
  if (current >= 0)
    table_->selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
  // A second read of the same rows keeps the scroll place, while a new filter or order brings the
  // current row into view instead.
  if (model_->refreshed() && kept_top_row_ >= 0 && model_->rowCount() > 0) {
    // The same rows read again (another desk printed, a run voided): the view stays where the user
    // left it, on its top row, or on the same place when that row is no longer listed.
    const int top = model_->row_of(kept_top_);
    // If the top row was 40, has gone, and 30 rows are left, the view goes to min(40, 29) = 29,
    // the last one.
    table_->scrollTo(model_->index(top >= 0 ? top : std::min(kept_top_row_, model_->rowCount() - 1), 0),
                     QAbstractItemView::PositionAtTop);
  } else if (current >= 0) {
    table_->scrollTo(model_->index(current, 0));
  }
  // Called by hand because a reset empties the selection without sending selectionChanged: if no
  // kept row came back, the old totals would stay on screen.
  show_selection();
}

// Writes the count, the total and the note for an empty table from the model's present state, so
// it serves after a good read and after a failed one.
void MainWindow::show_listed() {
  count_->setText("Listados: " + counted(model_->rowCount(), "movimiento", "movimientos") +
                  " · Total: " + amount_text(model_->total()));
  empty_note_->setText(empty_list_text(model_->filter()));
  empty_note_->setVisible(model_->rowCount() == 0);
}

void MainWindow::show_selection() {
  const SelectionSummary summary = summary_of(*model_, table_->selectionModel()->selection());
  summary_->setText(
      QStringLiteral("Seleccionados: %1 · Total: %2").arg(summary.count).arg(amount_text(summary.total)));
  // These actions work on selected rows. Spoiling, positive pay and alignment are not in the list
  // because they can start without any.
  for (const char* name :
       {"printAction", "reprintAction", "completeVoucherAction", "voidAction", "reissueAction", "copyAction"})
    if (auto* action = findChild<QAction*>(name)) action->setEnabled(summary.count > 0 && permitted(action));
}

std::vector<std::string> MainWindow::selected() const {
  return selected_keys(*model_, table_->selectionModel()->selection());
}

// The account chosen in the filter wins over the one of the current row. That row may not be
// loaded yet, which gives a null pointer, so callers must be ready for no account at all.
std::optional<dk71::BankAccount> MainWindow::account_of_work() const {
  if (std::optional<dk71::BankAccount> chosen = account_->account()) return chosen;
  const QModelIndex current = table_->currentIndex();
  if (const dk71::MovementRow* row = current.isValid() ? model_->loaded(current.row()) : nullptr)
    return row->account;
  return std::nullopt;
}

// Takes the selected keys once, into the request, so the later steps print those movements even if
// the selection changes meanwhile.
void MainWindow::print(bool reprint) {
  PrintRequest request{.keys = selected(), .reprint = reprint};
  if (request.keys.empty()) return show_outcome(QStringLiteral("Seleccione los movimientos."));
  // A reprint goes straight on, with no first numbers in its request.
  if (reprint) return start_print(request);
  // Read on the action thread, as an action: the window waits for it as for the print.
  show_outcome(QStringLiteral("Leyendo los números de los cheques…"));
  struct Read {
    std::vector<AccountForms> accounts;
    std::string error;
  };
  // The first function runs on the action thread, so it carries copies of the keys, the company
  // and pays_by_check and touches no widget. The second gets the result back for the window and
  // goes on with the same request.
  session_.act<Read>(
      this,
      [keys = request.keys, company = session_.setup().company, pays = session_.actions().pays_by_check] {
        Read read;
        read.error = batch_forms(keys, company, pays, read.accounts).message;
        return read;
      },
      [this, request](Read read) { confirm_first_forms(request, read.accounts, read.error); });
}

// Second step of a first printing: it stops on a read error, asks for the first numbers, and only
// then starts the run.
void MainWindow::confirm_first_forms(PrintRequest request, const std::vector<AccountForms>& accounts,
                                     const std::string& error) {
  if (!error.empty()) {
    const QString text = "No se pudieron leer los números de los cheques: " + shown(error);
    show_outcome(text, true);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Imprimir"), text, QMessageBox::Ok, this);
    box.setObjectName("outcome");
    box.exec();
    return;
  }
  // With no account listed there is no number to confirm, and the run starts without the question.
  if (!accounts.empty()) {
    std::optional<std::map<std::string, std::int64_t>> firsts = ask_first_forms(this, accounts);
    if (!firsts) return show_outcome(QStringLiteral("Impresión cancelada: no se imprimió nada."));
    request.first_checks = std::move(*firsts);
  }
  start_print(request);
}

// Both ways of printing end here. The print function and the request are copied into the task,
// because this method returns before the run is over.
void MainWindow::start_print(const PrintRequest& request) {
  show_outcome(request.reprint ? QStringLiteral("Reimprimiendo…") : QStringLiteral("Imprimiendo…"));
  session_.act<PrintOutcome>(
      this, [print = session_.actions().print, request] { return print(request); },
      [this](PrintOutcome outcome) { printed(outcome); });
}

void MainWindow::printed(const PrintOutcome& outcome) {
  // Comes before the outcome is looked at, so the session is told even after a cancelled or
  // refused run.
  session_.changed();
  if (outcome.cancelled) return show_outcome(QStringLiteral("Impresión cancelada: no se imprimió nada."));
  // The outcome line says only that nothing was done; the reason is in the box, which the user has
  // to close.
  if (!outcome.refusal.empty()) {
    show_outcome(QStringLiteral("La impresión no se hizo."), true);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Imprimir"),
                    "La impresión no se hizo: " + shown(outcome.refusal), QMessageBox::Ok, this);
    box.setObjectName("outcome");
    box.exec();
    return;
  }
  QString text = outcome.summary ? "Impresión terminada: " + summary_text(*outcome.summary) + "."
                                 : QStringLiteral("Impresión terminada.");
  // A run can finish and still not be delivered. The summary is kept, the reason is added to it,
  // and the same text is shown in the line and in a box.
  if (outcome.undelivered)
    text += outcome.undelivered_reason.empty() ? QStringLiteral(" La impresión no se entregó.")
                                               : " " + shown(outcome.undelivered_reason) + ".";
  show_outcome(text, outcome.undelivered);
  if (outcome.undelivered) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Imprimir"), text, QMessageBox::Ok, this);
    box.setObjectName("outcome");
    box.exec();
  }
}

// An empty text hides the line, which is how the actions clear it before they start.
void MainWindow::show_outcome(const QString& text, bool failure) {
  tell_outcome(*outcome_, text, failure);
  outcome_->setVisible(!text.isEmpty());
}

// The file is asked through the program's own chooser, which never opens the database's files.
void MainWindow::write_complete_voucher() {
  // Taken before the chooser opens, so the voucher covers the rows selected when the action began,
  // even if the table is read again meanwhile.
  std::vector<std::string> keys = selected();
  if (keys.empty()) return show_outcome(QStringLiteral("Seleccione los movimientos."));
  const QString file = qt_front_end::choose_file_to_write(
      this, QStringLiteral("Comprobante completo"), QStringLiteral("comprobante-completo.pdf"),
      QStringLiteral("PDF (*.pdf)"), qt_front_end::Overwrite::DontAsk);
  // The chooser was told not to ask about an existing file, so the question is put here, once. No
  // file chosen and a refused replacement end the same way, with nothing written.
  if (file.isEmpty() ||
      (QFileInfo::exists(file) &&
       !qt_front_end::replacing_allowed(this, QStringLiteral("Comprobante completo"), {file})))
    return show_outcome(QStringLiteral("No se escribi\u00f3 el comprobante completo."));
  show_outcome(QStringLiteral("Escribiendo el comprobante completo\u2026"));
  // The task gets the path as UTF-8 text, while the QString stays with the second function for the
  // message.
  session_.act<VoucherOutcome>(
      this,
      [write = session_.actions().complete_voucher, keys = std::move(keys), path = stored(file)] {
        return write(keys, path);
      },
      [this, file](const VoucherOutcome& outcome) {
        if (!outcome.refusal.empty())
          return show_outcome("No se escribi\u00f3 el comprobante completo: " + shown(outcome.refusal), true);
        show_outcome("Comprobante completo de " +
                     counted(static_cast<long long>(outcome.vouchers), "movimiento", "movimientos") + ": " +
                     counted(static_cast<long long>(outcome.pages), "p\u00e1gina", "p\u00e1ginas") + " en " +
                     file + ".");
      });
}

// One register window is made at the first call and used again after that. If no account can be
// told, an existing window keeps the one it shows. Raising and activating matter when it is
// already open behind this one.
void MainWindow::open_register() {
  const std::optional<dk71::BankAccount> account = account_of_work();
  if (!register_) {
    register_ = new RegisterWindow(session_, account, this);
  } else if (account) {
    register_->show_account(*account);
  }
  register_->show();
  register_->raise();
  register_->activateWindow();
}

// The rows may not all have been read: they are read for the copy.
void MainWindow::copy_selected() {
  std::vector<std::string> keys = selected();
  if (keys.empty()) return;
  show_outcome(QStringLiteral("Copiando…"));
  // The read runs apart from the window, which may be gone by the time the rows come, hence the
  // QPointer. Only the delivered function touches the window; the cast back is right because self
  // was made from this.
  session_.reads().post([self = QPointer<QObject>(this), keys = std::move(keys)] {
    std::vector<dk71::MovementRow> rows;
    const dk71::DbError status = dk71::movement_rows(keys, rows);
    deliver(self, [self, rows = std::move(rows), error = status.message] {
      auto* window = static_cast<MainWindow*>(self.data());
      if (!error.empty()) return window->show_outcome("No se pudo copiar: " + shown(error), true);
      QStringList titles;
      for (int column = 0; column < MovementTableModel::kColumns; ++column)
        titles << window->model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
      std::vector<QStringList> cells;
      // Cells follow the same column order as the titles, so each value lands under its own
      // heading when pasted.
      for (const dk71::MovementRow& row : rows) {
        QStringList line;
        for (int column = 0; column < MovementTableModel::kColumns; ++column)
          line << MovementTableModel::cell(row, column);
        cells.push_back(line);
      }
      copy_rows(titles, cells);
      window->show_outcome((cells.size() == 1 ? QStringLiteral("1 fila copiada")
                                              : QStringLiteral("%1 filas copiadas").arg(cells.size())) +
                           ".");
    });
  });
}

// Closing is refused while an action runs, because its result still has to be handed to this
// window.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (session_.acting()) {
    show_outcome(QStringLiteral("Espere a que termine la impresión o el cambio en curso."));
    event->ignore();
    return;
  }
  // Reached only once closing is certain, so a refused close leaves the register open as well.
  if (register_) register_->close();
  event->accept();
}

}  // namespace kmp27::desk
