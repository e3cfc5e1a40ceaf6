/*
 * Builds metafiles in memory, record by record, and checks what the reader makes of them: the dump
 * text of the decoded records, the pixels of their bitmaps, or the exact message of a refusal.
 * Helpers here lay out bitmaps and the stretch record around them, and the fixture's functions add
 * the headers. Tests on broken files start from the sample page and cut or change its bytes. With
 * the 22-byte placeable header and the 18-byte standard one, the first record lies at 40; without
 * the placeable one it lies at 18.
 */
#include "wmf/wmf_reader.h"

#include <gtest/gtest.h>

#include "sample_page.h"
#include "support/wmf_dump.h"
#include "wmf/object_table.h"
#include "wmf_fixture.h"

namespace {

using namespace kmp27::wmf;
using namespace kmp27::wmf::test;

// A BITMAPINFOHEADER with the given fields, as bytes.
std::vector<std::uint8_t> info_header(int width, int height, int bits, std::uint32_t compression = kBiRgb,
                                      std::uint32_t colors_used = 0, std::uint32_t image_size = 0) {
  std::vector<std::uint8_t> out;
  // Appends v low byte first. A negative height goes through as its two's complement: -2 is
  // written FE FF FF FF, which marks the rows as stored top-down.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
  };
  u32(40);
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));
  out.insert(out.end(), {1, 0, static_cast<std::uint8_t>(bits), 0});
  u32(compression);
  u32(image_size);
  // Two resolutions left at 0, then the colour count, where 0 means the full table: 256 entries at
  // 8 bits.
  u32(0);
  u32(0);
  u32(colors_used);
  u32(0);
  return out;
}

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// STRETCHDIB into 0,0 100x100 of the whole bitmap.
Words stretch_dib(const std::vector<std::uint8_t>& dib, std::uint16_t color_usage = kDibRgbColors) {
  // Parameters run backwards from the drawing call: raster operation 0x00CC0020 low word first,
  // colour usage, then source and destination, each as height, width, y, x. The bitmap follows
  // these eleven words.
  Words p{0x0020, 0x00CC, color_usage, 1, 1, 0, 0, 100, 100, 0, 0};
  const Words bytes = byte_words(dib);
  p.insert(p.end(), bytes.begin(), bytes.end());
  return record(fn::kStretchDib, p);
}

bool read_bytes(const std::vector<std::uint8_t>& bytes, Metafile& m, std::string& error) {
  return read(std::span<const std::uint8_t>(bytes), m, error);
}

// The font reuses index 1, the lowest one free once the palette is deleted, so SELECTOBJECT 1
// picks the font and the texts after it show "Gar".
TEST(WmfReader, ReadsAPlainMetafileAndTheRecordsOtherProgramsWrite) {
  // Text positions are stored y before x, so TEXTOUT's 30, 20 reads as 20,30, while the polyline
  // and polygon arrays keep x first. Colours are low word first with red in the lowest byte:
  // 0x00FF, 0 gives #FF0000 and 0x3412, 0x56 gives #123456.
  const std::vector<std::uint8_t> bytes = metafile_bytes(
      {
          record(fn::kSetWindowExt, {600, 800}),
          record(fn::kCreatePenIndirect, {0, 3, 0, 0x00FF, 0}),
          record(fn::kCreatePalette, {0x0300, 0}),
          record(fn::kCreateBrushIndirect, {1, 0, 0, 0}),
          record(fn::kDeleteObject, {1}),
          // A font record cut after its face name, as some writers leave it.
          record(fn::kCreateFontIndirect,
                 {std::uint16_t(-120), 0, 0, 0, 700, 0x0001, 0, 0, 0, 'G' | 'a' << 8, 'r'}),
          record(fn::kSelectObject, {1}),
          record(fn::kTextOut, {4, 'H' | 'o' << 8, 'l' | 'a' << 8, 30, 20}),
          record(fn::kSaveDc, {}),
          record(fn::kPolyline, {3, 0, 0, 10, 20, 30, 40}),
          record(fn::kPolygon, {2, 5, 6, 7, 8}),
          record(fn::kPolyPolygon, {2, 1, 2, 1, 1, 2, 2, 3, 3}),
          record(fn::kExtTextOut, {50, 40, 3, kEtoOpaque, 1, 2, 3, 4, 'a' | 0xE9 << 8, 'b', 7, 8}),
          record(fn::kSetBkColor, {0x3412, 0x56}),
          record(fn::kRestoreDc, {std::uint16_t(-1)}),
          record(fn::kSetMapMode, {8}),
          eof(),
      },
      false);
  Metafile m;
  std::string error;
  ASSERT_TRUE(read_bytes(bytes, m, error)) << error;
  EXPECT_FALSE(m.placeable);
  EXPECT_EQ(m.records.front().offset, 18u);
  // The 128 words are 9 of header and 119 in seventeen records. The largest record is EXTTEXTOUT,
  // 3 words of size and function plus 12 parameters, hence 15.
  EXPECT_EQ(dump(m),
            "header type 1 version 0x0300 words 128 objects 8 max_record 15\n"
            "SETWINDOWEXT 800 600\n"
            "CREATEPENINDIRECT object 0 style 0 width 3 color #FF0000\n"
            "CREATEPALETTE object 1\n"
            "CREATEBRUSHINDIRECT object 2 style 1 color #000000 hatch 0\n"
            "DELETEOBJECT 1\n"
            "CREATEFONTINDIRECT object 1 \"Gar\" -120 700 italic charset 0\n"
            "SELECTOBJECT 1\n"
            "TEXTOUT 20,30 font \"Gar\" -120 700 italic color #000000 \"Hola\"\n"
            "SAVEDC\n"
            "POLYLINE 0,0 10,20 30,40\n"
            "POLYGON 5,6 7,8\n"
            "POLYPOLYGON 1,1 | 2,2 3,3\n"
            // Too few words for one advance per byte: spaced by the font.
            "EXTTEXTOUT 40,50 font \"Gar\" -120 700 italic color #000000 opaque rect 1,2,3,4 \"aéb\"\n"
            "SETBKCOLOR #123456\n"
            "RESTOREDC -1\n"
            "SETMAPMODE 8\n"
            "EOF\n");
}

