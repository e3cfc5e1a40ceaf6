// The check-and-voucher layout as data. Where the body, the band and every control are drawn, with
// which font, justification, indent and background, the golden page dumps pin
// (tests/host/report/golden); these tests check what the data must hold that no drawn page shows.
#include "layout/report_definition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace kmp27::layout;
using namespace kmp27::report;

const ReportDefinition& report = check_report();

// The variable a field shows; nothing for any other control.
std::optional<Binding> binding_of(const Control& c) {
  if (!c.field) return std::nullopt;
  return check_report_fields().at(*c.field);
}

const Control& control(int number) {
  const Control* c = find_control(report, number);
  if (c == nullptr) throw std::out_of_range("no control " + std::to_string(number));
  return *c;
}

const Control& bound_to(Variable variable, std::size_t entry) {
  for (const Control& c : report.detail.controls) {
    if (binding_of(c) == Binding{variable, entry}) return c;
  }
  throw std::out_of_range("no control bound to that entry");
}

// The bands are not drawn; what they must hold is that each movement's band, with the group
// footer after it, fits the body of one sheet and two bands never do, so that every movement
// starts a page of its own.
TEST(ReportDefinition, OneDetailBandAndTheFooterFitTheBodyTwoBandsNever) {
  const Rect& b = report.body;
  EXPECT_GE(b.x, 0);
  EXPECT_GE(b.y, 0);
  EXPECT_LE(b.x + b.width, report.paper_width);
  EXPECT_LE(b.y + b.height, report.paper_height);
  const Rect& d = report.detail.box;
  EXPECT_GE(d.x, 0);
  EXPECT_GE(d.y, 0);
  EXPECT_LE(d.x + d.width, b.width);
  const Rect& f = report.footer.box;
  EXPECT_LE(f.width, b.width);
  EXPECT_LE(d.y + d.height + f.height, b.height);
  EXPECT_GT(2 * d.height, b.height);
  EXPECT_EQ(check_report_fields().at(report.group.key), Binding{Variable::MBC_CNSMBC})
      << "a group per movement";
}

// Each field index stands for one variable and entry, and every one is shown: the group key's, then
// the fields' (the payee twice, under one index).
TEST(ReportDefinition, EachFieldIndexStandsForOneShownVariable) {
  const std::vector<Binding>& fields = check_report_fields();
  ASSERT_EQ(fields.size(), 1u + 140u);
  std::vector<bool> shown(fields.size());
  shown.at(report.group.key) = true;
  for (const Control& c : report.detail.controls)
    if (c.field) shown.at(*c.field) = true;
  EXPECT_EQ(std::ranges::count(shown, false), 0);
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (std::size_t j = i + 1; j < fields.size(); ++j) EXPECT_FALSE(fields[i] == fields[j]) << i << " " << j;
}

// The bands' numbers are not the controls': the engine tells them apart by number.
TEST(ReportDefinition, BandNumbersAreNoControlNumbers) {
  for (const int band : {report.group.number, report.detail.number, report.footer.number}) {
    SCOPED_TRACE(band);
    EXPECT_EQ(find_control(report, band), nullptr);
  }
}

// The group footer, 177, stands between the layout's last and the mark of the lines beyond the grid.
TEST(ReportDefinition, ControlsThreeTo176AndThe178thEachOnceInDrawingOrder) {
  const auto& controls = report.detail.controls;
  ASSERT_EQ(controls.size(), 175u);
  for (std::size_t i = 0; i + 1 < controls.size(); ++i)
    EXPECT_EQ(controls[i].number, static_cast<int>(i) + 3);
  EXPECT_EQ(controls.back().number, 178);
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
        EXPECT_TRUE(c.field.has_value());
        EXPECT_TRUE(c.font.has_value());
        EXPECT_TRUE(c.text.empty());
        break;
      case Kind::text:
        EXPECT_FALSE(c.text.empty());
        EXPECT_TRUE(c.picture.empty());
        EXPECT_FALSE(c.field.has_value());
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
      EXPECT_FALSE(c.field.has_value());
      EXPECT_FALSE(c.font.has_value());
    }
  }
  EXPECT_EQ(fields, 141);
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(images, 1);
}

// Every control starts inside the detail band and a box of fixed size ends inside it too: no box
// reaches into the next band's place or off the sheet. Natural boxes end where the engine's
// measures put them; the drawn page checks that their texts end inside them.
TEST(ReportDefinition, EveryControlLiesInsideTheDetailBand) {
  const Rect& band = report.detail.box;
  for (const Control& c : report.detail.controls) {
    SCOPED_TRACE(c.number);
    EXPECT_GE(c.x, 0);
    EXPECT_GE(c.y, 0);
    EXPECT_LE(c.x + c.width.value_or(0), band.width);
    EXPECT_LE(c.y + c.height.value_or(0), band.height);
    EXPECT_GE(c.width.value_or(1), 1);
    if (c.kind != Kind::line) {
      EXPECT_GE(c.height.value_or(1), 1);
    }
  }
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
    const std::optional<Binding> shown = binding_of(control(number));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->variable, binding.variable);
    EXPECT_EQ(shown->entry, binding.entry);
  }
}

// The picture character of a face the layout gives one, in thousandths of an inch at `points`.
double picture_character(std::string_view face, int points) {
  for (const PictureCharacter& character : report.picture_characters)
    if (character.face == face) return character.em * points * 1000 / 72;
  return 0;
}

bool in_the_grid(const Control& c) {
  for (const Variable v : {Variable::LOC_CUENTA, Variable::LOC_VR_CUENTA, Variable::LOC_TIPO,
                           Variable::LOC_DCS_FCT, Variable::LOC_CCOSTO})
    if (const std::optional<Binding> binding = binding_of(c); binding && binding->variable == v) return true;
  return false;
}

// A grid cell that has a width of its own has the one its natural box would have ("sN" is N + 1
// picture characters): on the page a fixed box and a natural one of the same width cut and place
// a text alike, so only the data can show that the cells of a column agree.
TEST(ReportDefinition, FixedGridCellsAreAsWideAsTheirNaturalBox) {
  int fixed = 0;
  for (const Control& c : report.detail.controls) {
    if (!in_the_grid(c) || !c.width) continue;
    SCOPED_TRACE(c.number);
    ++fixed;
    ASSERT_EQ(c.picture.front(), 's');
    const int characters = std::stoi(std::string(c.picture.substr(1)));
    const double character = picture_character(c.font->face, c.font->points);
    ASSERT_GT(character, 0) << c.font->face << " has no picture character";
    EXPECT_EQ(*c.width, std::lround((characters + 1) * character));
  }
  EXPECT_GT(fixed, 0);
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
      {Variable::LOC_CUENTA, "s14", "Garamond", Justification::left, 0},
      {Variable::LOC_VR_CUENTA, "N14.2B", "Arial", Justification::right, 60},
      {Variable::LOC_TIPO, "s2", "Garamond", Justification::left, 0},
      {Variable::LOC_DCS_FCT, "s25", "Garamond", Justification::left, 0},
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
      EXPECT_EQ(c.background, Background::transparent);
    }
  }
}

TEST(ReportDefinition, PlaceOnTheSheetAddsBodyBandAndControl) {
  ReportDefinition small = report;
  small.body = {271, 240, 7000, 9000};
  small.detail.box = {10, 20, 6000, 5000};
  const Control c{.number = 3, .x = 4490, .y = 501};
  const Point p = on_sheet(small, c);
  EXPECT_EQ(p.x, 271 + 10 + 4490);
  EXPECT_EQ(p.y, 240 + 20 + 501);
}

}  // namespace
