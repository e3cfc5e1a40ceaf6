/*
 * Builds the table, label and button row that the desk's windows share. Widgets made here belong
 * to the parent given, and the caller keeps the model and the button box it passes in.
 */
#include "desk/widget_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace kmp27::desk {

QTableView* rows_table(QWidget* parent, const char* name, QAbstractItemModel* model) {
  auto* table = new QTableView(parent);
  table->setObjectName(name);
  // The view does not take ownership of the model, which must be kept alive elsewhere.
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table->verticalHeader()->hide();
  // Follows the font with 6 pixels to spare: a font 17 high gives rows of 23.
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

void add_closing_buttons(QBoxLayout& layout, QDialog& dialog, QDialogButtonBox& buttons) {
  buttons.addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole)->setObjectName("close");
  QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addWidget(&buttons);
}

}  // namespace kmp27::desk
