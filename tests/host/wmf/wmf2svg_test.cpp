// libwmf's wmf2svg as an independent reader of the page images: it must take the sample page
// without a word on stderr and place every glyph where the layout put it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "sample_page.h"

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

std::string style_value(const std::string& style, const std::string& name) {
  std::smatch m;
  const std::regex value(name + ":([^;]*)");
  return std::regex_search(style, m, value) ? m[1].str() : "";
}

struct Glyph {
  double x = 0;
  double y = 0;
  std::string style;
  std::string text;  // raw bytes: wmf2svg copies the metafile's
};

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
    char tmpl[] = "/tmp/kmp27-wmf2svg-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(Wmf2Svg, PlacesEveryTextLineAndBitmapOfThePage) {
  Page page;
  std::string error;
  ASSERT_TRUE(sample_page(page, error)) << error;
  ASSERT_TRUE(write_page(page, (dir_ / "page.wmf").string(), error)) << error;
  const std::string command =
      "cd '" + dir_.string() + "' && " + kWmf2Svg + " -o page.svg page.wmf 2> stderr.txt > stdout.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << contents(dir_ / "stderr.txt");
  EXPECT_EQ(contents(dir_ / "stderr.txt"), "");
  const std::string svg = contents(dir_ / "page.svg");

  // The white page rectangle gives the scale from SVG units back to layout units.
  std::smatch m;
  const std::regex page_rect(
      R"re(<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re");
  ASSERT_TRUE(std::regex_search(svg, m, page_rect)) << svg;
  const double left = std::stod(m[1]), top = std::stod(m[2]);
  const double sx = kPortraitWidth / std::stod(m[3]), sy = kPortraitHeight / std::stod(m[4]);
  auto ux = [&](const std::string& v) { return (std::stod(v) - left) * sx; };
  auto uy = [&](const std::string& v) { return (std::stod(v) - top) * sy; };

  std::vector<Glyph> glyphs;
  const std::regex text(
      R"re(<text x="0" y="0" style="([^"]*)" transform="matrix\([-0-9. ]* ([-0-9.]+) ([-0-9.]+)\)"\s*>([^<]*)</text>)re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it)
    glyphs.push_back(Glyph{ux((*it)[2]), uy((*it)[3]), (*it)[1], (*it)[4]});

  // With advances libwmf draws each byte on its own; without, the text as one.
  const Expected expected[] = {
      {kDescripcion, {1000, 1139}, kDescripcionDx, "Helvetica", "normal", 139, "black"},
      {"VLRNET", {5000, 2000}, kVlrnetDx, "Times", "bold", 111, "navy"},
      {"Total", {1000, 3000}, {}, "Helvetica", "normal", 139, "black"},
  };
  std::size_t g = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    const std::size_t pieces = e.dx.empty() ? 1 : e.text.size();
    ASSERT_LE(g + pieces, glyphs.size());
    double x = e.at.x;
    std::string drawn;
    for (std::size_t i = 0; i < pieces; ++i, ++g) {
      EXPECT_NEAR(glyphs[g].x, x, kTolerance) << i;
      EXPECT_NEAR(glyphs[g].y, e.at.y, kTolerance) << i;
      const std::string& style = glyphs[g].style;
      EXPECT_EQ(style_value(style, "font-family"), e.family) << style;
      EXPECT_EQ(style_value(style, "font-weight"), e.weight) << style;
      EXPECT_NEAR(std::stod(style_value(style, "font-size")) * sy, e.height, 1) << style;
      EXPECT_EQ(style_value(style, "fill"), e.fill) << style;
      drawn += glyphs[g].text;
      if (!e.dx.empty()) x += e.dx[i];
    }
    EXPECT_EQ(drawn, e.text);
  }
  EXPECT_EQ(g, glyphs.size());

  std::vector<double> lines;
  const std::regex line(R"re(<line x1="([-0-9.]+)" y1="([-0-9.]+)" x2="([-0-9.]+)" y2="([-0-9.]+)")re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), line), end; it != end; ++it)
    lines.insert(lines.end(), {ux((*it)[1]), uy((*it)[2]), ux((*it)[3]), uy((*it)[4])});
  const std::vector<double> expected_lines = {1000, 2500, 7500, 2500, 1000, 2600, 7500, 2600};
  ASSERT_EQ(lines.size(), expected_lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], expected_lines[i], kTolerance) << i;

  const std::regex image(R"re(<image x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re");
  ASSERT_TRUE(std::regex_search(svg, m, image)) << svg;
  EXPECT_NEAR(ux(m[1]), 6000, kTolerance);
  EXPECT_NEAR(uy(m[2]), 500, kTolerance);
  EXPECT_NEAR(std::stod(m[3]) * sx, 1500, kTolerance);
  EXPECT_NEAR(std::stod(m[4]) * sy, 1000, kTolerance);
}

}  // namespace
