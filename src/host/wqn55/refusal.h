// Inside the library: the reason refusal() gives, set by the call that refused.
#pragma once

#include <string>

namespace kmp27::wqn55 {

void set_refusal(std::string reason);

}  // namespace kmp27::wqn55
