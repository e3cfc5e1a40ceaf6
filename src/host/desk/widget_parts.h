// The desk's windows are built of the same few parts: tables of whole rows, texts that wrap above
// and below a dialog's fields, and a dialog's row of buttons that ends with "Cerrar".
#pragma once

#include <QString>

class QAbstractItemModel;
class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QTableView;
class QWidget;

namespace kmp27::desk {

// A view of `model` named `name` whose rows are selected whole, one or many, without row headers,
// its rows one line high and its last column stretched to the view's width. Home and End, with
// Ctrl or not, go to the first and the last row and select it (Shift: up to it).
QTableView* rows_table(QWidget* parent, const char* name, QAbstractItemModel* model);

// A label of `text` that wraps, added at the end of `layout`.
QLabel* add_wrapped_text(QBoxLayout& layout, QWidget* parent, const QString& text = {});
// A wrapped line named `name` that tells an action's outcome, with the warning icon before it (named
// `name` + "Icon") while it tells a failure; the row added at the end of `layout`.
QLabel* add_outcome_line(QBoxLayout& layout, QWidget* parent, const char* name);
// The line's text; its icon shows for a failure that it tells.
void tell_outcome(QLabel& line, const QString& text, bool failure = false);
// "Cerrar" (object name "close") after the dialog's own buttons, rejecting the dialog; the row added at
// the end of `layout`.
void add_closing_buttons(QBoxLayout& layout, QDialog& dialog, QDialogButtonBox& buttons);

}  // namespace kmp27::desk
