// Metafiles cut short, damaged or holding values at the edges of their fields: the reader refuses
// what it cannot read with the offset of the part at fault, and whatever it accepts the player
// draws to the end, into pixels and into a PDF, without touching memory it does not own (these
// tests run under AddressSanitizer in CI).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cctype>
#include <random>

#include "../wmf/sample_page.h"
#include "../wmf/wmf_fixture.h"
#include "player/page_output.h"
#include "player_support.h"
#include "support/temp_folder.h"

namespace {

using namespace kmp27;
using namespace kmp27::player::test;
using kmp27::testing::TempFolder;
using wmf::test::eof;
using wmf::test::metafile_bytes;
using wmf::test::record;
using wmf::test::Words;

// Supplies the intact page that the tests cutting, resizing and randomly damaging bytes all start
// from. Each of them first relies on it being readable, then sends its variants through
// read_and_play, where an empty string means played and anything else is the reader's refusal. A
// failure to build the page is recorded here without stopping, so the bytes are still returned.
std::vector<std::uint8_t> sample_bytes() {
  wmf::Page page;
  std::string error;
  EXPECT_TRUE(wmf::test::sample_page(page, error)) << error;
  return wmf::page_bytes(page);
}

// Reads the bytes and, when they read, plays them into a small picture: the reader's message, or
// "" for a page that was played.
std::string read_and_play(const std::vector<std::uint8_t>& bytes, player::Session& session) {
  wmf::Metafile metafile;
  std::string error;
  if (!wmf::read(bytes, metafile, error)) return error;
  // 85 x 110 keeps the proportions of an 8.5 x 11 inch page while leaving few pixels to paint,
  // which matters when thousands of variants are played.
  QImage image(85, 110, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  player::play(metafile, painter, QRectF(image.rect()), session);
  return {};
}

// "... posición 1234: ..." or "... posición 1234 ...".
bool names_an_offset(const std::string& message) {
  const std::string word = "posición ";
  // The search resumes one byte further on, so a "posición " with no number after it does not hide
  // a later one that has it.
  for (std::size_t at = message.find(word); at != std::string::npos; at = message.find(word, at + 1)) {
    std::size_t end = at + word.size();
    while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
    // At least one digit and a delimiter after it are required: "posición 12:" passes, while
    // "posición :" and a message ending in "posición 12" do not.
    if (end > at + word.size() && end < message.size() && (message[end] == ':' || message[end] == ' '))
      return true;
  }
  return false;
}

// The session belongs to the fixture object, so all the variants within one test play through the
// same one, and whatever a damaged page leaves in it is met by the next. GoogleTest builds a new
// fixture for each test.
class BrokenFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), ""); }
  player::Session session;
};

TEST_F(BrokenFiles, CutAtEveryLengthIsRefusedWithTheOffset) {
  const std::vector<std::uint8_t> whole = sample_bytes();
  // Starts at the empty file and stops one byte short of the whole, odd lengths included, so cuts
  // also fall inside a 16-bit word. A cut page that played would fail too, since its empty message
  // names no offset.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::string error = read_and_play({whole.begin(), whole.begin() + length}, session);
    ASSERT_TRUE(names_an_offset(error)) << "cut at " << length << ": " << error;
  }
  EXPECT_EQ(read_and_play(whole, session), "");
}

TEST_F(BrokenFiles, RecordSizesPastTheEndOrBelowTheMinimumNameTheRecord) {
  const std::vector<std::uint8_t> whole = sample_bytes();
  wmf::Metafile metafile;
  std::string error;
  ASSERT_TRUE(wmf::read(whole, metafile, error)) << error;
  for (const wmf::Record& r : metafile.records) {
    // Record sizes count 16-bit words, header included, so this is the largest size that still
    // fits from this record to the end of the file.
    const std::size_t words_left = (whole.size() - r.offset) / 2;
    // In order: a size whose byte count overflows 32 bits, one word more than the file has left,
    // the true size with only its upper half changed (5 becomes 0x10005), and one below the
    // three-word header.
    for (const std::uint32_t size :
         {0xFFFFFFFFu, std::uint32_t(words_left + 1), 0x10000u + r.size_words, 2u}) {
      if (size == r.size_words) continue;
      std::vector<std::uint8_t> bytes = whole;
      // The size field is little-endian: 0x00010005 is stored as 05 00 01 00.
      for (int i = 0; i < 4; ++i) bytes[r.offset + i] = std::uint8_t(size >> (8 * i));
      const std::string message = read_and_play(bytes, session);
      EXPECT_TRUE(
          message.starts_with("registro en la posición " + std::to_string(r.offset) + ": el tamaño de ") ||
          names_an_offset(message))
          << "size " << size << " at " << r.offset << ": " << message;
    }
  }
}

