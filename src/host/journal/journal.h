// The run journal: JSON Lines, UTF-8, one object per event in the order things happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kmp27::journal {

// A JSON object under construction; keys keep the order they are added in.
class Object {
 public:
  // Texts of the records (Windows-1252), written as UTF-8 with their trailing blanks removed.
  Object& text(std::string_view key, std::string_view cp1252);
  // Texts already in UTF-8, trailing blanks removed.
  Object& utf8(std::string_view key, std::string_view value);
  Object& boolean(std::string_view key, bool value);
  Object& number(std::string_view key, std::int64_t value);
  Object& null(std::string_view key);
  Object& object(std::string_view key, const Object& value);
  const std::string& json() const;  // without the closing brace until finished
  std::string finished() const;

 private:
  void key(std::string_view name);
  std::string body_ = "{";
};

// Events go nowhere until a journal is opened. The file is appended to, never truncated, so it keeps
// every run's events. Every line carries "time" (UTC, ISO 8601 with milliseconds) after "event";
// the first line written after open() carries the caller's program `version` and a "run" id (128
// random bits in hex) too, which tell one run's lines from another's. Returns false with a reason
// when the file cannot be opened or created.
bool open(const std::string& path, std::string_view version, std::string& error);
void close();
bool is_open();

// Writes {"event": name, ...fields} as one line, with one write of the whole line; safe from any
// thread. A line the file does not take whole (a full disk, /dev/full) is cut off again where it
// began, told once on stderr ("kmp27: --journal: cannot write PATH: reason"), and ends the journal:
// no later event is written, so the journal never holds part of a line, nor lines after a gap.
void write(std::string_view event, const Object& fields = {});
// The same as the journal's last line: written and the journal closed in one step, so no event of
// another thread comes after it.
void write_last(std::string_view event, const Object& fields = {});

// True once a line could not be written whole (or the file could not be closed), until the next
// open().
bool failed();

}  // namespace kmp27::journal
