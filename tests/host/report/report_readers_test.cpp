// The engine's page read back by two independent readers: libwmf's wmf2svg must take it without a
// word and put every byte where the advances say; LibreOffice must turn it into a PDF in which
// pdftotext finds each text's first word at the text's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "report_fixture.h"
#include "svg_reading.h"
#include "text/cp1252.h"

namespace {

using namespace kmp27;
using namespace kmp27::report::test;
namespace fs = std::filesystem;

constexpr double kTolerance = 3;  // units: three thousandths of an inch

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A reader this machine lacks skips the test, except on CI, where its absence fails.
bool missing(const char* program, const char* package) {
  if (fs::exists(program)) return false;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true")
    ADD_FAILURE() << program << " is missing (" << package << ")";
  return true;
}

int run(const std::string& command) {
  return std::system(command.c_str());
}

class Readers : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    page = print_page();
    texts = drawn_texts(read_page(page));
  }
  TempFolder scratch;
  std::string page;
  std::vector<DrawnText> texts;
};

TEST_F(Readers, Wmf2SvgPlacesEveryByte) {
  if (missing("/usr/bin/wmf2svg", "libwmf-bin")) GTEST_SKIP();
  const fs::path svg = scratch.path() / "page.svg";
  const fs::path errors = scratch.path() / "stderr.txt";
  ASSERT_EQ(run("/usr/bin/wmf2svg -o '" + svg.string() + "' '" + page + "' 2> '" + errors.string() + "'"), 0);
  EXPECT_EQ(contents(errors), "");
  const std::vector<Glyph> glyphs = svg_glyphs(contents(svg), 8500, 11000);
  ASSERT_FALSE(glyphs.empty());
  std::size_t g = 0;
  for (const DrawnText& t : texts) {
    SCOPED_TRACE(t.text);
    ASSERT_LE(g + t.text.size(), glyphs.size());
    int x = t.at.x;
    for (std::size_t i = 0; i < t.text.size(); ++i, ++g) {
      EXPECT_EQ(glyphs[g].text, t.text.substr(i, 1));
      EXPECT_NEAR(glyphs[g].x, x, kTolerance) << i;
      EXPECT_NEAR(glyphs[g].y, t.at.y, kTolerance) << i;
      x += t.dx[i];
    }
  }
  EXPECT_EQ(g, glyphs.size());
}

struct Word {
  double x = 0;  // points from the page's top-left corner
  double y = 0;
  std::string text;  // UTF-8
};

// pdftotext -bbox: <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>
std::vector<Word> pdf_words(const std::string& html) {
  std::vector<Word> words;
  for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const std::size_t end = html.find('>', at);
    const std::string_view tag = std::string_view(html).substr(at, end - at);
    std::string text = html.substr(end + 1, html.find("</word>", end) - end - 1);
    for (auto [entity, plain] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
      for (std::size_t p = text.find(entity); p != std::string::npos; p = text.find(entity, p + 1))
        text.replace(p, std::string_view(entity).size(), plain);
    words.push_back({std::stod(attribute(tag, "xMin")), std::stod(attribute(tag, "yMax")), text});
  }
  return words;
}

const Word* find_word(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

TEST_F(Readers, LibreOfficePutsEveryTextAtItsPlace) {
  if (missing("/usr/bin/soffice", "libreoffice-draw-nogui") || missing("/usr/bin/pdftotext", "poppler-utils"))
    GTEST_SKIP();
  const fs::path pdf = scratch.path() / fs::path(page).filename().replace_extension(".pdf");
  const fs::path profile = scratch.path() / "profile";
  ASSERT_EQ(run("/usr/bin/soffice -env:UserInstallation=file://" + profile.string() +
                " --headless --convert-to pdf --outdir '" + scratch.path().string() + "' '" + page +
                "' > /dev/null 2>&1"),
            0);
  ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice exits 0 even when it wrote nothing";
  const fs::path words_file = scratch.path() / "words.html";
  ASSERT_EQ(run("/usr/bin/pdftotext -bbox '" + pdf.string() + "' '" + words_file.string() + "'"), 0);
  const std::vector<Word> words = pdf_words(contents(words_file));

  // LibreOffice scales a letter page to fit A4 and centres it: two texts far apart give the
  // scale and offset from layout units to points.
  const auto anchor = [&](const std::string& text) -> std::pair<const DrawnText*, const Word*> {
    const auto t = std::ranges::find(texts, text, &DrawnText::text);
    return {t == texts.end() ? nullptr : &*t, find_word(words, text)};
  };
  const auto [a, a_word] = anchor("0004512");
  const auto [b, b_word] = anchor("900.123.456-7");
  ASSERT_TRUE(a && a_word && b && b_word);
  const double scale = (b_word->x - a_word->x) / (b->at.x - a->at.x);

  // A reader whose face for a name differs in width may split a text into more words than its
  // blanks make; the first still starts where the text does.
  for (const DrawnText& t : texts) {
    const std::string first = text::utf8_from_1252(t.text.substr(0, t.text.find(' ')));
    if (first.empty()) continue;
    SCOPED_TRACE(first);
    double nearest = std::numeric_limits<double>::max();
    for (const Word& w : words) {
      const double x = a->at.x + (w.x - a_word->x) / scale;
      const double y = a->at.y + (w.y - a_word->y) / scale;
      if (first.starts_with(w.text) && std::abs(y - t.at.y) < 80)
        nearest = std::min(nearest, std::abs(x - t.at.x));
    }
    EXPECT_LE(nearest, 5) << "at " << t.at.x << "," << t.at.y;
  }
}

}  // namespace
