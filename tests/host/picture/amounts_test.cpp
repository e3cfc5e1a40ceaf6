// An amount for machines and for people, under any locale: the cents the pictures round to, a
// point before them, and on screen a "$" and thousands grouped by ",".
#include "picture/amounts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace kmp27::picture {
namespace {

struct Case {
  double amount;
  const char* machine;
  const char* screen;
};

TEST(Amounts, OneFixedFormatForMachinesAndOneForPeople) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{0, "0.00", "$0.00"},
                        {12.5, "12.50", "$12.50"},
                        {-12.5, "-12.50", "-$12.50"},
                        {-0.004, "0.00", "$0.00"},
                        {2.675, "2.68", "$2.68"},
                        {999.995, "1000.00", "$1,000.00"},
                        {2000000, "2000000.00", "$2,000,000.00"},
                        {1250000, "1250000.00", "$1,250,000.00"},
                        {-1234567.891, "-1234567.89", "-$1,234,567.89"},
                        {1e15, "1000000000000000.00", "$1,000,000,000,000,000.00"},
                        {kInf, "inf", "$inf"}};
  // Under the users' locale when there is one: its decimal comma must reach neither.
  std::setlocale(LC_ALL, "es_CO.UTF-8");
  for (const Case& c : cases) {
    EXPECT_EQ(machine_amount(c.amount), c.machine) << c.amount;
    EXPECT_EQ(screen_amount(c.amount), c.screen) << c.amount;
  }
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace kmp27::picture
