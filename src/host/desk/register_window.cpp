/*
 * Shows one account's register and runs its actions. Choosing an account, toggling the gaps box or
 * Actualizar goes through load(), which passes the account to the table model; the model's
 * callback ends in loaded(), which writes the heading or the error. Around each reset of the
 * model, keep_view() and restore_view() carry the selection, the current line and the scroll
 * position across. The actions that change checks split the selected lines into those they apply
 * to and those left alone, and pass both on with the session; the export starts from the chosen
 * account instead of the selection.
 */
#include "desk/register_window.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QKeySequence>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "check_register/register_export.h"
#include "desk/account_chooser.h"
#include "desk/action_rights.h"
#include "desk/clipboard_rows.h"
#include "desk/desk_text.h"
#include "desk/register_table_model.h"
#include "desk/widget_parts.h"
#include "qt_front_end/file_chooser.h"
#include "qt_front_end/replace_question.h"

namespace kmp27::desk {
namespace {

// The totals are added up from the lines the model holds at the moment, so the text must be made
// again after each load.
QString heading_of(const RegisterTableModel& model) {
  const dk71::ListedAccount& listed = model.listed();
  const dk71::BankAccount& account = listed.account;
  QString text =
      "Cuenta " + shown(account.number) + " (banco " + shown(account.bank) + ", " + shown(account.key2) + ")";
  // A first number past the last means an empty span, and the heading then leaves the numbers out.
  if (listed.first <= listed.last)
    text +=
        ": " + numbers_text(QStringLiteral("número"), QStringLiteral("números"), listed.first, listed.last);
  if (listed.next) text += QStringLiteral(", siguiente %1").arg(*listed.next);
  std::int64_t without_state = 0, old_taken = 0;
  for (int row = 0; row < model.rowCount(); ++row) {
    const dk71::RegisterLine& line = model.line(row);
    // A line with no row stands for a whole range, both ends included: 120 to 124 adds 5, where an
    // old taken line adds 1.
    if (!line.row) without_state += line.to - line.from + 1;
    if (line.old_taken) ++old_taken;
  }
  text += QStringLiteral(" · %1 sin estado · ").arg(without_state) +
          counted(old_taken, "tomado sin entregar", "tomados sin entregar");
  return text;
}

}  // namespace

RegisterWindow::RegisterWindow(DeskSession& session, const std::optional<dk71::BankAccount>& account,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  setObjectName("registerWindow");
  setWindowTitle(QStringLiteral("Registro de Cheques"));
  // Closing destroys the window with its child widgets and its model, so no plain pointer to it
  // may be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1100, 560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  account_ = new AccountChooser(session.reads(), false, this);
  account_->setObjectName("account");
  auto* account_label = new QLabel(QStringLiteral("Cuen&ta:"), this);
  account_label->setBuddy(account_);
  gaps_only_ = new QCheckBox(QStringLiteral("Solo &huecos y tomados sin entregar"), this);
  gaps_only_->setObjectName("gapsOnly");
  top->addWidget(account_label);
  top->addWidget(account_);
  top->addWidget(gaps_only_);
  top->addStretch();
  layout->addLayout(top);
  heading_ = new QLabel(this);
  heading_->setObjectName("heading");
  layout->addWidget(heading_);

  model_ = new RegisterTableModel(session.reads(), this);
  table_ = rows_table(this, "register", model_);
  layout->addWidget(table_);

  auto* buttons = new QHBoxLayout;
  // The action is added to the window itself with a window-wide shortcut, so the key works
  // whichever child has the focus. The button takes its text and enabled state from the action, so
  // disabling the action greys the button and stops the key together.
  const auto add = [&](const QString& text, const char* name, const QKeySequence& key, auto slot) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(button);
  };
  add(QStringLiteral("&Anular…"), "voidAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
      [this] { void_selected(); });
  add(QStringLiteral("&Dañado…"), "spoilAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
      [this] { spoil_selected(); });
  add(QStringLiteral("R&eemitir…"), "reissueAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
      [this] { reissue_selected(); });
  add(QStringLiteral("&Impreso…"), "printedAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
      [this] { settle_selected(true); });
  add(QStringLiteral("&No se imprimió…"), "notPrintedAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
      [this] { settle_selected(false); });
  add(QStringLiteral("&Copiar"), "copyAction", QKeySequence::Copy, [this] { copy_selected(); });
  add(QStringLiteral("E&xportar CSV\u2026"), "exportAction", QKeySequence(Qt::CTRL | Qt::Key_S),
      [this] { export_csv(); });
  add(QStringLiteral("Act&ualizar"), "refreshAction", QKeySequence(Qt::Key_F5), [this] { load(); });
  buttons->addStretch();
  add(QStringLiteral("Cerrar"), "closeAction", QKeySequence(Qt::Key_Escape), [this] { close(); });
  layout->addLayout(buttons);
  using dk71::Right;
  // The names must match those given to add() above; an action renamed there has to be renamed
  // here too.
  grey_missing_rights(this, session,
                      {{"voidAction", Right::Void},
                       {"spoilAction", Right::Spoil},
                       {"reissueAction", Right::Reissue},
                       {"printedAction", Right::Confirm},
                       {"notPrintedAction", Right::Confirm}});
  status_ = add_outcome_line(*layout, this, "status");

