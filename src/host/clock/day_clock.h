// Day numbers (days since 28 December 1800: 1 January 1801 is day 4) and clock values
// (hundredths of a second since midnight, plus one), as the suite stores dates and times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kmp27::dates {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Day 0 means "no date".
std::int32_t day_number(int year, int month, int day);
CivilDate civil_date(std::int32_t day_number);

// Today and the time of day in local time.
std::int32_t today();
std::int32_t clock_now();

// "YYYY-MM-DD"; the empty text for day 0.
std::string sql_date(std::int32_t day_number);
// The day of the calendar that "YYYY-MM-DD" names, year 1 to 9999; nothing for any other text
// (2024-02-30, 2023-02-29, 2024-04-31, 0000-01-01). Every date the program reads is checked by it.
std::optional<CivilDate> calendar_date(std::string_view text);

// NULL or empty text is day 0; a text that is no calendar date, or one before day 1, gives nothing.
std::optional<std::int32_t> day_from_sql(std::string_view text);

}  // namespace kmp27::dates
