/*
 * Turns each movement key into numbered page images in two stages. read_voucher copies the
 * movement, its payee and its accounting lines out of the shared record buffers into a Voucher;
 * write_voucher then lays that copy out row by row through a Writer, which holds the page being
 * drawn and the paths of those finished. The tables have to be open before the first read, and one
 * Writer serves all the keys, so file numbers run on from voucher to voucher. The first failure
 * ends the work.
 */
#include "check_run/complete_voucher.h"

#include <cstdio>

#include "clock/day_clock.h"
#include "dk71/dictionary.h"
#include "picture/picture.h"
#include "text/cp1252.h"
#include "trbz/trbz.h"
#include "voucher/check_number.h"
#include "wmf/wmf_writer.h"

namespace kmp27::check_run {
namespace {

using dk71::Table;

// Positions are in thousandths of an inch, so 8500 by 11000 is a letter page.
constexpr int kPaperWidth = 8500;
constexpr int kPaperHeight = 11000;
constexpr int kLeft = 500;
constexpr int kRight = kPaperWidth - 500;
constexpr int kFirstRow = 2300;
constexpr int kRowHeight = 170;
constexpr int kLastRow = 9900;
constexpr int kFooter = 10300;
const wmf::Font kTitle{.face = "Arial", .points = 12, .weight = 700};
const wmf::Font kBold{.face = "Arial", .points = 9, .weight = 700};
const wmf::Font kPlain{.face = "Arial", .points = 9};
const wmf::Pen kRule{wmf::kPenSolid, 0, wmf::kBlack};

// Text stays in Windows-1252, as the buffers hold it and the page drawing takes it. The strings
// are copies, because the next row read overwrites the buffer.
struct Line {
  std::string item, account, description, cost_centre, kind;
  double value = 0;
};

struct Voucher {
  std::string key, number, check, account, payee, date;
  double amount = 0;
  std::vector<Line> lines;
};

// Where each column's text starts, or for the amounts where it ends.
constexpr int kItem = kLeft, kAccount = kLeft + 350, kDescription = kLeft + 1850, kCostCentre = kLeft + 4650,
              kKind = kLeft + 5850, kValue = kRight;
// What the columns of text hold of their values, so that none runs into the next.
constexpr std::size_t kDescriptionWidth = 34, kCostCentreWidth = 14;

// An amount's width in Arial: its digits are all half an em and a bit wide, its separators a quarter.
int arial_width(const std::string& amount, double points) {
  // Points become page units at 72 points to 1000 units. Six digits and two separators make 3.892
  // ems, which at 9 points is 486 units.
  double ems = 0;
  for (const char c : amount) ems += c >= '0' && c <= '9' ? 0.556 : 0.278;
  return static_cast<int>(ems * points * 1000 / 72);
}

// Leading blanks go, so that the heading can put the amount right after its "$".
std::string amount_text(double value) {
  return std::string(text::trim_left(picture::format_picture("N14.2", value)));
}

// Leaves MBC and PRO loaded with this movement and its payee. The voucher is complete only when
// this returns true; otherwise the error holds the reason, with the key converted to UTF-8 for it.
bool read_voucher(const std::string& key, Voucher& voucher, std::string& error) {
  dk71::clear(Table::MBC);
  dk71::MBC().CNSMBC = key;
  if (dk71::try_fetch(Table::MBC, dk71::Key::MBCLLAVE0) != 0) {
    const dk71::ErrorState& e = dk71::error_state();
    error = e.error_code == dk71::kRecordNotFound ? "no hay ningún movimiento " + text::utf8_from_1252(key)
                                                  : text::utf8_from_1252(key) + ": " + e.file_error;
    return false;
  }
  const dk71::MBCRecord& mbc = dk71::MBC();
  // Cleared before the lookup, whose result is not checked, so that the payee of the voucher
  // before cannot stay in the buffer.
  dk71::clear(Table::PRO);
  dk71::PRO().CODIGO = mbc.TERCERO.view().substr(0, 20);
  dk71::try_fetch(Table::PRO, dk71::Key::PROLLAVE);
  // check_payee() is passed nothing and so goes by shared state: keep this after both lookups.
  voucher = {.key = std::string(mbc.CNSMBC.trimmed()),
             .number = std::string(text::trim_right(mbc.N_CBTE)),
             .check = std::string(text::trim_right(mbc.N_CHEQUE.view())),
             .account = std::string(text::trim_right(mbc.CTA_BCO.view())),
             .payee = std::string(text::trim_right(voucher::check_payee())),
             .date = mbc.FECHA.day > 0 ? dates::sql_date(mbc.FECHA.day) : std::string(),
             .amount = mbc.VALOR,
             .lines = {}};
  dk71::send_sql(Table::MBCD, "SELECT * FROM MBCD  WHERE MBCD.CNSMBC = " + trbz::FNSQLFMT(mbc.CNSMBC.view()) +
                                  " ORDER BY MBCD.CNSMBC,MBCD.ITEM");
  const dk71::MBCDRecord& row = dk71::MBCD();
  while (dk71::next_row(Table::MBCD) == 0) {
    // The same precaution for each line: without the clear, an account that is not found could
    // show the description of the line above.
    dk71::clear(Table::CPB);
    dk71::CPB().CUENTA = row.CUENTA.trimmed();
    dk71::try_fetch(Table::CPB, dk71::Key::CPBLLAVE);
    voucher.lines.push_back({.item = std::to_string(row.ITEM),
                             .account = std::string(row.CUENTA.trimmed()),
                             .description = std::string(text::trim_right(dk71::CPB().DESCRIPCION)),
                             .cost_centre = std::string(text::trim_right(row.CCOSTO)),
                             .kind = std::string(text::trim_right(row.TIPO)),
                             .value = row.VALOR});
  }
  // The loop stops alike at the end of the rows and on a failed read; only the error state tells
  // them apart. It must be looked at before any other table call replaces it.
  if (const dk71::ErrorState& e = dk71::error_state(); e.error_code != dk71::kRecordNotFound) {
    error = text::utf8_from_1252(key) + ": " + e.file_error;
    return false;
  }
  return true;
}

// A page goes through begin, the drawing calls and end, in that order. Each call returns false on
// failure with the reason in error, so calls chained with && stop at the first that fails.
struct Writer {
  std::string folder;
  std::vector<std::string> pages;
  wmf::Page page;
  std::string error;

