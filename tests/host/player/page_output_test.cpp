// Page images into PDF and PNG files, read back with poppler's tools: the words where the layout
// put them, letter paper turned for landscape pages, copies collated, a repeated logo embedded
// once, and no file left behind by a page that cannot be read.
#include "player/page_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRawFont>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "../wmf/sample_page.h"
#include "../wmf/wmf_fixture.h"
#include "pdf_reading.h"
#include "player_support.h"
#include "support/temp_folder.h"

namespace {

using namespace kmp27;
using namespace kmp27::player::test;
using kmp27::testing::TempFolder;

// The test pages have 1000 units to the inch and PDF sizes come in points, 72 to the inch, so a
// text at x 1000 is expected at 72 points and one at 9000 at 648.
constexpr double kPointsPerUnit = 72.0 / 1000;

// Returns void because ASSERT_TRUE needs a function that does. A failed write leaves this helper
// and marks the test failed, but the calling test runs on to its next line.
void write(const wmf::Page& page, const std::string& path) {
  std::string error;
  ASSERT_TRUE(wmf::write_page(page, path, error)) << error;
}

// A page with one text at `at` (Arial 10, no advances) and, when given, an image of `seed`'s noise.
wmf::Page text_page(int width, int height, const std::string& text, wmf::Point at, int seed = -1) {
  // The checks here are EXPECT because a function that returns a page cannot hold an ASSERT; after
  // a failure the page still goes back to the caller, incomplete.
  wmf::Page page;
  std::string error;
  EXPECT_TRUE(wmf::begin_page(page, width, height, error)) << error;
  EXPECT_TRUE(wmf::draw_text(page, wmf::test::kArial10, wmf::kBlack, {at, text}, error)) << error;
  // The default seed of -1 leaves the image out; 0 and above draw it. The generator repeats its
  // sequence for the same seed, so two pages with equal seeds carry the same 40 x 30 pixels, and
  // different seeds give different ones.
  if (seed >= 0) {
    wmf::RgbImage noise{40, 30, std::vector<std::uint8_t>(40 * 30 * 3)};
    std::mt19937 random(seed);
    for (std::uint8_t& b : noise.rgb) b = static_cast<std::uint8_t>(random());
    // The image covers 6000..7200 by 500..1400, which lies inside both the portrait and the
    // landscape page.
    EXPECT_TRUE(wmf::draw_bitmap(page, {6000, 500, 1200, 900}, noise, error)) << error;
  }
  return page;
}

// Given a page range, pdfinfo prints a numbered size line for each page, such as "Page    1 size:
// 612 x 792 pts (letter)". A last page of 99 stands for the end of these short documents. The
// "Pages:" line also begins with "Page", so the filter asks for " size: " too; the text after it
// is returned without its leading blanks.
std::vector<std::string> page_sizes(const std::string& pdf) {
  std::string info;
  EXPECT_EQ(run_tool({"pdfinfo", "-f", "1", "-l", "99", pdf}, &info), 0);
  std::vector<std::string> sizes;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Page") && line.find(" size: ") != std::string::npos)
      sizes.push_back(line.substr(line.find_first_not_of(' ', line.find(" size: ") + 6)));
  return sizes;
}

// gtest builds a new fixture object for each test, so each gets its own TempFolder and may reuse
// names such as out.pdf. Qt is started once for the suite, before the first test, because the
// fonts and images used here rely on it.
class PageOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), ""); }
  TempFolder folder;
};

