// The CUPS server's side of printing, on the server libcups finds ($CUPS_SERVER, else the
// system's). Queue names and texts are UTF-8, as CUPS has them.
#pragma once

#include <string>
#include <vector>

#include "printer/paper_options.h"

namespace kmp27::printer::cups {

// The user's own default (`lpoptions -d`, kept in ~/.cups/lpoptions), else the server's default
// destination; empty when there is none or the server cannot be reached.
std::string default_queue();

// Why a print fails on a queue the server, reached, says it does not have.
inline constexpr const char* kNoSuchQueue = "LA IMPRESORA NO EXISTE";

// True when the server has the queue; else false with the reason.
bool has_queue(const std::string& queue, std::string& error);
// True only when the server, reached, says it has no such queue.
bool lacks_queue(const std::string& queue);

// "" when the queue, as the server describes it, can print letter at 100 %; else the reason. A
// queue the server does not have, or a server that cannot be reached, gives "": the print says so.
// A queue that names no media (a raw queue) is the printer's to fit; one that names no scaling is
// taken at the job's fit-to-page.
std::string letter_refusal(const std::string& queue);

// Queues the file, which holds every copy, as one job titled `title` with the options: true once
// the server has taken the whole document and has not ended the job at once; a job it did not take
// whole is cancelled.
bool print_file(const std::string& queue, const std::string& file, const std::string& title,
                const std::vector<JobOption>& options, std::string& error);

// A copy of the queue's PPD, the driver description its filters follow, written to `path`.
bool copy_ppd(const std::string& queue, const std::string& path, std::string& error);

}  // namespace kmp27::printer::cups
