// A list of names kept as runs of names that differ only in a number counting up by one (the report
// engine's page-0001.wmf, page-0002.wmf, …), so that a list of any length of such names holds a few
// and not one for each: the run's pages, what the preview shows and what the printer prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kmp27::text {

class NumberedNames {
 public:
  NumberedNames() = default;
  NumberedNames(std::initializer_list<std::string> names);
  // Any list of names given whole.
  NumberedNames(const std::vector<std::string>& names);  // NOLINT: a list converts implicitly

  void push_back(std::string_view name);
  std::string operator[](std::size_t k) const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

 private:
  // Names head + number + tail, the number written with `width` digits (leading zeros kept),
  // from `first` for `count` entries; a name without digits is a run of one with width 0.
  struct Run {
    std::string head;
    std::string tail;
    std::uint64_t first = 0;
    std::size_t width = 0;
    std::size_t start = 0;  // the list position of its first name
    std::size_t count = 0;
  };
  std::vector<Run> runs_;
  std::size_t size_ = 0;
};

}  // namespace kmp27::text
