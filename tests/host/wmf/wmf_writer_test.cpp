/*
 * Draws pages with the writer's calls and checks them in two ways: as raw bytes, for padding,
 * checksums and sizes, and through the reader, for what the records mean. A page is begun, drawn
 * on and then turned into bytes or a file. page_bytes can be taken between drawing calls, and the
 * refusal tests compare it before and after to show that a failed call left no trace. Several
 * tests share one sample page, which is drawn anew on each call.
 */
#include "wmf/wmf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "sample_page.h"
#include "support/temp_folder.h"
#include "support/wmf_dump.h"
#include "wmf/wmf_reader.h"

namespace {

using namespace kmp27::wmf;
using namespace kmp27::wmf::test;

// EXPECT is used because ASSERT needs a function returning void; after a failure the test is
// marked failed and goes on with what was drawn.
std::vector<std::uint8_t> sample_bytes() {
  Page page;
  std::string error;
  EXPECT_TRUE(sample_page(page, error)) << error;
  return page_bytes(page);
}

// Low byte first; at + 1 must still lie inside b.
std::uint16_t word_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

// Gives the first record with that function even where there are more: the sample page creates two
// fonts, and this finds Arial. The record must be present, and m must outlive the reference, which
// points into it.
const Record& only(const Metafile& m, std::uint16_t function) {
  const auto it = std::find_if(m.records.begin(), m.records.end(),
                               [&](const Record& r) { return r.function == function; });
  EXPECT_NE(it, m.records.end()) << function_name(function);
  return *it;
}

// The record's bytes in the file, from its size word on.
std::vector<std::uint8_t> record_bytes(const std::vector<std::uint8_t>& file, const Record& r) {
  // offset counts bytes but size_words counts 16-bit words; widening before doubling keeps the
  // product from wrapping at 32 bits.
  return {file.begin() + r.offset, file.begin() + r.offset + 2 * std::size_t{r.size_words}};
}

// The needle may hold zero bytes if it is built with an explicit length. Converting it to unsigned
// bytes lets 0xF3 match even where char is signed.
bool contains(const std::vector<std::uint8_t>& haystack, const std::string& needle) {
  const std::vector<std::uint8_t> bytes(needle.begin(), needle.end());
  return std::search(haystack.begin(), haystack.end(), bytes.begin(), bytes.end()) != haystack.end();
}

TEST(WmfWriter, HeadersDescribeThePage) {
  const std::vector<std::uint8_t> bytes = sample_bytes();
  std::uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it, bytes 0 to 19.
  for (std::size_t at = 0; at < 20; at += 2) sum ^= word_at(bytes, at);
  EXPECT_EQ(word_at(bytes, 20), sum);

  Metafile m;
  std::string error;
  ASSERT_TRUE(read(bytes, m, error)) << error;
  ASSERT_TRUE(m.placeable);
  EXPECT_EQ(m.placeable->handle, 0);
  EXPECT_EQ(m.placeable->bounds, (Rect{0, 0, 8500, 11000}));
  EXPECT_EQ(m.placeable->units_per_inch, 1000);
  EXPECT_EQ(m.placeable->reserved, 0u);
  EXPECT_EQ(m.header.type, 1);
  EXPECT_EQ(m.header.header_words, 9);
  EXPECT_EQ(m.header.version, 0x0300);
  // The word count starts at the standard header, so the placeable header's 22 bytes are taken
  // off.
  EXPECT_EQ(std::size_t{m.header.file_words} * 2, bytes.size() - 22);
  EXPECT_EQ(m.header.members, 0);
  // Two objects for the white page, two fonts and the line pen; none is freed before the end.
  EXPECT_EQ(m.header.objects, 5);
  std::uint32_t largest = 0;
  for (const Record& r : m.records) largest = std::max(largest, r.size_words);
  EXPECT_EQ(m.header.max_record_words, largest);
  // The bitmap: 3 words of record header, 11 of areas, a 40-byte header and two 12-byte rows.
  EXPECT_EQ(largest, 3u + 11 + 20 + 12);
  // EOF is size 3 as a 32-bit number, then function 0.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 6, bytes.end()),
            (std::vector<std::uint8_t>{3, 0, 0, 0, 0, 0}));
}

