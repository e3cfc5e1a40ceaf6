/*
 * Appends texts to one buffer and finds each by the end of the one before. Appending and shrinking
 * go through own(), which makes the buffer on first use and copies it while another list holds it,
 * so the other list keeps its texts.
 */
#include "text/text_list.h"

namespace kmp27::text {

TextList::TextList(std::initializer_list<std::string_view> texts) {
  for (const std::string_view text : texts) push_back(text);
}

TextList::TextList(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) push_back(text);
}

TextList::Texts& TextList::own() {
  if (!texts_)
    texts_ = std::make_shared<Texts>();
  else if (texts_.use_count() > 1)
    texts_ = std::make_shared<Texts>(*texts_);
  return *texts_;
}

void TextList::push_back(std::string_view text) {
  Texts& texts = own();
  texts.chars += text;
  texts.ends.push_back(static_cast<std::uint32_t>(texts.chars.size()));
}

std::string_view TextList::operator[](std::size_t k) const {
  // k must be below size(). With ends {2, 5}, text 1 is bytes 2 to 4.
  const std::size_t begin = k == 0 ? 0 : texts_->ends[k - 1];
  return std::string_view(texts_->chars).substr(begin, texts_->ends[k] - begin);
}

void TextList::shrink_to_fit() {
  if (!texts_) return;
  Texts& texts = own();
  texts.chars.shrink_to_fit();
  texts.ends.shrink_to_fit();
}

bool operator==(const TextList& a, const TextList& b) {
  if (a.texts_ == b.texts_ || (a.empty() && b.empty())) return true;
  // Equal sizes here mean both lists have a buffer. `ends` must match too: {"ab", "c"} and {"a",
  // "bc"} have the same chars.
  return a.size() == b.size() && a.texts_->chars == b.texts_->chars && a.texts_->ends == b.texts_->ends;
}

}  // namespace kmp27::text
