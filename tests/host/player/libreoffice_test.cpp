// Metafiles that LibreOffice writes, from drawings made here: an SVG (its texts come as TEXTOUT,
// its shapes as polygons) and a Draw document (text boxes as EXTTEXTOUT with advances, accents
// in Windows-1252). The player must read them, draw their texts and shapes, and put the texts into
// a PDF where pdftotext finds them at the drawing's places.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "player/page_output.h"
#include "player_support.h"
#include "support/temp_folder.h"

namespace {

using namespace kmp27;
using namespace kmp27::player::test;
using kmp27::testing::TempFolder;

// A 6 x 3 inch drawing, 100 units per inch.
constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="6in" height="3in" viewBox="0 0 600 300">
  <rect x="20" y="20" width="560" height="260" fill="none" stroke="black" stroke-width="2"/>
  <rect x="350" y="60" width="200" height="80" fill="#0000ff"/>
  <line x1="40" y1="200" x2="560" y2="200" stroke="black" stroke-width="3"/>
  <text x="50" y="100" font-family="Arial" font-size="28">Cheque</text>
  <text x="50" y="160" font-family="Arial" font-size="20">Descripción</text>
  <text x="300" y="250" font-family="Arial" font-size="20" font-weight="bold">TOTAL</text>
</svg>
)";

// An A4 page: LibreOffice writes the part inside its 1 cm margins.
constexpr const char* kDrawing = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
    xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
    xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
    office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.graphics">
 <office:body><office:drawing><draw:page draw:name="p1">
  <draw:frame svg:x="2cm" svg:y="2cm" svg:width="8cm" svg:height="2cm">
   <draw:text-box><text:p>Beneficiario JOSÉ NÚÑEZ</text:p></draw:text-box>
  </draw:frame>
  <draw:rect svg:x="1cm" svg:y="6cm" svg:width="6cm" svg:height="3cm"/>
  <draw:line svg:x1="1cm" svg:y1="11cm" svg:x2="15cm" svg:y2="11cm"/>
 </draw:page></office:drawing></office:body></office:document>
)";

class LibreOfficeMetafiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), ""); }

  // The drawing converted by LibreOffice with a profile of its own; empty on failure.
  std::string convert(const std::string& name, const std::string& content) {
    const std::string source = folder / name;
    std::ofstream(source) << content;
    const std::string profile = "file://" + folder / ("profile-" + name);
    const int status = run_tool({"soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                                 "wmf", "--outdir", folder / "out", source});
    EXPECT_EQ(status, 0);
    // LibreOffice says 0 also when it could not load the source: the file tells.
    const std::string wmf = folder / ("out/" + std::filesystem::path(name).stem().string() + ".wmf");
    EXPECT_TRUE(std::filesystem::exists(wmf)) << "LibreOffice wrote no " << wmf;
    return std::filesystem::exists(wmf) ? wmf : "";
  }

  TempFolder folder;
};

const PdfWord* find_word(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

TEST_F(LibreOfficeMetafiles, AnSvgDrawingsTextsAndShapes) {
  KMP27_NEED_TOOLS("libreoffice-draw-nogui", "soffice");
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  const std::string wmf = convert("drawing.svg", kSvg);
  ASSERT_FALSE(wmf.empty());

  ASSERT_EQ(player::render_pdf({wmf}, folder / "drawing.pdf"), "");
  const std::vector<PdfWord> words = pdf_words(folder / "drawing.pdf");
  const PdfWord* cheque = find_word(words, "Cheque");
  const PdfWord* descripcion = find_word(words, "Descripción");
  const PdfWord* total = find_word(words, "TOTAL");
  ASSERT_TRUE(cheque && descripcion && total) << words.size() << " words";
  // LibreOffice moves the drawing by its margin (about 0.18 in); the distances stay: 100 drawing
  // units an inch, 72 points.
  EXPECT_NEAR(cheque->x_min, 0.5 * 72 - 12.8, 1.5);
  EXPECT_NEAR(descripcion->x_min - cheque->x_min, 0, 0.5);
  EXPECT_NEAR(total->x_min - cheque->x_min, 2.5 * 72, 1.5);
  EXPECT_NEAR(descripcion->y_max - cheque->y_max, 0.6 * 72, 2.5);

  // The blue box and the rule in a picture at 100 dpi, moved by the same margin.
  ASSERT_EQ(player::render_png(wmf, folder / "drawing.png", 100), "");
  const QImage image(QString::fromStdString(folder / "drawing.png"));
  const int shift = int(0.5 + (cheque->x_min - (0.5 * 72 - 12.8)) * 100 / 72) - 18;
  EXPECT_EQ(image.pixel(450 + shift, 100 + shift) & 0xFFFFFF, 0x0000FFu);
  EXPECT_LT(qGray(image.pixel(300 + shift, 200 + shift)), 128);
  EXPECT_EQ(image.pixel(300 + shift, 150 + shift) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(LibreOfficeMetafiles, ADrawDocumentsTextBoxWithAdvancesAndAccents) {
  KMP27_NEED_TOOLS("libreoffice-draw-nogui", "soffice");
  KMP27_NEED_TOOLS("poppler-utils", "pdftotext");
  const std::string wmf = convert("boxes.fodg", kDrawing);
  ASSERT_FALSE(wmf.empty());
  ASSERT_EQ(player::render_pdf({wmf}, folder / "boxes.pdf"), "");
  const std::vector<PdfWord> words = pdf_words(folder / "boxes.pdf");
  std::vector<std::string> texts;
  for (const PdfWord& w : words) texts.push_back(w.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Beneficiario", "JOSÉ", "NÚÑEZ"}));
  // The frame starts at the margin, 1 cm: the text box's left at 1 cm plus its inner padding.
  ASSERT_FALSE(words.empty());
  EXPECT_NEAR(words[0].x_min, (1.0 + 0.25) / 2.54 * 72, 1);

  ASSERT_EQ(player::render_png(wmf, folder / "boxes.png", 100), "");
  const QImage image(QString::fromStdString(folder / "boxes.png"));
  // Draw's default fill inside the rectangle 0..6 x 5..8 cm of the frame, its outline, the line.
  const auto px = [](double cm) { return int(cm / 2.54 * 100 + 0.5); };
  EXPECT_EQ(image.pixel(px(3), px(6.5)) & 0xFFFFFF, 0x729FCFu);
  EXPECT_NE(image.pixel(px(3), px(5)) & 0xFFFFFF, 0x729FCFu);
  EXPECT_LT(qGray(image.pixel(px(7), px(10))), 200);
}

}  // namespace
