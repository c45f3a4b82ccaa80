/*
 * Checks the calendar's day counts, weekdays, month lengths, grids and offsets in two ways:
 * against fixed numbers worked out in advance, and against independent oracles built on Julian day
 * numbers and std::chrono. The small oracle functions turn a Julian day number into the model's
 * scale, where day 0 is 1 January 0001 in the Julian calendar, and weekdays run from 1 for Sunday
 * to 7 for Saturday. Sweeps over the whole range pass through for_every_month, and the reform
 * month, October 1582, is treated apart because its 1st is still a Julian date.
 */
#include <array>
#include <chrono>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "tests/support/calendar_oracle.h"

namespace hmerologio::calendar {
namespace {

// These are checked at compile time, so month_start must stay usable in constant expressions.
static_assert(month_start(1, 1).day_count == 0);
static_assert(month_start(1, 1).julian_weekday == saturday);
static_assert(month_start(2599, 12).day_count == 949253);
// The reform's day counts, derived from its dates, are those the model is built on.
static_assert(first_reformed_day == 577737 && last_day_before_reform == 577746);
// Each entry is the unshifted count of a Julian 29 February that the Gregorian calendar lacks. For
// 1700, February starts at 620590, and 620590 + 28 = 620618. Neighbours lie 36525 days apart, or
// 73050 where 2000 or 2400 keeps its leap day.
static_assert(skipped_leap_days ==
              std::array{620618, 657143, 693668, 766718, 803243, 839768, 912818});

namespace oracle = hmerologio::testing::oracle;
using oracle::julian_day_number_of_julian;
using oracle::weekday_of_julian_day_number;

constexpr long jdn_of_day_count_zero = julian_day_number_of_julian(1, 1, 1);  // 1721424

long oracle_julian_day_count(int year, int month) {
  return julian_day_number_of_julian(year, month, 1) - jdn_of_day_count_zero;
}

// The Gregorian date is measured from the same Julian origin, so the result compares directly with
// shifted_day_count: 1 November 1582 gives 577754, against 577764 for the Julian 1 November.
long oracle_gregorian_day_count(int year, int month) {
  return oracle::julian_day_number_of_gregorian(year, month, 1) - jdn_of_day_count_zero;
}

int oracle_gregorian_weekday(int year, int month) {
  // c_encoding() counts from 0 for Sunday, hence the 1 added to reach the model's numbering.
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
  // The length is the distance between two firsts. December needs the next year's January, since
  // month + 1 would be 13; for December 2599 that is January 2600.
  const long next = month == 12 ? julian_day_number_of_julian(year + 1, 1, 1)
                                : julian_day_number_of_julian(year, month + 1, 1);
  return static_cast<int>(next - julian_day_number_of_julian(year, month, 1));
}

// False for October 1582 itself, so callers that must also leave out the reform month test
// is_reform_month as well.
bool is_before_reform_month(int year, int month) {
  return year < reform_year || (year == reform_year && month < reform_month);
}

template <typename Check>
void for_every_month(Check check) {
  for (int year = first_year; year <= last_year; ++year) {
    for (int month = 1; month <= months_per_year; ++month) {
      // A failed ASSERT inside a check returns from that check alone, so the remaining months are
      // still visited and reported.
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
  // The two rows of 1700 show the offset growing: February is 620590 - 620580 = 10 and March
  // 620619 - 620608 = 11. The Julian weekday moves from 5 to 6 over 29 days, while the Gregorian
  // one stays at 2 over 28.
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
    // Up to and including October 1582 the 1st is a Julian date, so no shift may be applied and
    // the Gregorian oracle has nothing to say about it.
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

// The day count of a date read in either calendar, as the model reckons it.
int model_day_count(int year, int month, int day, bool gregorian) {
  // The date is first counted as if it were Julian, and that unshifted count selects the offset.
  // For 15 October 1582, 577733 + 14 = 577747, less 10 gives 577737. Looking the offset up with
  // the shifted count would move the thresholds.
  const int count = julian_day_count(year, month, day);
  return gregorian ? count - offset_at_date(count) : count;
}

struct HistoricalDate {
  const char* name;
  int year, month, day;
  bool gregorian;
  int weekday;
};

// Weekdays known from history, which the model and the oracles must both give.
TEST(MonthStart, ModelAndOraclesAgreeWithHistory) {
  const HistoricalDate dates[] = {
      {"Julian Saturday 1 January 0001", 1, 1, 1, false, 7},
      {"Julian Thursday 4 October 1582", 1582, 10, 4, false, 5},
      {"Gregorian Friday 15 October 1582, the next day", 1582, 10, 15, true, 6},
      {"Gregorian Monday 1 November 1582", 1582, 11, 1, true, 2},
      {"Gregorian Saturday 1 January 2000", 2000, 1, 1, true, 7},
      {"Gregorian Friday 1 March 2024", 2024, 3, 1, true, 6},
  };
  for (const HistoricalDate& d : dates) {
    SCOPED_TRACE(d.name);
    const int count = model_day_count(d.year, d.month, d.day, d.gregorian);
    const long jdn = d.gregorian ? oracle::julian_day_number_of_gregorian(d.year, d.month, d.day)
                                 : julian_day_number_of_julian(d.year, d.month, d.day);
    EXPECT_EQ(weekday_from_count(count), d.weekday);
    EXPECT_EQ(weekday_of_julian_day_number(jdn), d.weekday);
    EXPECT_EQ(count, jdn - jdn_of_day_count_zero);
  }
  // The dates are ten labels apart but adjacent as days: 577736 is followed by 577737.
  EXPECT_EQ(model_day_count(1582, 10, 4, false) + 1, model_day_count(1582, 10, 15, true));
  EXPECT_EQ(model_day_count(1582, 10, 15, true), first_reformed_day);
  const MonthStart october = month_start(reform_year, reform_month);
  EXPECT_EQ(october.gregorian_weekday, october.julian_weekday) << "its 1st is a Julian date";
}

// Read with any day, the offset thresholds hold for every Gregorian date, not
// only for the 1st of a month.
TEST(OffsetAtDate, EveryGregorianDateFrom15October1582CountsToItsDay) {
  namespace chrono = std::chrono;
  const chrono::sys_days first = oracle::gregorian_date(reform_year, reform_month, 15);
  const chrono::sys_days last = oracle::gregorian_date(last_year, 12, 31);
  // Walking day by day tests both sides of each threshold. In 1700, 28 February reads as 620617 -
  // 10 = 620607 and 1 March as 620619 - 11 = 620608, so the count runs on without a gap although
  // 620618 is passed over.
  for (chrono::sys_days day = first; day <= last; day += chrono::days{1}) {
    const chrono::year_month_day date{day};
    const int year = static_cast<int>(date.year());
    const int month = static_cast<int>(static_cast<unsigned>(date.month()));
    const int day_of_month = static_cast<int>(static_cast<unsigned>(date.day()));
    ASSERT_EQ(
        model_day_count(year, month, day_of_month, true),
        oracle::julian_day_number_of_gregorian(year, month, day_of_month) - jdn_of_day_count_zero)
        << day_of_month << "/" << month << "/" << year;
  }
}

TEST(MonthLength, EveryMonthAgreesWithTheOracles) {
  for_every_month([](int year, int month) {
    ASSERT_EQ(julian_month_length(year, month), oracle_julian_month_length(year, month))
        << month << "/" << year;
    // The Gregorian rule is applied to years before the reform too, and October 1582 must give 31
    // here, although its Gregorian grid lists only 21 days.
    ASSERT_EQ(gregorian_month_length(year, month), oracle_gregorian_month_length(year, month))
        << month << "/" << year;
  });
}

TEST(MonthLength, CenturyFebruaries) {
  struct Case {
    int year, julian, gregorian;
  };
  // The years divisible by 400 keep 29 days in both calendars, the other centuries lose the
  // Gregorian leap day, and 2599 is a common year in both.
  const Case cases[] = {{4, 29, 29},    {100, 29, 28},  {1600, 29, 29}, {1700, 29, 28},
                        {1900, 29, 28}, {2000, 29, 29}, {2100, 29, 28}, {2400, 29, 29},
                        {2500, 29, 28}, {2599, 28, 28}};
  for (const Case& c : cases) {
    EXPECT_EQ(julian_month_length(c.year, february), c.julian) << c.year;
    EXPECT_EQ(gregorian_month_length(c.year, february), c.gregorian) << c.year;
  }
}

TEST(GregorianGrid, StartsWithTheReformMonth) {
  // The decision rests on the unshifted count of the 1st, so the threshold must lie above 577703
  // (September) and no higher than 577733 (October).
  EXPECT_FALSE(has_gregorian_grid(month_start(1582, 9).day_count));
  EXPECT_TRUE(has_gregorian_grid(month_start(1582, 10).day_count));
  for_every_month([](int year, int month) {
    ASSERT_EQ(has_gregorian_grid(month_start(year, month).day_count),
              !is_before_reform_month(year, month))
        << month << "/" << year;
  });
}

// Both ends are included; a first day after the last gives an empty list.
std::vector<int> days_from_to(int first, int last) {
  std::vector<int> days;
  for (int day = first; day <= last; ++day) {
    days.push_back(day);
  }
  return days;
}

// Copied into a vector so that it can be compared with, and printed beside, the expected days.
std::vector<int> listed(const MonthGrid& grid) { return {grid.days().begin(), grid.days().end()}; }

// Where gregorian is false, the last three numbers are placeholders that the test doesn't read.
struct GridsCase {
  int year, month;
  int julian_weekday, julian_length;
  bool gregorian;
  int gregorian_weekday, gregorian_length, offset;
};

TEST(MonthGrids, GiveBothGridsWithTheirFirstWeekdaysAndTheOffset) {
  const GridsCase cases[] = {
      {1, 1, 7, 31, false, 0, 0, 0},      {1582, 9, 7, 30, false, 0, 0, 0},
      {1582, 11, 5, 30, true, 2, 30, 10}, {1700, 2, 5, 29, true, 2, 28, 10},
      {1700, 3, 6, 31, true, 2, 31, 11},  {2000, 2, 2, 29, true, 3, 29, 13},
      {2599, 12, 4, 31, true, 1, 31, 17},
  };
  for (const GridsCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.month << "/" << c.year);
    const MonthGrids grids = month_grids(c.year, c.month);
    EXPECT_EQ(grids.julian.first_weekday, c.julian_weekday);
    EXPECT_EQ(listed(grids.julian), days_from_to(1, c.julian_length));
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_EQ(grids.gregorian.has_value(), c.gregorian);
    if (c.gregorian) {
      EXPECT_EQ(grids.gregorian->grid.first_weekday, c.gregorian_weekday);
      EXPECT_EQ(listed(grids.gregorian->grid), days_from_to(1, c.gregorian_length));
      EXPECT_EQ(grids.gregorian->offset, c.offset);
    }
  }
}

TEST(MonthGrids, ReformMonthSkipsTheTenRemovedDaysInItsGregorianGridOnly) {
  constexpr MonthGrids october = month_grids(reform_year, reform_month);
  EXPECT_EQ(october.julian.first_weekday, 2);
  EXPECT_EQ(listed(october.julian), days_from_to(1, 31));
  static_assert(october.gregorian.has_value());
  EXPECT_EQ(october.gregorian->grid.first_weekday, 2);
  // Days take their weekday from their place in the list, not from their number. Starting at 2,
  // the fourth entry, the 4th, falls on 5 (Thursday) and the fifth, the 15th, on 6 (Friday), so
  // the removed days must leave no blank places.
  EXPECT_EQ(listed(october.gregorian->grid),
            (std::vector<int>{1,  2,  3,  4,  15, 16, 17, 18, 19, 20, 21,
                              22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
  EXPECT_EQ(october.gregorian->offset, 10);
}

TEST(CalendarOffset, EqualsTheShiftOfTheDayCountFromNovember1582) {
  for_every_month([](int year, int month) {
    // October 1582 is left out because its 1st has a shift of 577733 - 577733 = 0 while its offset
    // is already 10; it is checked alone after the sweep.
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
    // The sweep starts at November because October 1582 supplies the first value of previous.
    for (int month = year == 1582 ? 11 : 1; month <= months_per_year; ++month) {
      const int offset = calendar_offset(year, month);
      if (offset != previous) {
        EXPECT_EQ(month, march) << year;
        EXPECT_EQ(offset, previous + 1) << year;
        step_years.push_back(year);
      }
      // Updated even after an unexpected step, so that one wrong offset isn't counted again in
      // each later month.
      previous = offset;
    }
  }
  // Seven steps of one lead from 10 to the final 17; 1600, 2000 and 2400 must not appear.
  EXPECT_THAT(step_years, ::testing::ElementsAre(1700, 1800, 1900, 2100, 2200, 2300, 2500));
  EXPECT_EQ(calendar_offset(2599, 12), 17);
}

}  // namespace
}  // namespace hmerologio::calendar
