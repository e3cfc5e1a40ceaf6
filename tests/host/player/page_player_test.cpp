// The player against pages whose drawing is known: pixels must be dark where a text, a line or a
// box goes and nowhere else. Pages come from the metafile writer or are built record by record
// for what the writer never writes (alignments, other objects, saved states, windows).
#include "player/page_player.h"

#include <gtest/gtest.h>

#include <QRawFont>

#include "../fonts/font_file.h"
#include "../wmf/sample_page.h"
#include "../wmf/wmf_fixture.h"
#include "fonts/font_setup.h"
#include "player_support.h"
#include "wmf/dib.h"

namespace {

using namespace kmp27;
using namespace kmp27::player::test;
using wmf::test::byte_words;
using wmf::test::eof;
using wmf::test::metafile_bytes;
using wmf::test::record;
using wmf::test::Words;

constexpr std::uint16_t kTransparent = 1;
constexpr std::uint16_t kOpaque = 2;

std::uint16_t word(int v) {
  return static_cast<std::uint16_t>(v);
}

Words color(wmf::Color c) {
  return {word(c & 0xFFFF), word(c >> 16)};
}

Words with(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

struct FontSpec {
  int height = -400;
  int weight = 400;
  std::string face = "Arial";
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int escapement = 0;
};

Words create_font(const FontSpec& f) {
  std::vector<std::uint8_t> face(32, 0);
  std::copy(f.face.begin(), f.face.end(), face.begin());
  return record(wmf::fn::kCreateFontIndirect,
                with({word(f.height), 0, word(f.escapement), word(f.escapement), word(f.weight),
                      word(f.italic | f.underline << 8), word(f.strikeout), 0, 0},
                     byte_words(face)));
}

Words text_out(wmf::Point at, const std::string& text) {
  return record(wmf::fn::kTextOut,
                with(with({word(int(text.size()))}, byte_words(bytes_of(text))), {word(at.y), word(at.x)}));
}

Words ext_text_out(wmf::Point at, const std::string& text, std::uint16_t options, wmf::Rect rect,
                   const std::vector<int>& dx = {}) {
  Words p{word(at.y), word(at.x), word(int(text.size())), options};
  if (options) p = with(p, {word(rect.left), word(rect.top), word(rect.right), word(rect.bottom)});
  p = with(p, byte_words(bytes_of(text)));
  for (int d : dx) p.push_back(word(d));
  return record(wmf::fn::kExtTextOut, p);
}

Words rectangle(wmf::Rect r) {
  return record(wmf::fn::kRectangle, {word(r.bottom), word(r.right), word(r.top), word(r.left)});
}

Words pen(std::uint16_t style, int width, wmf::Color c) {
  return record(wmf::fn::kCreatePenIndirect, with({style, word(width), 0}, color(c)));
}

Words brush(std::uint16_t style, wmf::Color c, std::uint16_t hatch = 0) {
  return record(wmf::fn::kCreateBrushIndirect, with(with({style}, color(c)), {hatch}));
}

Words select(int index) {
  return record(wmf::fn::kSelectObject, {word(index)});
}

Words set(std::uint16_t function, std::uint16_t value) {
  return record(function, {value});
}

// A letter page, 1000 units per inch: transparent text background, baseline-left texts, the
// font as object 0.
std::vector<std::uint8_t> page_of(std::vector<Words> body, const FontSpec& font = {}) {
  std::vector<Words> records{set(wmf::fn::kSetBkMode, kTransparent), set(wmf::fn::kSetTextAlign, 0x18),
                             create_font(font), select(0)};
  records.insert(records.end(), body.begin(), body.end());
  records.push_back(eof());
  return metafile_bytes(records);
}

int ascent_of(const FontSpec& f) {
  return int(fonts::layout_raw_font(f.face, -f.height * 72.0 / 1000, f.weight, f.italic, 1000).ascent());
}

class PagePlayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), ""); }
};

