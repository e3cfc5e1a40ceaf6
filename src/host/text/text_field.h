// Text fields of the suite's records: byte strings in Windows-1252.
//   String<N>:  exactly N bytes, blank padded; a longer value is cut at N.
//   CString<N>: at most N-1 bytes, zero terminated; a longer value is cut at N-1.
// Comparisons ignore trailing blanks; positions count from 1.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kmp27::text {

// Free-length text field ("text" in the record definitions): the value as stored, unpadded.
using Text = std::string;

constexpr std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

constexpr std::string_view trim_left(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// A blank text is empty or made only of blanks.
constexpr bool is_blank(std::string_view s) {
  return trim_right(s).empty();
}

constexpr bool same_text(std::string_view a, std::string_view b) {
  return trim_right(a) == trim_right(b);
}

// Non-template handle on any fixed field, for code that walks record columns by name.
struct FieldRef {
  char* data;
  std::size_t width;  // declared width N
  bool terminated;    // CString

  std::size_t capacity() const { return terminated ? width - 1 : width; }
  std::string_view view() const {
    if (!terminated) return {data, width};
    const void* end = std::memchr(data, 0, width);
    return {data, end ? static_cast<std::size_t>(static_cast<const char*>(end) - data) : width - 1};
  }
  void assign(std::string_view value) const {
    const std::size_t n = std::min(value.size(), capacity());
    std::memcpy(data, value.data(), n);
    std::memset(data + n, terminated ? '\0' : ' ', width - n);
  }
};

template <std::size_t N, bool Terminated>
class Field {
  static_assert(N >= 1, "a field is at least one byte wide");

 public:
  static constexpr std::size_t width = N;
  static constexpr std::size_t capacity = Terminated ? N - 1 : N;

  Field() { clear(); }
  Field(std::string_view value) { assign(value); }  // NOLINT: fields take text as the suite's do
  Field& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  template <std::size_t M, bool T>
  Field& operator=(const Field<M, T>& other) {
    assign(other.view());
    return *this;
  }

  void assign(std::string_view value) { ref().assign(value); }
  // Blanks for a String, empty for a CString.
  void clear() { assign({}); }

  std::string_view view() const { return const_ref().view(); }
  std::string_view trimmed() const { return trim_right(view()); }
  std::string str() const { return std::string(view()); }
  bool blank() const { return is_blank(view()); }
  std::size_t size() const { return view().size(); }

  // Byte at a position counted from 1; a blank beyond the end of the value.
  char at(std::size_t position) const {
    const std::string_view v = view();
    return position >= 1 && position <= v.size() ? v[position - 1] : ' ';
  }
  // Bytes from position `from` to `to`, both counted from 1 and included, clamped to the value.
  std::string_view slice(std::size_t from, std::size_t to) const {
    const std::string_view v = view();
    if (from < 1) from = 1;
    if (to > v.size()) to = v.size();
    return from > to ? std::string_view{} : v.substr(from - 1, to - from + 1);
  }

  FieldRef ref() { return {bytes_.data(), N, Terminated}; }
  const char* data() const { return bytes_.data(); }

  friend bool operator==(const Field& a, std::string_view b) { return same_text(a.view(), b); }
  template <std::size_t M, bool T>
  friend bool operator==(const Field& a, const Field<M, T>& b) {
    return same_text(a.view(), b.view());
  }

 private:
  FieldRef const_ref() const { return {const_cast<char*>(bytes_.data()), N, Terminated}; }
  std::array<char, N> bytes_;
};

template <std::size_t N>
using String = Field<N, false>;
template <std::size_t N>
using CString = Field<N, true>;

// Fixed-size array indexed from 1, as the suite's arrays are.
template <typename T, std::size_t N>
struct Array1 {
  std::array<T, N> items{};
  static constexpr std::size_t size() { return N; }
  T& operator[](std::size_t n) { return items.at(n - 1); }
  const T& operator[](std::size_t n) const { return items.at(n - 1); }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

// Upper case in Windows-1252: ASCII and the accented letters (ñ → Ñ, á → Á, ÿ → Ÿ, š → Š, ...).
char upper_1252(char c);
std::string upper_1252(std::string_view s);

}  // namespace kmp27::text
