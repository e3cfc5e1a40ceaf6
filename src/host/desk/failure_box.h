// The desk's own failures, told before or beside its windows (a company it cannot tell, a refused
// permission, a setting it cannot keep), in a message box with the warning icon; the run's message
// boxes stay the module's. Object name "deskFailure".
#pragma once

#include <string>

namespace kmp27::desk {

// `text` and `caption` UTF-8; returns once the clerk closed the box. On the thread that owns the
// QApplication.
void tell_failure(const std::string& text, const std::string& caption);

}  // namespace kmp27::desk