TEST(WmfReader, DecodesBitmapsOfEachDepth) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> dib;
    // Rows from the top down, red, green, blue per pixel and no padding, whatever order the bitmap
    // stores.
    RgbImage expected;
  };
  // Two colour table entries, index 0 black and index 1 white, each stored as blue, green, red and
  // a spare byte.
  const std::vector<std::uint8_t> black_white = {0, 0, 0, 0, 255, 255, 255, 0};
  // Stored rows are padded to 4 bytes. In the first case 0x80 is the bottom row, white then black,
  // and 0x40 the top one, black then white. The 4-bit row 0x12, 0x00 holds indexes 1, 2 and 0:
  // green, blue, red. 0x7C00 sets all five red bits, and 31 widens to 255. The masks put red in
  // the lowest byte, so 10, 20, 30 keeps its order. The core header's table has three-byte
  // entries, so 9, 8, 7 reads as 7, 8, 9.
  const Case cases[] = {
      {"1 bit, rows bottom-up",
       concat(info_header(2, 2, 1), concat(black_white, {0x80, 0, 0, 0, 0x40, 0, 0, 0})),
       {2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}}},
      {"4 bits, three colours used",
       concat(info_header(3, 1, 4, kBiRgb, 3), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0x12, 0x00, 0, 0}),
       {3, 1, {0, 255, 0, 0, 0, 255, 255, 0, 0}}},
      {"8 bits",
       concat(info_header(2, 1, 8, kBiRgb, 2), concat(black_white, {1, 0, 0, 0})),
       {2, 1, {255, 255, 255, 0, 0, 0}}},
      {"16 bits, 5-5-5", concat(info_header(1, 1, 16), {0x00, 0x7C, 0, 0}), {1, 1, {255, 0, 0}}},
      {"24 bits, rows top-down",
       concat(info_header(1, -2, 24), {255, 0, 0, 0, 0, 0, 255, 0}),
       {1, 2, {0, 0, 255, 255, 0, 0}}},
      {"32 bits", concat(info_header(2, 1, 32), {1, 2, 3, 0, 4, 5, 6, 0}), {2, 1, {3, 2, 1, 6, 5, 4}}},
      {"32 bits with masks",
       concat(info_header(1, 1, 32, kBiBitfields),
              {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 10, 20, 30, 0}),
       {1, 1, {10, 20, 30}}},
      {"core header", {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 9, 8, 7, 0, 0, 0, 0, 0, 0, 0}, {1, 1, {7, 8, 9}}},
  };
  for (const Case& c : cases) {
    Metafile m;
    std::string error;
    // The file's bytes are a temporary, gone after this statement; the steps below need what m
    // holds to stay valid without them.
    ASSERT_TRUE(read_bytes(metafile_bytes({stretch_dib(c.dib), eof()}), m, error)) << c.name << ": " << error;
    const auto& s = std::get<StretchDib>(m.records[0].body);
    EXPECT_EQ(s.dest, (Area{0, 0, 100, 100})) << c.name;
    RgbImage image;
    ASSERT_TRUE(dib_pixels(s.dib, image, error)) << c.name << ": " << error;
    EXPECT_EQ(image.width, c.expected.width) << c.name;
    EXPECT_EQ(image.height, c.expected.height) << c.name;
    EXPECT_EQ(image.rgb, c.expected.rgb) << c.name;
  }
}

