/*
 * Keeps each printer's two offsets as one text setting in the database and reads them back
 * strictly. Storing first measures the check report to find which offsets keep its texts inside
 * the page, and writes only if the new ones pass. Reading applies just the general range of
 * kMaxOffset, without measuring anything.
 */
#include "calibration_settings.h"

#include <charconv>

#include "check_run/check_report_boxes.h"
#include "layout/report_definition.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::app {
namespace {

// Trailing blanks are dropped, so a padded printer name and the bare one share a single setting.
std::string key_of(std::string_view printer) {
  return "KMP27:Calibracion:" + std::string(text::trim_right(printer));
}

// Takes one number off the front of `text` and leaves the rest for the next call: "12 -30" gives
// 12 and leaves " -30", whose blank the second call trims. Letters, a leading plus sign, an empty
// text or a number too large for int all return false.
bool read_offset(std::string_view& text, int& offset) {
  text = text::trim_left(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
  if (error != std::errc() || offset < -printer::kMaxOffset || offset > printer::kMaxOffset) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

}  // namespace

std::optional<printer::Calibration> stored_calibration(std::string_view printer, std::string& error) {
  std::optional<std::string> value;
  if (const dk71::DbError status = dk71::read_setting(key_of(printer), value); !status.ok()) {
    error = status.message;
    return std::nullopt;
  }
  // A printer without a setting is not an error: it gets a default Calibration.
  if (!value) return printer::Calibration{};
  std::string_view text = text::trim_right(*value);
  printer::Calibration calibration;
  // Both numbers must be there and nothing after them, so "12" and "12 -30 5" are both refused;
  // trailing blanks were trimmed above.
  if (!read_offset(text, calibration.dx) || !read_offset(text, calibration.dy) || !text.empty()) {
    error = "el parámetro " + text::utf8_from_1252(key_of(printer)) + " tiene \"" +
            text::utf8_from_1252(*value) + "\", no dos desplazamientos de -" +
            std::to_string(printer::kMaxOffset) + " a " + std::to_string(printer::kMaxOffset);
    return std::nullopt;
  }
  return calibration;
}

std::optional<printer::CalibrationLimits> calibration_limits(std::string& error) {
  std::vector<report::PlacedControl> controls;
  if (error = check_run::measure_check_report(controls); !error.empty()) return std::nullopt;
  const wmf::Rect texts = check_run::bounds_of(check_run::check_texts(controls));
  const report::ReportDefinition& definition = layout::check_report();
  return printer::limits_keeping_inside(texts.left, texts.top, texts.right, texts.bottom,
                                        definition.paper_width, definition.paper_height);
}

std::string store_calibration(std::string_view printer, const printer::Calibration& calibration) {
  std::string error;
  const std::optional<printer::CalibrationLimits> limits = calibration_limits(error);
  if (!limits) return error;
  // Checked before the write, so a refused calibration leaves the stored one as it was.
  if (std::string refusal = printer::limits_refusal(*limits, calibration); !refusal.empty()) return refusal;
  // Written in the form stored_calibration reads, dx first and a blank between: dx 12 and dy -30
  // become "12 -30".
  return dk71::write_setting(
             key_of(printer), std::to_string(calibration.dx) + " " + std::to_string(calibration.dy),
             text::cp1252_from_utf8("Calibración de la impresora (milésimas de pulgada)"), "Numerica")
      .message;
}

}  // namespace kmp27::app
