/*
 * Draws the alignment sheet as one page image and writes it to a file. The check's texts are
 * picked from the measured controls, sorted by number, and turned into numbered boxes, corner
 * brackets, a dashed lower edge and a two-column legend. The rulers take the calibration off their
 * coordinates, while everything else is drawn where it was measured. A Drawing carries the page
 * and the error text through all the steps; each step returns false on failure and the writer then
 * returns that error. The file is written last, after every drawing step has succeeded.
 */
#include "alignment_page.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "check_run/check_report_boxes.h"
#include "text/cp1252.h"
#include "wmf/wmf_writer.h"

namespace kmp27::app {
namespace {

// Page coordinates are thousandths of an inch, the same unit as the calibration offsets, so the
// two can be added and subtracted directly.
constexpr int kUnitsPerInch = 1000;
constexpr int kMargin = printer::kPrintableMargin;
// Twentieths: at 300 dpi fifteen dots apart, so every tick stands apart from the next.
constexpr int kTickStep = 50;
// The longest an arm gets; brackets() shortens it on a small area.
constexpr int kBracketArm = 150;
const wmf::Pen kThin{wmf::kPenSolid, 0, wmf::kBlack};
const wmf::Color kRed = 0x0000C0;  // 0xBBGGRR, apart from the pre-printed ink
const wmf::Pen kBox{wmf::kPenSolid, 0, kRed};
const wmf::Brush kHollow{wmf::kBrushNull, wmf::kWhite};
const wmf::Font kLabel{.face = "Arial", .points = 6};
const wmf::Font kInches{.face = "Arial", .points = 8, .weight = 700};
const wmf::Font kTitle{.face = "Arial", .points = 10, .weight = 700};
const wmf::Font kLegend{.face = "Arial", .points = 8};
// Distance from one legend line to the next. Eight-point type is about 111 thousandths high, so
// some 59 remain as spacing.
constexpr int kLegendLine = 170;

// What each field of the check shows; a text control is named by its own text.
struct FieldName {
  int number;
  std::string_view name;  // UTF-8
};
// Looked up before the control's own definition, so an entry here decides the legend's wording for
// that number.
constexpr std::array kFieldNames = {
    FieldName{3, "Valor en números"},
    FieldName{5, "Año de la fecha"},
    FieldName{6, "Mes de la fecha"},
    FieldName{7, "Día de la fecha"},
    FieldName{8, "Beneficiario (páguese a)"},
    FieldName{10, "Valor en letras, primera línea"},
    FieldName{11, "Valor en letras, segunda línea"},
    FieldName{27, "Forma de pago"},
};

// The page being drawn together with the reason of a failure. The helpers return false once
// `error` is set, so callers can chain them with || and hand back `error` at the end.
struct Drawing {
  wmf::Page page;
  std::string error;