// Ten words come before a bitmap, but eleven are used when there is none, so the reader has to
// tell the forms apart before it can place the destination, which must come out the same for both.
TEST(WmfReader, ReadsBothFormsOfDibStretchBlt) {
  // After the raster operation: source height 2, width 1, y 0, x 0, then destination height 20,
  // width 10, y 4, x 3. Area turns these round to x, y, width, height.
  Words with{0x0020, 0x00CC, 2, 1, 0, 0, 20, 10, 4, 3};
  const Words bitmap = byte_words(concat(info_header(1, 2, 24), {1, 2, 3, 0, 4, 5, 6, 0}));
  with.insert(with.end(), bitmap.begin(), bitmap.end());
  const Words without{0x0042, 0x0000, 2, 1, 0, 0, 0, 20, 10, 4, 3};  // BLACKNESS, reserved word before dest
  Metafile m;
  std::string error;
  ASSERT_TRUE(read_bytes(
      metafile_bytes({record(fn::kDibStretchBlt, with), record(fn::kDibStretchBlt, without), eof()}), m,
      error))
      << error;
  const auto& a = std::get<DibStretchBlt>(m.records[0].body);
  const auto& b = std::get<DibStretchBlt>(m.records[1].body);
  ASSERT_TRUE(a.dib);
  EXPECT_EQ(a.dib->height, 2);
  EXPECT_EQ(a.source, (Area{0, 0, 1, 2}));
  EXPECT_EQ(a.dest, (Area{3, 4, 10, 20}));
  EXPECT_FALSE(b.dib);
  EXPECT_EQ(b.raster_operation, 0x00000042u);
  EXPECT_EQ(b.dest, (Area{3, 4, 10, 20}));
}