TEST(WmfWriter, ReadsBackEveryRecordAsWritten) {
  Metafile m;
  std::string error;
  ASSERT_TRUE(read(sample_bytes(), m, error)) << error;
  // Objects are created once and reused: Arial returns with SELECTOBJECT 2 and no second create,
  // and the second line needs no select because pen 4 is still current. The deletes come after the
  // last drawing, when nothing needs the objects any more.
  EXPECT_EQ(dump(m),
            "placeable bounds 0,0,8500,11000 inch 1000\n"
            "header type 1 version 0x0300 words 311 objects 5 max_record 46\n"
            "SETWINDOWORG 0,0\n"
            "SETWINDOWEXT 8500 11000\n"
            "CREATEPENINDIRECT object 0 style 5 width 0 color #000000\n"
            "SELECTOBJECT 0\n"
            "CREATEBRUSHINDIRECT object 1 style 0 color #FFFFFF hatch 0\n"
            "SELECTOBJECT 1\n"
            "RECTANGLE 0,0,8500,11000\n"
            "SETBKMODE 1\n"
            "SETTEXTCOLOR #000000\n"
            "SETBKCOLOR #FFFFFF\n"
            "SETTEXTALIGN 0x0018\n"
            "SETSTRETCHBLTMODE 3\n"
            "CREATEFONTINDIRECT object 2 \"Arial\" -139 400 charset 0\n"
            "SELECTOBJECT 2\n"
            "EXTTEXTOUT 1000,1139 font \"Arial\" -139 400 color #000000 \"Descripción\" dx 72 56 50 50 33 22 "
            "56 50 22 "
            "56 56\n"
            // The opaque box reuses the page's null pen and white brush.
            "RECTANGLE 4900,1800,6500,2100\n"
            "CREATEFONTINDIRECT object 3 \"Tahoma\" -111 700 charset 0\n"
            "SELECTOBJECT 3\n"
            "SETTEXTCOLOR #000080\n"
            "EXTTEXTOUT 5000,2000 font \"Tahoma\" -111 700 color #000080 clipped rect 4900,1800,6500,2100 "
            "\"VLRNET\" dx "
            "60 48 57 60 55 50\n"
            "SELECTOBJECT 2\n"
            "SETTEXTCOLOR #000000\n"
            "EXTTEXTOUT 1000,3000 font \"Arial\" -139 400 color #000000 \"Total\"\n"
            "CREATEPENINDIRECT object 4 style 0 width 10 color #000000\n"
            "SELECTOBJECT 4\n"
            "MOVETO 1000,2500\n"
            "LINETO 7500,2500\n"
            "MOVETO 1000,2600\n"
            "LINETO 7500,2600\n"
            "STRETCHDIB dest 6000,500 1500x1000 source 0,0 3x2 bitmap 3x2 24 bits rop 0x00CC0020\n"
            "DELETEOBJECT 0\n"
            "DELETEOBJECT 1\n"
            "DELETEOBJECT 2\n"
            "DELETEOBJECT 3\n"
            "DELETEOBJECT 4\n"
            "EOF\n");

  const auto& bitmap = std::get<StretchDib>(only(m, fn::kStretchDib).body);
  RgbImage pixels;
  ASSERT_TRUE(dib_pixels(bitmap.dib, pixels, error)) << error;
  EXPECT_EQ(pixels.width, 3);
  EXPECT_EQ(pixels.height, 2);
  EXPECT_EQ(pixels.rgb, sample_bitmap().rgb);
}