TEST_F(PagePlayer, TextsGoWhereTheirAdvancesPutThem) {
  // Four I's an advance of 500 apart: ink near each start, none between them.
  const FontSpec font;
  const QImage image = play_bytes(page_of(
      {ext_text_out({1000, 2000}, "IIII", 0, {}, {500, 500, 500, 500}), text_out({1000, 4000}, "IIII")}));
  const int top = 2000 - ascent_of(font);
  for (int i = 0; i < 4; ++i) {
    const int x = 1000 + 500 * i;
    EXPECT_GT(dark_pixels(image, {x, top, x + 150, 2010}), 20) << "glyph " << i;
    EXPECT_EQ(dark_pixels(image, {x + 200, top - 100, x + 480, 2100}), 0) << "after glyph " << i;
  }
  EXPECT_EQ(dark_pixels(image, {0, 0, 8500, top - 20}), 0);
  EXPECT_EQ(dark_pixels(image, {0, 0, 990, 11000}), 0);
  // Without advances the face's own: four I's within a narrow run.
  const wmf::Rect run = ink_box(image.copy(0, 300, 850, 200));
  EXPECT_LT(run.right - run.left, 700);
  EXPECT_GT(run.right - run.left, 300);
}

struct AlignCase {
  const char* name;
  std::uint16_t align;
  // Where the ink lies around the reference point, in units: left and right edge, top and bottom.
  int min_left, max_left, min_right, max_right, min_top, max_top, min_bottom, max_bottom;
};

TEST_F(PagePlayer, TextAlignmentPlacesTheReferencePoint) {
  // "HH" at 400 units: about 530 wide, capitals about 290 high, descent about 85.
  const FontSpec font;
  const int ascent = ascent_of(font);
  const std::vector<AlignCase> cases = {
      {"baseline_left", 0x18, 0, 60, 400, 700, -320, -250, -20, 10},
      {"baseline_right", 0x18 | 0x02, -700, -400, -60, 0, -320, -250, -20, 10},
      {"baseline_centre", 0x18 | 0x06, -350, -200, 200, 350, -320, -250, -20, 10},
      {"top_left", 0x00, 0, 60, 400, 700, ascent - 320, ascent - 250, ascent - 20, ascent + 10},
      {"bottom_left", 0x08, 0, 60, 400, 700, -420, -300, -120, -50},
  };
  const wmf::Point at{4000, 5000};
  for (const AlignCase& c : cases) {
    const QImage image = play_bytes(page_of({set(wmf::fn::kSetTextAlign, c.align), text_out(at, "HH")}));
    const wmf::Rect ink = ink_box(image);
    EXPECT_GE(ink.left - at.x, c.min_left) << c.name;
    EXPECT_LE(ink.left - at.x, c.max_left) << c.name;
    EXPECT_GE(ink.right - at.x, c.min_right) << c.name;
    EXPECT_LE(ink.right - at.x, c.max_right) << c.name;
    EXPECT_GE(ink.top - at.y, c.min_top) << c.name;
    EXPECT_LE(ink.top - at.y, c.max_top) << c.name;
    EXPECT_GE(ink.bottom - at.y, c.min_bottom) << c.name;
    EXPECT_LE(ink.bottom - at.y, c.max_bottom) << c.name;
  }
}

