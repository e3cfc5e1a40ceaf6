/*
 * Splits each page's check into a packed entry, an account kept once and a line of the check list,
 * and joins them again on reading. Entry and line are added in the same call, so one position
 * finds both.
 */
#include "check_run/page_checks.h"

namespace kmp27::check_run {

void PageChecks::reserve(std::size_t pages) {
  pages_.reserve(pages);
  shown_.reserve(pages);
}

void PageChecks::push_back(const PageCheck& page) {
  const dk71::BankAccount& account = page.printed.check.account;
  auto known = account_index_.find(account);
  // A new account takes the count of accounts so far as its index, so that count is read before
  // the account is appended.
  if (known == account_index_.end()) {
    known = account_index_.emplace(account, static_cast<std::uint32_t>(accounts_.size())).first;
    accounts_.push_back(account);
  }
  pages_.push_back({.page = static_cast<std::uint32_t>(page.page),
                    .reprint = page.printed.reprint ? 1u : 0u,
                    .account = known->second});
  shown_.push_back(page.printed.shown);
}

PageCheck PageChecks::operator[](std::size_t k) const {
  const Kept& kept = pages_[k];
  return {.page = kept.page,
          .printed = {.check = {.account = accounts_[kept.account], .number = shown_.number(k)},
                      .reprint = kept.reprint != 0,
                      .shown = shown_[k]}};
}

void PageChecks::clear() {
  pages_.clear();
  accounts_.clear();
  account_index_.clear();
  shown_ = {};
}

}  // namespace kmp27::check_run
