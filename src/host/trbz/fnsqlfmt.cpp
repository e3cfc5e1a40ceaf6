#include <cstring>

#include "trbz/trbz.h"

namespace kmp27::trbz {

// A standard SQL literal: only a quote can end it, so doubling the quotes is all the escaping there
// is (PostgreSQL runs with standard_conforming_strings, so backslashes stay plain characters). The
// value ends at a NUL byte, as a CSTRING does: no database takes a NUL inside a text.
std::string FNSQLFMT(std::string_view value) {
  if (const void* nul = std::memchr(value.data(), '\0', value.size()))
    value = value.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - value.data()));
  std::string literal = "'";
  for (char c : value) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  literal += '\'';
  return literal;
}

}  // namespace kmp27::trbz