// GDI hangs a top-aligned text from its cell's top, the face's Windows ascent above the baseline,
// and stands a bottom-aligned one on the cell's bottom, its Windows descent below; in Tahoma the
// typographic ascender lies a quarter of an em lower. A cell height (a positive height) holds
// that ascent and descent.
TEST_F(PagePlayer, TopAndBottomAreTheWindowsTextCell) {
  KMP27_NEED_TOOLS("fontconfig", "fc-match");
  const auto cell = kmp27::testing::windows_cell(kmp27::testing::face_file("Tahoma", 400));
  ASSERT_TRUE(cell);
  const FontSpec font{.height = -1000, .face = "Tahoma"};
  const wmf::Point at{2000, 5000};
  const auto ink_of = [&](std::uint16_t align, wmf::Point where, const FontSpec& spec) {
    return ink_box(play_bytes(page_of({set(wmf::fn::kSetTextAlign, align), text_out(where, "Hg")}, spec)));
  };
  const wmf::Rect baseline = ink_of(0x18, at, font);
  const int ascent = int(std::lround(cell->ascent * 1000));
  const int descent = int(std::lround(cell->descent * 1000));
  EXPECT_GT(ascent - ascent_of(font), 200) << "the typographic ascender";
  const wmf::Rect top = ink_of(0x00, {at.x, at.y - ascent}, font);
  const wmf::Rect bottom = ink_of(0x08, {at.x, at.y + descent}, font);
  for (const wmf::Rect& r : {top, bottom}) {
    EXPECT_NEAR(r.top, baseline.top, 10);
    EXPECT_NEAR(r.bottom, baseline.bottom, 10);
    EXPECT_NEAR(r.left, baseline.left, 10);
  }
  const wmf::Rect by_cell = ink_of(0x18, at, FontSpec{.height = ascent + descent, .face = "Tahoma"});
  EXPECT_NEAR(by_cell.top, baseline.top, 10);
  EXPECT_NEAR(by_cell.bottom, baseline.bottom, 10);
}

TEST_F(PagePlayer, UpdateCurrentPositionContinuesTheText) {
  // With TA_UPDATECP the texts start at MOVETO's point and each goes on where the last ended.
  const QImage image =
      play_bytes(page_of({record(wmf::fn::kMoveTo, {3000, 1000}), set(wmf::fn::kSetTextAlign, 0x19),
                          text_out({7000, 7000}, "II"), text_out({7000, 7000}, "II")}));
  const wmf::Rect ink = ink_box(image);
  EXPECT_NEAR(ink.left, 1000, 60);
  EXPECT_GT(ink.right - ink.left, 300);
  EXPECT_LT(ink.bottom, 3020);
  EXPECT_EQ(dark_pixels(image, {6000, 6000, 8500, 8000}), 0);
}

TEST_F(PagePlayer, TextTurnsByItsEscapement) {
  // A quarter turn counter-clockwise: "HHHH" runs up from its reference point.
  FontSpec turned;
  turned.escapement = 900;
  const wmf::Rect ink = ink_box(play_bytes(page_of({text_out({4000, 6000}, "HHHH")}, turned)));
  EXPECT_GT(ink.bottom - ink.top, 900);
  EXPECT_LT(ink.right - ink.left, 350);
  EXPECT_LE(ink.bottom, 6020);
  EXPECT_LT(ink.right, 4020);
  EXPECT_GT(ink.left, 4000 - 350);
}

TEST_F(PagePlayer, FontHeightWeightAndStyle) {
  const auto ink_of = [](const FontSpec& font, const std::string& text) {
    return play_bytes(page_of({text_out({2000, 5000}, text)}, font));
  };
  const FontSpec character;
  FontSpec cell = character;
  cell.height = 400;
  // A negative height is the character's em, a positive one the whole cell: smaller capitals.
  const wmf::Rect em_ink = ink_box(ink_of(character, "H")), cell_ink = ink_box(ink_of(cell, "H"));
  EXPECT_LT(cell_ink.bottom - cell_ink.top, (em_ink.bottom - em_ink.top) * 0.92);
  EXPECT_GT(cell_ink.bottom - cell_ink.top, (em_ink.bottom - em_ink.top) * 0.7);

  FontSpec bold = character;
  bold.weight = 700;
  EXPECT_GT(dark_pixels(ink_of(bold, "HHH"), {0, 0, 8500, 11000}),
            dark_pixels(ink_of(character, "HHH"), {0, 0, 8500, 11000}) * 1.3);

  // Liberation Sans has an italic file, the Tahoma file none: the player slants it.
  for (const char* face : {"Arial", "Tahoma"}) {
    FontSpec upright = character;
    upright.face = face;
    FontSpec italic = upright;
    italic.italic = true;
    const wmf::Rect upright_l = ink_box(ink_of(upright, "l")), italic_l = ink_box(ink_of(italic, "l"));
    EXPECT_GT(italic_l.right - italic_l.left, (upright_l.right - upright_l.left) * 2) << face;
  }

  // Blanks draw no glyph: what shows is the line alone, under the baseline or through the letters.
  FontSpec underline = character, strikeout = character;
  underline.underline = true;
  strikeout.strikeout = true;
  EXPECT_EQ(ink_box(ink_of(character, "    ")), wmf::Rect{});
  const wmf::Rect under = ink_box(ink_of(underline, "    ")), through = ink_box(ink_of(strikeout, "    "));
  EXPECT_GT(under.top, 5000);
  EXPECT_LT(under.bottom, 5100);
  EXPECT_GT(under.right - under.left, 300);
  EXPECT_LT(through.bottom, 5000);
  EXPECT_GT(through.top, 5000 - 250);
}

