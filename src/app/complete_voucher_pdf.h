// The complete vouchers of movements written into one PDF, as `kmp27 voucher` and the treasury
// desk write them: never over one of the database's files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/protected_files.h"

namespace kmp27::app {

struct CompleteVoucherPdf {
  std::string error{};  // UTF-8: why no PDF was written; empty when it was
  std::size_t pages = 0;
};

// The vouchers of `keys` (Windows-1252) into the PDF `output`, replaced in place. A name that leads
// to one of `untouchable` is refused before anything is read, its refusal starting with `option`.
// Needs a QGuiApplication and the database set for this thread.
CompleteVoucherPdf write_complete_voucher_pdf(const std::vector<std::string>& keys, const std::string& output,
                                              const std::vector<files::ProtectedFile>& untouchable,
                                              std::string_view option);

}  // namespace kmp27::app
