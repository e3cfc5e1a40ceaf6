// "-" names the standard output wherever a file output takes it (render --pdf, voucher, align and
// run --output; positive-pay --output too, which writes its listing there as without --output):
// AtomicOutput writes it as it writes a pipe or a device, each write checked, and the checks of
// what an output would overwrite look at what it is.
#pragma once

#include <string>
#include <string_view>

namespace kmp27::files {

inline constexpr std::string_view kStandardOutput = "-";

inline bool is_standard_output(std::string_view name) {
  return name == kStandardOutput;
}

// The name the system gives what writing `name` writes into: /dev/stdout, which leads to whatever
// the standard output is (a file, a pipe, a terminal), for "-"; else `name` itself.
inline std::string where_written(std::string_view name) {
  return is_standard_output(name) ? "/dev/stdout" : std::string(name);
}

// How a line names the output: "la salida estándar" for "-".
inline std::string shown_output(std::string_view name) {
  return is_standard_output(name) ? "la salida estándar" : std::string(name);
}

}  // namespace kmp27::files
