// The platform's file services for a line-oriented text file of one 255-byte field, as the check
// run uses it: the ".kvd" file, each page image while it is tested, and the page-list file.
// Opens take advisory OFD locks (Linux has no mandatory share modes): an update open keeps other
// update and exclusive opens out; an exclusive read open keeps update opens out.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <string>

#include <map>
#include <string_view>

#include "files/native_path.h"
#include "text/text_field.h"

namespace kmp27::files {

enum class OpenMode {
  Update,        // read and write; others may only read
  ExclusiveRead  // read only; no other process may open it for update
};

struct TextFile {
  text::String<255> STRING;  // the record: one line
  text::CString<255> name;   // set before each open; holds 254 bytes
  int fd = -1;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

bool exists(std::string_view path);

// Each returns 0 on success, else the errno of the failure (EWOULDBLOCK when another holds the lock).
int open(TextFile& file, OpenMode mode);
void close(TextFile& file);
int remove(const TextFile& file);
// Creates the file empty (an existing one is emptied); the file is not left open.
int create(const TextFile& file);
// Size in bytes of the open file, or of the named one when it is not open; -1 when unknown.
std::int64_t bytes(const TextFile& file);
// Copies the named file, byte for byte, to `target`, which holds the whole copy or what it held
// before, never part of one (AtomicOutput).
int copy(const TextFile& file, std::string_view target);
// The same for many files that are never written again, made durable together: each copy stands
// under a temporary name beside its target (a second name of the file, a hard link, where the file
// system allows; else a copy), neither synced nor named yet, until the caller syncs them all at
// once and then gives each its name. The temporary names are made again from the targets and the
// batch's mark, so a batch of any length keeps one name for each file system it staged on.
class StagedCopies {
 public:
  StagedCopies();
  // Stages a copy of the named file for `target`; 0 or the errno, and then nothing is left.
  int stage(const TextFile& file, std::string_view target);
  // Syncs every file system a copy was staged on, each once; 0 or the errno of the first that fails.
  int sync() const;
  // Gives the copy staged for `staged_for` the name `target`; 0 or the errno.
  int place(std::string_view staged_for, std::string_view target) const;
  // Removes the copy staged for `staged_for`.
  void remove(std::string_view staged_for) const;

 private:
  std::string staged_name(std::string_view target) const;

  std::string mark_;
  std::map<dev_t, std::string> file_systems_;  // the folder of a copy staged on each
};
// Appends the record without its trailing blanks, ended by CR LF, to the open file.
int add(TextFile& file);

}  // namespace kmp27::files
