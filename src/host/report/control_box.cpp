#include "report/control_box.h"

#include <cmath>

namespace kmp27::report {
namespace {

int natural_width(const ReportControl& control) {
  const FontMetrics* metrics = control.font.metrics;
  if (metrics == nullptr) return 0;
  if (!control.picture) return text_width(control.text, *metrics);
  const double character =
      control.picture->kind == picture::Picture::Kind::number ? metrics->digit_width : metrics->average_width;
  return static_cast<int>(std::ceil(static_cast<double>(control.picture->width) * character));
}

int natural_height(const ReportControl& control) {
  const FontMetrics* metrics = control.font.metrics;
  return metrics == nullptr ? 0 : static_cast<int>(std::ceil(metrics->ascent + metrics->descent));
}

}  // namespace

layout::Rect control_box(const layout::ReportDefinition& definition, const ReportControl& control) {
  const layout::Control& c = *control.control;
  const layout::Point at = layout::on_sheet(definition, c);
  return {at.x, at.y, c.width ? *c.width : natural_width(control),
          c.height ? *c.height : natural_height(control)};
}

}  // namespace kmp27::report
