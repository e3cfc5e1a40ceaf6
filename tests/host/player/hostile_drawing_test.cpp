// Pages whose drawing Qt alone would make costly, drawn right: polygons and wide pens of hundreds
// of points whose edges cross everywhere, checked pixel by pixel against a winding count or a
// distance computed here, into the PNG and into an image drawn without antialiasing; and bitmaps
// larger than the bound, held sampled down to it yet drawn where and as they should be.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "../wmf/wmf_fixture.h"
#include "player/bitmap_cache.h"
#include "player/page_output.h"
#include "player_support.h"
#include "support/temp_folder.h"

namespace {

using namespace kmp27;
using namespace kmp27::player::test;
using wmf::test::record;
using wmf::test::Words;

using Polygon = std::vector<QPointF>;

std::uint16_t word(double v) {
  return static_cast<std::uint16_t>(static_cast<int>(std::lround(v)));
}

// `points` points on an ellipse around `centre`, each joined to the `skip`th after it (the two
// without a common divisor): each edge crosses 2 x (skip - 1) others, and the winding number
// climbs from 1 at the tips to `skip` in the middle.
Polygon star(int points, int skip, QPointF centre, double rx, double ry) {
  const double step = 2 * std::acos(-1.0) * skip / points;
  Polygon star;
  for (int i = 0; i < points; ++i)
    star.emplace_back(std::round(centre.x() + rx * std::cos(i * step)),
                      std::round(centre.y() + ry * std::sin(i * step)));
  return star;
}

Words points_of(const Polygon& polygon) {
  Words w;
  for (const QPointF& p : polygon) w.insert(w.end(), {word(p.x()), word(p.y())});
  return w;
}

Words poly_record(std::uint16_t function, const Polygon& polygon) {
  Words params{word(double(polygon.size()))};
  const Words points = points_of(polygon);
  params.insert(params.end(), points.begin(), points.end());
  return record(function, params);
}

Words polypolygon(const std::vector<Polygon>& polygons) {
  Words params{word(double(polygons.size()))};
  for (const Polygon& polygon : polygons) params.push_back(word(double(polygon.size())));
  for (const Polygon& polygon : polygons) {
    const Words points = points_of(polygon);
    params.insert(params.end(), points.begin(), points.end());
  }
  return record(wmf::fn::kPolyPolygon, params);
}

// How many times the polygons wind around `p` (each closed), counted as a crossing ray does.
int winding_number(const std::vector<Polygon>& polygons, QPointF p) {
  int winding = 0;
  for (const Polygon& polygon : polygons)
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const QPointF a = polygon[i];
      const QPointF b = polygon[(i + 1) % polygon.size()];
      const double side = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
      if (a.y() <= p.y() && b.y() > p.y() && side > 0) ++winding;
      if (a.y() > p.y() && b.y() <= p.y() && side < 0) --winding;
    }
  return winding;
}

double distance_to_segment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length = QPointF::dotProduct(ab, ab);
  const double t = length == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0);
  const QPointF d = p - (a + ab * t);
  return std::hypot(d.x(), d.y());
}

