#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace kmp27::app {

int render_command(const RenderOptions& options) {
  for (const std::string& page : options.pages) {
    if (::access(page.c_str(), R_OK) != 0) {
      std::fprintf(stderr, "kmp27: render: cannot read %s: %s\n", page.c_str(), std::strerror(errno));
      return 1;
    }
  }
  std::fputs("kmp27: render: drawing page images is not available in this build yet\n", stderr);
  return 1;
}

}  // namespace kmp27::app