TEST_F(PagePlayer, TextColourAndBackgrounds) {
  const wmf::Color blue = wmf::rgb(0, 0, 255), red = wmf::rgb(255, 0, 0);
  // Opaque background: the text's cell takes the background colour; the text its own.
  const QImage opaque =
      play_bytes(page_of({set(wmf::fn::kSetBkMode, kOpaque), record(wmf::fn::kSetBkColor, color(blue)),
                          record(wmf::fn::kSetTextColor, color(red)), text_out({1000, 2000}, "H")}));
  EXPECT_EQ(opaque.pixel(102, 185), qRgb(0, 0, 255));  // inside the cell, right of the H
  bool red_found = false;
  for (int x = 100; x < 130; ++x) red_found |= opaque.pixel(x, 190) == qRgb(255, 0, 0);
  EXPECT_TRUE(red_found);
  // ETO_OPAQUE fills its rectangle whatever the mode; ETO_CLIPPED keeps the text inside it.
  const QImage boxes =
      play_bytes(page_of({record(wmf::fn::kSetBkColor, color(blue)),
                          ext_text_out({1000, 2000}, "", wmf::kEtoOpaque, {1000, 1000, 2000, 1500}),
                          ext_text_out({3000, 4000}, "HHHHHH", wmf::kEtoClipped, {3000, 3000, 3500, 4500})}));
  EXPECT_EQ(pixels_not(boxes, {1000, 1000, 2000, 1500}, qRgb(0, 0, 255)), 0);
  EXPECT_EQ(pixels_not(boxes, {2010, 1000, 2500, 1500}, qRgb(255, 255, 255)), 0);
  EXPECT_GT(dark_pixels(boxes, {3000, 3000, 3500, 4500}), 100);
  EXPECT_EQ(dark_pixels(boxes, {3510, 3000, 8500, 4500}), 0);
}

TEST_F(PagePlayer, AWhiteBoxCoversTheLineDrawnBeforeIt) {
  wmf::Page page;
  std::string error;
  ASSERT_TRUE(wmf::begin_page(page, wmf::kPortraitWidth, wmf::kPortraitHeight, error));
  ASSERT_TRUE(wmf::draw_line(page, {wmf::kPenSolid, 20, wmf::kBlack}, {1000, 3000}, {7000, 3000}, error));
  ASSERT_TRUE(wmf::draw_rectangle(page, {wmf::kPenNull, 0, wmf::kBlack}, {wmf::kBrushSolid, wmf::kWhite},
                                  {3000, 2500, 5000, 3500}, error));
  ASSERT_TRUE(wmf::draw_line(page, {wmf::kPenSolid, 0, wmf::kBlack}, {1000, 5000}, {7000, 5000}, error));
  const QImage image = play_page(page);
  EXPECT_GT(dark_pixels(image, {1000, 2980, 2990, 3020}), 150);
  EXPECT_EQ(dark_pixels(image, {3000, 2500, 5000, 3500}), 0);
  EXPECT_GT(dark_pixels(image, {5010, 2980, 7000, 3020}), 150);
  EXPECT_GT(dark_pixels(image, {1000, 4990, 7000, 5010}), 550);  // a zero width: one device pixel
  EXPECT_EQ(dark_pixels(image, {0, 0, 8500, 2900}), 0);
  EXPECT_EQ(dark_pixels(image, {0, 3100, 8500, 4900}), 0);
}

