#include "text/text_list.h"

namespace kmp27::text {

TextList::TextList(std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) push_back(text);
}

TextList::TextList(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) push_back(text);
}

void TextList::push_back(std::string_view text) {
  chars_ += text;
  ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
}

std::string_view TextList::operator[](std::size_t k) const {
  const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
  return std::string_view(chars_).substr(begin, ends_[k] - begin);
}

void TextList::clear() {
  chars_.clear();
  ends_.clear();
}

}  // namespace kmp27::text
