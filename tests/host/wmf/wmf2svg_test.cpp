// libwmf's wmf2svg as an independent reader of the page images: it must take the sample page
// without a word on stderr and place every glyph where the layout put it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sample_page.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace kmp27::wmf;
using namespace kmp27::wmf::test;

constexpr const char* kWmf2Svg = "/usr/bin/wmf2svg";
constexpr double kTolerance = 3;  // units: three thousandths of an inch

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One SVG element: its opening tag and, for <text>, what it holds. wmf2svg copies the metafile's
// bytes into texts, so the file is read as bytes, not as XML.
struct Element {
  std::string tag;
  std::string body;
};

std::vector<Element> elements(const std::string& svg, const std::string& name) {
  std::vector<Element> out;
  const std::string open = "<" + name + " ", close = "</" + name + ">";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const std::size_t end = svg.find('>', at);
    Element e{svg.substr(at, end - at), ""};
    if (const std::size_t stop = svg.find(close, end); stop != std::string::npos && svg[end - 1] != '/')
      e.body = svg.substr(end + 1, stop - end - 1);
    out.push_back(e);
  }
  return out;
}

std::string attribute(const Element& e, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = e.tag.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return e.tag.substr(from, e.tag.find('"', from) - from);
}

double number(const Element& e, const std::string& name) {
  return std::stod(attribute(e, name));
}

std::string style_value(const std::string& style, const std::string& name) {
  const std::size_t at = style.find(name + ":");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 1;
  return style.substr(from, style.find(';', from) - from);
}

// The translation of "matrix(a b c d e f)".
std::pair<double, double> translation(const std::string& transform) {
  std::istringstream in(transform.substr(transform.find('(') + 1));
  double m[6] = {};
  for (double& v : m) in >> v;
  return {m[4], m[5]};
}

// libwmf draws Arial in Helvetica and Tahoma in Times.
struct Expected {
  std::string text;
  Point at;
  std::vector<int> dx;
  std::string family;
  std::string weight;
  int height;  // character height in units
  std::string fill;
};

class Wmf2Svg : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kWmf2Svg)) {
      if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")
        FAIL() << kWmf2Svg << " is missing: install Debian's libwmf-bin (and fonts-urw-base35)";
      GTEST_SKIP() << kWmf2Svg << " is missing (Debian package libwmf-bin)";
    }
  }
  kmp27::testing::TempFolder folder_;
};

TEST_F(Wmf2Svg, PlacesEveryTextLineAndBitmapOfThePage) {
  Page page;
  std::string error;
  ASSERT_TRUE(sample_page(page, error)) << error;
  ASSERT_TRUE(write_page(page, (folder_.path() / "page.wmf").string(), error)) << error;
  const std::string command = "cd '" + folder_.path().string() + "' && " + kWmf2Svg +
                              " -o page.svg page.wmf 2> stderr.txt > stdout.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << contents(folder_.path() / "stderr.txt");
  EXPECT_EQ(contents(folder_.path() / "stderr.txt"), "");
  const std::string svg = contents(folder_.path() / "page.svg");

  // The white page rectangle, drawn first, gives the scale from SVG units back to layout units.
  const std::vector<Element> rects = elements(svg, "rect");
  ASSERT_FALSE(rects.empty()) << svg;
  const double left = number(rects[0], "x"), top = number(rects[0], "y");
  const double sx = kPortraitWidth / number(rects[0], "width");
  const double sy = kPortraitHeight / number(rects[0], "height");
  auto ux = [&](double v) { return (v - left) * sx; };
  auto uy = [&](double v) { return (v - top) * sy; };

  // With advances libwmf draws each byte on its own; without, the text as one.
  const Expected expected[] = {
      {kDescripcion, {1000, 1139}, kDescripcionDx, "Helvetica", "normal", 139, "black"},
      {"VLRNET", {5000, 2000}, kVlrnetDx, "Times", "bold", 111, "navy"},
      {"Total", {1000, 3000}, {}, "Helvetica", "normal", 139, "black"},
  };
  const std::vector<Element> glyphs = elements(svg, "text");
  std::size_t g = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    const std::size_t pieces = e.dx.empty() ? 1 : e.text.size();
    ASSERT_LE(g + pieces, glyphs.size());
    double x = e.at.x;
    std::string drawn;
    for (std::size_t i = 0; i < pieces; ++i, ++g) {
      const auto [gx, gy] = translation(attribute(glyphs[g], "transform"));
      EXPECT_NEAR(ux(gx), x, kTolerance) << i;
      EXPECT_NEAR(uy(gy), e.at.y, kTolerance) << i;
      const std::string style = attribute(glyphs[g], "style");
      EXPECT_EQ(style_value(style, "font-family"), e.family) << style;
      EXPECT_EQ(style_value(style, "font-weight"), e.weight) << style;
      EXPECT_NEAR(std::stod(style_value(style, "font-size")) * sy, e.height, 1) << style;
      EXPECT_EQ(style_value(style, "fill"), e.fill) << style;
      drawn += glyphs[g].body;
      if (!e.dx.empty()) x += e.dx[i];
    }
    EXPECT_EQ(drawn, e.text);
  }
  EXPECT_EQ(g, glyphs.size());

  const std::vector<Element> lines = elements(svg, "line");
  const double expected_lines[][4] = {{1000, 2500, 7500, 2500}, {1000, 2600, 7500, 2600}};
  ASSERT_EQ(lines.size(), std::size(expected_lines));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(ux(number(lines[i], "x1")), expected_lines[i][0], kTolerance) << i;
    EXPECT_NEAR(uy(number(lines[i], "y1")), expected_lines[i][1], kTolerance) << i;
    EXPECT_NEAR(ux(number(lines[i], "x2")), expected_lines[i][2], kTolerance) << i;
    EXPECT_NEAR(uy(number(lines[i], "y2")), expected_lines[i][3], kTolerance) << i;
  }

  const std::vector<Element> images = elements(svg, "image");
  ASSERT_EQ(images.size(), 1u) << svg;
  EXPECT_NEAR(ux(number(images[0], "x")), 6000, kTolerance);
  EXPECT_NEAR(uy(number(images[0], "y")), 500, kTolerance);
  EXPECT_NEAR(number(images[0], "width") * sx, 1500, kTolerance);
  EXPECT_NEAR(number(images[0], "height") * sy, 1000, kTolerance);
}

}  // namespace