TEST_F(PageOutput, PdfWordsStandWhereThePageImagePutThem) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  wmf::Page sample;
  std::string error;
  ASSERT_TRUE(wmf::test::sample_page(sample, error)) << error;
  write(sample, folder / "portrait.wmf");
  write(text_page(11000, 8500, "Paisaje", {9000, 8000}), folder / "landscape.wmf");
  ASSERT_EQ(player::render_pdf({folder / "portrait.wmf", folder / "landscape.wmf"}, folder / "out.pdf"), "");

  // The paper follows the shape of each page image: 8500 x 11000 units give 612 x 792 points, and
  // 11000 x 8500 give 792 x 612, within one document.
  EXPECT_EQ(page_sizes(folder / "out.pdf"),
            (std::vector<std::string>{"612 x 792 pts (letter)", "792 x 612 pts (letter)"}));
  struct Expected {
    std::string text;
    int page;
    wmf::Point baseline_start;
  };
  // These stand in the order pdftotext gives the words, since the loop below pairs them by index.
  // Pages count from 1 and the points are in page units.
  const std::vector<Expected> expected = {{"Descripción", 1, {1000, 1139}},
                                          {"VLRNET", 1, {5000, 2000}},
                                          {"Total", 1, {1000, 3000}},
                                          {"Paisaje", 2, {9000, 8000}}};
  const std::vector<PdfWord> words = pdf_words(folder / "out.pdf");
  // This must stop the test on a mismatch, because the loop indexes words by the length of
  // expected.
  ASSERT_EQ(words.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(words[i].text, e.text);
    EXPECT_EQ(words[i].page, e.page) << e.text;
    EXPECT_NEAR(words[i].x_min, e.baseline_start.x * kPointsPerUnit, 0.2) << e.text;
    // The word's box must straddle the baseline: for "Descripción", 1139 units are 82 points, so
    // its top must be above 77 and its bottom between 82 and 86.
    const double baseline = e.baseline_start.y * kPointsPerUnit;
    EXPECT_LT(words[i].y_min, baseline - 5) << e.text;
    EXPECT_GT(words[i].y_max, baseline) << e.text;
    EXPECT_LT(words[i].y_max, baseline + 4) << e.text;
  }
  // The record's advances, not the face's: the last letter of "VLRNET" starts where the advances
  // before it add up to, and ends with its own glyph's advance.
  const QRawFont tahoma_bold = fonts::layout_raw_font("Tahoma", 8, 700, false, 1000);
  // The font is made for 1000 dots per inch, so its advances are already page units. Design
  // metrics keep them unrounded, which the tolerance of 0.2 points needs.
  const double t_advance =
      tahoma_bold
          .advancesForGlyphIndexes(tahoma_bold.glyphIndexesForString("T"), QRawFont::UseDesignMetrics)[0]
          .x();
  // The five advances of V, L, R, N and E add up to 280, so the T starts at 5280 units, 380.16
  // points, and the word ends one T further on.
  EXPECT_NEAR(words[1].x_max, (5000 + 60 + 48 + 57 + 60 + 55 + t_advance) * kPointsPerUnit, 0.2);
}

// Copying a text out of the PDF gives its blanks as blanks, in every face the layout uses: no
// embedded face maps a glyph to a control character (a blank glyph would read back as a tab), and
// pdftotext reads each line back with its blanks.
TEST_F(PageOutput, BlanksReadBackAsBlanksInEveryFace) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  // The five entries differ in face or weight, so the PDF is expected to embed five fonts, and the
  // count of maps below relies on that.
  const wmf::Font fonts[] = {
      {"Tahoma", 9, 400}, {"Tahoma", 9, 700}, {"Garamond", 9, 400}, {"Garamond", 11, 700}, {"Arial", 9, 400}};
  wmf::Page page;
  std::string error;
  ASSERT_TRUE(wmf::begin_page(page, 8500, 11000, error)) << error;
  std::string expected;
  for (std::size_t i = 0; i < std::size(fonts); ++i) {
    // The face and the index make each line different, so lines swapped or lost show in the final
    // comparison. Baselines are 400 units apart, 28.8 points, well clear of the largest size, 11.
    const std::string line = "La Suma de: " + fonts[i].face + " " + std::to_string(i) + " CON 99/100";
    ASSERT_TRUE(wmf::draw_text(page, fonts[i], wmf::kBlack, {{1000, 1000 + 400 * int(i)}, line}, error))
        << error;
    expected += line + "\n";
  }
  write(page, folder / "blanks.wmf");
  ASSERT_EQ(player::render_pdf({folder / "blanks.wmf"}, folder / "blanks.pdf"), "");

  const ToUnicodeMaps maps = to_unicode_maps(file_bytes(folder / "blanks.pdf"));
  ASSERT_EQ(maps.maps.size(), std::size(fonts));
  ASSERT_EQ(maps.maps.size(), maps.references) << "a ToUnicode map not read";
  for (const std::vector<unsigned>& map : maps.maps) {
    ASSERT_FALSE(map.empty());
    // Entry 0 is skipped because glyph 0 is the font's missing-glyph shape and stands for no
    // character. From 0x20, the blank, upwards a value is not one of the low control characters; a
    // tab would be 0x09.
    for (std::size_t i = 1; i < map.size(); ++i) EXPECT_GE(map[i], 0x20u) << "glyph " << i;
  }
  std::string text;
  // With -raw the lines come in the order they were drawn, and -nopgbrk leaves out the form feed
  // after the page, so the output can equal the expected lines exactly.
  ASSERT_EQ(run_tool({"pdftotext", "-raw", "-nopgbrk", folder / "blanks.pdf", "-"}, &text), 0);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_EQ(text, expected);
}

