// Checks are printed on pre-printed letter stock: every page a queue prints, or its driver writes
// into a file, is pinned to letter at 100 %, one-sided, in the run's orientation. A queue's own
// defaults (A4, legal, duplex, fit to page) would shrink or move the check off its marks, and no
// calibration offset can undo a scaling.
#pragma once

#include <string>
#include <vector>

namespace kmp27::printer {

struct JobOption {
  std::string name;
  std::string value;
};

// The IPP attributes and their PPD twins: a queue's PageSize default outweighs `media` alone.
std::vector<JobOption> pinned_paper_options(bool landscape);

}  // namespace kmp27::printer
