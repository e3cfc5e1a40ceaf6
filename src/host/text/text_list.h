// Texts kept one after another in one buffer, each found by where it ends: a list of many short
// texts (a selection's movement keys) without a string and its allocation for each. Copies share
// the buffer until one of them changes, so a selection handed on (the request's, the selection
// queue's) is held once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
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
  std::size_t size() const { return texts_ ? texts_->ends.size() : 0; }
  bool empty() const { return size() == 0; }
  void clear() { texts_.reset(); }
  // Gives back what growing left unused, once the list is whole.
  void shrink_to_fit();
  friend bool operator==(const TextList& a, const TextList& b);

 private:
  struct Texts {
    std::string chars;
    std::vector<std::uint32_t> ends;  // where each text ends in chars: up to 4 GiB of text
  };
  Texts& own();  // the texts, copied first when another list shares them

  std::shared_ptr<Texts> texts_;
};

}  // namespace kmp27::text
