// The desk's tool dialogs are built alike: texts that wrap above and below their fields, and a row
// of buttons that ends with "Cerrar".
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

namespace kmp27::desk {

// A label of `text` that wraps, added at the end of `layout`.
QLabel* add_wrapped_text(QBoxLayout& layout, QWidget* parent, const QString& text = {});
// "Cerrar" (object name "close") after the dialog's own buttons, rejecting the dialog; the row added at
// the end of `layout`.
void add_closing_buttons(QBoxLayout& layout, QDialog& dialog, QDialogButtonBox& buttons);

}  // namespace kmp27::desk
