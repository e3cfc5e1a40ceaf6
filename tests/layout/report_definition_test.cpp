#include "layout/report_definition.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace kmp27::layout;

const ReportDefinition& report = check_report();

const Control& control(int number) {
  const Control* c = find_control(report, number);
  if (c == nullptr) throw std::out_of_range("no control " + std::to_string(number));
  return *c;
}

const Control& bound_to(Variable variable, std::size_t entry) {
  for (const Control& c : report.detail.controls) {
    if (c.binding && c.binding->variable == variable && c.binding->entry == entry) return c;
  }
  throw std::out_of_range("no control bound to that entry");
}

TEST(ReportDefinition, PageBodyAndBands) {
  EXPECT_EQ(report.paper_width, 8500);
  EXPECT_EQ(report.paper_height, 11000);
  EXPECT_EQ((std::array{report.body.x, report.body.y, report.body.width, report.body.height}),
            (std::array{271, 240, 7927, 10740}));
  EXPECT_EQ(report.font.face, "Tahoma");
  EXPECT_EQ(report.font.points, 9);
  EXPECT_EQ(report.font.weight, kRegular);
  EXPECT_EQ(report.group.number, 1);
  EXPECT_EQ(report.group.key, Variable::MBC_CNSMBC);
  const Rect& d = report.detail.box;
  EXPECT_EQ(report.detail.number, 2);
  EXPECT_EQ((std::array{d.x, d.y, d.width, d.height}), (std::array{10, 10, 7906, 6406}));
  const Rect& f = report.footer.box;
  EXPECT_EQ(report.footer.number, 177);
  EXPECT_EQ((std::array{f.x, f.y, f.width, f.height}), (std::array{0, 0, report.body.width, 52}));
  // One detail band and one footer fit the body, two detail bands never do.
  EXPECT_LE(d.height + f.height, report.body.height);
  EXPECT_GT(2 * d.height, report.body.height);
}

TEST(ReportDefinition, ControlsThreeTo176EachOnceInDrawingOrder) {
  const auto& controls = report.detail.controls;
  ASSERT_EQ(controls.size(), 174u);
  for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i].number, static_cast<int>(i) + 3);
}

TEST(ReportDefinition, EachKindCarriesWhatItNeeds) {
  int fields = 0;
  int lines = 0;
  int images = 0;
  for (const Control& c : report.detail.controls) {
    SCOPED_TRACE(c.number);
    switch (c.kind) {
      case Kind::field:
        ++fields;
        EXPECT_FALSE(c.picture.empty());
        EXPECT_TRUE(c.binding.has_value());
        EXPECT_TRUE(c.font.has_value());
        EXPECT_TRUE(c.text.empty());
        break;
      case Kind::text:
        EXPECT_FALSE(c.text.empty());
        EXPECT_TRUE(c.picture.empty());
        EXPECT_FALSE(c.binding.has_value());
        EXPECT_TRUE(c.font.has_value());
        break;
      case Kind::line:
        ++lines;
        EXPECT_EQ(c.height, 0);
        EXPECT_GT(c.width.value_or(0), 0);
        break;
      case Kind::image:
        ++images;
        break;
    }
    if (c.kind == Kind::line || c.kind == Kind::image) {
      EXPECT_FALSE(c.binding.has_value());
      EXPECT_FALSE(c.font.has_value());
    }
  }
  EXPECT_EQ(fields, 140);
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(images, 1);
}

struct Spot {
  int number;
  Kind kind;
  std::string_view text;
  std::string_view picture;
  int x;
  int y;
  std::optional<int> width;
  std::optional<int> height;
  std::string_view face;
  int points;
  int weight;
  Justification justification;
  int indent;
  Background background;
};

constexpr auto L = Justification::left;
constexpr auto R = Justification::right;
constexpr auto T = Background::transparent;
constexpr auto O = Background::opaque;
constexpr std::optional<int> natural;

