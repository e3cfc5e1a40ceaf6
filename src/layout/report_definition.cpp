#include "layout/report_definition.h"

#include <algorithm>
#include <array>
#include <ranges>

namespace kmp27::layout {
namespace {

using report::Background;
using report::Control;
using report::Font;
using report::Justification;
using report::kBold;
using report::Kind;
using report::kRegular;
using report::Rect;

constexpr Font tahoma(int points, int weight) {
  return {"Tahoma", points, weight};
}
constexpr Font garamond(int points, int weight) {
  return {"Garamond", points, weight};
}
constexpr Font arial9 = {"Arial", 9, kRegular};

// Position, then size: the body ends at 271 + 7927 = 8198 across and 240 + 10740 = 10980 down,
// inside the 8500 by 11000 paper. The footer takes its width from here.
constexpr Rect kBody = {271, 240, 7927, 10740};

// A control as the layout writes it: the engine's control, and for a field the variable it shows,
// which becomes the field's index once every control is written.
struct Spec {
  Control control;
  // Empty for texts, lines and the image; build() leaves the field index of those controls alone.
  std::optional<Binding> binding{};
};

constexpr Spec text(int number, std::string_view text, int x, int y, Font font) {
  return {{.number = number, .kind = Kind::text, .text = text, .x = x, .y = y, .font = font}};
}

// Horizontal only: the length becomes the width and the height is 0.
constexpr Spec line(int number, int x, int y, int length) {
  return {{.number = number, .kind = Kind::line, .x = x, .y = y, .width = length, .height = 0}};
}

// What a field has beyond its place, picture and font; the defaults are those most fields keep.
struct Look {
  std::optional<int> width{};  // nothing: the natural size
  std::optional<int> height{};
  Justification justification = Justification::left;
  int indent = 0;
  Background background = Background::transparent;
  double condense_to = 0;
  char fill = 0;
  int fill_keep = 0;
};

// The payee stands whole on the check and the voucher: its trailing asterisks give way to three,
// then its glyphs narrow, down to 55 % of their width (where an ordinary name of 80 characters
// still fits the check's box); a payee that would need more is refused before its page.
constexpr double kPayeeCondensing = 0.55;
constexpr char kPayeeFill = '*';
constexpr int kPayeeFillKept = 3;

constexpr Spec field(int number, Binding binding, std::string_view picture, int x, int y, Font font,
                     Look look = {}) {
  return {{.number = number,
           .kind = Kind::field,
           .picture = picture,
           .x = x,
           .y = y,
           .width = look.width,
           .height = look.height,
           .font = font,
           .justification = look.justification,
           .indent = look.indent,
           .background = look.background,
           .condense_to = look.condense_to,
           .fill = look.fill,
           .fill_keep = look.fill_keep},
          binding};
}

// Everything outside the accounting grid, in the order of the layout's tables.
std::vector<Spec> fixed_controls() {
  using enum Variable;
  using J = Justification;
  using B = Background;
  return {
      // Check area.
      {{.number = 13, .kind = Kind::image, .x = 167, .y = 94, .width = 1135, .height = 771}},
      field(5, {RPT_ANOPAG}, "n4b", 3115, 521, tahoma(10, kBold),
            {.height = 219, .justification = J::right, .indent = 20, .background = B::opaque}),
      field(6, {RPT_MESPAG}, "n2b", 3698, 521, tahoma(10, kBold),
            {.width = 229, .height = 219, .justification = J::right, .indent = 20, .background = B::opaque}),
      field(7, {RPT_DIAPAG}, "n2b", 4052, 521, tahoma(10, kBold),
            {.width = 229, .height = 219, .justification = J::right, .indent = 20, .background = B::opaque}),
      field(3, {VLRNET}, "s25", 4490, 521, tahoma(11, kBold), {.background = B::opaque}),
      text(4, "Paguese a:", 229, 969, tahoma(9, kBold)),
      field(8, {LOC_RAZONSOCIAL}, "s60", 990, 969, garamond(11, kBold),
            {.width = 4469,
             .height = 167,
             .indent = 4,
             .background = B::opaque,
             .condense_to = kPayeeCondensing,
             .fill = kPayeeFill,
             .fill_keep = kPayeeFillKept}),
      text(9, "La Suma de:", 135, 1198, tahoma(9, kBold)),
      field(10, {LINMNT1}, "s90", 990, 1208, garamond(11, kBold),
            {.width = 6604, .height = 167, .indent = 4, .background = B::opaque}),
      field(11, {LINMNT2}, "s100", 302, 1490, garamond(11, kBold),
            {.width = 7458, .height = 167, .indent = 4, .background = B::opaque}),
      field(27, {LOC_DSC_FPF}, "s30", 6125, 1844, tahoma(8, kRegular)),
      line(12, 83, 2021, 7719),

      // Voucher header.
      text(43, "Beneficiario:", 583, 2042, tahoma(9, kBold)),
      field(42, {LOC_RAZONSOCIAL}, "s60", 1406, 2042, tahoma(8, kRegular),
            {.width = 3823,
             .height = 177,
             .condense_to = kPayeeCondensing,
             .fill = kPayeeFill,
             .fill_keep = kPayeeFillKept}),
      text(20, "Nit:", 5333, 2042, tahoma(9, kBold)),
      field(44, {PRO_NIT}, "s20", 5573, 2042, tahoma(8, kRegular)),
      text(41, "Otro Beneficiario:", 250, 2198, tahoma(9, kBold)),
      field(40, {LOC_BENEFICIARIO}, "s80", 1406, 2198, tahoma(8, kRegular), {.width = 4563, .height = 188}),
      text(18, "Banco Gira:", 625, 2385, tahoma(9, kBold)),
      field(17, {LOC_BCO_DESCRIPCION}, "s25", 1406, 2385, tahoma(8, kRegular),
            {.width = 1729, .height = 188, .indent = 1, .background = B::opaque}),
      text(14, "COMPROBANTE DE EGRESO", 5740, 2427, tahoma(10, kBold)),
      text(39, "Cuenta Bco. Gira :", 219, 2573, tahoma(9, kBold)),
      field(19, {MBC_CTA_BCO}, "s20", 1406, 2573, tahoma(8, kRegular)),
      text(15, "Nro.", 5760, 2635, tahoma(10, kBold)),
      field(16, {LOC_DOCUMENTO}, "s16", 6094, 2635, tahoma(10, kBold), {.background = B::opaque}),
      text(21, "Cheque Nro:", 573, 2771, tahoma(9, kBold)),
      field(22, {MBC_N_CHEQUE}, "s20", 1406, 2771, tahoma(8, kRegular)),
      text(24, "Cuenta Bco. Prov. :", 125, 2948, tahoma(9, kBold)),
      field(26, {LOC_CUENTA_PRO}, "s55", 1406, 2958, tahoma(8, kRegular),
            {.width = 3531, .height = 167, .background = B::opaque}),
      text(23, "Cbte Contable :", 5031, 2958, tahoma(9, kBold)),
      field(25, {LOC_CBTE_CNT}, "s20", 6094, 2958, tahoma(8, kRegular)),

      // Headings of the accounting grid.
      line(28, 83, 3156, 7719),
      text(29, "Cuenta", 313, 3219, arial9),
      text(30, "Valor", 1198, 3219, arial9),
      text(31, "Tipo", 1781, 3219, arial9),
      text(38, "Ccosto", 2083, 3219, arial9),
      text(32, "Descripci\xF3n", 2583, 3219, arial9),
      text(33, "Cuenta", 3875, 3219, arial9),
      text(34, "Valor", 4990, 3219, arial9),
      text(35, "Tipo", 5594, 3219, arial9),
      text(36, "Descripci\xF3n", 5875, 3219, arial9),
      text(37, "Ccosto", 7219, 3229, arial9),

      // Observations and signature boxes.
      field(134, {LOC_OBSERVACIONES, 1}, "s130", 125, 5292, tahoma(9, kRegular),
            {.width = 7240, .height = 167}),
      field(135, {LOC_OBSERVACIONES, 2}, "s130", 125, 5469, tahoma(9, kRegular),
            {.width = 7240, .height = 167}),
      field(167, {GLO_USUARIO}, "s15", 313, 5698, garamond(11, kBold)),
      line(168, 292, 5917, 1135),
      line(170, 1573, 5917, 1135),
      line(169, 2760, 5917, 1135),
      line(171, 4271, 5917, 2969),
      text(172, "Preparado", 552, 5969, tahoma(9, kBold)),
      text(173, "Revisado", 1833, 5969, tahoma(9, kBold)),
      text(174, "Aprobado", 3021, 5969, tahoma(9, kBold)),
      text(175, "Firma y Sello del Beneficiario", 4979, 5969, tahoma(9, kBold)),
      text(176, "C.C / NIT", 4990, 6167, tahoma(9, kBold)),

      // Below the signature boxes, where it covers nothing: how many accounting lines the grid has
      // no row for, and where they are. Blank, it writes nothing on the page.
      field(178, {LOC_ANEXO}, "s40", 125, 6209, tahoma(9, kBold)),
  };
}

// What the five columns of the accounting grid share.
struct GridColumn {
  // The array entry is not part of the column; add_grid() supplies it from the line number.
  Variable variable;
  std::string_view picture;
  Font font;
  Justification justification;
  int indent;
};

// The order must match the cells of each kGridCells row, and it also sets the control numbers. It
// is not the order on paper: in the left half LOC_CCOSTO, the fifth column, prints at 1969,
// between LOC_TIPO at 1854 and LOC_DCS_FCT at 2542.
constexpr std::array<GridColumn, 5> kGridColumns = {{
    {Variable::LOC_CUENTA, "s14", {"Garamond", 9, kRegular}, Justification::left, 0},
    {Variable::LOC_VR_CUENTA, "N14.2B", arial9, Justification::right, 60},
    {Variable::LOC_TIPO, "s2", {"Garamond", 9, kRegular}, Justification::left, 0},
    {Variable::LOC_DCS_FCT, "s25", {"Garamond", 9, kRegular}, Justification::left, 0},
    {Variable::LOC_CCOSTO, "s10", {"Garamond", 9, kRegular}, Justification::centre, 0},
}};

// Positions are written out cell by cell because they do not follow an even step: neighbouring
// columns of one line can differ by some 10 to 20 units in y.
struct GridCell {
  int x;
  int y;
  std::optional<int> width{};  // nothing: natural size
  std::optional<int> height{};
};

// One row per accounting line, one cell per column in the order of kGridColumns.
constexpr GridCell kGridCells[24][5] = {
    {{135, 3427}, {896, 3427}, {1854, 3427}, {2542, 3427}, {1969, 3427}},
    {{135, 3583}, {896, 3583}, {1854, 3583}, {2542, 3583}, {1969, 3583}},
    {{135, 3729}, {896, 3729}, {1854, 3740}, {2542, 3729}, {1969, 3729}},
    {{135, 3885}, {896, 3885}, {1854, 3896}, {2542, 3885}, {1969, 3885}},
    {{135, 4031}, {896, 4031}, {1854, 4031}, {2542, 4042}, {1969, 4031}},
    {{135, 4188}, {896, 4188}, {1854, 4208}, {2542, 4198}, {1969, 4188}},
    {{135, 4344}, {896, 4344}, {1854, 4365}, {2542, 4354}, {1969, 4344}},
    {{135, 4500}, {896, 4500}, {1854, 4521}, {2542, 4510}, {1969, 4500}},
    {{135, 4656}, {896, 4656}, {1854, 4677}, {2542, 4667}, {1969, 4656, 573, 156}},
    {{135, 4813}, {896, 4813}, {1854, 4833}, {2542, 4823}, {1969, 4813, 573, 156}},
    {{135, 4969}, {896, 4969}, {1854, 4990}, {2542, 4979}, {1958, 4969, 573, 156}},
    {{135, 5125}, {896, 5125}, {1854, 5146}, {2542, 5135}, {1969, 5125, 573, 156}},
    {{3875, 3427}, {4656, 3427}, {5635, 3427}, {5813, 3427}, {7135, 3427}},
    {{3875, 3583}, {4656, 3583}, {5635, 3583}, {5813, 3583}, {7135, 3583, 573, 135}},
    {{3875, 3729}, {4656, 3729}, {5635, 3740}, {5813, 3729}, {7135, 3729, 573, 135}},
    {{3875, 3885}, {4656, 3885}, {5635, 3896}, {5813, 3885}, {7135, 3885, 573, 135}},
    {{3875, 4031}, {4656, 4031}, {5635, 4031}, {5813, 4042}, {7135, 4031, 573, 135}},
    {{3875, 4188}, {4656, 4188}, {5635, 4208}, {5813, 4198}, {7135, 4188, 573, 135}},
    {{3875, 4344}, {4656, 4344}, {5635, 4365}, {5813, 4354}, {7135, 4344, 573, 135}},
    {{3875, 4500}, {4656, 4500}, {5635, 4521}, {5813, 4510}, {7135, 4500, 573, 135}},
    {{3875, 4656}, {4656, 4656}, {5635, 4677}, {5813, 4667}, {7135, 4656, 573, 135}},
    {{3875, 4813}, {4656, 4813}, {5635, 4833}, {5813, 4823}, {7135, 4813, 573, 135}},
    {{3875, 4979, 781, 167}, {4656, 4969}, {5635, 4990}, {5813, 4979}, {7135, 4979, 573, 135}},
    {{3875, 5125}, {4656, 5125}, {5635, 5146}, {5813, 5135}, {7135, 5125, 573, 135}},
};

// The grid takes the numbers 45 to 166 that the observation lines leave free, line by line and
// column by column.
void add_grid(std::vector<Spec>& specs) {
  int number = 45;
  for (std::size_t line = 1; line <= 24; ++line) {
    for (std::size_t column = 0; column < kGridColumns.size(); ++column) {
      while (number == 134 || number == 135) ++number;
      const GridColumn& c = kGridColumns[column];
      const GridCell& cell = kGridCells[line - 1][column];
      specs.push_back(field(number++, {c.variable, line}, c.picture, cell.x, cell.y, c.font,
                            {.width = cell.width,
                             .height = cell.height,
                             .justification = c.justification,
                             .indent = c.indent}));
    }
  }
}

// The index of `binding` among `fields`, added at the end when it is not there yet.
std::size_t index_of(std::vector<Binding>& fields, const Binding& binding) {
  // Variable and entry must both match, so LOC_CUENTA entries 1 and 2 get separate indices, while
  // controls 8 and 42, which both show LOC_RAZONSOCIAL, share one.
  const auto found = std::ranges::find(fields, binding);
  if (found != fields.end()) return static_cast<std::size_t>(found - fields.begin());
  fields.push_back(binding);
  return fields.size() - 1;
}

// A control's field index in the definition is a position in `fields`, so the two must come from
// the same build and neither may be reordered alone.
struct CheckReport {
  report::ReportDefinition definition;
  std::vector<Binding> fields;
};

CheckReport build() {
  // The list starts with the group key so that it holds index 0 before any control adds its
  // variable. The character width below can be checked against the grid: 9 points are 125 units,
  // 5/12 of that is about 52.08, and 11 and 15 of these give 573 and 781.
  CheckReport report{
      .definition =
          {
              .paper_width = 8500,
              .paper_height = 11000,
              .body = kBody,
              .font = tahoma(9, kRegular),
              // The grid's fixed boxes are natural ones of its Garamond 9: 573 for a cost centre's "s10"
              // and 781 for an account's "s14" are 11 and 15 characters of 5/12 em.
              .picture_characters = {{"Garamond", 5.0 / 12}},
              .group = {1, 0},
              .detail = {2, {10, 10, 7906, 6406}, {}},
              .footer = {177, {0, 0, kBody.width, 52}},
          },
      .fields = {{Variable::MBC_CNSMBC}},
  };
  std::vector<Spec> specs = fixed_controls();
  add_grid(specs);
  // Must come before the indices are handed out, since they follow the order of first use by
  // control number: control 3 gives VLRNET index 1, control 5 gives RPT_ANOPAG index 2. The sort
  // is not stable, so the result is fixed only because no number occurs twice.
  std::ranges::sort(specs, {}, [](const Spec& spec) { return spec.control.number; });
  // By reference, as the index is written into the spec's control before that control is copied
  // into the detail band.
  for (Spec& spec : specs) {
    if (spec.binding) spec.control.field = index_of(report.fields, *spec.binding);
    report.definition.detail.controls.push_back(spec.control);
  }
  return report;
}

const CheckReport& the_check_report() {
  // Initialised on the first call, even when several threads arrive together, and kept until the
  // program ends, so the references given out below stay valid.
  static const CheckReport report = build();
  return report;
}

}  // namespace

const report::ReportDefinition& check_report() {
  return the_check_report().definition;
}

// Comes from the same object as check_report(), so either function may be called first.
const std::vector<Binding>& check_report_fields() {
  return the_check_report().fields;
}

}  // namespace kmp27::layout
