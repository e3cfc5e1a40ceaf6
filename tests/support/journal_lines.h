// Journal lines as tests compare them: each line's "time", and the "version" and "run" of a run's
// first line, taken out once their form is checked, so that a test pins every other key exactly.
// A line without a well-formed time comes back marked, so that it never matches an expected line.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace kmp27::testing {

inline std::string unstamped(const std::string& line) {
  static const std::regex stamp(
      R"(^(\{"event":"(?:[^"\\]|\\.)*"),"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z"(?:,"version":"[^"\\]+","run":"[0-9a-f]{32}")?)");
  std::smatch match;
  if (!std::regex_search(line, match, stamp)) return "no time stamp: " + line;
  return match[1].str() + line.substr(static_cast<std::size_t>(match.length(0)));
}

// Whether the line carries a run's version and id.
inline bool starts_a_run(const std::string& line) {
  static const std::regex run(
      R"(^\{"event":"(?:[^"\\]|\\.)*","time":"[^"]*","version":"[^"\\]+","run":"[0-9a-f]{32}")");
  return std::regex_search(line, run);
}

// Every line of the text, each unstamped, with their line ends.
inline std::string unstamped_text(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) out += unstamped(line) + "\n";
  return out;
}

inline std::vector<std::string> journal_lines(const std::string& file) {
  std::vector<std::string> lines = read_lines(file);
  for (std::string& line : lines) line = unstamped(line);
  return lines;
}

}  // namespace kmp27::testing
