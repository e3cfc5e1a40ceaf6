// The payee on the check and on the voucher: a name that fits is drawn as it always was; a longer
// one keeps three of its trailing asterisks and is drawn condensed, whole, inside its box; one that
// would need more than the floor is not whole, which is what the run refuses it for.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>

#include "player/page_output.h"
#include "report_fixture.h"
#include "support/tools.h"
#include "svg_reading.h"
#include "text/cp1252.h"

namespace {

using namespace kmp27;
using namespace kmp27::report::test;
namespace fs = std::filesystem;

constexpr int kCheckPayee = layout::kCheckPayeeControl;
constexpr int kVoucherPayee = layout::kVoucherPayeeControl;
constexpr double kTolerance = 15;  // units: what a reader's own face may add to the last glyph

// The demo's longest payees, one of 80 characters, and one no floor can hold (Windows-1252).
const std::string kConstrucciones = "CONSTRUCCIONES Y MONTAJES DEL NORTE DE SANTANDER Y ARAUCA S.A.S.";
const std::string kApoderado =
    "APODERADO ESPECIAL: ORGANIZACI\xD3N NACIONAL DE TRANSPORTADORES DE CARGA S.A.";
const std::string kEighty =
    "COOPERATIVA MULTIACTIVA DE TRANSPORTADORES Y COMERCIANTES DEL ORIENTE ANTIOQUE\xD1O";
const std::string kWide(80, 'W');

std::string framed(const std::string& name) {
  return "*** " + name + " **********";
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

report::Rect box_of(int number) {
  const report::Control& c = *report::find_control(layout::check_report(), number);
  const wmf::Point at = control_origin(number);
  return {at.x, at.y, *c.width, *c.height};
}

// The text drawn in a control's row, starting inside its box.
const DrawnText* payee_text(const std::vector<DrawnText>& texts, int number) {
  const report::Rect box = box_of(number);
  for (const DrawnText& t : texts)
    if (t.at.y > box.y && t.at.y <= box.y + box.height && t.at.x >= box.x && t.at.x < box.x + box.width)
      return &t;
  return nullptr;
}

struct Payee {
  const char* name;
  std::string value;  // LOC:RAZONSOCIAL
  std::string check;  // what the check shows
  bool condensed;     // on the check
  bool whole;
};

void PrintTo(const Payee& p, std::ostream* out) {
  *out << p.name;
}

class PayeeLine : public ReportTest, public ::testing::WithParamInterface<Payee> {};

TEST_P(PayeeLine, StandsWholeInItsBoxOrIsNotWhole) {
  const Payee& p = GetParam();
  vars.loc->RAZONSOCIAL = p.value;
  EXPECT_EQ(report::shows_whole(*report, kCheckPayee), p.whole);
  const std::vector<DrawnText> texts = print_texts();
  const DrawnText* check = payee_text(texts, kCheckPayee);
  const DrawnText* voucher = payee_text(texts, kVoucherPayee);
  ASSERT_TRUE(check && voucher);
  if (!p.whole) {
    EXPECT_LT(check->text.size(), p.check.size()) << "cut to its box";
    EXPECT_EQ(check->font.width, 0);
    return;
  }
  EXPECT_TRUE(report::shows_whole(*report, kVoucherPayee));
  EXPECT_EQ(check->text, p.check);
  EXPECT_EQ(check->font.width != 0, p.condensed);
  // The voucher's line holds at least what the check's does.
  EXPECT_TRUE(voucher->text.starts_with(p.check)) << voucher->text;
  for (const auto& [t, number] : {std::pair{check, kCheckPayee}, {voucher, kVoucherPayee}}) {
    const report::Rect box = box_of(number);
    EXPECT_GE(t->at.x, box.x);
    EXPECT_LE(t->end(), box.x + box.width);
    if (t->font.width == 0) continue;
    // Condensed no further than the floor, and by the share the font record asks for: every advance
    // is the face's own times that share.
    const report::Control& c = *report::find_control(layout::check_report(), number);
    const report::FontMetrics& m = metrics_of(c);
    const double natural = report::text_width(t->text, m);
    const double scale = (t->end() - t->at.x) / natural;
    EXPECT_GE(scale, c.condense_to);
    EXPECT_NEAR(t->font.width / m.face_average_width, scale, 0.01);
    EXPECT_GT(t->end(), box.x + box.width - 3) << "a condensed text fills its box";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Payees, PayeeLine,
    ::testing::Values(
        // Fits today: drawn exactly as before, ten asterisks.
        Payee{"Short",
              framed("JOS\xC9 N\xDA\xD1"
                     "EZ ARA\xD1"
                     "A"),
              framed("JOS\xC9 N\xDA\xD1"
                     "EZ ARA\xD1"
                     "A"),
              false, true},
        // The picture's 60 characters leave five asterisks, as before.
        Payee{"Fifty", framed(std::string(50, 'I')), framed(std::string(50, 'I')).substr(0, 60), false, true},
        // The picture would leave one asterisk: three stay.
        Payee{"FiftyFour", framed(std::string(54, 'I')), "*** " + std::string(54, 'I') + " ***", false, true},
        Payee{"Construcciones", framed(kConstrucciones), "*** " + kConstrucciones + " ***", true, true},
        Payee{"Apoderado", framed(kApoderado), "*** " + kApoderado + " ***", true, true},
        Payee{"Eighty", framed(kEighty), "*** " + kEighty + " ***", true, true},
        Payee{"EightyWide", framed(kWide), "*** " + kWide + " ***", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A condensed payee read back by every reader: the program's PDF, libwmf and LibreOffice find the
// whole line, and its glyphs stand within the box.
class PayeeReaders : public ReportTest, public ::testing::WithParamInterface<const std::string*> {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    vars.loc->RAZONSOCIAL = framed(*GetParam());
    page = print_page();
    line = "*** " + *GetParam() + " ***";
  }
  TempFolder scratch;
  std::string page;
  std::string line;  // Windows-1252
  report::Rect box = box_of(kCheckPayee);
};

struct Word {
  double x_min = 0, x_max = 0, y_max = 0;  // points
  std::string text;                        // UTF-8
};

std::vector<Word> pdf_words(const std::string& pdf, const fs::path& folder) {
  const fs::path out = folder / "words.html";
  EXPECT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + out.string() + "'").c_str()), 0);
  const std::string html = contents(out);
  std::vector<Word> words;
  for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const std::size_t end = html.find('>', at);
    const std::string_view tag = std::string_view(html).substr(at, end - at);
    std::string text = html.substr(end + 1, html.find("</word>", end) - end - 1);
    for (std::size_t p = text.find("&amp;"); p != std::string::npos; p = text.find("&amp;", p + 1))
      text.replace(p, 5, "&");
    words.push_back({std::stod(attribute(tag, "xMin")), std::stod(attribute(tag, "xMax")),
                     std::stod(attribute(tag, "yMax")), text});
  }
  return words;
}

// The words whose lower edge lies within `y` ± `band` and that start right of `x`, in order,
// joined by blanks, with their extent.
struct Line {
  std::string text;
  double x_min = 1e9, x_max = -1e9;
};
Line line_at(const std::vector<Word>& words, double y, double band, double x) {
  Line l;
  for (const Word& w : words) {
    if (std::abs(w.y_max - y) > band || w.x_min < x) continue;
    l.text += (l.text.empty() ? "" : " ") + w.text;
    l.x_min = std::min(l.x_min, w.x_min);
    l.x_max = std::max(l.x_max, w.x_max);
  }
  return l;
}

// The leftmost and rightmost dark columns of a row band of a picture, in layout units.
std::pair<double, double> ink(const QImage& image, double dpi, const report::Rect& band, double from_x) {
  const double px = dpi / 1000;
  int left = image.width(), right = -1;
  for (int y = int(band.y * px); y < int((band.y + band.height) * px); ++y)
    for (int x = int(from_x * px); x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left / px, (right + 1) / px};
}

TEST_P(PayeeReaders, TheProgramsPdf) {
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  const std::string pdf = scratch.path() / "page.pdf";
  ASSERT_EQ(player::render_pdf({page}, pdf), "");
  // Letter at 1:1: 72 points an inch.
  const double pt = 72.0 / 1000;
  const Line l = line_at(pdf_words(pdf, scratch.path()), (box.y + box.height) * pt, 4, (box.x - 40) * pt);
  EXPECT_EQ(l.text, text::utf8_from_1252(line));
  EXPECT_GE(l.x_min / pt, box.x - kTolerance);
  EXPECT_LE(l.x_max / pt, box.x + box.width + kTolerance);

  // The glyphs the player draws: condensed, they end where the advances do.
  const std::string png = scratch.path() / "page.png";
  ASSERT_EQ(player::render_png(page, png, 300), "");
  const auto [left, right] = ink(QImage(QString::fromStdString(png)), 300, box, box.x - 40);
  EXPECT_NEAR(left, box.x, kTolerance);
  EXPECT_LE(right, box.x + box.width + 4);
  EXPECT_GE(right, box.x + box.width - kTolerance);
}

TEST_P(PayeeReaders, Libwmf) {
  KMP27_NEED_TOOLS("libwmf-bin", "wmf2svg", "wmf2gd");
  const fs::path svg = scratch.path() / "page.svg";
  ASSERT_EQ(std::system(("wmf2svg -o '" + svg.string() + "' '" + page + "' 2>/dev/null").c_str()), 0);
  std::string read;
  double first = 1e9, last = -1e9;
  for (const Glyph& g : svg_glyphs(contents(svg), 8500, 11000)) {
    if (g.y <= box.y || g.y > box.y + box.height || g.x < box.x - kTolerance) continue;
    read += g.text;
    first = std::min(first, g.x);
    last = std::max(last, g.x);
  }
  EXPECT_EQ(read, line);
  EXPECT_GE(first, box.x - kTolerance);
  EXPECT_LT(last, box.x + box.width);

  // wmf2gd draws the glyphs themselves: their ink stays in the box.
  const fs::path png = scratch.path() / "page.png";
  ASSERT_EQ(std::system(("wmf2gd --maxwidth=2550 --maxheight=3300 -o '" + png.string() + "' '" + page +
                         "' >/dev/null 2>&1")
                            .c_str()),
            0);
  const auto [left, right] = ink(QImage(QString::fromStdString(png.string())), 300, box, box.x - 40);
  EXPECT_GE(left, box.x - kTolerance);
  EXPECT_LE(right, box.x + box.width + kTolerance);
}

TEST_P(PayeeReaders, LibreOffice) {
  KMP27_NEED_TOOLS("libreoffice-draw-nogui poppler-utils", "soffice", "pdftotext");
  const fs::path profile = scratch.path() / "profile";
  ASSERT_EQ(std::system(("soffice -env:UserInstallation=file://" + profile.string() +
                         " --headless --convert-to pdf --outdir '" + scratch.path().string() + "' '" + page +
                         "' >/dev/null 2>&1")
                            .c_str()),
            0);
  const fs::path pdf = scratch.path() / fs::path(page).filename().replace_extension(".pdf");
  ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice exits 0 even when it wrote nothing";
  const std::vector<Word> words = pdf_words(pdf, scratch.path());
  // LibreOffice fits the letter page into A4 and centres it: two fields far apart, each starting
  // at its box, give the scale and offset; the payee's baseline is the check's own.
  const auto find = [&](const std::string& text) { return std::ranges::find(words, text, &Word::text); };
  const auto account = find("123-456789-01"), voucher = find("CE-2026-0457");
  ASSERT_TRUE(account != words.end() && voucher != words.end());
  const double account_x = control_origin(19).x, voucher_x = control_origin(25).x;
  const double scale = (voucher->x_min - account->x_min) / (voucher_x - account_x);
  const auto points = [&](double units) { return account->x_min + (units - account_x) * scale; };
  const auto units = [&](double points) { return account_x + (points - account->x_min) / scale; };
  const auto first = find("***");
  ASSERT_TRUE(first != words.end());
  const Line payee = line_at(words, first->y_max, 1, points(box.x - 40));
  EXPECT_EQ(payee.text, text::utf8_from_1252(line));
  EXPECT_GE(units(payee.x_min), box.x - kTolerance);
  EXPECT_LE(units(payee.x_max), box.x + box.width + kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Longest, PayeeReaders, ::testing::Values(&kConstrucciones, &kApoderado, &kEighty),
                         [](const auto& info) {
                           return info.index == 0   ? "Construcciones"
                                  : info.index == 1 ? "Apoderado"
                                                    : "Eighty";
                         });

}  // namespace
