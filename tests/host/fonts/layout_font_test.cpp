// The faces the layout's names resolve to, under the project's fontconfig file, as the report
// engine measures them and the page-image player draws them.
#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fonts/font_setup.h"
#include "support/offscreen_qt.h"
#include "text/cp1252.h"

namespace {

using kmp27::fonts::layout_font;
using kmp27::fonts::layout_raw_font;

struct Face {
  const char* name;  // as the layout writes it
  int weight;
  const char* family;  // the face that stands for it
  const char* style;
  const char* package;
};

void PrintTo(const Face& face, std::ostream* out) {
  *out << face.name << " " << face.weight;
}

const Face kFaces[] = {
    {"Tahoma", 400, "Tahoma", "Regular", "fonts-wine"},
    {"Tahoma", 700, "DejaVu Sans", "Condensed Bold", "fonts-dejavu-extra"},
    {"Garamond", 400, "Junicode Two Beta", "Condensed", "fonts-junicode"},
    {"Garamond", 700, "Linux Libertine O", "Bold", "fonts-linuxlibertine"},
    {"Arial", 400, "Liberation Sans", "Regular", "fonts-liberation2"},
    {"Arial", 700, "Liberation Sans", "Bold", "fonts-liberation2"},
};

bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// The fonts among `faces` that are not installed, or "" when all are.
std::string missing(std::initializer_list<const Face*> faces) {
  std::string why;
  for (const Face* face : faces) {
    if (QFontDatabase::styles(face->family).contains(face->style)) continue;
    why += std::string(face->family) + " " + face->style + " is not installed (Debian package " +
           face->package + "). ";
  }
  return why;
}

// A test whose fonts are not installed is skipped, except on CI, where it fails.
#define REQUIRE_FONTS(...)                                            \
  if (const std::string why = missing({__VA_ARGS__}); !why.empty()) { \
    if (on_ci()) FAIL() << why;                                       \
    GTEST_SKIP() << why;                                              \
  }

// Every character Windows-1252 defines: the bytes 0x20 to 0xFF but DEL and the five unassigned ones.
std::string windows_1252_characters() {
  std::string bytes;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
      continue;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

double width(const QRawFont& font, const QString& text) {
  double sum = 0;
  for (const QPointF advance :
       font.advancesForGlyphIndexes(font.glyphIndexesForString(text), QRawFont::KernedAdvances)) {
    sum += advance.x();
  }
  return sum;
}

// The words the amount in words is made of, and its cents as "NN/100".
QStringList amount_words() {
  QStringList words =
      QString::fromUtf8(
          "MENOS CERO UN DOS TRES CUATRO CINCO SEIS SIETE OCHO NUEVE DIEZ ONCE DOCE TRECE "
          "CATORCE QUINCE DIECISÉIS DIECISIETE DIECIOCHO DIECINUEVE VEINTE VEINTIÚN VEINTIDÓS "
          "VEINTITRÉS VEINTICUATRO VEINTICINCO VEINTISÉIS VEINTISIETE VEINTIOCHO VEINTINUEVE "
          "TREINTA CUARENTA CINCUENTA SESENTA SETENTA OCHENTA NOVENTA Y CIEN CIENTO DOSCIENTOS "
          "TRESCIENTOS CUATROCIENTOS QUINIENTOS SEISCIENTOS SETECIENTOS OCHOCIENTOS "
          "NOVECIENTOS MIL MILLÓN MILLONES BILLÓN BILLONES TRILLÓN TRILLONES DE PESO PESOS "
          "CON M/CTE")
          .split(u' ');
  for (int cents = 1; cents < 100; ++cents) words.append(QString::asprintf("%02d/100", cents));
  return words;
}

// The widest text of at most `length` characters made of `words` joined by single blanks, in any
// order and number: no line the amount in words breaks into can be wider.
std::pair<double, QString> widest_line(const QRawFont& font, const QStringList& words, int length) {
  const double blank = width(font, QStringLiteral(" "));
  std::vector<double> word_widths;
  for (const QString& word : words) word_widths.push_back(width(font, word));
  std::vector<std::pair<double, QString>> widest(length + 1, {-1, {}});  // by exact length
  std::pair<double, QString> best{0, {}};
  for (int n = 1; n <= length; ++n) {
    for (qsizetype i = 0; i < words.size(); ++i) {
      const int before = n - static_cast<int>(words[i].size()) - 1;
      if (words[i].size() == n && word_widths[i] > widest[n].first) widest[n] = {word_widths[i], words[i]};
      if (before > 0 && widest[before].first >= 0 &&
          widest[before].first + blank + word_widths[i] > widest[n].first) {
        widest[n] = {widest[before].first + blank + word_widths[i], widest[before].second + u' ' + words[i]};
      }
    }
    if (widest[n].first > best.first) best = widest[n];
  }
  return best;
}

// Dark pixels of a sample text drawn as the player draws text: one glyph run.
int ink(const QRawFont& font) {
  const QString text = QString::fromUtf8("HOMBRE Núñez Ñandú 0123456789");
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(font.glyphIndexesForString(text));
  QList<QPointF> positions;
  QPointF pen;
  for (const QPointF advance : font.advancesForGlyphIndexes(run.glyphIndexes())) {
    positions.append(pen);
    pen += advance;
  }
  run.setPositions(positions);
  QImage image(static_cast<int>(pen.x()) + 40, 160, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.drawGlyphRun(QPointF(20, 120), run);
  }
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) dark += line[x] < 128;
  }
  return dark;
}

