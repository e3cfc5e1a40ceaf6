#include <cstdint>
#include <optional>

#include "dk71/database.h"
#include "text/text_field.h"
#include "trbz/trbz.h"

namespace kmp27::trbz {

// Every option draws the next number: the module passes "1" and an empty extra text, and the
// series has no other use here. The empty text tells the caller that no number could be given.
std::string OGENGCSS(std::string_view prefix, std::string_view /*option*/, std::string_view /*extra*/) {
  std::optional<std::int64_t> value;
  if (!dk71::next_in_series(text::trim_right(prefix), value).ok() || !value) return {};
  return std::to_string(*value);
}

}  // namespace kmp27::trbz