const Spot kSpots[] = {
    {3, Kind::field, "", "s25", 4490, 521, natural, natural, "Tahoma", 11, kBold, L, 0, O},
    {5, Kind::field, "", "n4b", 3115, 521, natural, 219, "Tahoma", 10, kBold, R, 20, O},
    {7, Kind::field, "", "n2b", 4052, 521, 229, 219, "Tahoma", 10, kBold, R, 20, O},
    {8, Kind::field, "", "s60", 990, 969, 4469, 167, "Garamond", 11, kBold, L, 4, O},
    {11, Kind::field, "", "s100", 302, 1490, 7458, 167, "Garamond", 11, kBold, L, 4, O},
    {27, Kind::field, "", "s30", 6125, 1844, natural, natural, "Tahoma", 8, kRegular, L, 0, T},
    {17, Kind::field, "", "s25", 1406, 2385, 1729, 188, "Tahoma", 8, kRegular, L, 1, O},
    {16, Kind::field, "", "s16", 6094, 2635, natural, natural, "Tahoma", 10, kBold, L, 0, O},
    {26, Kind::field, "", "s55", 1406, 2958, 3531, 167, "Tahoma", 8, kRegular, L, 0, O},
    {14, Kind::text, "COMPROBANTE DE EGRESO", "", 5740, 2427, natural, natural, "Tahoma", 10, kBold, L, 0, T},
    {24, Kind::text, "Cuenta Bco. Prov. :", "", 125, 2948, natural, natural, "Tahoma", 9, kBold, L, 0, T},
    {32, Kind::text, "Descripci\xF3n", "", 2583, 3219, natural, natural, "Arial", 9, kRegular, L, 0, T},
    {36, Kind::text, "Descripci\xF3n", "", 5875, 3219, natural, natural, "Arial", 9, kRegular, L, 0, T},
    {37, Kind::text, "Ccosto", "", 7219, 3229, natural, natural, "Arial", 9, kRegular, L, 0, T},
    {134, Kind::field, "", "s130", 125, 5292, 7240, 167, "Tahoma", 9, kRegular, L, 0, T},
    {135, Kind::field, "", "s130", 125, 5469, 7240, 167, "Tahoma", 9, kRegular, L, 0, T},
    {167, Kind::field, "", "s15", 313, 5698, natural, natural, "Garamond", 11, kBold, L, 0, T},
    {175, Kind::text, "Firma y Sello del Beneficiario", "", 4979, 5969, natural, natural, "Tahoma", 9, kBold,
     L, 0, T},
    {176, Kind::text, "C.C / NIT", "", 4990, 6167, natural, natural, "Tahoma", 9, kBold, L, 0, T},
};

void expect_matches(const Control& c, const Spot& s) {
  EXPECT_EQ(c.kind, s.kind);
  EXPECT_EQ(c.text, s.text);
  EXPECT_EQ(c.picture, s.picture);
  EXPECT_EQ(c.x, s.x);
  EXPECT_EQ(c.y, s.y);
  EXPECT_EQ(c.width, s.width);
  EXPECT_EQ(c.height, s.height);
  ASSERT_TRUE(c.font.has_value());
  EXPECT_EQ(c.font->face, s.face);
  EXPECT_EQ(c.font->points, s.points);
  EXPECT_EQ(c.font->weight, s.weight);
  EXPECT_EQ(c.font->color, 0);
  EXPECT_EQ(c.justification, s.justification);
  EXPECT_EQ(c.indent, s.indent);
  EXPECT_EQ(c.background, s.background);
}

TEST(ReportDefinition, ControlsAsLaidOut) {
  for (const Spot& s : kSpots) {
    SCOPED_TRACE(s.number);
    expect_matches(control(s.number), s);
  }
  EXPECT_EQ(control(32).text, std::string_view("Descripci\xF3n", 11));
  EXPECT_EQ(static_cast<unsigned char>(control(32).text[9]), 0xF3);

  const Control& logo = control(13);
  EXPECT_EQ(logo.kind, Kind::image);
  EXPECT_EQ((std::array{logo.x, logo.y, *logo.width, *logo.height}), (std::array{167, 94, 1135, 771}));
}

TEST(ReportDefinition, FieldsShowTheirVariables) {
  const std::pair<int, Binding> cases[] = {
      {3, {Variable::VLRNET}},
      {5, {Variable::RPT_ANOPAG}},
      {6, {Variable::RPT_MESPAG}},
      {7, {Variable::RPT_DIAPAG}},
      {8, {Variable::LOC_RAZONSOCIAL}},
      {10, {Variable::LINMNT1}},
      {11, {Variable::LINMNT2}},
      {16, {Variable::LOC_DOCUMENTO}},
      {17, {Variable::LOC_BCO_DESCRIPCION}},
      {19, {Variable::MBC_CTA_BCO}},
      {22, {Variable::MBC_N_CHEQUE}},
      {25, {Variable::LOC_CBTE_CNT}},
      {26, {Variable::LOC_CUENTA_PRO}},
      {27, {Variable::LOC_DSC_FPF}},
      {40, {Variable::LOC_BENEFICIARIO}},
      {42, {Variable::LOC_RAZONSOCIAL}},
      {44, {Variable::PRO_NIT}},
      {134, {Variable::LOC_OBSERVACIONES, 1}},
      {135, {Variable::LOC_OBSERVACIONES, 2}},
      {167, {Variable::GLO_USUARIO}},
  };
  for (const auto& [number, binding] : cases) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(control(number).binding.has_value());
    EXPECT_EQ(control(number).binding->variable, binding.variable);
    EXPECT_EQ(control(number).binding->entry, binding.entry);
  }
}

