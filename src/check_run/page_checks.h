// The checks the pages of the preview queue carry, kept compactly for the run's end: each account
// once, and what the question after the print shows in a check list (frontend/check_list.h), so
// that a long run keeps a few bytes a page (pages counted below 2^31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "check_register/check_register.h"
#include "frontend/check_list.h"
#include "voucher/preparation.h"

namespace kmp27::check_run {

// The check a page of the preview queue carries, for the state the page's delivery gives it.
struct PageCheck {
  std::size_t page = 0;  // position in the preview queue, from 0
  voucher::PrintedCheck printed;
};

class PageChecks {
 public:
  void reserve(std::size_t pages);
  void push_back(const PageCheck& page);
  PageCheck operator[](std::size_t k) const;
  std::size_t size() const { return pages_.size(); }
  bool empty() const { return pages_.empty(); }
  void clear();
  // What the question after the print shows of each page's check, by the same position.
  const frontend::CheckList& shown() const { return shown_; }

 private:
  // The check's number is the one shown_ keeps.
  struct Kept {
    std::uint32_t page : 31;
    std::uint32_t reprint : 1;
    std::uint32_t account;  // in accounts_
  };
  std::vector<Kept> pages_;
  std::vector<dk71::BankAccount> accounts_;
  std::map<dk71::BankAccount, std::uint32_t> account_index_;
  frontend::CheckList shown_;  // by the same position as pages_
};

}  // namespace kmp27::check_run