double distance_to_edges(const std::vector<Polygon>& polygons, QPointF p, bool closed) {
  double nearest = 1e9;
  for (const Polygon& polygon : polygons)
    for (std::size_t i = 0; i + (closed ? 0 : 1) < polygon.size(); ++i)
      nearest = std::min(nearest, distance_to_segment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
  return nearest;
}

enum class Drawn { kFilledOddEven, kFilledWinding, kOutlined };

struct ShapeCase {
  const char* name;
  std::vector<Polygon> polygons;
  Drawn drawn;
  int pen_width = 0;  // page units, for kOutlined
};

// Black brush as object 0, the null pen or a black pen of `pen_width` as object 1.
std::vector<std::uint8_t> shape_page(const ShapeCase& c) {
  std::vector<Words> records{
      record(wmf::fn::kCreateBrushIndirect, {0, 0, 0, 0}),
      record(wmf::fn::kSelectObject, {0}),
      record(wmf::fn::kCreatePenIndirect,
             {std::uint16_t(c.drawn == Drawn::kOutlined ? 0 : 5), std::uint16_t(c.pen_width), 0, 0, 0}),
      record(wmf::fn::kSelectObject, {1}),
  };
  if (c.drawn == Drawn::kFilledWinding) records.push_back(record(wmf::fn::kSetPolyFillMode, {2}));
  if (c.drawn == Drawn::kOutlined)
    records.push_back(poly_record(wmf::fn::kPolyline, c.polygons[0]));
  else if (c.polygons.size() == 1)
    records.push_back(poly_record(wmf::fn::kPolygon, c.polygons[0]));
  else
    records.push_back(polypolygon(c.polygons));
  records.push_back(wmf::test::eof());
  return wmf::test::metafile_bytes(records);
}

// Every 5th pixel of the image at 100 dpi that lies at least 1.2 pixels from every edge (or
// from the pen's border) must be black where the shape covers it and white elsewhere.
void expect_shape(const QImage& image, const ShapeCase& c, const std::string& what) {
  constexpr double kMargin = 12;  // page units: 1.2 pixels
  int inside = 0, outside = 0, wrong = 0;
  for (int y = 2; y < image.height(); y += 5)
    for (int x = 2; x < image.width(); x += 5) {
      const QPointF centre((x + 0.5) * 10, (y + 0.5) * 10);
      bool covered = false;
      if (c.drawn == Drawn::kOutlined) {
        const double border = distance_to_edges(c.polygons, centre, false) - c.pen_width / 2.0;
        if (std::abs(border) < kMargin) continue;
        covered = border < 0;
      } else {
        if (distance_to_edges(c.polygons, centre, true) < kMargin) continue;
        const int winding = winding_number(c.polygons, centre);
        covered = c.drawn == Drawn::kFilledWinding ? winding != 0 : winding % 2 != 0;
      }
      const int gray = qGray(image.pixel(x, y));
      ++(covered ? inside : outside);
      if (covered ? gray > 32 : gray < 223) {
        if (++wrong <= 5) ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << gray;
      }
    }
  EXPECT_EQ(wrong, 0) << what;
  EXPECT_GE(inside, 50) << what;
  EXPECT_GE(outside, 50) << what;
}

class HostileDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::kmp27::testing::start_offscreen_qt(), ""); }
  kmp27::testing::TempFolder folder;

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
};

TEST_F(HostileDrawing, CrossingShapesOfManyPointsFillByTheirRule) {
  // 100,000 crossings; in the middle the winding number is 100, inside by one rule only.
  const Polygon big = star(501, 100, {4250, 5500}, 4000, 5000);
  const std::vector<Polygon> two = {star(251, 50, {3000, 4000}, 2500, 3000),
                                    star(253, 60, {5500, 7000}, 2500, 3000)};
  const ShapeCase cases[] = {
      {"star_of_501_odd_even", {big}, Drawn::kFilledOddEven},
      {"star_of_501_winding", {big}, Drawn::kFilledWinding},
      // The two stars' windings add up where they overlap.
      {"two_stars_odd_even", two, Drawn::kFilledOddEven},
      {"two_stars_winding", two, Drawn::kFilledWinding},
      // Left of the page the edges still count for what lies right of them.
      {"star_past_the_page_odd_even", {star(101, 30, {0, 0}, 4000, 5000)}, Drawn::kFilledOddEven},
      {"wide_pen_along_a_star_of_101", {star(101, 50, {4250, 5500}, 4000, 5000)}, Drawn::kOutlined, 80},
  };
  for (const ShapeCase& c : cases) {
    const std::vector<std::uint8_t> bytes = shape_page(c);
    const std::string page = write(std::string(c.name) + ".wmf", bytes);
    const std::string png = folder / (std::string(c.name) + ".png");
    ASSERT_EQ(player::render_png(page, png, 100), "") << c.name;
    expect_shape(QImage(QString::fromStdString(png)), c, std::string(c.name) + " (PNG)");
    expect_shape(play_bytes(bytes), c, std::string(c.name) + " (without antialiasing)");
    EXPECT_EQ(player::render_pdf({page}, folder / "out.pdf"), "") << c.name;
  }
  // The fixture tells the rules apart.
  EXPECT_EQ(winding_number({big}, {4250, 5500}), 100);
  EXPECT_EQ(winding_number(two, {4250, 5500}), 110);
}

