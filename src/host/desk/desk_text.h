// How the desk writes the database's values on screen: texts as stored (UTF-8), amounts as the
// check shows them ("$1,250,000.00", "-$12.50"), counts with their nouns in the right number.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kmp27::desk {

QString shown(std::string_view utf8);
std::string stored(const QString& text);
QString amount_text(double amount);
// One number or a range of them: "Número 1001", "Números 1001 a 1004".
QString numbers_text(const QString& one, const QString& many, long long from, long long to);
// A count with its noun in the right number: "1 movimiento", "2 movimientos", "0 movimientos".
QString counted(long long count, const char* one, const char* many);

}  // namespace kmp27::desk