TEST_F(BrokenFiles, RandomDamageIsRefusedWithAnOffsetOrPlayed) {
  const std::vector<std::uint8_t> whole = sample_bytes();
  wmf::Metafile metafile;
  std::string error;
  ASSERT_TRUE(wmf::read(whole, metafile, error)) << error;
  // The fixed seed makes a variant number in a failure reproducible, as long as the order of the
  // draws below stays the same.
  std::mt19937 random(27);
  int played = 0;
  for (int variant = 0; variant < 3000; ++variant) {
    std::vector<std::uint8_t> bytes = whole;
    const bool bodies_only = variant % 2 == 1;  // keep the record frames so the player gets the damage
    for (int n = 1 + int(random() % 8); n > 0; --n) {
      std::size_t at = random() % bytes.size();
      if (bodies_only) {
        const wmf::Record& r = metafile.records[random() % metafile.records.size()];
        // A record of three words is all header; going on would take a remainder by zero. The
        // skipped turn still counts, so a variant may end up with fewer changes, or none.
        if (r.size_words <= 3) continue;
        // Skips the six header bytes: a record of 5 words at offset 100 gets its damage in bytes
        // 106 to 109.
        at = r.offset + 6 + random() % ((r.size_words - 3) * 2);
      }
      bytes[at] = static_cast<std::uint8_t>(random());
    }
    const std::string message = read_and_play(bytes, session);
    if (message.empty()) {
      ++played;
    } else {
      EXPECT_TRUE(names_an_offset(message)) << "variant " << variant << ": " << message;
    }
  }
  EXPECT_GT(played, 1000);  // the damage reached the player, not only the reader
}

// Keeps the low 16 bits, so values past the field wrap: 9999 * 7 = 69993 becomes 4457.
std::uint16_t word(int v) {
  return static_cast<std::uint16_t>(v);
}

struct EdgeCase {
  const char* name;
  std::vector<Words> records;
};

// Values a file may hold and a device would take: every one must play to the end.
TEST_F(BrokenFiles, ValuesAtTheEdgesOfTheirFieldsArePlayed) {
  // The height is -32768 as a signed word, and the face name "AA" fills the last word with no
  // terminating zero.
  const Words font = record(wmf::fn::kCreateFontIndirect, {0x8000, 0, 0, 0, 0xFFFF, 0x0101, 1, 0, 0, 0x4141});
  const Words text =
      record(wmf::fn::kExtTextOut, {0x7FFF, 0x8000, 3, wmf::kEtoClipped | wmf::kEtoOpaque, 0x8000, 0x8000,
                                    0x7FFF, 0x7FFF, 0x4141, 0x0041, 0x8000, 0x7FFF, 0});
  // The point count comes first, then x and y pairs; x passes 32767 on the way, so the line jumps
  // across the whole signed range.
  Words many_points{10000};
  for (int i = 0; i < 10000; ++i) many_points.insert(many_points.end(), {word(i * 7), word(32767 - i * 3)});
  const std::vector<EdgeCase> cases = {
      {"largest_font", {font, record(wmf::fn::kSelectObject, {0}), text}},
      {"escapement_and_cell_height",
       {record(wmf::fn::kCreateFontIndirect, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 900, 1, 0, 0, 0}),
        record(wmf::fn::kSelectObject, {0}), record(wmf::fn::kSetTextAlign, {0xFFFF}), text}},
      {"tiny_window",
       {record(wmf::fn::kSetWindowExt, {1, 1}), record(wmf::fn::kSetWindowOrg, {0x8000, 0x7FFF}), text,
        record(wmf::fn::kRectangle, {0x7FFF, 0x7FFF, 0x8000, 0x8000})}},
      {"mirrored_window",
       {record(wmf::fn::kSetWindowExt, {0x8000, 0x8000}), record(wmf::fn::kSetTextAlign, {1}), text}},
      {"empty_window_ignored", {record(wmf::fn::kSetWindowExt, {0, 0}), text}},
      {"many_points", {record(wmf::fn::kPolygon, many_points), record(wmf::fn::kPolyline, many_points)}},
      {"wide_pen",
       {record(wmf::fn::kCreatePenIndirect, {0xFFFF, 0x7FFF, 0, 0xFFFF, 0xFFFF}),
        record(wmf::fn::kSelectObject, {0}), record(wmf::fn::kLineTo, {0x7FFF, 0x7FFF})}},
      {"objects_that_are_not_there",
       {record(wmf::fn::kSelectObject, {0xFFFF}), record(wmf::fn::kDeleteObject, {7}),
        record(wmf::fn::kRestoreDc, {0x7FFF}), record(wmf::fn::kRestoreDc, {0x8000}),
        record(wmf::fn::kRestoreDc, {0}), text}},
      {"saved_and_never_restored",
       {record(wmf::fn::kSaveDc, {}), record(wmf::fn::kIntersectClipRect, {0, 0, 0, 0}),
        record(wmf::fn::kSaveDc, {}), text}},
      {"bitmap_to_the_corners",
       {record(wmf::fn::kStretchDib,
               {0x0020, 0x00CC, 0, 0x7FFF, 0x7FFF, 0x8000, 0x8000, 0x8000, 0x8000, 0x7FFF, 0x7FFF,
                40,     0,      1, 0,      1,      0,      1,      24,     0,      0,      0,
                0,      0,      0, 0,      0,      0,      0,      0,      0,      0xFFFF, 0xFFFF})}},
      {"paint_without_bitmap",
       {record(wmf::fn::kDibStretchBlt, {0x0021, 0x00F0, 1, 1, 0, 0, 0, 0x7FFF, 0x7FFF, 0x8000, 0x8000})}},
  };
  TempFolder folder;
  for (const EdgeCase& c : cases) {
    std::vector<Words> records = c.records;
    // The cases leave out the closing record, which is added to each here.
    records.push_back(eof());
    const std::vector<std::uint8_t> bytes = metafile_bytes(records);
    EXPECT_EQ(read_and_play(bytes, session), "") << c.name;
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // render_pdf opens it; opening it again for the next case truncates it.
    std::ofstream(folder / "edge.wmf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(player::render_pdf({folder / "edge.wmf"}, folder / "edge.pdf"), "") << c.name;
  }
}

}  // namespace