TEST_F(PagePlayer, PensBrushesAndShapes) {
  const QImage image = play_bytes(page_of({
      pen(wmf::kPenSolid, 100, wmf::kBlack),  // 1
      brush(wmf::kBrushNull, wmf::kBlack),    // 2
      select(1),
      select(2),
      rectangle({1000, 1000, 3000, 3000}),
      pen(wmf::kPenNull, 0, wmf::kBlack),    // 3
      brush(wmf::kBrushSolid, wmf::kBlack),  // 4
      select(3),
      select(4),
      record(wmf::fn::kPolygon, {3, 5000, 1000, 7000, 1000, 6000, 3000}),
      select(1),
      record(wmf::fn::kPolyline, {3, 1000, 5000, 4000, 5000, 4000, 7000}),
      record(wmf::fn::kMoveTo, {9000, 5000}),
      record(wmf::fn::kLineTo, {9000, 7000}),
  }));
  EXPECT_EQ(pixels_not(image, {960, 960, 3040, 1040}, qRgb(0, 0, 0)), 0);  // the pen's 100 units
  EXPECT_EQ(dark_pixels(image, {1100, 1100, 2900, 2900}), 0);              // a null brush
  EXPECT_EQ(pixels_not(image, {5800, 1300, 6200, 1800}, qRgb(0, 0, 0)), 0);
  EXPECT_EQ(dark_pixels(image, {5000, 2000, 5400, 3000}), 0);  // outside the triangle
  EXPECT_GT(dark_pixels(image, {1000, 4950, 4000, 5050}), 2500);
  EXPECT_GT(dark_pixels(image, {3950, 5000, 4050, 7000}), 1800);
  EXPECT_EQ(dark_pixels(image, {1000, 5100, 3900, 7000}), 0);  // a polyline is not closed nor filled
  EXPECT_GT(dark_pixels(image, {5000, 8950, 7000, 9050}), 1800);
}

TEST_F(PagePlayer, ObjectsTakeTheLowestFreeIndexAndStatesAreRestored) {
  const QImage image = play_bytes(page_of({
      brush(wmf::kBrushSolid, wmf::kWhite),  // 1
      pen(wmf::kPenNull, 0, wmf::kBlack),    // 2
      select(2),
      record(wmf::fn::kDeleteObject, {1}),
      brush(wmf::kBrushSolid, wmf::kBlack),  // takes 1
      select(1),
      record(wmf::fn::kSaveDc, {}),
      brush(wmf::kBrushSolid, wmf::kWhite),  // 3
      select(3),
      record(wmf::fn::kSetTextColor, color(wmf::kWhite)),
      rectangle({3000, 1000, 4000, 2000}),
      text_out({3000, 4000}, "HH"),
      record(wmf::fn::kRestoreDc, {0xFFFF}),
      rectangle({1000, 1000, 2000, 2000}),
      text_out({1000, 4000}, "HH"),
  }));
  EXPECT_EQ(pixels_not(image, {1000, 1000, 2000, 2000}, qRgb(0, 0, 0)), 0);
  EXPECT_GT(dark_pixels(image, {1000, 3500, 2000, 4000}), 100);
  EXPECT_EQ(dark_pixels(image, {3000, 1000, 4000, 2000}), 0);
  EXPECT_EQ(dark_pixels(image, {3000, 3500, 4000, 4000}), 0);
}