// A 1-bit bitmap of `width` x `height` pixels, black in its left quarter, columns alternating
// black and white in its second, white in the rest; as a STRETCHDIB over `dest`.
Words one_bit_bitmap(int width, int height, wmf::Rect dest) {
  const std::size_t stride = std::size_t(width + 31) / 32 * 4;
  std::vector<std::uint8_t> row(stride, 0xFF);
  for (int x = 0; x < width / 2; ++x)
    if (x < width / 4 || x % 2 == 0) row[x / 8] &= std::uint8_t(~(0x80 >> (x % 8)));
  std::vector<std::uint8_t> dib;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (const std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)}) u32(v);
  dib.insert(dib.end(), {1, 0, 1, 0});
  for (int i = 0; i < 6; ++i) u32(0);
  u32(0x000000);
  u32(0xFFFFFF);
  dib.reserve(dib.size() + stride * height);
  for (int y = 0; y < height; ++y) dib.insert(dib.end(), row.begin(), row.end());
  Words params{0x0020,
               0x00CC,
               0,
               std::uint16_t(height),
               std::uint16_t(width),
               0,
               0,
               std::uint16_t(dest.bottom - dest.top),
               std::uint16_t(dest.right - dest.left),
               std::uint16_t(dest.top),
               std::uint16_t(dest.left)};
  const Words pixels = wmf::test::byte_words(dib);
  params.insert(params.end(), pixels.begin(), pixels.end());
  return record(wmf::fn::kStretchDib, params);
}

// The largest 1-bit bitmap a page image may hold (134 million pixels, 400 MB at 24 bits) is held
// within the bound, keeping its proportions and its look; one at the bound is held as it is.
TEST_F(HostileDrawing, ABitmapIsHeldWithinTheBound) {
  struct Case {
    const char* name;
    int width, height;
    QSize held;
  };
  const Case cases[] = {
      {"largest_in_a_page", 11'584, 11'584, {2896, 2896}},
      {"at_the_bound", 4096, 2048, {4096, 2048}},
  };
  for (const Case& c : cases) {
    const wmf::Rect dest{1000, 1000, 7000, 7000};
    const std::vector<std::uint8_t> bytes =
        wmf::test::metafile_bytes({one_bit_bitmap(c.width, c.height, dest), wmf::test::eof()});
    wmf::Metafile metafile;
    std::string error;
    ASSERT_TRUE(wmf::read(bytes, metafile, error)) << c.name << ": " << error;
    const wmf::Dib& dib = std::get<wmf::StretchDib>(metafile.records[0].body).dib;
    player::BitmapCache cache;
    const QImage held = player::bitmap_image(cache, dib, {0, 0, c.width, c.height});
    EXPECT_LE(qint64(held.width()) * held.height(), player::kMaxBitmapPixels) << c.name;
    EXPECT_EQ(held.width(), c.held.width()) << c.name;
    EXPECT_EQ(held.height(), c.held.height()) << c.name;
    if (held.isNull()) continue;
    // Black, then grey where the columns alternate (exactly what they are when held whole), white.
    const int w = held.width(), y = held.height() / 2;
    EXPECT_EQ(qGray(held.pixel(w / 8, y)), 0) << c.name;
    EXPECT_EQ(qGray(held.pixel(w / 2 + w / 8, y)), 255) << c.name;
    if (held.size() == QSize(c.width, c.height)) {
      EXPECT_EQ(qGray(held.pixel(w / 4 + 10, y)), 0) << c.name;
      EXPECT_EQ(qGray(held.pixel(w / 4 + 11, y)), 255) << c.name;
    } else {
      EXPECT_NEAR(qGray(held.pixel(w * 3 / 8, y)), 128, 2) << c.name;
    }

    const std::string page = write(std::string(c.name) + ".wmf", bytes);
    const std::string png = folder / (std::string(c.name) + ".png");
    ASSERT_EQ(player::render_png(page, png, 100), "") << c.name;
    const QImage image(QString::fromStdString(png));
    // 600 pixels from 100: black to 250, the alternating columns to 400 (an even grey once
    // averaged), white to 700; white around.
    EXPECT_EQ(pixels_not(image, {1100, 1100, 2400, 6900}, qRgb(0, 0, 0)), 0) << c.name;
    if (held.size() != QSize(c.width, c.height)) {
      EXPECT_EQ(pixels_not(image, {2600, 1100, 3900, 6900}, qRgb(128, 128, 128)), 0) << c.name;
    }
    EXPECT_EQ(pixels_not(image, {4100, 1100, 6900, 6900}, qRgb(255, 255, 255)), 0) << c.name;
    for (const wmf::Rect around : {wmf::Rect{0, 0, 8500, 990}, wmf::Rect{0, 7010, 8500, 11000},
                                   wmf::Rect{0, 0, 990, 11000}, wmf::Rect{7010, 0, 8500, 11000}})
      EXPECT_EQ(pixels_not(image, around, qRgb(255, 255, 255)), 0) << c.name;
    EXPECT_EQ(player::render_pdf({page}, folder / "out.pdf"), "") << c.name;
  }
}

}  // namespace