TEST_F(PageOutput, CopiesRepeatTheWholeListAndAnyPageCanBeTurned) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  write(text_page(8500, 11000, "Uno", {1000, 1000}), folder / "1.wmf");
  write(text_page(8500, 11000, "Dos", {1000, 1000}), folder / "2.wmf");
  // Two copies, with landscape paper forced. Copies are collated, so the list gives 1, 2, 1, 2 and
  // not 1, 1, 2, 2.
  ASSERT_EQ(player::render_pdf({folder / "1.wmf", folder / "2.wmf"}, folder / "out.pdf", {2, true}), "");
  std::vector<std::pair<int, std::string>> pages;
  for (const PdfWord& w : pdf_words(folder / "out.pdf")) pages.emplace_back(w.page, w.text);
  EXPECT_EQ(pages,
            (std::vector<std::pair<int, std::string>>{{1, "Uno"}, {2, "Dos"}, {3, "Uno"}, {4, "Dos"}}));
  // A portrait image on landscape paper is scaled down to the paper's height.
  EXPECT_EQ(page_sizes(folder / "out.pdf"), std::vector<std::string>(4, "792 x 612 pts (letter)"));
  const PdfWord first = pdf_words(folder / "out.pdf").front();
  // The 11 inch height shrinks to 8.5, a scale of about 0.773, so a text one inch from the left
  // lands at 55.6 points. No offset is added: the scaled page stands at the paper's left edge and
  // is not centred.
  EXPECT_NEAR(first.x_min, 72 * 8.5 / 11, 0.2);
}

TEST_F(PageOutput, ALogoThatEveryPageRepeatsIsEmbeddedOnce) {
  KMP27_NEED_TOOLS("poppler-utils", "pdfimages");
  // Writes a page for each seed, makes one PDF of them and returns the object number of each image
  // row. The second call overwrites the files of the first, which is why the numbers are collected
  // before returning.
  const auto image_objects = [&](const std::vector<int>& seeds) {
    std::vector<std::string> pages;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      pages.push_back(folder / ("p" + std::to_string(i) + ".wmf"));
      write(text_page(8500, 11000, "Logo", {1000, 1000}, seeds[i]), pages.back());
    }
    EXPECT_EQ(player::render_pdf(pages, folder / "logo.pdf"), "");
    std::string list;
    EXPECT_EQ(run_tool({"pdfimages", "-list", folder / "logo.pdf"}, &list), 0);
    // Rows after the two heading lines; the eleventh column is the image's object number.
    std::istringstream rows(list);
    // A multiset keeps repeats, so its size counts uses of an image and not distinct images.
    std::multiset<std::string> objects;
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    while (std::getline(rows, row)) {
      std::istringstream columns(row);
      std::string column;
      // Each read replaces the last, so the loop leaves the eleventh column in the variable.
      for (int i = 0; i < 11; ++i) columns >> column;
      objects.insert(column);
    }
    return objects;
  };
  const std::multiset<std::string> same = image_objects({7, 7, 7});
  // pdfimages lists an image once for each page that uses it: three rows are expected, all with
  // one object number when the image is shared.
  EXPECT_EQ(same.size(), 3u);
  EXPECT_EQ(same.count(*same.begin()), 3u);
  // The counter-check: three different images must keep three objects, so sharing cannot come from
  // treating any images of equal size as the same.
  const std::multiset<std::string> different = image_objects({1, 2, 3});
  EXPECT_EQ(std::set<std::string>(different.begin(), different.end()).size(), 3u);
}