TEST_F(PagePlayer, AClipRectangleHoldsUntilTheStateIsRestored) {
  const Words black_page = rectangle({0, 0, 8500, 11000});
  const QImage image = play_bytes(page_of({
      brush(wmf::kBrushSolid, wmf::kBlack),
      select(1),
      pen(wmf::kPenNull, 0, wmf::kBlack),
      select(2),
      record(wmf::fn::kSaveDc, {}),
      record(wmf::fn::kIntersectClipRect, {3000, 2000, 1000, 1000}),  // bottom, right, top, left
      black_page,
      record(wmf::fn::kRestoreDc, {0xFFFF}),
      brush(wmf::kBrushSolid, wmf::kWhite),
      select(3),
      rectangle({5000, 5000, 6000, 6000}),
      brush(wmf::kBrushSolid, wmf::kBlack),
      select(4),
      rectangle({7000, 7000, 8000, 8000}),
  }));
  EXPECT_EQ(pixels_not(image, {1000, 1000, 2000, 3000}, qRgb(0, 0, 0)), 0);
  EXPECT_EQ(dark_pixels(image, {0, 3000, 8500, 7000}), 0);
  EXPECT_EQ(pixels_not(image, {7000, 7000, 8000, 8000}, qRgb(0, 0, 0)), 0);
}

Words clip(wmf::Rect r) {
  return record(wmf::fn::kIntersectClipRect, {word(r.bottom), word(r.right), word(r.top), word(r.left)});
}

struct ClipCase {
  const char* name;
  std::vector<Words> records;  // before a black fill of the whole page
  wmf::Rect ink;               // where the fill shows
};

// The clip region is the page area every INTERSECTCLIPRECT since the state was saved left, fixed on
// the page when the window moves, and a saved state brings back its own.
TEST_F(PagePlayer, ClipRectanglesNarrowOnThePageAndComeBackWithTheirState) {
  std::vector<Words> narrowing;
  for (int i = 0; i < 10'000; ++i) narrowing.push_back(clip({i / 10, i / 5, 8500 - i / 10, 11000 - i / 5}));
  const std::vector<ClipCase> cases = {
      {"none", {}, {0, 0, 8500, 11000}},
      {"two_overlapping",
       {clip({1000, 1000, 5000, 5000}), clip({3000, 3000, 7000, 7000})},
       {3000, 3000, 5000, 5000}},
      {"two_apart", {clip({1000, 1000, 2000, 2000}), clip({3000, 3000, 4000, 4000})}, {}},
      {"fixed_when_the_window_moves",
       {clip({1000, 1000, 2000, 2000}), record(wmf::fn::kSetWindowOrg, {word(-2000), word(-3000)})},
       {1000, 1000, 2000, 2000}},
      {"in_the_window_it_was_given_in",
       {record(wmf::fn::kSetWindowExt, {5500, 4250}), clip({0, 0, 1000, 1000})},
       {0, 0, 2000, 2000}},
      {"latest_state_back",
       {record(wmf::fn::kSaveDc, {}), clip({1000, 1000, 6000, 6000}), record(wmf::fn::kSaveDc, {}),
        clip({2000, 2000, 3000, 3000}), record(wmf::fn::kRestoreDc, {0xFFFF})},
       {1000, 1000, 6000, 6000}},
      {"first_state_back",
       {record(wmf::fn::kSaveDc, {}), clip({1000, 1000, 6000, 6000}), record(wmf::fn::kSaveDc, {}),
        clip({2000, 2000, 3000, 3000}), record(wmf::fn::kRestoreDc, {1})},
       {0, 0, 8500, 11000}},
      {"ten_thousand_narrowing", narrowing, {1000, 2000, 7500, 9000}},
  };
  for (const ClipCase& c : cases) {
    std::vector<Words> records = {brush(wmf::kBrushSolid, wmf::kBlack), select(1),
                                  pen(wmf::kPenNull, 0, wmf::kBlack), select(2)};
    records.insert(records.end(), c.records.begin(), c.records.end());
    records.push_back(rectangle({-32000, -32000, 32000, 32000}));
    EXPECT_EQ(ink_box(play_bytes(page_of(records))), c.ink) << c.name;
  }
}

// The painter's own clip holds under the page's: a clip record narrows it, a restore never widens
// it.
TEST_F(PagePlayer, ThePaintersClipHoldsUnderThePages) {
  wmf::Metafile metafile;
  std::string error;
  ASSERT_TRUE(wmf::read(
      page_of({brush(wmf::kBrushSolid, wmf::kBlack), select(1), pen(wmf::kPenNull, 0, wmf::kBlack), select(2),
               record(wmf::fn::kSaveDc, {}), clip({2000, 0, 8500, 6000}), rectangle({0, 0, 8500, 11000}),
               record(wmf::fn::kRestoreDc, {0xFFFF}), rectangle({0, 8000, 8500, 9000})}),
      metafile, error))
      << error;
  QImage image(850, 1100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(QRect(0, 0, 400, 1100));  // the left 4000 units
  player::Session session;
  EXPECT_EQ(player::play(metafile, painter, QRectF(image.rect()), session), "");
  EXPECT_TRUE(painter.hasClipping());
  EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 400, 1100));
  painter.end();
  EXPECT_EQ(pixels_not(image, {2000, 0, 4000, 6000}, qRgb(0, 0, 0)), 0);
  EXPECT_EQ(pixels_not(image, {0, 8000, 4000, 9000}, qRgb(0, 0, 0)), 0);
  EXPECT_EQ(dark_pixels(image, {0, 0, 2000, 6000}), 0);
  EXPECT_EQ(dark_pixels(image, {4000, 0, 8500, 11000}), 0);
}

