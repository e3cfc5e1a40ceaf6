/*
 * Checks the conversions between calendar dates, day numbers and SQL date text, then the readings
 * of the local clock. Fixed pairs pin the origin and the leap years, and a round trip through text
 * samples later days. Day 0 stands for no date and has the empty text, which must stay distinct
 * from a text that is refused.
 */
#include "clock/day_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace kmp27::dates;

TEST(DayClock, DayNumbersCountFrom28December1800) {
  struct Case {
    int y, m, d;
    std::int32_t day;
  };
  const Case cases[] = {{1800, 12, 28, 0},   {1801, 1, 1, 4},      {1801, 12, 31, 368},
                        {1900, 3, 1, 36222}, {2000, 2, 29, 72746}, {2026, 12, 22, 82539}};
  for (const Case& c : cases) {
    EXPECT_EQ(day_number(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
    const CivilDate back = civil_date(c.day);
    // Day 0 is the no-date value, so 1800-12-28 is checked one way only.
    if (c.day > 0) {
      EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.y * 10000 + c.m * 100 + c.d);
    }
  }
  for (std::int32_t day = 1; day < 120000; day += 37) EXPECT_EQ(day_from_sql(sql_date(day)), day) << day;
}

TEST(DayClock, SqlDates) {
  EXPECT_EQ(sql_date(4), "1801-01-01");
  EXPECT_EQ(sql_date(0), "");
  // An empty optional does not equal 0, so the empty text has to parse, not be refused.
  EXPECT_EQ(day_from_sql(""), 0);
  EXPECT_EQ(day_from_sql("2024-02-29"), day_number(2024, 2, 29));
  // Well-formed dates are refused too when they fall on day 0 or before it, as 1800-12-28 and
  // 1752-09-03 do.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "24-01-01", "2024/01/01", "2024-01-1x",
                          "1800-12-28", "1752-09-03", "2024-04-31", "abcd-ef-gh"})
    EXPECT_FALSE(day_from_sql(bad).has_value()) << bad;
}

TEST(DayClock, CalendarDatesAreTheDaysOfTheCalendarFromYear1To9999) {
  const struct {
    const char* text;
    int year, month, day;  // year 0: no date
  } cases[] = {
      {"2024-02-29", 2024, 2, 29},
      {"2000-02-29", 2000, 2, 29},
      {"0001-01-01", 1, 1, 1},
      {"9999-12-31", 9999, 12, 31},
      {"1752-09-03", 1752, 9, 3},
      {"2024-04-30", 2024, 4, 30},
      {"2024-02-30", 0, 0, 0},
      {"2023-02-29", 0, 0, 0},
      {"1900-02-29", 0, 0, 0},
      {"2024-04-31", 0, 0, 0},
      {"0000-01-01", 0, 0, 0},
      {"2024-13-01", 0, 0, 0},
      {"2024-00-10", 0, 0, 0},
      {"2024-01-00", 0, 0, 0},
      {"2024-1-01", 0, 0, 0},
      {"2024-01-01 ", 0, 0, 0},
      {"-001-01-01", 0, 0, 0},
      {"2024/01/01", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<CivilDate> date = calendar_date(c.text);
    ASSERT_EQ(date.has_value(), c.year != 0) << c.text;
    if (!date) continue;
    EXPECT_EQ(date->year, c.year) << c.text;
    EXPECT_EQ(date->month, c.month) << c.text;
    EXPECT_EQ(date->day, c.day) << c.text;
  }
}

TEST(DayClock, TodayAndClockAreLocalTime) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const std::int32_t clock = clock_now();
  EXPECT_EQ(today(), day_number(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
  EXPECT_GE(clock, 1);
  EXPECT_LE(clock, 8640000);
  const int seconds = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  // The clock counts hundredths of a second from 1 at midnight: 10:00:00 gives 3600001, and
  // (3600001 - 1) / 100 is 36000 seconds. The slack covers the time between the two readings.
  EXPECT_NEAR((clock - 1) / 100, seconds, 2);
}

}  // namespace
