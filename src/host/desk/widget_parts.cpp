/*
 * Builds the shared parts of the desk's windows: a table that moves and selects by whole rows,
 * wrapped labels, an outcome line with its warning icon, and the closing button of a dialog. The
 * outcome line and its icon are tied by object name alone: add_outcome_line() names them and
 * tell_outcome() finds the icon again from the line.
 */
#include "desk/widget_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace kmp27::desk {
namespace {

// The view may ask for a selection command with no event at all, hence the test for null before
// the cast.
bool home_or_end(const QEvent* event) {
  if (event == nullptr || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Home || key == Qt::Key_End;
}

// A table of whole rows moves by rows: Home and End (with Ctrl or not) go to the first and the last
// row, in the same column, and select it as the arrows do, Shift extending the selection, instead
// of moving across columns or, with Ctrl, moving without selecting.
class RowsView : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    // With no rows, rows - 1 would be -1, so an empty table is left to the base class.
    if ((action != MoveHome && action != MoveEnd) || rows == 0)
      return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    // In a table of 50 rows with the current cell in column 3, End goes to row 49, column 3.
    return model()->index(action == MoveHome ? 0 : rows - 1, current.isValid() ? current.column() : 0,
                          rootIndex());
  }
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    if (!home_or_end(event)) return QTableView::selectionCommand(index, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // With Ctrl held the base class would move without selecting. It is given a copy of the key
    // press with Ctrl taken out and Shift kept, so Ctrl+Shift+End still extends the selection.
    const QKeyEvent without_ctrl(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
    return QTableView::selectionCommand(index, &without_ctrl);
  }
};

}  // namespace

QTableView* rows_table(QWidget* parent, const char* name, QAbstractItemModel* model) {
  auto* table = new RowsView(parent);
  table->setObjectName(name);
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->verticalHeader()->hide();
  // The hidden header still sets the height of the rows.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

QLabel* add_wrapped_text(QBoxLayout& layout, QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  layout.addWidget(label);
  return label;
}

QLabel* add_outcome_line(QBoxLayout& layout, QWidget* parent, const char* name) {
  auto* icon = new QLabel(parent);
  icon->setObjectName(QString::fromLatin1(name) + "Icon");
  icon->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  icon->hide();
  auto* line = new QLabel(parent);
  line->setObjectName(name);
  line->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(line, 1);
  layout.addLayout(row);
  return line;
}

void tell_outcome(QLabel& line, const QString& text, bool failure) {
  line.setText(text);
  // The line must have a parent widget, and the icon must be its sibling; the search stays among
  // direct children so that a nested widget of the same name is not taken. A line without an icon
  // just gets its text.
  if (auto* icon =
          line.parentWidget()->findChild<QLabel*>(line.objectName() + "Icon", Qt::FindDirectChildrenOnly))
    icon->setVisible(failure && !text.isEmpty());
}

// Each button of the reject role in this box closes the dialog through the connection made here,
// not just Cerrar.
void add_closing_buttons(QBoxLayout& layout, QDialog& dialog, QDialogButtonBox& buttons) {
  buttons.addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole)->setObjectName("close");
  QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addWidget(&buttons);
}

}  // namespace kmp27::desk