  bool text(const wmf::Font& font, wmf::Color color, int x, int y, const std::string& cp1252) {
    return wmf::draw_text(page, font, color, {.at = {x, y}, .text = cp1252}, error);
  }
  bool line(const wmf::Pen& pen, wmf::Point from, wmf::Point to) {
    return wmf::draw_line(page, pen, from, to, error);
  }
};

// A control's name for the legend (Windows-1252).
std::string name_of(const report::ReportDefinition& definition, int number) {
  // Falls through three sources: the table above, then the text of a text control in guillemets,
  // then a placeholder, so that every box gets some legend entry.
  for (const FieldName& field : kFieldNames)
    if (field.number == number) return text::cp1252_from_utf8(field.name);
  if (const report::Control* control = report::find_control(definition, number);
      control != nullptr && control->kind == report::Kind::text)
    return text::cp1252_from_utf8("Rótulo «") + std::string(control->text) + text::cp1252_from_utf8("»");
  return "(sin nombre)";
}

// Length of the ruler tick at `at`. The tests run from the coarsest step down, because a multiple
// of 1000 is also one of 500 and of 100. With `longest` 200, position 2000 gives 200, 1500 gives
// 150, 1100 gives 100 and 1050 gives 60.
int tick_length(int at, int longest) {
  if (at % kUnitsPerInch == 0) return longest;
  if (at % 500 == 0) return longest * 3 / 4;
  if (at % 100 == 0) return longest / 2;
  return longest * 3 / 10;
}

// The rulers stand still on the paper: drawn against the calibration, which the player then adds.
// Their lines run a little inside the printable area, not on its edge.
bool rulers(Drawing& d, const printer::Calibration& calibration) {
  constexpr int kInside = kMargin + 20;
  const int width = d.page.width, height = d.page.height;
  // The player adds the calibration when it prints, so subtracting it here cancels out. With dy 30
  // the top line is drawn at kInside - 30 and lands on the paper at kInside.
  const int top = kInside - calibration.dy, left = kInside - calibration.dx;
  // The first multiple of the step strictly beyond `from`: 270 gives 300, and 300 gives 350, so no
  // tick falls on the ruler's own start.
  const auto first_tick = [](int from) { return (from / kTickStep + 1) * kTickStep; };
  if (!d.line(kThin, {kInside - calibration.dx, top}, {width - kInside - calibration.dx, top})) return false;
  for (int x = first_tick(kInside); x <= width - kInside; x += kTickStep) {
    // `x` is the place on the paper and `at` the place in the image. Tick lengths and inch numbers
    // must come from `x`, or the ruler would be numbered wrongly by the calibration.
    const int at = x - calibration.dx;
    if (!d.line(kThin, {at, top}, {at, top + tick_length(x, 200)})) return false;
    if (x % kUnitsPerInch == 0 &&
        !d.text(kInches, wmf::kBlack, at + 25, top + 190, std::to_string(x / kUnitsPerInch)))
      return false;
  }
  // The left ruler starts below the top one.
  const int first = kInside + 250;
  // Here `first` and `height - kInside` are paper positions, so both ends take dy off, while
  // `left` already has dx taken off.
  if (!d.line(kThin, {left, first - calibration.dy}, {left, height - kInside - calibration.dy})) return false;
  for (int y = first_tick(first); y <= height - kInside; y += kTickStep) {
    const int at = y - calibration.dy;
    if (!d.line(kThin, {left, at}, {left + tick_length(y, 150), at})) return false;
    if (y % kUnitsPerInch == 0 &&
        !d.text(kInches, wmf::kBlack, left + 170, at + 45, std::to_string(y / kUnitsPerInch)))
      return false;
  }
  return true;
}

// Corner brackets of the texts' area, their arms inward, so nothing reaches past it.
bool brackets(Drawing& d, const wmf::Rect& area) {
  // Capped at half the side so that facing arms meet at most and never cross: an area 200 wide
  // gets arms of 100.
  const int arm_x = std::min(kBracketArm, (area.right - area.left) / 2);
  const int arm_y = std::min(kBracketArm, (area.bottom - area.top) / 2);
  // Each entry is a corner and the direction of its arms: 1 goes right or down, -1 goes left or
  // up. At the right edge sx is -1, which keeps the arm inside the area.
  for (const auto [x, y, sx, sy] :
       {std::array{area.left, area.top, 1, 1}, std::array{area.right, area.top, -1, 1},
        std::array{area.left, area.bottom, 1, -1}, std::array{area.right, area.bottom, -1, -1}})
    if (!d.line(kThin, {x, y}, {x + sx * arm_x, y}) || !d.line(kThin, {x, y}, {x, y + sy * arm_y}))
      return false;
  return true;
}

// Dashes of 100 with gaps of 100, the last one cut at `right`: from 0 to 250 it draws 0 to 100 and
// 200 to 250. Nothing is drawn when `left` is not below `right`.
bool dashed(Drawing& d, int left, int right, int y) {
  constexpr int kDash = 100;
  for (int x = left; x < right; x += 2 * kDash)
    if (!d.line(kThin, {x, y}, {std::min(x + kDash, right), y})) return false;
  return true;
}

bool legend(Drawing& d, const report::ReportDefinition& definition,
            const std::vector<report::PlacedControl>& texts, int top, int left, const std::string& printer,
            const printer::Calibration& calibration) {
  int y = top;
  // Draws one line at the current height and moves `y` down for the next. It takes UTF-8 and
  // converts it itself, which is why the Windows-1252 printer name is turned into UTF-8 before
  // joining the title.
  const auto line = [&](const wmf::Font& font, const std::string& utf8) {
    const bool drawn = d.text(font, wmf::kBlack, left, y, text::cp1252_from_utf8(utf8));
    y += kLegendLine;
    return drawn;
  };
  if (!line(kTitle, "HOJA DE ALINEACIÓN — " + text::utf8_from_1252(printer) + ", calibración dx " +
                        std::to_string(calibration.dx) + ", dy " + std::to_string(calibration.dy) +
                        " (milésimas de pulgada)"))
    return false;
  y += kLegendLine / 2;
  for (const char* sentence : {
           "Imprímala en papel blanco, póngala sobre un cheque en blanco y mírelas a contraluz.",
           "Cada recuadro rojo es donde se imprime un texto del cheque; las escuadras marcan las esquinas",
           "del área que ocupan esos textos, y la línea de trazos el borde inferior del cheque.",
           "Las reglas están fijas en el papel, a 1/4 de pulgada del borde: mida con ellas cuánto se corren",
           "las marcas y guarde la corrección (kmp27 calibrate, o Alinear impresora en el escritorio).",
           "La segunda hoja es un cheque de muestra con la calibración: póngalo sobre un formulario.",
       })
    if (!line(kLegend, sentence)) return false;
  y += kLegendLine / 2;
  const int first_row = y;
  // Rounded up, so the left column takes the odd entry: seven texts split into four and three.
  const std::size_t per_column = (texts.size() + 1) / 2;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The second column starts again level with the first. With a single text this index is never
    // reached.
    if (i == per_column) y = first_row;
    const int x = left + (i < per_column ? 0 : 3500);
    const int number = texts[i].number;
    if (!d.text(kLegend, kRed, x, y, std::to_string(number)) ||
        !d.text(kLegend, wmf::kBlack, x + 300, y, name_of(definition, number)))
      return false;
    y += kLegendLine;
  }
  return true;
}

}  // namespace

