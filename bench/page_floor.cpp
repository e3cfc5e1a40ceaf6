// The floor the page benchmark is measured against: the same page content as the report engine
// prints for the check and voucher (the same texts from the same variables and pictures, at the
// same places in the same faces, the opaque boxes, the lines and the same logo image on every
// page), drawn straight into one QPdfWriter with QPainter::drawText, one page per movement, in one
// run. Prints one line of figures:
//   pages=N texts=... floor_ms=... peak_kib=... pdf_bytes=...
// Usage: kmp27_page_floor PAGES PDF
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "check_run/report_bindings.h"
#include "fonts/font_setup.h"
#include "layout/report_definition.h"
#include "page_content.h"
#include "picture/picture.h"
#include "report/control_box.h"
#include "report/font_metrics.h"
#include "report/text_placement.h"
#include "text/cp1252.h"

namespace {

using namespace kmp27;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Layout units are thousandths of an inch: at this resolution they are the writer's pixels.
constexpr int kUnitsPerInch = 1000;

struct FloorFont {
  QFont font;
  QFontMetricsF metrics;
};

// One control as the floor draws it: its box fixed once, its text read anew on every page.
struct FloorControl {
  const report::Control* control;
  const FloorFont* font = nullptr;
  QRectF box{};
  double baseline = 0;  // the engine's: the box's top plus the font's ascent, rounded
  std::optional<picture::Picture> picture{};
  std::optional<report::Reference> reference{};
  QString text{};  // a text control's
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "kmp27_page_floor: %s\n", reason.c_str());
  return 1;
}

// Windows-1252 to UTF-16 through a table built once, so the conversion costs the floor nothing
// the engine does not also pay.
QString qt_text(std::string_view cp1252) {
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      t[byte] = QString::fromStdString(text::utf8_from_1252(std::string_view(&c, 1))).front();
    }
    return t;
  }();
  QString text(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < cp1252.size(); ++i) text[i] = table[static_cast<unsigned char>(cp1252[i])];
  return text;
}