TEST_F(PageOutput, APageThatCannotBeReadStopsTheOutputAndNamesItsOffset) {
  write(text_page(8500, 11000, "Uno", {1000, 1000}), folder / "good.wmf");
  std::string bytes = kmp27::testing::read_all(folder / "good.wmf");
  // Twenty bytes are more than the 6 of a metafile's closing record, so the cut also reaches into
  // the record before it.
  std::ofstream(folder / "cut.wmf", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
  // The good page comes first, so the failure arises on the second page and the check below shows
  // that no PDF with just the first is left.
  const std::string error = player::render_pdf({folder / "good.wmf", folder / "cut.wmf"}, folder / "out.pdf");
  EXPECT_TRUE(error.starts_with(folder / "cut.wmf" + ": registro en la posición ")) << error;
  EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
  // The PNG message must begin with the whole PDF message; comparing that length alone lets it
  // carry more text after it.
  EXPECT_EQ(player::render_png(folder / "cut.wmf", folder / "cut.png", 150).substr(0, error.size()),
            error.substr(0, error.size()));
  EXPECT_FALSE(std::filesystem::exists(folder / "cut.png"));

  // The folder "none" was never made, and the output does not create it. Here the message names
  // the output path, while for a missing page it names the input.
  EXPECT_EQ(player::render_pdf({folder / "good.wmf"}, folder / "none/out.pdf"),
            "no se puede escribir " + folder / "none/out.pdf" + ": No such file or directory");
  EXPECT_EQ(player::render_pdf({folder / "missing.wmf"}, folder / "out.pdf"),
            folder / "missing.wmf" + ": No such file or directory");
}

TEST_F(PageOutput, PngOfThePageSizeAtTheResolutionAsked) {
  wmf::Page sample;
  std::string error;
  ASSERT_TRUE(wmf::test::sample_page(sample, error)) << error;
  write(sample, folder / "portrait.wmf");
  write(text_page(11000, 8500, "Paisaje", {9000, 8000}), folder / "landscape.wmf");
  struct Case {
    std::string page;
    int dpi;
    QSize size;
  };
  // Sizes are inches times resolution: 8.5 x 150 = 1275 and 11 x 150 = 1650. Every case writes the
  // same out.png, so the 72 dpi portrait must stay last for the pixel check after the loop.
  for (const Case& c : {Case{"portrait.wmf", 150, {1275, 1650}}, Case{"landscape.wmf", 150, {1650, 1275}},
                        Case{"portrait.wmf", 72, {612, 792}}}) {
    ASSERT_EQ(player::render_png(folder / c.page, folder / "out.png", c.dpi), "") << c.page;
    const QImage image(QString::fromStdString(folder / "out.png"));
    EXPECT_EQ(image.size(), c.size) << c.page;
    // PNG stores whole dots per metre, so the resolution comes back slightly rounded.
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.dpi, 0.5);
  }
  // The bitmap's red corner at its place at 72 dpi: 6000 units = 432 pixels.
  const QImage image(QString::fromStdString(folder / "out.png"));
  EXPECT_EQ(image.pixel(440, 45) & 0xFFFFFF, 0xFF0000u);
}

// The name serves both as the file name and as the label of a failure, and two of them are used
// again below to open the pictures.
struct HostileCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int dpi;
  std::string png_error;  // after "PATH: "; "" when the PNG is drawn
};

