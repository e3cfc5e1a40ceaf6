/*
 * Keeps a list of names as runs that count up by one, and spells a name out again when it is asked
 * for. push_back splits a name around its last digits and either lengthens the last run or opens a
 * new one. operator[] finds the run by binary search over the start positions, which rise because
 * names are only added at the end.
 */
#include "text/numbered_names.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace kmp27::text {
namespace {

// Up to 18 digits always fit: a longer digit run is kept as text.
constexpr std::size_t kLongestNumber = 18;

std::string numbered(std::uint64_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

NumberedNames::NumberedNames(std::initializer_list<std::string> names) {
  for (const std::string& name : names) push_back(name);
}

NumberedNames::NumberedNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) push_back(name);
}

void NumberedNames::push_back(std::string_view name) {
  const std::size_t end = name.find_last_of("0123456789") + 1;  // 0 when there is none
  std::size_t begin = end;
  while (begin > 0 && name[begin - 1] >= '0' && name[begin - 1] <= '9') --begin;
  Run run{.head = std::string(name), .tail = {}, .first = 0, .width = 0, .start = size_, .count = 1};
  if (end > begin && end - begin <= kLongestNumber) {
    std::from_chars(name.data() + begin, name.data() + end, run.first);
    run.head = name.substr(0, begin);
    run.tail = name.substr(end);
    run.width = end - begin;
  }
  ++size_;
  if (!runs_.empty()) {
    Run& last = runs_.back();
    // The width must match too, so page-9 and page-10 make two runs, while page-0009 and page-0010
    // share one and come back with their zeros.
    if (run.width > 0 && last.width == run.width && last.head == run.head && last.tail == run.tail &&
        last.first + last.count == run.first) {
      ++last.count;
      return;
    }
  }
  runs_.push_back(std::move(run));
}

std::string NumberedNames::operator[](std::size_t k) const {
  // k must be below size(): the first run starts at 0, so upper_bound lands past at least one run
  // and std::prev is valid.
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), k,
                       [](std::size_t position, const Run& run) { return position < run.start; });
  const Run& run = *std::prev(after);
  return run.width == 0 ? run.head : run.head + numbered(run.first + (k - run.start), run.width) + run.tail;
}

void NumberedNames::clear() {
  runs_.clear();
  size_ = 0;
}

}  // namespace kmp27::text
