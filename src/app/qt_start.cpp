#include "qt_start.h"
#include "console_lines.h"

#include <unistd.h>

#include <cstdio>

namespace kmp27::app {
namespace {

// Qt would abort: the program ends with the reason in one line.
void cannot_start(const std::string& reason) {
  tell_error("kmp27: --ui qt: las ventanas no pueden arrancar: " + reason);
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace

qt_front_end::Application start_drawing(std::string& error) {
  return qt_front_end::start_qt(true, cannot_start, error);
}

qt_front_end::Application start_windows(std::string& error) {
  return qt_front_end::start_qt_windows(cannot_start, error);
}

}  // namespace kmp27::app
