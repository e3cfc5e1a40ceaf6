// The checks a question lists, kept compactly: each text once however many checks share it (an
// account, a payee, a date), so that the question after a long run holds a few bytes a check and
// not a copy of every text for each of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kmp27::frontend {

// A check the user is asked about; texts Windows-1252.
struct CheckToConfirm {
  std::string account;  // the account number the voucher prints
  std::int64_t number = 0;
  std::string payee;
  double amount = 0;
  std::string date;  // "YYYY-MM-DD", empty when the check had none
  std::string note;  // what is known of it, for the checks of earlier runs
};

class CheckList {
 public:
  // Reads a list by value, in order, as a range-for or an algorithm does.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CheckToConfirm;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = CheckToConfirm;
    Iterator(const CheckList* list, std::size_t k) : list_(list), k_(k) {}
    CheckToConfirm operator*() const { return (*list_)[k_]; }
    Iterator& operator++() {
      ++k_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++k_;
      return before;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const CheckList* list_;
    std::size_t k_;
  };

  CheckList() = default;
  // Given whole, as a caller with a handful of checks writes them.
  CheckList(const std::vector<CheckToConfirm>& checks);  // NOLINT: a list converts implicitly
  CheckList(const CheckList& other);
  CheckList& operator=(const CheckList& other);
  // A deque moved keeps its elements where they are, and with them what the index views.
  CheckList(CheckList&&) = default;
  CheckList& operator=(CheckList&&) = default;

  void push_back(const CheckToConfirm& check);
  void reserve(std::size_t checks) { checks_.reserve(checks); }
  CheckToConfirm operator[](std::size_t k) const;
  std::int64_t number(std::size_t k) const { return checks_[k].number; }  // (*this)[k].number, no texts made
  std::size_t size() const { return checks_.size(); }
  bool empty() const { return checks_.empty(); }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  struct Kept {
    std::uint32_t account, payee, date, note;  // in texts_
    std::int64_t number;
    double amount;
  };
  std::uint32_t kept_text(std::string_view text);

  std::deque<std::string> texts_;  // a deque: the index's views stay valid while it grows
  std::unordered_map<std::string_view, std::uint32_t> index_;
  std::vector<Kept> checks_;
};

}  // namespace kmp27::frontend
