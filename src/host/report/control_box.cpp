/*
 * Works out where a control stands and how large it is. The place comes from on_sheet; width and
 * height are settled separately, each taken from the definition when given there and otherwise
 * measured from the control's font.
 */
#include "report/control_box.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kmp27::report {
namespace {

// Face names are matched as Windows matches them, without regard to case.
bool same_face(std::string_view a, std::string_view b) {
  // The parameters are unsigned char because std::tolower does not accept the negative values that
  // bytes above 127 have in a signed char.
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

double picture_character(const ReportDefinition& definition, std::string_view face,
                         const FontMetrics& metrics) {
  for (const PictureCharacter& character : definition.picture_characters)
    if (same_face(character.face, face)) return character.em * metrics.em;
  return metrics.average_width;
}

int natural_width(const ReportDefinition& definition, const ReportControl& control) {
  const FontMetrics* metrics = control.font.metrics;
  // A control whose font has not been measured gets a natural size of 0.
  if (metrics == nullptr) return 0;
  if (!control.picture) return text_width(control.text, *metrics);
  return natural_field_width(definition, *control.picture, control.font.font.face, *metrics);
}

int natural_height(const ReportControl& control) {
  const FontMetrics* metrics = control.font.metrics;
  return metrics == nullptr ? 0 : static_cast<int>(std::ceil(metrics->ascent + metrics->descent));
}

}  // namespace

int natural_field_width(const ReportDefinition& definition, const picture::Picture& picture,
                        std::string_view face, const FontMetrics& metrics) {
  const auto characters = static_cast<double>(picture.width);
  // Rounded up so that the last figure still fits: 7 positions of 55.6 units make 389.2, so 390.
  if (picture.kind == picture::Picture::Kind::number)
    return static_cast<int>(std::ceil(characters * metrics.digit_width));
  // Rounded to the nearest unit: 9 characters of 41.67 units make 10 x 41.67 = 416.7, so 417.
  return static_cast<int>(std::lround((characters + 1) * picture_character(definition, face, metrics)));
}

Rect control_box(const ReportDefinition& definition, const ReportControl& control) {
  const Control& c = *control.control;
  const Point at = on_sheet(definition, c);
  return {at.x, at.y, c.width ? *c.width : natural_width(definition, control),
          c.height ? *c.height : natural_height(control)};
}

}  // namespace kmp27::report