// Files are exported as byte copies, so every byte the fields leave over is zero.
TEST(WmfWriter, FillsFaceNamesStringsAndRowsWithZeros) {
  const std::vector<std::uint8_t> bytes = sample_bytes();
  Metafile m;
  std::string error;
  ASSERT_TRUE(read(bytes, m, error)) << error;

  const std::vector<std::uint8_t> font = record_bytes(bytes, only(m, fn::kCreateFontIndirect));
  // 6 bytes of size and function, 18 of numeric fields and 32 of face name. The height is
  // therefore at byte 6 and the name at 24, where 5 letters leave 27 zeros.
  ASSERT_EQ(font.size(), 6u + 18 + 32);
  EXPECT_EQ(word_at(font, 6), std::uint16_t(-139));
  EXPECT_EQ(std::string(font.begin() + 24, font.end()), std::string("Arial") + std::string(27, '\0'));

  // The length is given because the literal holds zeros: 11 bytes of text, one to make the count
  // even, and two advances of 2 bytes make 16. The accented letter is the single byte 0xF3.
  EXPECT_TRUE(contains(bytes, std::string("Descripci\xF3n\0\x48\0\x38\0", 16)));  // pad, then dx 72, 56
  EXPECT_TRUE(contains(bytes, std::string("Total\0", 6)));

  const std::vector<std::uint8_t> dib = record_bytes(bytes, only(m, fn::kStretchDib));
  // Three pixels take 9 bytes, padded to 12, so the two rows are the record's last 24 bytes.
  // Pixels are stored blue, green, red: the 0, 0, 255 that opens the upper row is red.
  const std::vector<std::uint8_t> rows(dib.end() - 24, dib.end());
  EXPECT_EQ(rows,
            (std::vector<std::uint8_t>{255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,  // bottom row first
                                       0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0}));
}

