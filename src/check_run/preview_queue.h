// The print preview queue: one entry per page image, kept as runs of names that differ only in a
// number counting up by one (the report engine's page-0001.wmf, page-0002.wmf, …), so that a run of
// any length holds a few names and not one for each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/text_field.h"

namespace kmp27::check_run {

// One entry per page image: the full name of the file the report engine rendered.
struct PreviewEntry {
  text::String<256> FILENAME;
};

class PreviewQueue {
 public:
  void push_back(const PreviewEntry& entry);
  PreviewEntry operator[](std::size_t k) const;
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
    std::size_t start = 0;  // the queue position of its first entry
    std::size_t count = 0;
  };
  std::vector<Run> runs_;
  std::size_t size_ = 0;
};

}  // namespace kmp27::check_run
