/*
 * Converts between calendar dates, day numbers and SQL date text, and reads the local clock. Both
 * directions of the conversion pass through days since 1970-01-01, which kEpochOffset shifts to
 * the count starting on 1800-12-28. Text is checked for shape and range by calendar_date() before
 * day_from_sql() makes a number of it; day_number() itself checks nothing, so its caller must hand
 * it a real date.
 */
#include "day_clock.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace kmp27::dates {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil-days algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day falls at the year's end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of days_from_civil(). For z = 0 the shifted count is 719468: era 4, day 135080 of
// it, year 369 of the era, day 306 since 1 March, month index 10, hence 1 January 1970.
CivilDate civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// Day number of 1970-01-01.
const std::int64_t kEpochOffset = -days_from_civil(1800, 12, 28);

bool valid(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::tm local_now(long& nanoseconds) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  nanoseconds = ts.tv_nsec;
  return tm;
}

}  // namespace

std::int32_t day_number(int year, int month, int day) {
  return static_cast<std::int32_t>(days_from_civil(year, month, day) + kEpochOffset);
}

CivilDate civil_date(std::int32_t day_number) {
  if (day_number <= 0) return {};
  return civil_from_days(day_number - kEpochOffset);
}

std::int32_t today() {
  long ns = 0;
  const std::tm tm = local_now(ns);
  return day_number(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::int32_t clock_now() {
  long ns = 0;
  const std::tm tm = local_now(ns);
  const int seconds = std::min(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec, 86399);  // no leap second
  // Runs from 1 at midnight to 8640000 in the last hundredth of the day; 10:30:15.25 gives 37815 *
  // 100 + 25 + 1 = 3781526.
  return static_cast<std::int32_t>(seconds * 100 + ns / 10'000'000 + 1);
}

std::string sql_date(std::int32_t day) {
  if (day <= 0) return {};
  const CivilDate c = civil_date(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

std::optional<CivilDate> calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t n) -> int {
    int v = -1;
    const char* first = text.data() + from;
    const auto [end, ec] = std::from_chars(first, first + n, v);
    // The number must fill its field. from_chars lets a minus sign through, but the value is then
    // never above 0 and valid() refuses it.
    return ec == std::errc{} && end == first + n ? v : -1;
  };
  const CivilDate date{number(0, 4), number(5, 2), number(8, 2)};
  if (!valid(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

std::optional<std::int32_t> day_from_sql(std::string_view text) {
  if (text.empty()) return 0;
  const std::optional<CivilDate> date = calendar_date(text);
  if (!date) return std::nullopt;
  const std::int32_t day = day_number(date->year, date->month, date->day);
  // 1800-12-28 is a real date but comes out as 0, which means no date, so the first day accepted
  // is 1800-12-29.
  if (day <= 0) return std::nullopt;
  return day;
}

}  // namespace kmp27::dates