TEST_F(PagePlayer, TheWindowMapsOntoTheTarget) {
  // The window moved and halved: a box at window 500..1000 lands at page 1000..2000 from 2000.
  const QImage image = play_bytes(page_of({
      brush(wmf::kBrushSolid, wmf::kBlack),
      select(1),
      pen(wmf::kPenNull, 0, wmf::kBlack),
      select(2),
      record(wmf::fn::kSetWindowExt, {5500, 4250}),
      record(wmf::fn::kSetWindowOrg, {0, 500}),
      rectangle({500, 1000, 1000, 1500}),
  }));
  EXPECT_EQ(ink_box(image), (wmf::Rect{0, 2000, 1000, 3000}));

  // Without a placeable header the first window records give the page.
  const std::vector<std::uint8_t> plain = metafile_bytes(
      {record(wmf::fn::kSetWindowOrg, {100, 100}), record(wmf::fn::kSetWindowExt, {1000, 2000}),
       brush(wmf::kBrushSolid, wmf::kBlack), select(0), pen(wmf::kPenNull, 0, wmf::kBlack), select(1),
       rectangle({100, 100, 600, 600}), eof()},
      false);
  wmf::Metafile metafile;
  std::string error;
  ASSERT_TRUE(wmf::read(plain, metafile, error)) << error;
  EXPECT_EQ(player::page_inches(metafile), QSizeF(2, 1));
  const QImage small = play_bytes(plain);
  EXPECT_EQ(small.size(), QSize(200, 100));
  EXPECT_EQ(ink_box(small), (wmf::Rect{0, 0, 500, 500}));

  ASSERT_TRUE(wmf::read(metafile_bytes({rectangle({0, 0, 10, 10}), eof()}, false), metafile, error)) << error;
  QImage target(10, 10, QImage::Format_RGB32);
  QPainter painter(&target);
  player::Session session;
  EXPECT_EQ(player::play(metafile, painter, QRectF(0, 0, 10, 10), session),
            "la página no tiene tamaño: no lo dan ni un encabezado colocable ni la extensión de la ventana");
}

