/*
 * Passes each line through text::terminal_text, ends it with a newline and flushes it at once, so
 * that lines on stdout and stderr appear in the order they were told even when stdout is a
 * buffered pipe.
 */
#include "console_lines.h"

#include <cstdio>
#include <string>

#include "files/standard_output.h"
#include "text/cp1252.h"

namespace kmp27::app {
namespace {

void write_line(std::FILE* stream, std::string_view line) {
  std::fputs((text::terminal_text(line) + '\n').c_str(), stream);
  std::fflush(stream);
}

}  // namespace

void tell_error(std::string_view line) {
  write_line(stderr, line);
}

void tell_result(std::string_view line) {
  write_line(stdout, line);
}

void tell_result(std::string_view line, std::string_view output) {
  write_line(files::is_standard_output(output) ? stderr : stdout, line);
}

}  // namespace kmp27::app
