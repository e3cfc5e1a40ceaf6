// The platform's file services for a line-oriented text file of one 255-byte field, as the check
// run uses it: the ".kvd" file, each page image while it is tested, and the page-list file.
// Opens take advisory OFD locks (Linux has no mandatory share modes): an update open keeps other
// update and exclusive opens out; an exclusive read open keeps update opens out.
#pragma once

#include <cstdint>
#include <string>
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
// The same for many files that are never written again, made durable together: the bytes stand
// under a temporary name beside `target` (a second name of the file, a hard link, where the file
// system allows; else a copy), neither synced nor named yet. The caller syncs all of them at once
// (sync_staged), then gives each its name (place). Nothing is left behind on failure.
int stage_copy(const TextFile& file, std::string_view target, std::string& temporary);
// Appends the record without its trailing blanks, ended by CR LF, to the open file.
int add(TextFile& file);

}  // namespace kmp27::files