// The writer's 3x2 bitmap: red, green, blue on top; white, black, grey below.
TEST_F(PagePlayer, BitmapsAreStretchedIntoTheirDestination) {
  const std::vector<std::uint8_t> dib = wmf::dib_from_rgb(wmf::test::sample_bitmap());
  const Words bits = byte_words(dib);
  const auto stretch_dib = [&](wmf::Area source, wmf::Area dest) {
    return record(wmf::fn::kStretchDib,
                  with({0x0020, 0x00CC, 0, word(source.height), word(source.width), word(source.y),
                        word(source.x), word(dest.height), word(dest.width), word(dest.y), word(dest.x)},
                       bits));
  };
  const auto dib_stretch_blt = [&](wmf::Area source, wmf::Area dest) {
    return record(wmf::fn::kDibStretchBlt,
                  with({0x0020, 0x00CC, word(source.height), word(source.width), word(source.y),
                        word(source.x), word(dest.height), word(dest.width), word(dest.y), word(dest.x)},
                       bits));
  };
  const QImage image = play_bytes(page_of({
      stretch_dib({0, 0, 3, 2}, {1000, 1000, 3000, 2000}),
      // One pixel of each: a stored bottom-up bitmap counts STRETCHDIB's rows from the bottom,
      // DIBSTRETCHBLT's from the top.
      stretch_dib({1, 0, 1, 1}, {5000, 1000, 500, 500}),
      dib_stretch_blt({1, 0, 1, 1}, {6000, 1000, 500, 500}),
  }));
  const std::vector<std::pair<wmf::Point, QRgb>> cells = {
      {{1500, 1500}, qRgb(255, 0, 0)}, {{2500, 1500}, qRgb(0, 255, 0)},
      {{3500, 1500}, qRgb(0, 0, 255)}, {{1500, 2500}, qRgb(255, 255, 255)},
      {{2500, 2500}, qRgb(0, 0, 0)},   {{3500, 2500}, qRgb(128, 128, 128)},
      {{5250, 1250}, qRgb(0, 0, 0)},   {{6250, 1250}, qRgb(0, 255, 0)},
  };
  for (const auto& [at, rgb] : cells)
    EXPECT_EQ(image.pixel(at.x / 10, at.y / 10) & 0xFFFFFF, rgb & 0xFFFFFF) << at.x << "," << at.y;
  EXPECT_EQ(dark_pixels(image, {0, 0, 8500, 990}), 0);
  EXPECT_EQ(dark_pixels(image, {0, 3010, 8500, 11000}), 0);
}

TEST_F(PagePlayer, RecordsItDoesNotDrawArePassedOver) {
  const QImage image = play_bytes(page_of({
      record(0x0999, {1, 2, 3}),
      record(wmf::fn::kEscape, {15, 4, 0, 0}),
      record(wmf::fn::kSetViewportExt, {10, 10}),
      record(wmf::fn::kCreatePalette, {0x0300, 0}),  // takes index 1
      brush(wmf::kBrushSolid, wmf::kBlack),
      select(2),
      pen(wmf::kPenNull, 0, wmf::kBlack),
      select(3),
      rectangle({1000, 1000, 2000, 2000}),
  }));
  EXPECT_EQ(ink_box(image), (wmf::Rect{1000, 1000, 2000, 2000}));
}

TEST_F(PagePlayer, TheSamplePageOfTheWriter) {
  wmf::Page page;
  std::string error;
  ASSERT_TRUE(wmf::test::sample_page(page, error)) << error;
  const QImage image = play_page(page);
  // "Descripción" from 1000 on the baseline 1139, advances adding up to 548; the accent above.
  EXPECT_GT(dark_pixels(image, {1000, 1030, 1548, 1180}), 150);
  EXPECT_EQ(dark_pixels(image, {0, 900, 990, 1300}), 0);
  EXPECT_EQ(dark_pixels(image, {1600, 900, 4800, 1300}), 0);
  // VLRNET in navy inside its clipped, covered box; the two rules; the bitmap's corners.
  EXPECT_GT(pixels_not(image, {5000, 1900, 5400, 2000}, qRgb(255, 255, 255)), 50);
  EXPECT_GE(dark_pixels(image, {1000, 2490, 7500, 2510}), 650);
  EXPECT_GE(dark_pixels(image, {1000, 2590, 7500, 2610}), 650);
  EXPECT_EQ(image.pixel(610, 60) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(740, 140) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
}

}  // namespace
