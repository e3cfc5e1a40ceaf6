// A sample of the check as a run prints it, with a made-up payee and amount and today's date, so
// that the clerk can hold it against a blank form and see where every text falls.
#pragma once

#include <functional>
#include <string>

namespace kmp27::check_run {

// Renders the sample page through the check report and hands `use` its page image's full name
// while the image exists; "" or the reason. Needs a QGuiApplication.
std::string with_sample_check(const std::function<void(const std::string& page)>& use);

}  // namespace kmp27::check_run