  model_->on_loaded([this](const std::string& error) { loaded(error); });
  // Before the reset the old lines can still be read by row; after it only the new ones can. The
  // view connected its own reset when rows_table() gave it the model, and slots run in the order
  // connected, so restore_view() comes after the view has cleared its selection and is not undone
  // by it.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keep_view(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { restore_view(); });
  account_->on_change([this] { load(); });
  connect(gaps_only_, &QCheckBox::toggled, this, [this] { load(); });
  // The choice comes after on_change() is set, so that a change it reports finds load() in place.
  if (account) account_->choose(*account);
  // This rereads with reload() and not load(), so the heading keeps its text until the new lines
  // have come.
  session.add_window(this, [this] { model_->reload(); });
  table_->setFocus();
}

void RegisterWindow::show_account(const dk71::BankAccount& account) {
  account_->choose(account);
}

// With no account chosen nothing is read, and the heading and the lines stay as they are.
void RegisterWindow::load() {
  if (const std::optional<dk71::BankAccount> account = account_->account()) {
    heading_->setText(QStringLiteral("Leyendo el registro…"));
    model_->load(*account, gaps_only_->isChecked());
  }
}

void RegisterWindow::loaded(const std::string& error) {
  if (!error.empty()) {
    heading_->setText("No se pudo leer el registro: " + shown(error));
    return;
  }
  heading_->setText(heading_of(*model_));
  table_->resizeColumnsToContents();
}

void RegisterWindow::keep_view() {
  kept_ = {};
  if (model_->rowCount() == 0) return;
  kept_.account = model_->listed().account;
  for (const int row : selected_rows()) kept_.selected.insert(model_->line(row).from);
  if (const QModelIndex current = table_->currentIndex(); current.isValid())
    kept_.current = model_->line(current.row()).from;
  // rowAt(0) is the row at the top edge of the viewport, or -1 when there is none.
  if (const int top = table_->rowAt(0); top >= 0) kept_.top = model_->line(top).from;
}

// Another account's lines start at their top, with nothing selected.
void RegisterWindow::restore_view() {
  if (!kept_.account || model_->listed().account != *kept_.account) return;
  QItemSelection selection;
  int current = -1, top = -1;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const std::int64_t from = model_->line(row).from;
    if (kept_.selected.contains(from))
      selection.select(model_->index(row, 0), model_->index(row, RegisterTableModel::kColumns - 1));
    if (from == kept_.current) current = row;
    if (from == kept_.top) top = row;
  }
  table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves the current line without touching the selection just restored.
  if (current >= 0)
    table_->selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
  // Scrolling comes last, since making a line current can scroll the view by itself.
  if (top >= 0) table_->scrollTo(model_->index(top, 0), QAbstractItemView::PositionAtTop);
}

// The selection holds one index for each cell, so a selected row comes up once per column; the set
// folds these into one and puts the rows in ascending order, whatever order they were clicked in.
std::vector<int> RegisterWindow::selected_rows() const {
  std::set<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  return {rows.begin(), rows.end()};
}

std::pair<std::vector<ListedCheck>, QStringList> RegisterWindow::selected_checks(
    const std::function<bool(const dk71::RegisterLine&)>& applies) const {
  std::vector<ListedCheck> checks;
  QStringList left_alone;
  for (const int row : selected_rows()) {
    const dk71::RegisterLine& line = model_->line(row);
    // The row is tested before the predicate runs, so a predicate may use line.row without a test
    // of its own. Numbers with no state therefore end up among those left alone, named by number
    // and state.
    if (line.row && applies(line))
      checks.push_back({line.row->check, line.row->movement, line.row->payee, line.row->amount});
    else
      left_alone << model_->cell(row, RegisterTableModel::Number) + " (" +
                        model_->cell(row, RegisterTableModel::State) + ")";
  }
  return {checks, left_alone};
}