TEST(ReportDefinition, GridCellsAsLaidOut) {
  // Cuenta of line 23 is the one cell of its column with a size; the cost centres of lines 9 to 12
  // and 14 to 24 have theirs, and the left block's line 11 sits 11 units left of the others.
  const std::tuple<Variable, std::size_t, int, int, std::optional<int>, std::optional<int>> cases[] = {
      {Variable::LOC_CUENTA, 1, 135, 3427, natural, natural},
      {Variable::LOC_CUENTA, 23, 3875, 4979, 781, 167},
      {Variable::LOC_CUENTA, 22, 3875, 4813, natural, natural},
      {Variable::LOC_VR_CUENTA, 12, 896, 5125, natural, natural},
      {Variable::LOC_VR_CUENTA, 23, 4656, 4969, natural, natural},
      {Variable::LOC_TIPO, 6, 1854, 4208, natural, natural},
      {Variable::LOC_TIPO, 24, 5635, 5146, natural, natural},
      {Variable::LOC_DCS_FCT, 5, 2542, 4042, natural, natural},
      {Variable::LOC_DCS_FCT, 21, 5813, 4667, natural, natural},
      {Variable::LOC_CCOSTO, 8, 1969, 4500, natural, natural},
      {Variable::LOC_CCOSTO, 9, 1969, 4656, 573, 156},
      {Variable::LOC_CCOSTO, 11, 1958, 4969, 573, 156},
      {Variable::LOC_CCOSTO, 13, 7135, 3427, natural, natural},
      {Variable::LOC_CCOSTO, 14, 7135, 3583, 573, 135},
      {Variable::LOC_CCOSTO, 23, 7135, 4979, 573, 135},
  };
  for (const auto& [variable, entry, x, y, width, height] : cases) {
    SCOPED_TRACE(entry);
    const Control& c = bound_to(variable, entry);
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
  }
}

TEST(ReportDefinition, GridColumnsShareTheirLook) {
  struct Column {
    Variable variable;
    std::string_view picture;
    std::string_view face;
    Justification justification;
    int indent;
  };
  const Column columns[] = {
      {Variable::LOC_CUENTA, "s14", "Garamond", L, 0},
      {Variable::LOC_VR_CUENTA, "N14.2B", "Arial", R, 60},
      {Variable::LOC_TIPO, "s2", "Garamond", L, 0},
      {Variable::LOC_DCS_FCT, "s25", "Garamond", L, 0},
      {Variable::LOC_CCOSTO, "s10", "Garamond", Justification::centre, 0},
  };
  for (const Column& column : columns) {
    for (std::size_t line = 1; line <= 24; ++line) {
      SCOPED_TRACE(line);
      const Control& c = bound_to(column.variable, line);
      EXPECT_GE(c.number, 45);
      EXPECT_LE(c.number, 166);
      EXPECT_EQ(c.picture, column.picture);
      EXPECT_EQ(c.font->face, column.face);
      EXPECT_EQ(c.font->points, 9);
      EXPECT_EQ(c.font->weight, kRegular);
      EXPECT_EQ(c.justification, column.justification);
      EXPECT_EQ(c.indent, column.indent);
      EXPECT_EQ(c.background, T);
    }
  }
}

TEST(ReportDefinition, SixHorizontalLines) {
  const std::map<int, std::array<int, 3>> expected = {
      {12, {83, 2021, 7719}},    {28, {83, 3156, 7719}},    {168, {292, 5917, 1135}},
      {169, {2760, 5917, 1135}}, {170, {1573, 5917, 1135}}, {171, {4271, 5917, 2969}},
  };
  std::map<int, std::array<int, 3>> lines;
  for (const Control& c : report.detail.controls) {
    if (c.kind == Kind::line) lines[c.number] = {c.x, c.y, *c.width};
  }
  EXPECT_EQ(lines, expected);
}

TEST(ReportDefinition, PlaceOnTheSheetAddsBodyBandAndControl) {
  const Point p = on_sheet(report, control(3));
  EXPECT_EQ(p.x, 4771);
  EXPECT_EQ(p.y, 771);
  EXPECT_EQ(find_control(report, 177), nullptr);
}

}  // namespace
