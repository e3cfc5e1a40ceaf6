// A words routine with a fault, for a test that preloads it into a run: the real words with DOCE
// written as ONCE. The check's own reader must catch it before the movement takes any number.
#include <dlfcn.h>

#include <string>

#include "trbz/trbz.h"

namespace kmp27::trbz {

std::string MONTOESC(double amount) {
  using Words = std::string (*)(double);
  static const auto real = reinterpret_cast<Words>(dlsym(RTLD_NEXT, "_ZN5kmp274trbz8MONTOESCB5cxx11Ed"));
  std::string words = real(amount);
  if (const std::size_t at = words.find("DOCE"); at != std::string::npos) words.replace(at, 4, "ONCE");
  return words;
}

}  // namespace kmp27::trbz
