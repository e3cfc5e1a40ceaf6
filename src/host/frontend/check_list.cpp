/*
 * Stores each distinct text once and lets the checks refer to it by position. push_back() turns
 * texts into positions through kept_text(), and operator[] turns them back into a full check.
 * Positions stay valid because texts are only appended.
 */
#include "frontend/check_list.h"

namespace kmp27::frontend {

CheckList::CheckList(const std::vector<CheckToConfirm>& checks) {
  checks_.reserve(checks.size());
  for (const CheckToConfirm& check : checks) push_back(check);
}

// The index holds views into this list's own texts: a copy builds its own.
CheckList::CheckList(const CheckList& other) : texts_(other.texts_), checks_(other.checks_) {
  for (std::uint32_t k = 0; k < texts_.size(); ++k) index_.emplace(texts_[k], k);
}

CheckList& CheckList::operator=(const CheckList& other) {
  if (this != &other) {
    // The copy is built first, so a failed allocation leaves this list as it was; swapping deques
    // moves no strings, so the index's views stay good.
    CheckList copy(other);
    texts_.swap(copy.texts_);
    index_.swap(copy.index_);
    checks_.swap(copy.checks_);
  }
  return *this;
}

std::uint32_t CheckList::kept_text(std::string_view text) {
  if (const auto found = index_.find(text); found != index_.end()) return found->second;
  const auto k = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  // The key must view the stored string, since the caller's text may not outlive the call.
  index_.emplace(texts_.back(), k);
  return k;
}

void CheckList::push_back(const CheckToConfirm& check) {
  checks_.push_back({.account = kept_text(check.account),
                     .payee = kept_text(check.payee),
                     .date = kept_text(check.date),
                     .note = kept_text(check.note),
                     .number = check.number,
                     .amount = check.amount});
}

// Needs k below size(); nothing checks it.
CheckToConfirm CheckList::operator[](std::size_t k) const {
  const Kept& kept = checks_[k];
  return {.account = texts_[kept.account],
          .number = kept.number,
          .payee = texts_[kept.payee],
          .amount = kept.amount,
          .date = texts_[kept.date],
          .note = texts_[kept.note]};
}

}  // namespace kmp27::frontend
