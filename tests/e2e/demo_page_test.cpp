// The third page of the demo run, the check of 987,654,321.99 with its 24 accounting lines, as a
// user gets it: `kmp27 init-db --demo`, then `kmp27 run --pending` once to "MetaFile" and once
// into the built-in PDF device. Read back from the exported page image by libwmf (wmf2svg) and
// from the program's PDF by pdftotext -bbox and the PDF's own font and ToUnicode objects:
// - every text lies inside the box of its control, on the baseline of its face's Windows text
//   cell (box top + usWinAscent, read from the font file) within 2 units;
// - on a grid row no two controls' texts stand over each other, except where the layout's own
//   boxes overlap (listed below by control number);
// - the centred cost centres of a block share one middle;
// - the text layer gives blanks as blanks, and no control character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../host/fonts/font_file.h"
#include "../host/player/pdf_reading.h"
#include "../host/player/player_support.h"
#include "../host/report/page_reading.h"
#include "../host/report/svg_reading.h"
#include "layout/report_definition.h"
#include "support/kmp27_process.h"
#include "support/offscreen_qt.h"
#include "support/temp_folder.h"

namespace {

using namespace kmp27;
using kmp27::testing::TempFolder;

constexpr int kPage = 3;
constexpr double kUnitsPerPoint = 1000.0 / 72;
constexpr double kBaselineTolerance = 2;
// The player writes PDF positions rounded to 0.1 point, 1.4 units; the page image's are exact.
constexpr double kPdfTolerance = 1.5;
constexpr double kImageTolerance = 0.5;

// The pairs of grid controls on one row whose boxes the layout itself makes overlap: in each of
// the 12 rows, the left block's account and amount (the account's box of 15 picture characters
// reaches past the amount's start) and amount and type (14 figures of Arial 9 reach past the
// type's start), type and cost centre (41 units, the layout says so), the left block's
// description and the right block's account (21 units), and the right block's description and
// cost centre (32 units).
const std::set<std::pair<int, int>> kOverlappingBoxes = {
    {45, 46},   {46, 47},   {47, 49},   {48, 105},  {108, 109}, {50, 51},   {51, 52},   {52, 54},
    {53, 110},  {113, 114}, {55, 56},   {56, 57},   {57, 59},   {58, 115},  {118, 119}, {60, 61},
    {61, 62},   {62, 64},   {63, 120},  {123, 124}, {65, 66},   {66, 67},   {67, 69},   {68, 125},
    {128, 129}, {70, 71},   {71, 72},   {72, 74},   {73, 130},  {133, 136}, {75, 76},   {76, 77},
    {77, 79},   {78, 137},  {140, 141}, {80, 81},   {81, 82},   {82, 84},   {83, 142},  {145, 146},
    {85, 86},   {86, 87},   {87, 89},   {88, 147},  {150, 151}, {90, 91},   {91, 92},   {92, 94},
    {93, 152},  {155, 156}, {95, 96},   {96, 97},   {97, 99},   {98, 157},  {160, 161}, {100, 101},
    {101, 102}, {102, 104}, {103, 162}, {165, 166},
};

// The variable a field of the check report shows; nothing for any other control.
std::optional<layout::Binding> binding_of(const report::Control& c) {
  if (!c.field) return std::nullopt;
  return layout::check_report_fields()[*c.field];
}

// A control that draws a text, with what the layout and the font files say of it.
struct Control {
  const report::Control* control = nullptr;
  report::Font font;
  report::Rect box;  // on the sheet
  double baseline = 0;
  std::string postscript_name;  // of the face's file
  int row = 0;                  // of the accounting grid, 1 to 12; 0 outside it

