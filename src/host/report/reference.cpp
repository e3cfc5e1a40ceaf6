#include "report/reference.h"

namespace kmp27::report {

std::string_view TextRef::view() const {
  // FieldRef only reads here; it is the one place that knows how a field's value ends.
  return text::FieldRef{const_cast<char*>(data), width, terminated}.view();
}

}  // namespace kmp27::report
