// The printer tests take the shared tool helpers into their own namespace.
#pragma once

#include "support/tools.h"

namespace kmp27::printer::test {

using testing::find_tool;
using testing::missing_tools;
using testing::run_tool;
using testing::tool_output;

}  // namespace kmp27::printer::test