  int number() const { return control->number; }
};

// A piece of a control's text as a reader found it: a record of the page image, a word of the
// PDF. In layout units.
struct Piece {
  double left = 0;
  double right = 0;
  double top = 0;  // of the word's box; the page image's pieces leave it at the baseline
  double bottom = 0;
  std::string text;
};

// Whose text a piece is, by the baseline a reader's piece implies for that control's face.
using BaselineOf = std::function<double(const Piece&, const Control&)>;

struct Assigned {
  const Control* control = nullptr;
  Piece piece;
};

class DemoPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
    folder_ = std::make_unique<TempFolder>();
    const auto kmp27 = [](const std::vector<std::string>& args) {
      const TempFolder& f = *folder_;
      const int code = ::kmp27::testing::wait_for_exit(
          ::kmp27::testing::spawn_kmp27(f.path(), args, f / "out.txt", f / "err.txt"));
      EXPECT_EQ(code, 0) << ::kmp27::testing::read_all(f / "err.txt");
    };
    kmp27({"init-db", "--db", "exported.sqlite", "--demo"});
    kmp27({"run", "--db", "exported.sqlite", "--pending", "--destination", "MetaFile", "--ui", "console",
           "--preview", "close"});
    kmp27({"init-db", "--db", "printed.sqlite", "--demo"});
    kmp27({"run", "--db", "printed.sqlite", "--pending", "--destination", "Disco", "--printer", "PDF",
           "--output", "demo.pdf", "--ui", "console", "--preview", "print"});
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static std::string image() { return *folder_ / "cheques003.wmf"; }
  static std::string pdf() { return *folder_ / "demo.pdf"; }

  void SetUp() override {
    KMP27_NEED_TOOLS("fontconfig, poppler-utils, libwmf-bin", "fc-match", "pdftotext", "wmf2svg");
    ASSERT_TRUE(std::filesystem::exists(image()));
    ASSERT_TRUE(std::filesystem::exists(pdf()));
    std::map<std::pair<std::string_view, int>, std::pair<double, std::string>> faces;
    const report::ReportDefinition& d = layout::check_report();
    for (const report::Control& c : d.detail.controls) {
      if (c.kind != report::Kind::text && c.kind != report::Kind::field) continue;
      const report::Font font = c.font.value_or(d.font);
      auto& [ascent, name] = faces[{font.face, font.weight}];
      if (name.empty()) {
        const std::string file = ::kmp27::testing::face_file(std::string(font.face), font.weight);
        const auto cell = ::kmp27::testing::windows_cell(file);
        ASSERT_TRUE(cell) << file;
        ascent = cell->ascent;
        name = ::kmp27::testing::face_property(std::string(font.face), font.weight, "%{postscriptname}");
      }
      const report::Rect box = report::test::box_of(c.number);
      const std::optional<layout::Binding> binding = binding_of(c);
      const bool grid =
          binding && binding->entry > 0 && binding->variable != layout::Variable::LOC_OBSERVACIONES;
      controls.push_back({&c, font, box, box.y + ascent * font.points * 1000 / 72, name,
                          grid ? int((binding->entry - 1) % 12 + 1) : 0});
    }
  }

  // Each piece to the one control whose box holds it and whose baseline it stands on; a piece
  // that fits no control fails.
  std::vector<Assigned> assign(const std::vector<Piece>& pieces, const BaselineOf& baseline_of,
                               double tolerance) const {
    std::vector<Assigned> assigned;
    for (const Piece& p : pieces) {
      std::vector<const Control*> owners;
      for (const Control& c : controls) {
        if (std::abs(baseline_of(p, c) - c.baseline) <= kBaselineTolerance && p.left >= c.box.x - tolerance &&
            p.right <= c.box.x + c.box.width + tolerance)
          owners.push_back(&c);
      }
      EXPECT_EQ(owners.size(), 1u) << "\"" << p.text << "\" from " << p.left << " to " << p.right << ", "
                                   << p.top << " to " << p.bottom << " down: in the box of " << owners.size()
                                   << " controls, on their baselines";
      if (owners.size() == 1) assigned.push_back({owners.front(), p});
    }
    return assigned;
  }

