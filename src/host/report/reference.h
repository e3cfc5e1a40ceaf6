// What a field shows: a reference to a live variable that the engine reads each time it prints the
// detail band, never a copy.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "text/text_field.h"

namespace kmp27::report {

// A read-only view of a fixed text field: STRING (exactly `width` bytes) or CSTRING (zero terminated).
struct TextRef {
  const char* data;
  std::size_t width;
  bool terminated;

  template <std::size_t N, bool Terminated>
  explicit TextRef(const text::Field<N, Terminated>& field)
      : data(field.data()), width(N), terminated(Terminated) {}

  std::string_view view() const;
};

using Reference = std::variant<TextRef, const double*>;

}  // namespace kmp27::report