class LayoutFace : public testing::TestWithParam<Face> {
 protected:
  void SetUp() override {
    ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
    REQUIRE_FONTS(&GetParam());
  }
};

TEST_P(LayoutFace, ResolvesToTheChosenFaceForQtAndForRawGlyphs) {
  const Face& face = GetParam();
  const QFontInfo info(layout_font(face.name, 11, face.weight, false));
  EXPECT_EQ(info.family().toStdString(), face.family);
  EXPECT_EQ(info.styleName().toStdString(), face.style);
  const QRawFont raw = layout_raw_font(face.name, 11, face.weight, false, 1000);
  ASSERT_TRUE(raw.isValid());
  EXPECT_EQ(raw.familyName().toStdString(), face.family);
  EXPECT_EQ(raw.styleName().toStdString(), face.style);
  EXPECT_NEAR(raw.pixelSize(), 11 * 1000 / 72.0, 1e-9);
}

TEST_P(LayoutFace, HasAGlyphOfItsOwnForEveryWindows1252Character) {
  const Face& face = GetParam();
  const QRawFont raw = layout_raw_font(face.name, 11, face.weight, false, 1000);
  std::string lacking;
  for (const char byte : windows_1252_characters()) {
    const QString character = QString::fromStdString(kmp27::text::utf8_from_1252(std::string(1, byte)));
    const QList<quint32> glyphs = raw.glyphIndexesForString(character);
    if (!raw.supportsCharacter(character.at(0)) || glyphs.size() != 1 || glyphs.at(0) == 0) {
      char code[8];
      std::snprintf(code, sizeof code, " U+%04X", character.at(0).unicode());
      lacking += code;
    }
  }
  EXPECT_EQ(lacking, "") << raw.familyName().toStdString() << " " << raw.styleName().toStdString()
                         << " lacks these";
}

TEST_P(LayoutFace, WeightOfTheFileMatchesTheWeightAskedFor) {
  const Face& face = GetParam();
  const int file_weight = layout_raw_font(face.name, 11, face.weight, false, 1000).weight();
  if (face.weight >= 600) {
    EXPECT_GE(file_weight, 600);
  } else {
    EXPECT_LT(file_weight, 600);
  }
}

INSTANTIATE_TEST_SUITE_P(TheLayoutsNames, LayoutFace, testing::ValuesIn(kFaces),
                         [](const testing::TestParamInfo<Face>& info) {
                           return std::string(info.param.name) +
                                  (info.param.weight >= 600 ? "Bold" : "Regular");
                         });

// A "bold" file may claim a bold weight and still draw regular strokes (Wine's tahomabd.ttf
// does): the bold must put visibly more ink on the page than the regular.
TEST(LayoutBold, PutsMoreInkOnThePageThanTheRegular) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  REQUIRE_FONTS(&kFaces[0], &kFaces[1], &kFaces[2], &kFaces[3], &kFaces[4], &kFaces[5]);
  for (std::size_t i = 0; i + 1 < std::size(kFaces); i += 2) {
    const Face& regular = kFaces[i];
    const Face& bold = kFaces[i + 1];
    const double ratio = static_cast<double>(ink(layout_raw_font(bold.name, 40, 700, false, 72))) /
                         ink(layout_raw_font(regular.name, 40, 400, false, 72));
    EXPECT_GT(ratio, 1.25) << bold.family << " " << bold.style << " is hardly darker than " << regular.family;
  }
}

TEST(LayoutSlant, ItalicComesFromTheFaceOrIsSynthesisedWhereItHasNone) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  REQUIRE_FONTS(&kFaces[0], &kFaces[2]);
  const QFontInfo own(layout_font("Garamond", 11, 400, true));
  EXPECT_EQ(own.family().toStdString(), "Junicode Two Beta");
  EXPECT_EQ(own.styleName().toStdString(), "Condensed Italic");
  const QFontInfo synthesised(layout_font("Tahoma", 11, 400, true));
  EXPECT_EQ(synthesised.family().toStdString(), "Tahoma");
  EXPECT_TRUE(synthesised.italic());
}

TEST(LayoutFallback, AFaceNoFontHasStillGetsAFontThatDrawsText) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  const QRawFont raw = layout_raw_font("Cara que no existe", 9, 400, false, 1000);
  ASSERT_TRUE(raw.isValid());
  EXPECT_TRUE(raw.supportsCharacter(QChar(u'\u00F1')));
}

TEST(LayoutWeight, ZeroAsMetafilesWriteForAnyWeightIsRegular) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  REQUIRE_FONTS(&kFaces[4]);
  const QFontInfo info(layout_font("Arial", 9, 0, false));
  EXPECT_EQ(info.styleName().toStdString(), "Regular");
  EXPECT_EQ(info.weight(), QFont::Normal);
}

// The first line of the amount in words: at most 65 characters (a longer amount breaks at its
// last blank within them) in a box 6,604 units wide, indent 4, Garamond 11 bold.
TEST(AmountLine, NoFirstLineIsWiderThanItsBoxInGaramondElevenBold) {
  ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), "");
  REQUIRE_FONTS(&kFaces[3]);
  const auto [widest, line] =
      widest_line(layout_raw_font("Garamond", 11, 700, false, 1000), amount_words(), 65);
  EXPECT_LE(widest, 6604 - 4) << line.toStdString();
}

}  // namespace
