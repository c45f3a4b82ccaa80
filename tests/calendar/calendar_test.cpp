#include <chrono>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "tests/support/calendar_oracle.h"

namespace hmerologio::calendar {
namespace {

static_assert(month_start(1, 1).day_count == 0);
static_assert(month_start(1, 1).julian_weekday == saturday);
static_assert(month_start(2599, 12).day_count == 949253);
static_assert(gregorian_grid_limit == 577727);
static_assert(month_names[10] == "OKTVBRIOS   ");

namespace oracle = hmerologio::testing::oracle;
using oracle::julian_day_number_of_julian;
using oracle::weekday_of_julian_day_number;

constexpr long jdn_of_day_count_zero = julian_day_number_of_julian(1, 1, 1);  // 1721424

long oracle_julian_day_count(int year, int month) {
  return julian_day_number_of_julian(year, month, 1) - jdn_of_day_count_zero;
}

long oracle_gregorian_day_count(int year, int month) {
  return oracle::julian_day_number_of_gregorian(year, month, 1) - jdn_of_day_count_zero;
}

int oracle_gregorian_weekday(int year, int month) {
  return static_cast<int>(
             std::chrono::weekday{oracle::gregorian_date(year, month, 1)}.c_encoding()) +
         1;
}

int oracle_gregorian_month_length(int year, int month) {
  const auto last = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                    std::chrono::last;
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

int oracle_julian_month_length(int year, int month) {
  const long next = month == 12 ? julian_day_number_of_julian(year + 1, 1, 1)
                                : julian_day_number_of_julian(year, month + 1, 1);
  return static_cast<int>(next - julian_day_number_of_julian(year, month, 1));
}

bool is_before_reform_month(int year, int month) {
  return year < reform_year || (year == reform_year && month < reform_month);
}

template <typename Check>
void for_every_month(Check check) {
  for (int year = first_year; year <= last_year; ++year) {
    for (int month = 1; month <= months_per_year; ++month) {
      check(year, month);
    }
  }
}

struct WorkedExample {
  int year, month;
  int day_count, shifted_day_count, julian_weekday, gregorian_weekday;
  bool gregorian_grid;
};

TEST(MonthStart, MatchesTheWorkedExamples) {
  const WorkedExample examples[] = {
      {1, 1, 0, 0, 7, 7, false},
      {1582, 9, 577703, 577703, 7, 7, false},
      {1582, 10, 577733, 577733, 2, 2, true},
      {1582, 11, 577764, 577754, 5, 2, true},
      {1700, 2, 620590, 620580, 5, 2, true},
      {1700, 3, 620619, 620608, 6, 2, true},
      {1923, 2, 702041, 702028, 4, 5, true},
      {2000, 1, 730134, 730121, 6, 7, true},
      {2024, 3, 738960, 738947, 5, 6, true},
      {2100, 3, 766719, 766705, 2, 2, true},
      {2599, 12, 949253, 949236, 4, 1, true},
  };
  for (const WorkedExample& e : examples) {
    SCOPED_TRACE(::testing::Message() << e.month << "/" << e.year);
    const MonthStart start = month_start(e.year, e.month);
    EXPECT_EQ(start.day_count, e.day_count);
    EXPECT_EQ(start.shifted_day_count, e.shifted_day_count);
    EXPECT_EQ(start.julian_weekday, e.julian_weekday);
    EXPECT_EQ(start.gregorian_weekday, e.gregorian_weekday);
    EXPECT_EQ(has_gregorian_grid(start.day_count), e.gregorian_grid);
  }
}

TEST(MonthStart, JulianFirstOfEveryMonthAgreesWithTheJulianDayNumber) {
  for_every_month([](int year, int month) {
    const MonthStart start = month_start(year, month);
    ASSERT_EQ(start.day_count, oracle_julian_day_count(year, month)) << month << "/" << year;
    ASSERT_EQ(start.julian_weekday,
              weekday_of_julian_day_number(julian_day_number_of_julian(year, month, 1)))
        << month << "/" << year;
  });
}

TEST(MonthStart, GregorianFirstOfEveryMonthFromNovember1582AgreesWithChrono) {
  for_every_month([](int year, int month) {
    const MonthStart start = month_start(year, month);
    if (is_before_reform_month(year, month) || is_reform_month(year, month)) {
      ASSERT_EQ(start.shifted_day_count, start.day_count) << month << "/" << year;
      return;
    }
    ASSERT_EQ(start.shifted_day_count, oracle_gregorian_day_count(year, month))
        << month << "/" << year;
    ASSERT_EQ(start.gregorian_weekday, oracle_gregorian_weekday(year, month))
        << month << "/" << year;
  });
}

TEST(MonthStart, ReformMonthKeepsItsJulianFirstAndItsFifteenthIsAFriday) {
  const MonthStart october = month_start(reform_year, reform_month);
  EXPECT_EQ(october.gregorian_weekday, october.julian_weekday);
  // Julian Thursday 4 October 1582 was followed by Gregorian Friday 15 October.
  EXPECT_EQ(weekday_from_count(julian_day_count(1582, 10, 4)), 5);
  EXPECT_EQ(std::chrono::weekday{oracle::gregorian_date(1582, 10, 15)}, std::chrono::Friday);
  EXPECT_EQ(oracle::julian_day_number_of_gregorian(1582, 10, 15) - jdn_of_day_count_zero,
            first_reformed_day);
  EXPECT_EQ(julian_day_count(1582, 10, 5), first_reformed_day);
}

TEST(MonthLength, EveryMonthAgreesWithTheOracles) {
  for_every_month([](int year, int month) {
    ASSERT_EQ(julian_month_length(year, month), oracle_julian_month_length(year, month))
        << month << "/" << year;
    ASSERT_EQ(gregorian_month_length(year, month), oracle_gregorian_month_length(year, month))
        << month << "/" << year;
  });
}

TEST(MonthLength, CenturyFebruaries) {
  struct Case {
    int year, julian, gregorian;
  };
  const Case cases[] = {{4, 29, 29},    {100, 29, 28},  {1600, 29, 29}, {1700, 29, 28},
                        {1900, 29, 28}, {2000, 29, 29}, {2100, 29, 28}, {2400, 29, 29},
                        {2500, 29, 28}, {2599, 28, 28}};
  for (const Case& c : cases) {
    EXPECT_EQ(julian_month_length(c.year, february), c.julian) << c.year;
    EXPECT_EQ(gregorian_month_length(c.year, february), c.gregorian) << c.year;
  }
}

TEST(GregorianGrid, StartsWithTheReformMonth) {
  EXPECT_FALSE(has_gregorian_grid(month_start(1582, 9).day_count));
  EXPECT_TRUE(has_gregorian_grid(month_start(1582, 10).day_count));
  for_every_month([](int year, int month) {
    ASSERT_EQ(has_gregorian_grid(month_start(year, month).day_count),
              !is_before_reform_month(year, month))
        << month << "/" << year;
  });
}

TEST(GridDays, ReformMonthSkipsTheTenRemovedDays) {
  std::vector<int> expected = {1, 2, 3, 4};
  for (int day = 15; day <= 31; ++day) {
    expected.push_back(day);
  }
  EXPECT_EQ(gregorian_grid_days(1582, 10), expected);
  EXPECT_EQ(julian_grid_days(1582, 10).size(), 31U);
  EXPECT_EQ(gregorian_grid_days(1582, 11).size(), 30U);
  EXPECT_THAT(gregorian_grid_days(1700, 2), ::testing::ElementsAreArray(julian_grid_days(1699, 2)));
  EXPECT_EQ(julian_grid_days(1700, 2).back(), 29);
}

TEST(CalendarOffset, EqualsTheShiftOfTheDayCountFromNovember1582) {
  for_every_month([](int year, int month) {
    if (is_before_reform_month(year, month) || is_reform_month(year, month)) {
      return;
    }
    const MonthStart start = month_start(year, month);
    ASSERT_EQ(calendar_offset(year, month), start.day_count - start.shifted_day_count)
        << month << "/" << year;
  });
  EXPECT_EQ(calendar_offset(1582, 10), 10);
}

TEST(CalendarOffset, StepsOnlyBetweenFebruaryAndMarchOfTheSkippedLeapYears) {
  std::vector<int> step_years;
  int previous = calendar_offset(1582, 10);
  for (int year = 1582; year <= last_year; ++year) {
    for (int month = year == 1582 ? 11 : 1; month <= months_per_year; ++month) {
      const int offset = calendar_offset(year, month);
      if (offset != previous) {
        EXPECT_EQ(month, march) << year;
        EXPECT_EQ(offset, previous + 1) << year;
        step_years.push_back(year);
      }
      previous = offset;
    }
  }
  EXPECT_THAT(step_years, ::testing::ElementsAre(1700, 1800, 1900, 2100, 2200, 2300, 2500));
  EXPECT_EQ(calendar_offset(2599, 12), 17);
}

TEST(Weekday, FollowsThePreviousMonthsLength) {
  EXPECT_EQ(weekday_from_count(0), saturday);
  EXPECT_EQ(weekday_from_count(1), sunday);
  EXPECT_EQ(weekday_from_count(7), saturday);
  EXPECT_EQ(month_start(1, 2).julian_weekday, 3);  // February 0001: Tuesday
}

}  // namespace
}  // namespace hmerologio::calendar