// Pages that ask for more than a PNG may hold are refused before anything is drawn; pages of many
// objects or many clip records are drawn, into a PNG and into a PDF.
TEST_F(PageOutput, HostilePagesAreRefusedOrDrawn) {
  using wmf::test::record;
  // Takes the records by value, so the end record is added to a copy. The box gives width, height
  // and units per inch: {33, 1, 1} is 33 x 1 inches, and the default is a letter page.
  const auto page = [](std::vector<wmf::test::Words> records, wmf::test::PageBox box = {}) {
    records.push_back(wmf::test::eof());
    return wmf::test::metafile_bytes(records, true, box);
  };
  // No pen is deleted, so each takes the next index, from 0. A selection holds 16 bits, so it
  // reaches 65535 at most; that index is odd, hence red, while its even neighbours are black.
  std::vector<wmf::test::Words> pens;
  for (int i = 0; i < 200'000; ++i)
    pens.push_back(record(wmf::fn::kCreatePenIndirect, {0, 30, 0, std::uint16_t(i % 2 ? 0x00FF : 0), 0}));
  pens.push_back(record(wmf::fn::kSelectObject, {0xFFFF}));  // the last a record can name: red
  // No MOVETO comes first, so the line starts at 0, 0. It passes 4000, 3000 halfway, pixel 400,
  // 300 at 100 dpi.
  pens.push_back(record(wmf::fn::kLineTo, {6000, 8000}));    // y, x
  std::vector<wmf::test::Words> clips;                       // narrowing to 1049, 2059, 7000, 9000
  // The operands are bottom, right, top and left. The left edge reaches 1049 and the top 2059
  // within the first 60 records; the later ones leave the region as it is.
  for (int i = 0; i < 10'000; ++i)
    clips.push_back(record(wmf::fn::kIntersectClipRect,
                           {9000, 7000, std::uint16_t(2000 + i % 60), std::uint16_t(1000 + i % 50)}));
  clips.push_back(record(wmf::fn::kCreateBrushIndirect, {0, 0x00FF, 0, 0}));  // red
  clips.push_back(record(wmf::fn::kSelectObject, {0}));
  clips.push_back(record(wmf::fn::kCreatePenIndirect, {5, 0, 0, 0, 0}));  // none
  clips.push_back(record(wmf::fn::kSelectObject, {1}));
  // The rectangle covers the whole page without an outline, so the red that shows is exactly the
  // clip region.
  clips.push_back(record(wmf::fn::kRectangle, {11000, 8500, 0, 0}));
  // Both limits are tried apart. 31950 x 31950 keeps within the side limit but has over a thousand
  // million pixels; 33000 x 1000 has 33 million, within the area, but one side too long. Letter at
  // 600 dpi, 5100 x 6600, is 33.66 million and passes; at 1200 it is four times that.
  const HostileCase cases[] = {
      {"page_of_213_inches_at_1_unit_per_inch", page({}, {213, 213, 1}), 150,
       "una página de 213 x 213 pulgadas a 150 dpi tiene 31950 x 31950 píxeles, más de los que puede tener "
       "un PNG (40000000 píxeles, 32000 por lado)"},
      {"letter_at_600_dpi", page({}), 600, ""},
      {"letter_at_1200_dpi", page({}), 1200,
       "una página de 8.5 x 11 pulgadas a 1200 dpi tiene 10200 x 13200 píxeles, más de los que puede tener "
       "un PNG (40000000 píxeles, 32000 por lado)"},
      {"long_strip_within_the_area", page({}, {33, 1, 1}), 1000,
       "una página de 33 x 1 pulgadas a 1000 dpi tiene 33000 x 1000 píxeles, más de los que puede tener un "
       "PNG (40000000 píxeles, 32000 por lado)"},
      {"pens_200000_never_deleted", page(pens), 100, ""},
      {"clips_10000", page(clips), 100, ""},
  };
  for (const HostileCase& c : cases) {
    const std::string page = folder / (std::string(c.name) + ".wmf");
    const std::string png = folder / (std::string(c.name) + ".png");
    std::ofstream(page, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    EXPECT_EQ(player::render_png(page, png, c.dpi), c.png_error.empty() ? "" : page + ": " + c.png_error)
        << c.name;
    EXPECT_EQ(std::filesystem::exists(png), c.png_error.empty()) << c.name;
    // The PDF must succeed for every case, also where the PNG was refused: the pixel limits belong
    // to the PNG alone.
    EXPECT_EQ(player::render_pdf({page}, folder / "out.pdf"), "") << c.name;
  }
  const QImage pens_png(QString::fromStdString(folder / "pens_200000_never_deleted.png"));
  EXPECT_EQ(pens_png.pixel(400, 300) & 0xFFFFFF, 0xFF0000u);  // on the line, halfway
  const QImage clips_png(QString::fromStdString(folder / "clips_10000.png"));
  // At 100 dpi a pixel is 10 units, so the clip's 1049 and 2059 round to pixels 105 and 206, which
  // read back as 1050 and 2060.
  EXPECT_EQ(ink_box(clips_png), (wmf::Rect{1050, 2060, 7000, 9000}));
  // The ink box gives just the outer bounds; this looks for gaps inside, starting a few pixels in
  // from the left and top edges.
  EXPECT_EQ(pixels_not(clips_png, {1100, 2100, 7000, 9000}, qRgb(255, 0, 0)), 0);
}

}  // namespace