// The lines left alone go along even when no check applies, so void_checks() is called for an
// empty list too.
void RegisterWindow::void_selected() {
  const auto [checks, left_alone] =
      selected_checks([](const dk71::RegisterLine& line) { return voidable(line.row->state); });
  void_checks(session_, this, checks, left_alone);
}

void RegisterWindow::reissue_selected() {
  // A check already replaced is not its movement's any more: reissuing the movement would void the new one.
  const auto [checks, left_alone] = selected_checks([](const dk71::RegisterLine& line) {
    // The movement must be present because the reissue works from it; a replaced_by other than 0
    // leaves the check alone even when its state could be reissued.
    return !line.row->movement.empty() && line.row->replaced_by == 0 && reissuable(line.row->state);
  });
  reissue_checks(session_, this, checks, left_alone);
}

// Impreso and No se imprimió share this method and the same choice of lines, the old taken ones;
// printed_well alone tells them apart.
void RegisterWindow::settle_selected(bool printed_well) {
  const auto [checks, left_alone] =
      selected_checks([](const dk71::RegisterLine& line) { return line.old_taken; });
  settle_taken_checks(session_, this, checks, left_alone, printed_well);
}

// The first selected run of numbers with no state, if any, is the suggestion.
void RegisterWindow::spoil_selected() {
  const std::optional<dk71::BankAccount> account = account_->account();
  if (!account) return;
  std::optional<std::pair<std::int64_t, std::int64_t>> numbers;
  // Rows come in ascending order and the first match is kept: with 88 in use, 90 to 94 and 97 to
  // 99 selected, the suggestion is 90 to 94. Without a match it stays empty.
  for (const int row : selected_rows())
    if (const dk71::RegisterLine& line = model_->line(row); !line.row && !numbers)
      numbers = {line.from, line.to};
  record_spoiled_forms(session_, this, *account, numbers);
}

// The file is asked through the program's own chooser, which never opens the database's files; the
// export refuses them as a destination.
void RegisterWindow::export_csv() {
  const std::optional<dk71::BankAccount> account = account_->account();
  if (!account) return tell_outcome(*status_, QStringLiteral("Elija la cuenta."));
  // The chooser is told not to ask about overwriting because replacing_allowed() asks below;
  // otherwise the user would answer twice.
  const QString file = qt_front_end::choose_file_to_write(
      this, QStringLiteral("Exportar el registro"), "registro-" + shown(account->number) + ".csv",
      QStringLiteral("CSV (*.csv)"), qt_front_end::Overwrite::DontAsk);
  // A cancelled chooser and a refused replacement end alike, with nothing written and the outcome
  // line saying so.
  if (file.isEmpty() ||
      (QFileInfo::exists(file) &&
       !qt_front_end::replacing_allowed(this, QStringLiteral("Exportar el registro"), {file})))
    return tell_outcome(*status_, QStringLiteral("No se export\u00f3 el registro."));
  tell_outcome(*status_, QStringLiteral("Escribiendo el archivo\u2026"));
  // The job holds copies of the account, the box's state and the path and touches no widget; the
  // second function writes the outcome to the window. The export is given the account, not the
  // table's lines, so the selection has no effect on it.
  session_.act<check_register::ExportOutcome>(
      this,
      [account = *account, gaps_only = gaps_only_->isChecked(), path = stored(file),
       untouchable = session_.setup().untouchable] {
        return check_register::export_register_csv(account, gaps_only, path, untouchable);
      },
      [this, file](const check_register::ExportOutcome& outcome) {
        // An empty refusal means the file was written; otherwise the refusal is shown as a
        // failure, with the warning icon.
        if (!outcome.refusal.empty())
          return tell_outcome(*status_, "No se export\u00f3 el registro: " + shown(outcome.refusal), true);
        tell_outcome(*status_,
                     "Registro exportado: " +
                         counted(static_cast<long long>(outcome.listed), "l\u00ednea", "l\u00edneas") +
                         " en " + file + ".");
      });
}

// Whole rows are copied with the model's own titles and cell texts, in register order, whichever
// cell is current.
void RegisterWindow::copy_selected() const {
  QStringList titles;
  for (int column = 0; column < RegisterTableModel::kColumns; ++column)
    titles << model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  std::vector<QStringList> rows;
  for (const int row : selected_rows()) {
    QStringList cells;
    for (int column = 0; column < RegisterTableModel::kColumns; ++column) cells << model_->cell(row, column);
    rows.push_back(cells);
  }
  copy_rows(titles, rows);
}

}  // namespace kmp27::desk
