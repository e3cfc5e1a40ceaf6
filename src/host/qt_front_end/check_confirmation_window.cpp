/*
 * Runs the modal question on how a list of checks printed and turns its boxes into one answer per
 * check. check_table lays out the rows, box_of finds a row's box again, and enter_text words what
 * Enter would do. Box changes and focus changes refresh that wording while the window is open. On
 * acceptance the boxes are read in row order and inverted, since a mark means a bad print; a
 * rejected window gives no answers at all.
 */
#include "qt_front_end/check_confirmation_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "picture/amounts.h"
#include "qt_front_end/screen_room.h"
#include "qt_front_end/window_text.h"

namespace kmp27::qt_front_end {
namespace {

QString from_utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  // Enabled is the only flag set, so the text shows normally but the cell can be neither edited
  // nor selected.
  item->setFlags(Qt::ItemIsEnabled);
  item->setTextAlignment(alignment);
  return item;
}

QTableWidget* check_table(const frontend::CheckList& checks, QWidget* parent) {
  // The column "Situación" exists only when at least one check has a note: six columns without it,
  // seven with it. The same flag must guard the filling of column 6 below.
  const bool notes = std::any_of(checks.begin(), checks.end(), [](const auto& c) { return !c.note.empty(); });
  QStringList headers = {"Salió mal", "Cuenta", "Cheque Nro.", "Fecha", "Valor", "Beneficiario"};
  if (notes) headers << "Situación";
  auto* table = new QTableWidget(static_cast<int>(checks.size()), static_cast<int>(headers.size()), parent);
  table->setObjectName("checks");
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->hide();
  table->setSelectionMode(QAbstractItemView::NoSelection);
  // Only the boxes and the buttons take the focus: Tab goes from box to box, and Space marks the box
  // the focus is on, never a cell of the table behind it.
  table->setFocusPolicy(Qt::NoFocus);
  table->setTabKeyNavigation(false);
  table->setWordWrap(false);
  for (int row = 0; row < static_cast<int>(checks.size()); ++row) {
    const frontend::CheckToConfirm& check = checks[static_cast<std::size_t>(row)];
    auto* box = new QCheckBox(table);
    box->setObjectName("jammed" + QString::number(row));
    table->setCellWidget(row, 0, box);
    table->setItem(row, 1, cell(window_text(check.account)));
    table->setItem(row, 2, cell(QString::number(check.number), Qt::AlignRight | Qt::AlignVCenter));
    table->setItem(row, 3, cell(check.date.empty() ? QStringLiteral("sin fecha") : from_utf8(check.date)));
    table->setItem(row, 4,
                   cell(QString::fromStdString(picture::screen_amount(check.amount)),
                        Qt::AlignRight | Qt::AlignVCenter));
    table->setItem(row, 5, cell(window_text(check.payee)));
    if (notes) table->setItem(row, 6, cell(window_text(check.note)));
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// The cast relies on check_table having put a QCheckBox in column 0 of each row; `row` must be
// within the table.
QCheckBox* box_of(QTableWidget* table, int row) {
  return static_cast<QCheckBox*>(table->cellWidget(row, 0));
}

// What Enter answers, as the window says it: the button the focus is on, else the default one.
QString enter_text(bool earlier, bool later_focused, bool marked) {
  // Marks make no difference in this case: Enter postpones the answer whether or not a box is
  // marked.
  if (earlier || later_focused) return QStringLiteral("Enter: responder después");
  return marked ? QStringLiteral("Enter: los marcados salieron mal; los demás, bien")
                : QStringLiteral("Enter: todos salieron bien");
}

}  // namespace

frontend::CheckAnswers run_check_confirmation(frontend::CheckQuestion question,
                                              const frontend::CheckList& checks) {
  QDialog window;
  window.setObjectName("checkConfirmation");
  window.setWindowTitle(from_utf8(frontend::question_title(question)));
  auto* layout = new QVBoxLayout(&window);
  auto* asked = new QLabel(from_utf8(frontend::question_text(question)), &window);
  asked->setObjectName("question");
  QFont bold = asked->font();
  bold.setBold(true);
  asked->setFont(bold);
  layout->addWidget(asked);
  auto* how = new QLabel(
      "Marque los cheques que se atascaron o salieron mal: quedan dañados y sus movimientos "
      "vuelven a pendientes, para imprimirse con un número nuevo.",
      &window);
  how->setWordWrap(true);
  layout->addWidget(how);
  QTableWidget* table = check_table(checks, &window);
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(&window);
  QPushButton* accept = buttons->addButton("Aceptar", QDialogButtonBox::AcceptRole);
  accept->setObjectName("accept");
  QPushButton* later = buttons->addButton("Responder después", QDialogButtonBox::RejectRole);
  later->setObjectName("later");
  // Checks of earlier runs were never seen by this one: Enter leaves them for later, never printed.
  const bool earlier = question == frontend::CheckQuestion::Earlier;
  // A button in a dialog is auto-default unless told otherwise, and then Enter presses it while it
  // has the focus. With that turned off for earlier checks, Enter goes to "Responder después" even
  // with the focus on "Aceptar", which is why enter_text need not ask about that button.
  accept->setAutoDefault(!earlier);
  accept->setDefault(!earlier);
  later->setDefault(earlier);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  auto* enter = new QLabel(&window);
  enter->setObjectName("enter");
  layout->addWidget(enter);
  layout->addWidget(buttons);
  // The pointers and the flag are captured by value, since the slot runs long after this
  // statement, from inside exec.
  const auto follow = [=] {
    bool marked = false;
    for (int row = 0; row < table->rowCount(); ++row) marked = marked || box_of(table, row)->isChecked();
    enter->setText(enter_text(earlier, later->hasFocus(), marked));
  };
  for (int row = 0; row < table->rowCount(); ++row)
    QObject::connect(box_of(table, row), &QCheckBox::toggled, enter, follow);
  // The application outlives this window. With `enter` as the context, the connection ends with
  // the label, and no later focus change reaches deleted widgets.
  QObject::connect(qApp, &QApplication::focusChanged, enter, follow);
  // Called once by hand, so the line has its text before any signal arrives.
  follow();
  // The focus starts on the first check and its mark shows from the start, as after a Tab, whatever
  // gave the window the focus: the first Space marks the check the user sees marked.
  QObject::connect(qApp, &QApplication::focusChanged, &window,
                   [&window] { window.setAttribute(Qt::WA_KeyboardFocusChange); });
  // An empty list has no box to take the focus.
  if (table->rowCount() > 0) box_of(table, 0)->setFocus(Qt::TabFocusReason);
  // The width is that of the columns, the frame on both sides and 24 more: columns of 700 and a
  // frame of 1 give 726, and anything under 560 becomes 560. The height grows by 30 a check, so 10
  // checks ask for 480, before within_screen has its say.
  const int width = table->horizontalHeader()->length() + table->frameWidth() * 2 + 24;
  window.resize(within_screen(QSize(std::max(width, 560), 180 + 30 * static_cast<int>(checks.size()))));
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<bool> printed_well;
  // Answer i belongs to check i, because rows were filled in list order and sorting is left off.
  // Three checks with the second marked give true, false, true.
  for (int row = 0; row < table->rowCount(); ++row) printed_well.push_back(!box_of(table, row)->isChecked());
  return printed_well;
}

}  // namespace kmp27::qt_front_end
