// The defaults of the command line as this process finds them.
#pragma once

#include <string>

#include "options.h"

namespace kmp27::app {

// The login name of the effective user id, as init-db and run both use it.
std::string login_name();
Environment process_environment();

// A display, or a Qt platform named outright that shows windows somewhere: on offscreen or
// minimal nobody could answer them.
bool windows_possible();

}  // namespace kmp27::app
