/*
 * Checks the conversions between calendar dates, day numbers and SQL date strings against fixed
 * examples and against each other, then compares the current day and clock with the C library's
 * local time. Day 0 stands apart: it is written as an empty string and read back from one.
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
    if (c.day > 0) {
      EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.y * 10000 + c.m * 100 + c.d);
    }
  }
  for (std::int32_t day = 1; day < 120000; day += 37) EXPECT_EQ(day_from_sql(sql_date(day)), day) << day;
}

TEST(DayClock, SqlDates) {
  EXPECT_EQ(sql_date(4), "1801-01-01");
  EXPECT_EQ(sql_date(0), "");
  EXPECT_EQ(day_from_sql(""), 0);
  EXPECT_EQ(day_from_sql("2024-02-29"), day_number(2024, 2, 29));
  // The last date but one is day 0 itself, refused as text because day 0 is spelled as an empty
  // string.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "24-01-01", "2024/01/01", "2024-01-1x",
                          "1800-12-28", "abcd-ef-gh"})
    EXPECT_FALSE(day_from_sql(bad).has_value()) << bad;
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
  // The clock counts hundredths of a second from 1, so one second past midnight is 101. The margin
  // of 2 covers the time between the readings.
  EXPECT_NEAR((clock - 1) / 100, seconds, 2);
}

}  // namespace