  bool text(const wmf::Font& font, int x, int y, std::string_view cp1252) {
    return wmf::draw_text(page, font, wmf::kBlack, {.at = {x, y}, .text = cp1252}, error);
  }
  // Right-aligns by starting the text its estimated width to the left of the column's end.
  bool amount(const wmf::Font& font, int right, int y, double value) {
    const std::string shown = amount_text(value);
    return text(font, right - arial_width(shown, font.points), y, shown);
  }
  bool rule(int y) { return wmf::draw_line(page, kRule, {kLeft, y}, {kRight, y}, error); }

  bool begin(const Voucher& v, int number, int count) {
    if (!wmf::begin_page(page, kPaperWidth, kPaperHeight, error)) return false;
    // Literals with accents are converted from UTF-8; plain ASCII ones are the same bytes in
    // Windows-1252 and go as they are.
    const std::string of =
        text::cp1252_from_utf8("Página ") + std::to_string(number) + " de " + std::to_string(count);
    return text(kTitle, kLeft, 900, "COMPROBANTE DE EGRESO Nro. " + v.number) &&
           text(kPlain, kLeft, 1150, text::cp1252_from_utf8("Anexo: todas sus líneas contables")) &&
           text(kBold, kLeft, 1450,
                "Movimiento: " + v.key + "    Fecha: " + v.date + "    Cheque Nro: " + v.check +
                    "    Cuenta: " + v.account) &&
           text(kBold, kLeft, 1650, "Beneficiario: " + v.payee + "    Valor: $" + amount_text(v.amount)) &&
           text(kBold, kItem, 2050, text::cp1252_from_utf8("Ítem")) &&
           text(kBold, kAccount, 2050, "Cuenta") &&
           text(kBold, kDescription, 2050, text::cp1252_from_utf8("Descripción")) &&
           text(kBold, kCostCentre, 2050, "Ccosto") && text(kBold, kKind, 2050, "Tipo") &&
           text(kBold, kValue - 450, 2050, "Valor") && rule(2110) &&
           text(kPlain, kLeft, kFooter, v.key + "    " + of);
  }
  bool end() {
    char name[32];
    // Numbered by the pages written so far for all vouchers, unlike the page number in the footer,
    // which starts again at 1 with each voucher.
    std::snprintf(name, sizeof name, "/voucher%03zu.wmf", pages.size() + 1);
    pages.push_back(folder + name);
    return wmf::write_page(page, pages.back(), error);
  }
};

// (9900 - 2300) / 170 + 1 gives 45 rows: the last starts at 9780, and the next would start at
// 9950, past kLastRow.
constexpr int kRowsPerPage = (kLastRow - kFirstRow) / kRowHeight + 1;

bool write_voucher(const Voucher& v, Writer& w) {
  // The totals take three rows after the last line.
  constexpr std::size_t kTotalRows = 3;
  const std::size_t rows = v.lines.size() + kTotalRows;
  // Rounded up, and needed before drawing because every footer shows it: 42 lines and the totals
  // fill 45 rows, one page, while 43 lines make 46 rows, two pages. It has to agree with the page
  // breaks below.
  const int count = static_cast<int>((rows + kRowsPerPage - 1) / kRowsPerPage);
  double debits = 0, credits = 0;
  int y = kFirstRow;
  int number = 1;
  const auto next_page = [&] {
    y = kFirstRow;
    return w.end() && w.begin(v, ++number, count);
  };
  if (!w.begin(v, number, count)) return false;
  for (const Line& line : v.lines) {
    // Tested before a line is drawn, not after, so a line that fills the page does not open
    // another by itself.
    if (y > kLastRow && !next_page()) return false;
    // Either case counts. A line whose kind starts with neither D nor C is printed but enters
    // neither total.
    const std::string kind = text::upper_1252(line.kind);
    if (kind.starts_with('D')) debits += line.value;
    if (kind.starts_with('C')) credits += line.value;
    if (!w.text(kPlain, kItem, y, line.item) || !w.text(kPlain, kAccount, y, line.account) ||
        !w.text(kPlain, kDescription, y, line.description.substr(0, kDescriptionWidth)) ||
        !w.text(kPlain, kCostCentre, y, line.cost_centre.substr(0, kCostCentreWidth)) ||
        !w.text(kPlain, kKind, y, line.kind) || !w.amount(kPlain, kValue, y, line.value))
      return false;
    y += kRowHeight;
  }
  // The totals stay together: after 42 lines y is 9440 and their third row falls at 9780, which
  // fits; after 43 it falls at 9950, and they move to a new page.
  if (y + (kTotalRows - 1) * kRowHeight > kLastRow && !next_page()) return false;
  const std::string lines = std::to_string(v.lines.size()) + text::cp1252_from_utf8(" líneas: ");
  return w.rule(y - kRowHeight / 2) &&
         w.text(kBold, kDescription, y + 40, lines + text::cp1252_from_utf8("total de débitos")) &&
         w.amount(kBold, kValue, y + 40, debits) &&
         w.text(kBold, kDescription, y + 40 + kRowHeight,
                lines + text::cp1252_from_utf8("total de créditos")) &&
         w.amount(kBold, kValue, y + 40 + kRowHeight, credits) && w.end();
}

// The tables the vouchers are read from, open while they are read.
class OpenTables {
 public:
  OpenTables() {
    for (const Table table : kTables) dk71::open_with_relations(table);
  }
  ~OpenTables() {
    for (const Table table : kTables) dk71::close_with_relations(table);
  }
  // A copy would close the tables a second time when destroyed.
  OpenTables(const OpenTables&) = delete;
  OpenTables& operator=(const OpenTables&) = delete;

 private:
  static constexpr Table kTables[] = {Table::MBC, Table::MBCD, Table::PRO, Table::CPB};
};

}  // namespace

// The error is set only on failure, so pass it in empty. A failure on any key returns no paths,
// even for vouchers already written to the folder.
std::vector<std::string> write_complete_vouchers(const std::vector<std::string>& keys,
                                                 const std::string& folder, std::string& error) {
  const OpenTables tables;
  Writer writer{.folder = folder, .pages = {}, .page = {}, .error = {}};
  for (const std::string& key : keys) {
    Voucher voucher;
    if (!read_voucher(key, voucher, error)) return {};
    if (!write_voucher(voucher, writer)) {
      error = writer.error;
      return {};
    }
  }
  return writer.pages;
}

}  // namespace kmp27::check_run
