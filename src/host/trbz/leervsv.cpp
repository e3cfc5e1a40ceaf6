#include <optional>

#include "dk71/database.h"
#include "trbz/trbz.h"

namespace kmp27::trbz {

// The flag, description and value type describe the setting for the suite's settings screens; the
// routine only reads, so a setting that has no value (no row, a blank value, or a database that
// cannot be read) gives the default without storing it.
std::string LEERVSV(std::string_view key, int /*flag*/, std::string_view /*description*/,
                    std::string_view /*value_type*/, std::string_view default_value) {
  std::optional<std::string> value;
  if (dk71::read_setting(key, value).ok() && value) return *value;
  return std::string(default_value);
}

}  // namespace kmp27::trbz
