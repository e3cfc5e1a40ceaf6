// A queue's driver output without the queue: the PDF goes through the filter chain the queue's PPD
// names, as the server would run it, and what the driver emits lands in a file.
#pragma once

#include <string>
#include <vector>

#include "printer/paper_options.h"

namespace kmp27::printer {

// Runs cupsfilter on `pdf`, which holds every copy, titled `title` with the options, into `output`, which
// holds the driver's whole output or is left as it was (files::AtomicOutput). Its diagnostics go to
// `diagnostics`; on failure the reason carries their last line.
bool write_driver_output(const std::string& ppd, const std::string& pdf, const std::string& output,
                         const std::string& title, const std::vector<JobOption>& options,
                         const std::string& diagnostics, std::string& error);

}  // namespace kmp27::printer