// Two pages drawn separately must agree byte for byte, and the file on disk must equal page_bytes,
// so nothing that varies between runs, such as a time or an unset byte, may get in.
TEST(WmfWriter, SameCallsGiveTheSameBytes) {
  const kmp27::testing::TempFolder folder;
  std::vector<std::vector<std::uint8_t>> files;
  for (const char* name : {"a.wmf", "b.wmf"}) {
    Page page;
    std::string error;
    ASSERT_TRUE(sample_page(page, error)) << error;
    ASSERT_TRUE(write_page(page, folder / name, error)) << error;
    std::ifstream in(folder / name, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(files[0], sample_bytes());
}

TEST(WmfWriter, LandscapePageSwapsTheSides) {
  Page page;
  std::string error;
  // Width comes before height, so the portrait sides passed in reverse give 11000 by 8500. The
  // bounds, the window extent and the background rectangle must all follow, or they would disagree
  // about the page's shape.
  ASSERT_TRUE(begin_page(page, kPortraitHeight, kPortraitWidth, error)) << error;
  Metafile m;
  ASSERT_TRUE(read(page_bytes(page), m, error)) << error;
  EXPECT_EQ(m.placeable->bounds, (Rect{0, 0, 11000, 8500}));
  const auto& ext = std::get<SetWindowExt>(only(m, fn::kSetWindowExt).body);
  EXPECT_EQ(ext.width, 11000);
  EXPECT_EQ(ext.height, 8500);
  EXPECT_EQ(std::get<Rectangle>(only(m, fn::kRectangle).body).rect, (Rect{0, 0, 11000, 8500}));
}

// From the 2 objects of a new page, 65532 pens bring the count to 65534, one short of the 65535
// that a 16-bit field can hold.
TEST(WmfWriter, KeepsTheObjectTableWithinItsSixteenBitCount) {
  Page page;
  std::string error;
  ASSERT_TRUE(begin_page(page, kPortraitWidth, kPortraitHeight, error)) << error;
  // The page holds its null pen and white brush; one pen per colour fills all but one slot.
  for (Color c = 1; page.objects < 0xFFFE; ++c)
    ASSERT_TRUE(draw_line(page, Pen{kPenSolid, 1, c}, {0, 0}, {1, 1}, error));
  const std::vector<std::uint8_t> before = page_bytes(page);
  // A new pen and a new brush need two slots and one is left. Both must be accounted for before
  // either is written, or the refused call would leave a pen behind.
  EXPECT_FALSE(draw_rectangle(page, Pen{kPenSolid, 2}, Brush{kBrushSolid, kBlack}, {0, 0, 5, 5}, error));
  EXPECT_EQ(error, "la página ya tiene 65534 fuentes, plumas y brochas");
  EXPECT_EQ(page_bytes(page), before);
  // The page already has kNoPen, so only the brush needs a slot, and it takes the last one. The
  // font below then finds none.
  EXPECT_TRUE(draw_rectangle(page, kNoPen, Brush{kBrushSolid, kBlack}, {0, 0, 5, 5}, error)) << error;
  EXPECT_FALSE(draw_text(page, kArial10, kBlack, {{10, 10}, "a"}, error));
  EXPECT_TRUE(draw_line(page, Pen{kPenSolid, 1, 1}, {0, 0}, {2, 2}, error)) << error;  // an existing pen
  Metafile m;
  ASSERT_TRUE(read(page_bytes(page), m, error)) << error;
  EXPECT_EQ(m.header.objects, 0xFFFF);
}

// A point is 1/72 inch and the page has 1000 units per inch: 10 points give 138.9, rounded to 139.
// A negative height asks for the size of the characters rather than of the whole cell.
TEST(WmfWriter, FontHeightIsTheNegativeCharacterHeight) {
  EXPECT_EQ(font_height(8), -111);
  EXPECT_EQ(font_height(9), -125);
  EXPECT_EQ(font_height(10), -139);
  EXPECT_EQ(font_height(11), -153);
}

TEST(WmfWriter, RefusesWhatItsFieldsCannotHoldAndWritesNothing) {
  // The lambdas below capture these by reference, so they have to live until the loop has run the
  // cases.
  const std::string long_text(40000, 'x');
  const std::vector<int> two = {10, 10};
  const std::vector<int> huge_advance = {70000};
  struct Case {
    const char* name;
    std::function<bool(Page&, std::string&)> draw;
    const char* message;
  };
  const Case cases[] = {
      {"text x",
       [](Page& p, std::string& e) {
         // Coordinates are signed 16-bit words, from -32768 to 32767.
         return draw_text(p, kArial10, kBlack, {{40000, 10}, "a", {}}, e);
       },
       "posición del texto (x) 40000 no cabe en un campo de 16 bits"},
      {"text y",
       [](Page& p, std::string& e) {
         return draw_text(p, kArial10, kBlack, {{10, -40000}, "a", {}}, e);
       },
       "posición del texto (y) -40000 no cabe en un campo de 16 bits"},
      {"text length",
       [&](Page& p, std::string& e) {
         return draw_text(p, kArial10, kBlack, {{10, 10}, long_text, {}}, e);
       },
       "el texto de 40000 bytes pasa de 32767"},
      {"advance count",
       [&](Page& p, std::string& e) {
         return draw_text(p, kArial10, kBlack, {{10, 10}, "abc", two}, e);
       },
       "el texto de 3 bytes tiene 2 avances"},
      {"advance size",
       [&](Page& p, std::string& e) {
         // 70000 is too large even for an unsigned word, which ends at 65535.
         return draw_text(p, kArial10, kBlack, {{10, 10}, "a", huge_advance}, e);
       },
       "avance 70000 no cabe en un campo de 16 bits"},
      {"options",
       [](Page& p, std::string& e) {
         return draw_text(p, kArial10, kBlack, {{10, 10}, "a", {}, 0x0010, {}}, e);
       },
       "las opciones de texto 16 tienen más que opaco y recortado"},
      {"clip rectangle",
       [](Page& p, std::string& e) {
         return draw_text(p, kArial10, kBlack, {{10, 10}, "a", {}, kEtoOpaque, {0, 0, 50000, 10}}, e);
       },
       "rectángulo del texto (derecha) 50000 no cabe en un campo de 16 bits"},
      {"face name",
       [](Page& p, std::string& e) {
         // The name field has 32 bytes and needs a closing zero, so 32 letters are one too many.
         return draw_text(p, Font{std::string(32, 'F'), 10}, kBlack, {{10, 10}, "a", {}}, e);
       },
       "pasa de 31 bytes"},
      {"font size",
       [](Page& p, std::string& e) {
         return draw_text(p, Font{"Arial", 0}, kBlack, {{10, 10}, "a", {}}, e);
       },
       "el tamaño de fuente de 0 puntos está fuera de lo que cabe en una altura de 16 bits"},
      {"font weight",
       [](Page& p, std::string& e) {
         return draw_text(p, Font{"Arial", 10, 1200}, kBlack, {{10, 10}, "a", {}}, e);
       },
       "el peso de fuente 1200 está fuera de 0 a 1000"},
      {"line end",
       [](Page& p, std::string& e) {
         // One past the largest value, to catch a limit that is off by one.
         return draw_line(p, kLinePen, {0, 0}, {0, 32768}, e);
       },
       "fin de línea (y) 32768 no cabe en un campo de 16 bits"},
      {"pen width",
       [](Page& p, std::string& e) {
         return draw_line(p, Pen{kPenSolid, -1}, {0, 0}, {5, 5}, e);
       },
       "el ancho de pluma -1 está fuera de 0 a 32767"},
      {"rectangle",
       [](Page& p, std::string& e) {
         return draw_rectangle(p, kNoPen, kWhiteBrush, {-40000, 0, 10, 10}, e);
       },
       "rectángulo (izquierda) -40000 no cabe en un campo de 16 bits"},
      {"empty bitmap",
       [](Page& p, std::string& e) {
         return draw_bitmap(p, {0, 0, 10, 10}, RgbImage{}, e);
       },
       "el mapa de bits de 0 x 0 píxeles está fuera de 1 a 32767"},
      {"wide bitmap",
       [](Page& p, std::string& e) {
         // The pixel list is empty as well, but the message names the size, so the size is checked
         // before the pixel count.
         return draw_bitmap(p, {0, 0, 10, 10}, RgbImage{40000, 1, {}}, e);
       },
       "el mapa de bits de 40000 x 1 píxeles está fuera de 1 a 32767"},
      {"short pixels",
       [](Page& p, std::string& e) {
         // Four pixels need 12 bytes.
         return draw_bitmap(p, {0, 0, 10, 10}, RgbImage{2, 2, {1, 2, 3}}, e);
       },
       "el mapa de bits de 2 x 2 píxeles tiene 3 bytes, no 3 por píxel"},
      {"bitmap box",
       [](Page& p, std::string& e) {
         return draw_bitmap(p, {0, 0, 40000, 10}, sample_bitmap(), e);
       },
       "mapa de bits (ancho) 40000 no cabe en un campo de 16 bits"},
  };
  for (const Case& c : cases) {
    // A new page for each case, with the snapshot taken after its opening records, keeps one case
    // from hiding what another wrote.
    Page page;
    std::string error;
    ASSERT_TRUE(begin_page(page, kPortraitWidth, kPortraitHeight, error)) << error;
    const std::vector<std::uint8_t> before = page_bytes(page);
    EXPECT_FALSE(c.draw(page, error)) << c.name;
    // The message need only be a part of the error, so the face name case can leave out the text
    // around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(page_bytes(page), before) << c.name;
  }
  Page page;
  std::string error;
  EXPECT_FALSE(begin_page(page, 0, 11000, error));
  EXPECT_EQ(error, "la página de 0 x 11000 unidades está fuera de 1 a 32767");
  // The page was never begun, yet the error is about the file, because the missing folder keeps it
  // from being opened.
  EXPECT_FALSE(write_page(page, "/nonexistent-dir/page.wmf", error));
  EXPECT_EQ(error, "/nonexistent-dir/page.wmf: No such file or directory");
}

}  // namespace
