/*
 * Turns a printer's calibration into the text of one setting and back. store_calibration checks
 * the caller's limits before it writes, while stored_calibration checks only the kMaxOffset range,
 * so a value read back can lie outside limits worked out later for another box.
 */
#include "printer/calibration_settings.h"

#include <charconv>

#include "dk71/database.h"
#include "text/cp1252.h"
#include "text/text_field.h"

namespace kmp27::printer {
namespace {

std::string key_of(std::string_view printer) {
  // Trailing blanks are dropped so that a padded printer name reaches the same setting when
  // storing and when reading.
  return "KMP27:Calibracion:" + std::string(text::trim_right(printer));
}

bool read_offset(std::string_view& text, int& offset) {
  text = text::trim_left(text);
  // from_chars takes a minus sign but no plus, and reports a number too large for an int as an
  // error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
  if (error != std::errc() || offset < -kMaxOffset || offset > kMaxOffset) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

}  // namespace

std::optional<Calibration> stored_calibration(std::string_view printer, std::string& error) {
  std::optional<std::string> value;
  if (const dk71::DbError status = dk71::read_setting(key_of(printer), value); !status.ok()) {
    error = status.message;
    return std::nullopt;
  }
  if (!value) return Calibration{};
  std::string_view text = text::trim_right(*value);
  Calibration calibration;
  // "12 -5" leaves " -5" after dx and nothing after dy; "12.5 3" fails at ".5 3", and a third
  // number is refused as left-over text.
  if (!read_offset(text, calibration.dx) || !read_offset(text, calibration.dy) || !text.empty()) {
    error = "el parámetro " + text::utf8_from_1252(key_of(printer)) + " tiene \"" +
            text::utf8_from_1252(*value) + "\", no dos desplazamientos de -" + std::to_string(kMaxOffset) +
            " a " + std::to_string(kMaxOffset);
    return std::nullopt;
  }
  return calibration;
}

std::string store_calibration(std::string_view printer, const Calibration& calibration,
                              const CalibrationLimits& limits) {
  if (std::string refusal = limits_refusal(limits, calibration); !refusal.empty()) return refusal;
  return dk71::write_setting(
             key_of(printer), std::to_string(calibration.dx) + " " + std::to_string(calibration.dy),
             text::cp1252_from_utf8("Calibración de la impresora (milésimas de pulgada)"), "Numerica")
      .message;
}

}  // namespace kmp27::printer
