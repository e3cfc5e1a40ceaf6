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

// Events go nowhere until a journal is opened. Returns false with a reason when the file cannot be
// created.
bool open(const std::string& path, std::string& error);
void close();
bool is_open();

// Writes {"event": name, ...fields} as one line and flushes it; safe from any thread.
void write(std::string_view event, const Object& fields = {});

}  // namespace kmp27::journal