// Reading and decoding fail separately: these records are well formed, so the file reads, and the
// refusal comes only when the pixels are asked for.
TEST(WmfReader, NamesWhyItCannotGiveABitmapsPixels) {
  struct Case {
    const char* name;
    Words record;
    const char* message;
  };
  // For run-length data the size cannot be worked out from width and height, so image_size gives
  // its 4 bytes, after one colour entry. With colour usage 1 the table holds 16-bit palette
  // indexes: two entries take 4 bytes, not 8, and the row is the last 4.
  const Case cases[] = {
      {"run-length", stretch_dib(concat(info_header(2, 2, 8, 1, 1, 4), {0, 0, 0, 0, 2, 0, 0, 1})),
       "no se admiten mapas de bits comprimidos (compresión 1)"},
      {"palette indices", stretch_dib(concat(info_header(1, 1, 1, kBiRgb, 2), {0, 0, 1, 0, 0, 0, 0, 0}), 1),
       "no se admiten mapas de bits con índices de paleta en lugar de colores"},
  };
  for (const Case& c : cases) {
    Metafile m;
    std::string error;
    ASSERT_TRUE(read_bytes(metafile_bytes({c.record, eof()}), m, error)) << c.name << ": " << error;
    RgbImage image;
    EXPECT_FALSE(dib_pixels(std::get<StretchDib>(m.records[0].body).dib, image, error)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
  }
}

// Each broken file fails with the offset of the header or record at fault, never reading past its end.
TEST(WmfReader, RejectsBrokenFilesNamingTheOffset) {
  Page page;
  std::string error;
  ASSERT_TRUE(sample_page(page, error)) << error;
  const std::vector<std::uint8_t> good = page_bytes(page);
  Metafile intact;
  // Reading the undamaged page first gives the offsets of its records, so the cuts below are
  // placed from the page itself.
  ASSERT_TRUE(read_bytes(good, intact, error)) << error;
  const std::size_t bitmap_at = intact.records[intact.records.size() - 7].offset;  // before 5 deletes and EOF
  const std::size_t eof_at = intact.records.back().offset;

  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
  std::vector<std::uint8_t> bad_checksum = good;
  // Byte 20 is the low byte of the checksum, so 0x5F35 becomes 0x5F34 while the words it covers
  // stay intact. Byte 22, changed below, is the low byte of the standard header's type.
  bad_checksum[20] ^= 1;
  std::vector<std::uint8_t> bad_type = good;
  bad_type[22] = 7;
  const std::vector<std::uint8_t> no_placeable_tail = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  // The needs named in the messages come from the counts in each record. TEXTOUT with 9 bytes
  // needs 5 words, rounded up, plus 2 for the position. A row of 100 pixels at 24 bits is 300
  // bytes, already a multiple of 4, so 100 rows need 30000. Five points need 10 words. Sizes 0 to
  // 2 are refused because size and function alone take 3 words, and a size of 0 would also keep a
  // reader at the same place for good.
  const Case cases[] = {
      {"truncated inside a record", cut(bitmap_at + 40),
       "registro en la posición " + std::to_string(bitmap_at) +
           ": el tamaño de 46 palabras pasa del final del archivo"},
      {"truncated between records", cut(eof_at),
       "posición " + std::to_string(eof_at) + ": el archivo termina sin un registro EOF"},
      {"truncated inside a record header", cut(eof_at + 4),
       "registro en la posición " + std::to_string(eof_at) +
           ": quedan solo 4 bytes y un registro necesita al menos 6"},
      {"truncated inside the header", cut(27),
       "encabezado en la posición 22: el archivo termina después de 5 de sus 18 bytes"},
      {"truncated inside the placeable header", no_placeable_tail,
       "encabezado colocable en la posición 0: el archivo termina después de 6 de sus 22 bytes"},
      {"bad checksum", bad_checksum,
       "encabezado colocable en la posición 0: la suma de control 0x5F34 no coincide con 0x5F35, calculada "
       "de sus palabras"},
      {"bad type", bad_type, "encabezado en la posición 22: el tipo 7 no es 1 (memoria) ni 2 (disco)"},
      {"size past the end", metafile_bytes({sized_record(99999, fn::kSetBkMode, {1}), eof()}),
       "registro en la posición 40: el tamaño de 99999 palabras pasa del final del archivo"},
      {"size 0", metafile_bytes({sized_record(0, fn::kSetBkMode, {1}), eof()}),
       "registro en la posición 40: el tamaño de 0 palabras es menor que el mínimo de 3"},
      {"size 1", metafile_bytes({sized_record(1, fn::kSetBkMode, {1}), eof()}),
       "registro en la posición 40: el tamaño de 1 palabras es menor que el mínimo de 3"},
      {"size 2", metafile_bytes({sized_record(2, fn::kSetBkMode, {1}), eof()}),
       "registro en la posición 40: el tamaño de 2 palabras es menor que el mínimo de 3"},
      {"text count past the record",
       metafile_bytes({record(fn::kExtTextOut, {10, 10, 20, 0, 'a' | 'b' << 8}), eof()}),
       "registro en la posición 40: EXTTEXTOUT necesita 10 palabras de parámetros para el texto de 20 bytes, "
       "queda 1"},
      {"opaque text without its rectangle",
       metafile_bytes({record(fn::kExtTextOut, {10, 10, 0, kEtoOpaque, 0}), eof()}),
       "registro en la posición 40: EXTTEXTOUT necesita 4 palabras de parámetros para el rectángulo, queda "
       "1"},
      {"textout count past the record", metafile_bytes({record(fn::kTextOut, {9, 'a', 1, 1}), eof()}),
       "registro en la posición 40: TEXTOUT necesita 7 palabras de parámetros para el texto de 9 bytes y su "
       "posición, quedan 3"},
      {"bitmap bigger than its record",
       metafile_bytes({stretch_dib(concat(info_header(100, 100, 24), {1, 2, 3, 4})), eof()}),
       "registro en la posición 40: STRETCHDIB: el mapa de bits de 100x100 a 24 bits necesita 30000 bytes de "
       "píxeles y el registro "
       "tiene 4"},
      {"colour table past the record", metafile_bytes({stretch_dib(info_header(1, 1, 8)), eof()}),
       "registro en la posición 40: STRETCHDIB: la tabla de colores del mapa de bits, de 256 entradas, pasa "
       "del final del registro"},
      {"bitmap header past the record", metafile_bytes({stretch_dib({40, 0, 0, 0, 1, 0}), eof()}),
       "registro en la posición 40: STRETCHDIB: el encabezado del mapa de bits, de 40 bytes, pasa del final "
       "del registro"},
      {"polyline points past the record", metafile_bytes({record(fn::kPolyline, {5, 0, 0}), eof()}),
       "registro en la posición 40: POLYLINE necesita 10 palabras de parámetros para los 5 puntos, quedan 2"},
      {"short font", metafile_bytes({record(fn::kCreateFontIndirect, {1, 2, 3}), eof()}),
       "registro en la posición 40: CREATEFONTINDIRECT necesita 9 palabras de parámetros para la fuente, "
       "quedan 3"},
      {"short select", metafile_bytes({record(fn::kSelectObject, {}), eof()}),
       "registro en la posición 40: SELECTOBJECT necesita 1 palabra de parámetros para el índice del objeto, "
       "quedan 0"},
  };
  for (const Case& c : cases) {
    Metafile m;
    // error is shared by the cases; clearing it makes a failure without a message show as empty
    // instead of with the previous case's text.
    error.clear();
    EXPECT_FALSE(read_bytes(c.bytes, m, error)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
  }
}

// Run under AddressSanitizer in CI: no cut or damaged byte may make the reader or dump read astray.
TEST(WmfReader, SurvivesEveryCutAndEveryDamagedByteOfAPage) {
  Page page;
  std::string error;
  ASSERT_TRUE(sample_page(page, error)) << error;
  const std::vector<std::uint8_t> good = page_bytes(page);
  // The page ends with its EOF record, so losing even one byte leaves it incomplete, and each
  // shorter size, 0 included, must fail.
  for (std::size_t size = 0; size < good.size(); ++size) {
    Metafile m;
    ASSERT_FALSE(read_bytes({good.begin(), good.begin() + size}, m, error)) << size;
    EXPECT_NE(error.find("posición "), std::string::npos) << size << ": " << error;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Zero and the largest signed and unsigned bytes push sizes, counts and coordinates to
    // extremes. Where the byte already has that value, the good page is just read again.
    for (std::uint8_t value : {0x00, 0x7F, 0xFF}) {
      std::vector<std::uint8_t> bad = good;
      bad[at] = value;
      Metafile m;
      // Either outcome is accepted: a changed colour can still read, and then dump must cope with
      // the result, while a refusal must name an offset.
      if (read_bytes(bad, m, error))
        EXPECT_FALSE(dump(m).empty());
      else
        EXPECT_NE(error.find("posición "), std::string::npos) << at << ": " << error;
    }
  }
}

constexpr std::size_t kHeaders = 22 + 18;  // placeable and standard

struct LimitCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::string error;  // "" when the file reads
};

// What a file may ask for is bounded: its length, its number of records, how deep its saved
// states nest. Files at each bound read; one past it is refused where it goes past.
TEST(WmfReader, RefusesWhatAPageImageMayNotAskFor) {
  const Words save = record(fn::kSaveDc, {});
  // As a signed word 0xFFFF is -1, the most recent state.
  const Words restore_latest = record(fn::kRestoreDc, {0xFFFF});
  const Words small = record(fn::kSetBkMode, {1});
  const std::vector<Words> deepest(kMaxSavedStates, save);
  std::vector<Words> back_to_the_first = deepest;
  // A positive 1 names the first saved state, so restoring it drops all 1000 and leaves room for
  // as many new saves.
  back_to_the_first.push_back(record(fn::kRestoreDc, {1}));
  std::vector<Words> past_the_first = deepest;
  // 0x8000 is -32768, further back than the 1000 states there are. It must free nothing, so the
  // next save is refused, at 40 + 6000 + 8 = 6048, the 8 being this restore record.
  past_the_first.push_back(record(fn::kRestoreDc, {0x8000}));
  Words restore_then_save = restore_latest;
  // Two records joined into one piece: each copy frees a state and saves it again, so the depth
  // never passes 1000. Counting saves without the restores would refuse it.
  restore_then_save.insert(restore_then_save.end(), save.begin(), save.end());
  // The two 6s are the escape record's size and function and the closing EOF record. One word more
  // puts the file 2 bytes over.
  const std::size_t escape_words = (kMaxFileBytes - kHeaders - 6 - 6) / 2;  // fills the file to the limit
  const std::string too_deep = "SAVEDC guardaría más de 1000 estados";
  const std::string too_many = "más de 400000 registros, lo más que puede tener una imagen de página";
  // A save takes 6 bytes, so the first one too many lies at 40 + 6000 = 6040, and a million saves
  // stop at the same place. EOF counts as a record: it just fits after kMaxRecords - 1 copies, and
  // after kMaxRecords copies it is the one refused. The length message has no offset, as it
  // concerns the whole file.
  const LimitCase cases[] = {
      {"saved_states_at_the_limit", metafile_with_copies({}, save, kMaxSavedStates), ""},
      {"saved_states_past_the_limit", metafile_with_copies({}, save, kMaxSavedStates + 1),
       "registro en la posición " + std::to_string(kHeaders + 6 * kMaxSavedStates) + ": " + too_deep},
      {"a_million_saved_states", metafile_with_copies({}, save, 1'000'000),
       "registro en la posición " + std::to_string(kHeaders + 6 * kMaxSavedStates) + ": " + too_deep},
      {"restored_states_count_no_more", metafile_with_copies(deepest, restore_then_save, 5000), ""},
      {"restored_to_the_first_state", metafile_with_copies(back_to_the_first, save, kMaxSavedStates), ""},
      {"restored_past_the_first_state_changes_nothing", metafile_with_copies(past_the_first, save, 1),
       "registro en la posición " + std::to_string(kHeaders + 6 * kMaxSavedStates + 8) + ": " + too_deep},
      {"records_at_the_limit", metafile_with_copies({}, small, kMaxRecords - 1), ""},
      {"records_past_the_limit", metafile_with_copies({}, small, kMaxRecords),
       "registro en la posición " + std::to_string(kHeaders + 8 * kMaxRecords) + ": " + too_many},
      {"bytes_at_the_limit", metafile_with_copies({}, record(fn::kEscape, Words(escape_words, 0x4B4B)), 1),
       ""},
      {"bytes_past_the_limit",
       metafile_with_copies({}, record(fn::kEscape, Words(escape_words + 1, 0x4B4B)), 1),
       "más de 16777216 bytes, lo más que puede tener una imagen de página"},
  };
  for (const LimitCase& c : cases) {
    Metafile m;
    std::string error;
    EXPECT_EQ(read_bytes(c.bytes, m, error), c.error.empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// A device or a pipe says no size: it is read no further than the limit.
TEST(WmfReader, ReadsNoFileFurtherThanTheLimit) {
  Metafile m;
  std::string error;
  // The zeros never end, so this returns only if the reader stops by itself. The message speaks of
  // length and not of a bad header, so the limit is checked before the content.
  EXPECT_FALSE(read_file("/dev/zero", m, error));
  EXPECT_EQ(error, "/dev/zero: más de 16777216 bytes, lo más que puede tener una imagen de página");
}

// The count is high enough to show a slow search: looking from 0 at each of the 200,000 adds would
// take about 20 billion steps. Each pen's width is its index, so a later lookup shows whether it
// kept its place.
TEST(WmfObjectTable, ObjectsTakeTheLowestFreeIndexAmongMany) {
  ObjectTable table;
  for (int i = 0; i < 200'000; ++i) ASSERT_EQ(add_object(table, LogPen{kPenSolid, i, kBlack}), i);
  for (const int index : {150'000, 7, 199'999, 3}) EXPECT_TRUE(delete_object(table, index));
  // An index already freed, one just past the end and a negative one are refused and leave the
  // table as it was: the adds below take the four freed slots and only then extend it.
  EXPECT_FALSE(delete_object(table, 7));
  EXPECT_FALSE(delete_object(table, 200'000));
  EXPECT_FALSE(delete_object(table, -1));
  EXPECT_EQ(object_at(table, 7), nullptr);
  for (const int index : {3, 7, 150'000, 199'999, 200'000}) EXPECT_EQ(add_object(table, LogBrush{}), index);
  ASSERT_NE(object_at(table, 8), nullptr);
  EXPECT_EQ(std::get<LogPen>(*object_at(table, 8)).width, 8);
  EXPECT_TRUE(std::holds_alternative<LogBrush>(*object_at(table, 150'000)));
}

TEST(WmfReader, ReadFileNamesTheFile) {
  Metafile m;
  std::string error;
  // The reason after the path is the system's own text for a missing file, as the C locale gives
  // it.
  EXPECT_FALSE(read_file("/nonexistent-dir/page.wmf", m, error));
  EXPECT_EQ(error, "/nonexistent-dir/page.wmf: No such file or directory");
}

}  // namespace
