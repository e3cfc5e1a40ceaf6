// Texts kept one after another in one buffer, each found by where it ends: a list of many short
// texts (a selection's movement keys) without a string and its allocation for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kmp27::text {

class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<std::string_view> texts);
  // Any list of texts given whole.
  TextList(const std::vector<std::string>& texts);  // NOLINT: a list converts implicitly

  void push_back(std::string_view text);
  std::string_view operator[](std::size_t k) const;
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  void clear();
  bool operator==(const TextList&) const = default;

 private:
  std::string chars_;
  std::vector<std::uint32_t> ends_;  // where each text ends in chars_: up to 4 GiB of text
};

}  // namespace kmp27::text
