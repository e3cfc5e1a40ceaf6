// How a text stands inside its box; shared by the report and the progress window.
#pragma once

namespace kmp27::report {

enum class Justification { left, right, centre };

}  // namespace kmp27::report