std::string write_alignment_page(const report::ReportDefinition& definition,
                                 const std::vector<report::PlacedControl>& controls,
                                 const std::string& printer, const printer::Calibration& calibration,
                                 const std::string& path) {
  const wmf::Rect check = check_run::check_area();
  // Without a lower edge there is no telling which texts belong to the check, nor where to put the
  // dashed line and the legend.
  if (check.bottom <= check.top) return "el formato no tiene la línea donde termina el cheque";
  std::vector<report::PlacedControl> texts = check_run::check_texts(controls);
  if (texts.empty()) return "el informe del cheque no tiene texto en el cheque";
  // Number order lets a clerk find a box's number quickly in the legend, which lists the texts in
  // this same order.
  std::ranges::sort(texts, {}, &report::PlacedControl::number);
  Drawing d;
  if (!wmf::begin_page(d.page, definition.paper_width, definition.paper_height, d.error) ||
      !rulers(d, calibration))
    return d.error;
  for (const report::PlacedControl& control : texts) {
    const report::Rect& b = control.box;
    // The rectangle takes edges, not sizes, so width and height are added to the origin. A box
    // measured with no height still gets one unit.
    if (!wmf::draw_rectangle(d.page, kBox, kHollow, {b.x, b.y, b.x + b.width, b.y + std::max(b.height, 1)},
                             d.error) ||
        !d.text(kLabel, kRed, b.x + 15, b.y + 80, std::to_string(control.number)))
      return d.error;
  }
  const wmf::Rect area = check_run::bounds_of(texts);
  // The legend starts half an inch below the check's edge, clear of the boxes. write_page stands
  // last in the chain, so a failed drawing writes no file.
  if (!brackets(d, area) || !dashed(d, area.left, area.right, check.bottom) ||
      !legend(d, definition, texts, check.bottom + 500, area.left + 600, printer, calibration) ||
      !wmf::write_page(d.page, path, d.error))
    return d.error;
  return {};
}

}  // namespace kmp27::app
