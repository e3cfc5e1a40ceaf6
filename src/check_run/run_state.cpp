/*
 * Builds the text file on demand in thread-local storage, so creating it needs no lock.
 */
#include "check_run/run_state.h"

namespace kmp27::check_run {

files::TextFile& thread_text_file(bool* created) {
  thread_local std::unique_ptr<files::TextFile> asc4;
  if (created) *created = !asc4;
  if (!asc4) asc4 = std::make_unique<files::TextFile>();
  return *asc4;
}

}  // namespace kmp27::check_run