// A field's value as its picture shows it, without the blanks the engine does not draw.
std::string shown_value(const FloorControl& fc) {
  std::string shown = std::visit(
      [&](const auto& reference) {
        if constexpr (std::is_same_v<std::decay_t<decltype(reference)>, report::TextRef>) {
          return picture::format_text(*fc.picture, reference.view());
        } else {
          return picture::format_number(*fc.picture, *reference);
        }
      },
      *fc.reference);
  std::ranges::replace_if(
      shown, [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (fc.picture->kind == picture::Picture::Kind::number) shown.erase(0, shown.find_first_not_of(' '));
  return shown;
}

const report::FontMetrics* engine_metrics(const report::Control& c) {
  return report::font_metrics({std::string(c.font->face), c.font->points, c.font->weight});
}

// The box the engine gives the control: its fixed size, else the natural one from the engine's
// own metrics of its font, so every text lands where the engine puts it. Worked out once, before
// the timing starts.
QRectF control_box(const report::ReportDefinition& definition, const FloorControl& fc) {
  const report::Control& c = *fc.control;
  const report::Point at = report::on_sheet(definition, c);
  double width = c.width.value_or(0);
  double height = c.height.value_or(0);
  if (c.font) {
    const report::FontMetrics* m = engine_metrics(c);
    if (m == nullptr) return QRectF(at.x, at.y, width, height);
    if (!c.width) {
      width = !fc.picture ? report::text_width(c.text, *m)
                          : report::natural_field_width(definition, *fc.picture, c.font->face, *m);
    }
    if (!c.height) height = std::ceil(m->ascent + m->descent);
  }
  return QRectF(at.x, at.y, width, height);
}

std::vector<FloorControl> floor_controls(const report::ReportDefinition& definition,
                                         const std::vector<report::Reference>& references,
                                         std::map<std::tuple<std::string_view, int, int>, FloorFont>& fonts,
                                         QPaintDevice& device) {
  std::vector<FloorControl> controls;
  for (const report::Control& c : definition.detail.controls) {
    FloorControl fc{.control = &c};
    if (c.font) {
      const auto key = std::make_tuple(c.font->face, c.font->points, c.font->weight);
      auto it = fonts.find(key);
      if (it == fonts.end()) {
        QFont font = fonts::layout_font(c.font->face, c.font->points, c.font->weight, false);
        it = fonts.emplace(key, FloorFont{font, QFontMetricsF(font, &device)}).first;
      }
      fc.font = &it->second;
    }
    if (c.kind == report::Kind::text) fc.text = qt_text(c.text);
    if (c.kind == report::Kind::field) {
      fc.picture = picture::parse_picture(c.picture);
      fc.reference = references.at(*c.field);
    }
    fc.box = control_box(definition, fc);
    if (c.font) {
      if (const report::FontMetrics* m = engine_metrics(c)) fc.baseline = fc.box.y() + std::lround(m->ascent);
    }
    controls.push_back(std::move(fc));
  }
  return controls;
}

// Draws one page; returns the number of texts drawn.
int draw_page(QPainter& painter, const std::vector<FloorControl>& controls, const QImage& logo) {
  int texts = 0;
  const FloorFont* current = nullptr;
  for (const FloorControl& fc : controls) {
    const report::Control& c = *fc.control;
    if (c.kind == report::Kind::line) {
      painter.drawLine(fc.box.topLeft(), fc.box.bottomRight());
      continue;
    }
    if (c.kind == report::Kind::image) {
      painter.drawImage(fc.box, logo);
      continue;
    }
    const QString shown = fc.picture ? qt_text(shown_value(fc)) : fc.text;
    if (shown.isEmpty()) continue;
    if (c.background == report::Background::opaque) painter.fillRect(fc.box, Qt::white);
    const QFontMetricsF& m = fc.font->metrics;
    double x = fc.box.x() + c.indent;
    if (c.justification != report::Justification::left) {
      const double width = m.horizontalAdvance(shown);
      x = c.justification == report::Justification::right
              ? fc.box.right() - c.indent - width
              : fc.box.x() + std::floor((fc.box.width() - width) / 2);
    }
    if (fc.font != current) painter.setFont(fc.font->font);
    current = fc.font;
    painter.drawText(QPointF(x, fc.baseline), shown);
    ++texts;
  }
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchStart setup;
  if (std::string error = bench::start_bench(argc, argv, "kmp27_page_floor", setup); !error.empty())
    return fail(error);
  const int pages = setup.pages;
  const std::string& pdf = setup.pdf;
  // The same QImage on every page: the PDF embeds it once.
  const QImage logo(QString::fromStdString(setup.logo));
  if (logo.isNull()) return fail("cannot read the logo " + setup.logo);

  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setResolution(kUnitsPerInch);
  writer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));

  bench::PageVariables variables;
  const report::ReportDefinition& definition = layout::check_report();
  const std::vector<report::Reference> references = check_run::report_references(variables.sources());
  std::map<std::tuple<std::string_view, int, int>, FloorFont> fonts;
  const std::vector<FloorControl> controls = floor_controls(definition, references, fonts, writer);

  QPainter painter;
  if (!painter.begin(&writer)) return fail("cannot start drawing into " + pdf);
  painter.setPen(QPen(Qt::black, 1));
  double floor_ms = 0;
  int texts = 0;
  // Only the drawing is timed: filling the variables stands for the voucher preparation.
  for (int page = 1; page <= pages; ++page) {
    bench::fill_page(variables, page);
    const Clock::time_point start = Clock::now();
    if (page > 1 && !writer.newPage()) return fail("cannot start a new page");
    const int drawn = draw_page(painter, controls, logo);
    floor_ms += ms_since(start);
    if (page == 1) texts = drawn;
  }
  const Clock::time_point start = Clock::now();
  if (!painter.end()) return fail("cannot finish " + pdf);
  floor_ms += ms_since(start);
  fs::remove(setup.logo);
  std::printf("pages=%d texts=%d floor_ms=%.1f peak_kib=%ld pdf_bytes=%llu\n", pages, texts, floor_ms,
              bench::peak_rss_kib(), static_cast<unsigned long long>(fs::file_size(pdf)));
  return 0;
}