  std::vector<Control> controls;

 private:
  static std::unique_ptr<TempFolder> folder_;
};

std::unique_ptr<TempFolder> DemoPage::folder_;

// The page image's text records, each placed where wmf2svg drew its bytes; the last byte's
// advance is the record's own.
std::vector<Piece> image_pieces(const std::string& page, const std::string& svg_file) {
  const std::vector<report::test::DrawnText> records =
      report::test::drawn_texts(report::test::read_page(page));
  EXPECT_EQ(::kmp27::testing::run_tool({"wmf2svg", "-o", svg_file, page}), 0);
  const std::vector<report::test::Glyph> glyphs =
      report::test::svg_glyphs(::kmp27::testing::read_all(svg_file), 8500, 11000);
  std::vector<Piece> pieces;
  std::size_t g = 0;
  for (const report::test::DrawnText& r : records) {
    if (g + r.text.size() > glyphs.size()) {
      ADD_FAILURE() << "wmf2svg drew fewer bytes than the page image holds";
      break;
    }
    const report::test::Glyph& first = glyphs[g];
    const report::test::Glyph& last = glyphs[g + r.text.size() - 1];
    EXPECT_EQ(first.text, r.text.substr(0, 1));
    pieces.push_back({first.x, last.x + r.dx.back(), first.y, first.y, r.text});
    g += r.text.size();
  }
  EXPECT_EQ(g, glyphs.size());
  return pieces;
}

std::vector<Piece> pdf_pieces(const std::string& pdf, int page) {
  std::vector<Piece> pieces;
  for (const player::test::PdfWord& w : player::test::pdf_words(pdf))
    if (w.page == page)
      pieces.push_back({w.x_min * kUnitsPerPoint, w.x_max * kUnitsPerPoint, w.y_min * kUnitsPerPoint,
                        w.y_max * kUnitsPerPoint, w.text});
  return pieces;
}

// pdftotext draws a word's box from its face's ascent and descent as the PDF's font descriptor
// states them: the baseline lies the descent's share of the box above its bottom.
BaselineOf pdf_baseline(const std::map<std::string, player::test::FontLine>& lines) {
  return [lines](const Piece& p, const Control& c) {
    const auto line = lines.find(c.postscript_name);
    if (line == lines.end() || line->second.ascent <= line->second.descent) return -1e9;
    return p.bottom +
           (p.bottom - p.top) * line->second.descent / (line->second.ascent - line->second.descent);
  };
}

BaselineOf image_baseline() {
  return [](const Piece& p, const Control&) { return p.top; };
}

// The layout boxes of grid controls that overlap on a row, as pairs of control numbers.
std::set<std::pair<int, int>> overlapping_boxes(const std::vector<Control>& controls) {
  std::set<std::pair<int, int>> pairs;
  for (const Control& a : controls)
    for (const Control& b : controls)
      if (a.row > 0 && a.row == b.row && a.number() < b.number() &&
          std::min(a.box.x + a.box.width, b.box.x + b.box.width) > std::max(a.box.x, b.box.x))
        pairs.insert({a.number(), b.number()});
  return pairs;
}

// Pairs of controls whose texts overlap on a grid row.
std::set<std::pair<int, int>> overlapping_texts(const std::vector<Assigned>& texts) {
  std::set<std::pair<int, int>> pairs;
  for (const Assigned& a : texts)
    for (const Assigned& b : texts)
      if (a.control->row > 0 && a.control->row == b.control->row &&
          a.control->number() < b.control->number() &&
          std::min(a.piece.right, b.piece.right) - std::max(a.piece.left, b.piece.left) > 0.5)
        pairs.insert({a.control->number(), b.control->number()});
  return pairs;
}

