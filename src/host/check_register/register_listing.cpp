/*
 * Renders an account's lines as text in one of three formats and writes such text to a file.
 * format_register() picks the renderer. CSV and JSON both take their columns from fields(), so
 * their names and order agree, while the table lays out its own columns and folds some values
 * together for reading. Nothing here reads the register: the text depends only on the arguments.
 */
#include "check_register/register_listing.h"

#include "files/atomic_output.h"
#include "journal/json_string.h"
#include "picture/amounts.h"
#include "text/cp1252.h"

namespace kmp27::check_register {
namespace {

// Columns are padded by characters, not bytes: payees carry accents.
std::size_t characters(std::string_view utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "ñ" is two bytes, C3 B1,
  // and counts as one.
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The table is read on a terminal: its cells are padded as they will show, control characters
// written out.
std::string padded(std::string_view text, std::size_t width, bool right = false) {
  // The width is measured on the text as shown, because writing out control characters can change
  // its length.
  const std::string shown = text::terminal_text(text);
  const std::size_t n = characters(shown);
  // The test guards the unsigned subtraction. A text wider than its column is not cut; it pushes
  // the rest of the line to the right.
  const std::string blanks(n < width ? width - n : 0, ' ');
  return right ? blanks + shown : shown + blanks;
}

std::string numbers_text(const dk71::RegisterLine& line) {
  return line.from == line.to ? std::to_string(line.from)
                              : std::to_string(line.from) + "-" + std::to_string(line.to);
}

std::string table(const dk71::ListedAccount& listed, const std::vector<dk71::RegisterLine>& lines,
                  bool gaps_only) {
  const dk71::BankAccount& account = listed.account;
  std::string out = "Cuenta " + text::terminal_text(account.number) + " (banco " +
                    text::terminal_text(account.bank) + ", " + text::terminal_text(account.key2) + ")";
  // An empty range (first above last) is left out of the heading.
  if (listed.first <= listed.last)
    out += ": números " + std::to_string(listed.first) + " a " + std::to_string(listed.last);
  if (listed.next) out += ", siguiente " + std::to_string(*listed.next);
  out += "\n";
  // The wording follows `gaps_only`, since an empty filtered list does not mean that the account
  // has no numbers.
  if (lines.empty())
    return out + (gaps_only ? "Ningún número sin estado ni tomado sin entregar.\n" : "Sin números.\n");
  out += padded("Número", 13) + padded("Estado", 30) + padded("Fecha", 12) + padded("Valor", 18, true) +
         "  " + padded("Beneficiario", 32) + padded("Movimiento", 12) + padded("Usuario", 10) +
         padded("Momento", 21) + padded("Enlace", 28) + "Motivo\n";
  for (const dk71::RegisterLine& line : lines) {
    std::string text = padded(numbers_text(line), 13) + padded(dk71::state_text(line), 30);
    if (!line.row) {
      // Both ends belong to the range, hence the plus one: 5-7 is "3 números".
      text += std::to_string(line.to - line.from + 1) + (line.to == line.from ? " número" : " números");
    } else {
      const dk71::RegisterRow& row = *line.row;
      // A row without a movement shows a blank amount rather than a zero; fields() applies the
      // same rule.
      const bool has_check = !row.movement.empty();
      text += padded(row.date, 12) + padded(has_check ? picture::screen_amount(row.amount) : "", 18, true) +
              "  " + padded(row.payee, 32) + padded(row.movement, 12) + padded(row.user, 10) +
              padded(row.time, 21) + padded(dk71::link_text(row), 28) + text::terminal_text(row.reason);
    }
    while (text.ends_with(' ')) text.pop_back();
    out += text + "\n";
  }
  return out;
}

struct Field {
  const char* name;
  std::string value;
  // True for values JSON writes bare: numbers, but also the texts "true" and "false". CSV ignores
  // it.
  bool number = false;
};

// A line with no state reads from an empty row, so it has the same fields as the others, with
// blank values. The end of the run has a field of its own here, and `estado` holds the plain state
// name, unlike the table's state text.
std::vector<Field> fields(const dk71::ListedAccount& listed, const dk71::RegisterLine& line) {
  const dk71::RegisterRow empty;
  const dk71::RegisterRow& row = line.row ? *line.row : empty;
  return {{"cuenta", listed.account.number},
          {"numero", std::to_string(line.from), true},
          {"hasta", std::to_string(line.to), true},
          {"estado", line.row ? std::string(dk71::state_name(row.state)) : ""},
          {"codigo", line.row ? std::string(dk71::state_code(row.state)) : ""},
          {"corrida_terminada", line.old_taken ? "true" : "false", true},
          {"movimiento", row.movement},
          {"valor", line.row && !row.movement.empty() ? picture::machine_amount(row.amount) : "", true},
          {"beneficiario", row.payee},
          {"fecha", row.date},
          {"usuario", row.user},
          {"momento", row.time},
          {"motivo", row.reason},
          {"reemplaza", row.replaces != 0 ? std::to_string(row.replaces) : "", true},
          {"reemplazado_por", row.replaced_by != 0 ? std::to_string(row.replaced_by) : "", true},
          {"heredado", row.taken_over ? "true" : "false", true}};
}

std::string csv(const dk71::ListedAccount& listed, const std::vector<dk71::RegisterLine>& lines) {
  std::string out;
  // A default line serves for the heading, as only the field names are used; a field added to
  // fields() thus gets its heading by itself.
  for (const Field& field : fields(listed, {})) out += (out.empty() ? "" : ",") + std::string(field.name);
  out += "\r\n";
  for (const dk71::RegisterLine& line : lines) {
    std::string text;
    for (const Field& field : fields(listed, line))
      text += (text.empty() ? "" : ",") + csv_field(field.value);
    out += text + "\r\n";
  }
  return out;
}

std::string json(const dk71::ListedAccount& listed, const std::vector<dk71::RegisterLine>& lines) {
  std::string out = "[";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    out += k == 0 ? "\n  {" : ",\n  {";
    bool first = true;
    for (const Field& field : fields(listed, lines[k])) {
      if (!first) out += ", ";
      first = false;
      journal::append_json_string(out, field.name);
      out += ": ";
      if (!field.number)
        journal::append_json_string(out, field.value);
      else
        out += field.value.empty() ? "null" : field.value;
    }
    out += "}";
  }
  // With no lines the result is "[]" on a single line.
  return out + (lines.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::string format_register(const dk71::ListedAccount& account, const std::vector<dk71::RegisterLine>& lines,
                            RegisterFormat format, bool gaps_only) {
  switch (format) {
    case RegisterFormat::Csv:
      return csv(account, lines);
    case RegisterFormat::Json:
      return json(account, lines);
    // The table is returned after the switch, so that every path through the function returns a
    // text.
    case RegisterFormat::Table:
      break;
  }
  return table(account, lines, gaps_only);
}

std::string write_listing(const std::string& text, const std::string& path) {
  return files::write_whole(path, [&](files::AtomicOutput& out) {
    out.write(text);
    return std::string();
  });
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  // Inner quotes are doubled and the whole is wrapped: 5" x 7 becomes "5"" x 7".
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace kmp27::check_register
