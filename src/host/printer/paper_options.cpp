/*
 * Builds the fixed list of names and values sent with each print; only the orientation varies, "4"
 * for landscape and "3" for portrait.
 */
#include "printer/paper_options.h"

namespace kmp27::printer {

std::vector<JobOption> pinned_paper_options(bool landscape) {
  return {{"media", "na_letter_8.5x11in"}, {"PageSize", "Letter"},
          {"print-scaling", "none"},       {"fit-to-page", "false"},
          {"sides", "one-sided"},          {"orientation-requested", landscape ? "4" : "3"}};
}

}  // namespace kmp27::printer
