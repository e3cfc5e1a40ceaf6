/*
 * Turns each line of a journal file into a flat event and picks events out by name. One parser is
 * made per line and walks it once from left to right, with a shared position that moves on only
 * past what has been accepted. A failure at any depth comes back as an empty optional, and the
 * file loop then puts a substitute event in that line's place, so events and lines stay one to
 * one.
 */
#include "journal_reader.h"

#include <fstream>
#include <optional>

namespace kmp27::e2e {
namespace {

// The caller passes four hex digits, so three bytes are enough. For example 0xE9 becomes C3 A9:
// 0xC0 | 3, then 0x80 | 0x29.
void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Holds a reference to the line, which must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::string& line) : s_(line) {}

  std::optional<Event> object() {
    Event event;
    if (!take('{')) return std::nullopt;
    // Tested before the loop, which demands at least one key.
    if (take('}')) return event;
    do {
      std::optional<std::string> key = string();
      if (!key || !take(':')) return std::nullopt;
      std::optional<std::string> value = this->value();
      if (!value) return std::nullopt;
      // A repeated key keeps its last value.
      event.fields[*key] = *value;
    } while (take(','));
    if (!take('}')) return std::nullopt;
    return event;
  }

  bool at_end() const { return at_ == s_.size(); }

 private:
  // Blanks are not skipped, so one before a key or a colon fails the line.
  bool take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return std::nullopt;
      c = s_[at_++];
      switch (c) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          if (at_ + 4 > s_.size()) return std::nullopt;
          append_utf8(out, static_cast<unsigned>(std::stoul(s_.substr(at_, 4), nullptr, 16)));
          at_ += 4;
          break;
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default:
          out += c;
      }
    }
    if (!take('"')) return std::nullopt;
    return out;
  }

  // A nested object or a bare word, kept as its text.
  std::optional<std::string> value() {
    if (at_ < s_.size() && s_[at_] == '"') return string();
    const std::size_t start = at_;
    int depth = 0;
    bool in_string = false;
    // Stops at a comma or closing brace of the enclosing object, without consuming it. From
    // {"a":1,"b":2},"c":3} it takes {"a":1,"b":2}, since the inner comma is met at depth 1.
    for (; at_ < s_.size(); ++at_) {
      const char c = s_[at_];
      // Braces and commas inside a quoted text must not count.
      if (in_string) {
        if (c == '\\')
          ++at_;
        else if (c == '"')
          in_string = false;
      } else if (c == '"') {
        in_string = true;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' || c == ',') {
        if (depth == 0) break;
        if (c == '}') --depth;
      }
    }
    if (at_ == start) return std::nullopt;
    return s_.substr(start, at_ - start);
  }

  const std::string& s_;
  std::size_t at_ = 0;
};

}  // namespace

const std::string& Event::operator[](const std::string& key) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string absent;
  const auto it = fields.find(key);
  return it == fields.end() ? absent : it->second;
}

std::vector<Event> read_journal(const std::string& path) {
  std::vector<Event> events;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    Parser parser(line);
    std::optional<Event> event = parser.object();
    // Text after the closing brace also rejects the line, as does an empty line.
    if (!event || !parser.at_end()) event = Event{{{"event", "unreadable"}, {"line", line}}};
    events.push_back(std::move(*event));
  }
  return events;
}

std::vector<Event> events_named(const std::vector<Event>& journal, const std::string& name) {
  std::vector<Event> named;
  for (const Event& event : journal)
    if (event.name() == name) named.push_back(event);
  return named;
}

}  // namespace kmp27::e2e
