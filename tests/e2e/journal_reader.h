// The run journal read back: one flat map per event, texts unescaped, other values as written
// (numbers, true, false, null, a nested object as its JSON text).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kmp27::e2e {

struct Event {
  std::map<std::string, std::string> fields;
  const std::string& operator[](const std::string& key) const;
  std::string name() const { return (*this)["event"]; }
};

// Every event of a journal file; a line that does not parse becomes an event named "unreadable"
// with the line under "line".
std::vector<Event> read_journal(const std::string& path);

// The events of the given name, in journal order.
std::vector<Event> events_named(const std::vector<Event>& journal, const std::string& name);

}  // namespace kmp27::e2e
