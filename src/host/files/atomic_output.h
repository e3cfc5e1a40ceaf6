// An output delivered only once it is whole: written under a temporary name in the folder it goes
// to, every write checked, then synced, closed and renamed into place in one step. Until then its
// name keeps what it held before, and a file that is never committed is removed, so a full disk
// or a failed sync never leaves a cut or empty file under the real name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "standard_output.h"

namespace kmp27::files {

class AtomicOutput {
 public:
  // `path` may use '\' as separator; a symbolic link there is followed, so the file it leads to is
  // the one replaced. The temporary file is opened at once; reason() says why when it cannot be.
  // A device, pipe or socket (/dev/null, /dev/stdout) is written as it is, never replaced; so is
  // the standard output, named "-" (files/standard_output.h).
  explicit AtomicOutput(std::string_view path);
  // Removes the temporary file unless it was committed.
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // The open temporary file, for a writer of its own (a library, a child program); -1 when it could
  // not be opened or is done with. Such a writer tells its own failures with fail().
  int fd() const { return fd_; }
  // Appends the bytes; false once any write has failed.
  bool write(std::string_view bytes);
  // A failure its writer met (the system's text, or an errno): the file is never committed.
  void fail(std::string reason);
  void fail(int error);
  // Syncs, closes and renames the file into place, then syncs its folder; false with reason() when
  // anything failed, and then the temporary file is gone.
  bool commit();
  // Closes the file and hands it over under its temporary name, neither synced nor renamed, for a
  // caller that syncs many at once (StagedCopies) and then places each; false as commit() is.
  bool stage(std::string& temporary);
  // Why the file could not be made whole (the system's text, e.g. "No space left on device");
  // empty while nothing failed.
  const std::string& reason() const { return reason_; }
  // The same as an errno (EIO for a writer's own text); 0 while nothing failed.
  int error() const { return error_; }

 private:
  void abandon();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::string reason_;
  int error_ = 0;
};

// The file `path` written whole by `write` (AtomicOutput& → its error text, empty when it wrote
// everything), committed only when it did: the writer's error, "no se puede escribir PATH: reason"
// ("la salida estándar" for "-"), or empty when the file is in place.
template <typename Write>
std::string write_whole(std::string_view path, Write&& write) {
  AtomicOutput output(path);
  std::string error;
  if (output.fd() >= 0) error = write(output);
  if (error.empty() && (output.error() != 0 || !output.commit()))
    error = "no se puede escribir " + shown_output(path) + ": " + output.reason();
  return error;
}

// A name beside `target` for a file on its way there, hidden, naming this process and new on each
// call (a stale one of an earlier process of the same id may still stand there).
std::string temporary_name(const std::string& target);
// The same name made from a mark (batch_mark()), the same each time for the same target and mark:
// a batch of files on their way need not keep their temporary names.
std::string marked_name(const std::string& target, std::string_view mark);
// A mark for one batch: naming this process, new on each call, and with a random part, since the
// batch cannot try another name for one of its files.
std::string batch_mark();
// Where a file written to `path` goes: '\' taken as a separator, symbolic links followed.
std::string output_target(std::string_view path);
// Gives the file `temporary` the name `target` (an output_target) in one step; 0 or the errno.
int place(const std::string& temporary, const std::string& target);
// Syncs the folder that holds `path`, so that the names placed there last; 0 or the errno.
int sync_folder(const std::string& path);
// Syncs the file system that holds the file or folder, all of it at once, which costs far less
// than a sync per file; 0 or the errno.
int sync_file_system(const std::string& path);

// Writes the whole text to the stream and flushes it; false with the system's reason when the
// stream did not take all of it (a full device, a closed pipe).
bool write_stream(std::FILE* stream, std::string_view text, std::string& reason);

}  // namespace kmp27::files