void expect_page_rules(const std::vector<Assigned>& texts, const std::vector<Piece>& pieces,
                       const char* reader) {
  SCOPED_TRACE(reader);
  EXPECT_EQ(texts.size(), pieces.size()) << "every text inside the box of its control";
  std::set<std::pair<std::string_view, int>> faces;
  for (const Assigned& t : texts) faces.insert({t.control->font.face, t.control->font.weight});
  EXPECT_EQ(faces.size(), 5u) << "Tahoma and Garamond regular and bold, Arial: on their baselines";

  for (const auto& pair : overlapping_texts(texts))
    EXPECT_TRUE(kOverlappingBoxes.contains(pair))
        << "controls " << pair.first << " and " << pair.second << " print over each other";

  // A cost centre's text is one word; its middle is that of its box, the same on every line of a
  // block but line 11, whose box the layout puts 11 units left of the others.
  std::map<int, std::vector<double>> twice_middles;  // by the box's left edge
  for (const Assigned& t : texts) {
    const report::Control& c = *t.control->control;
    if (const std::optional<layout::Binding> binding = binding_of(c);
        !binding || binding->variable != layout::Variable::LOC_CCOSTO)
      continue;
    twice_middles[t.control->box.x].push_back(t.piece.left + t.piece.right);
    EXPECT_NEAR(t.piece.left + t.piece.right, 2 * t.control->box.x + t.control->box.width, 2) << t.piece.text;
  }
  ASSERT_EQ(twice_middles.size(), 3u);
  for (const auto& [x, twice] : twice_middles) {
    EXPECT_GE(twice.size(), x == 1958 + 281 ? 1u : 8u) << "cost centres in the boxes at " << x;
    const auto [low, high] = std::ranges::minmax_element(twice);
    EXPECT_LE(*high - *low, 2) << "one middle to 1 unit, boxes at " << x;
  }
}

TEST_F(DemoPage, TheLayoutsOwnOverlapsAreTheExceptionsListed) {
  EXPECT_EQ(overlapping_boxes(controls), kOverlappingBoxes);
}

TEST_F(DemoPage, PageImageReadByLibwmfKeepsEveryTextInItsBoxOnItsBaseline) {
  const TempFolder scratch;
  const std::vector<Piece> pieces = image_pieces(image(), scratch / "page.svg");
  ASSERT_GT(pieces.size(), 150u);
  expect_page_rules(assign(pieces, image_baseline(), kImageTolerance), pieces, "wmf2svg");
}

TEST_F(DemoPage, PdfReadByPdftotextKeepsEveryTextInItsBoxOnItsBaseline) {
  const std::vector<Piece> pieces = pdf_pieces(pdf(), kPage);
  ASSERT_GT(pieces.size(), 150u);
  const auto lines = player::test::font_lines(player::test::file_bytes(pdf()));
  for (const Control& c : controls) EXPECT_TRUE(lines.contains(c.postscript_name)) << c.postscript_name;
  expect_page_rules(assign(pieces, pdf_baseline(lines), kPdfTolerance), pieces, "pdftotext");
}

TEST_F(DemoPage, PdfTextLayerHoldsBlanksAndNoControlCharacter) {
  const player::test::ToUnicodeMaps maps = player::test::to_unicode_maps(player::test::file_bytes(pdf()));
  ASSERT_GE(maps.maps.size(), 5u);
  EXPECT_EQ(maps.maps.size(), maps.references) << "a ToUnicode map not read";
  for (const std::vector<unsigned>& map : maps.maps)
    for (std::size_t glyph = 1; glyph < map.size(); ++glyph)
      EXPECT_GE(map[glyph], 0x20u) << "glyph " << glyph;
  std::string text;
  ASSERT_EQ(
      ::kmp27::testing::run_tool(
          {"pdftotext", "-raw", "-f", std::to_string(kPage), "-l", std::to_string(kPage), pdf(), "-"}, &text),
      0);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_NE(text.find("La Suma de: NOVECIENTOS OCHENTA Y SIETE MILLONES"), std::string::npos) << text;
}

}  // namespace
