// The arithmetic of the two calendars on one serial day axis.
//
// Day count 0 is 1 January 0001 of the Julian calendar; every later day has the
// next number. The Julian calendar is applied to every year from year 1 on; the
// Gregorian calendar exists from 15 October 1582, the day after Julian Thursday
// 4 October 1582. Weekdays and offsets are derived from the day count alone.
//
// Nothing here validates: every function expects a year in 1..2599 and a month
// in 1..12. The entry prompts check that once, where input enters.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace hmerologio::calendar {

inline constexpr int first_year = 1;
inline constexpr int last_year = 2599;
inline constexpr int months_per_year = 12;

// Weekday index: 1 = Sunday, 2 = Monday, ... 7 = Saturday.
inline constexpr int days_per_week = 7;
inline constexpr int sunday = 1;
inline constexpr int saturday = 7;

// Indexed by month 1..12; entry 0 is unused so that the month is the index.
inline constexpr std::array<std::string_view, months_per_year + 1> month_names = {
    "",
    "IANOYARIOS  ", "FEBROYARIOS ", "MARTIOS     ", "APRILIOS    ",
    "MAIOS       ", "IOYNIOS     ", "IOYLIOS     ", "AYGOYSTOS   ",
    "SEPTEMBRIOS ", "OKTVBRIOS   ", "NOEMBRIOS   ", "DEKEMBRIOS  ",
};

// February holds 28: leap days are added by the month-length functions.
inline constexpr std::array<int, months_per_year + 1> month_lengths = {
    0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
};

inline constexpr int february = 2;
inline constexpr int march = 3;

inline constexpr int days_per_common_year = 365;
inline constexpr int julian_leap_cycle = 4;

// Day count of 14 October 1582: a later day count is a date of the Gregorian
// calendar, which from 15 October 1582 ran 10 days ahead of the Julian one.
inline constexpr int last_day_before_reform = 577746;
inline constexpr int offset_at_reform = 10;

// Day counts of 29 February 1700, 1800, 1900, 2100, 2200, 2300 and 2500: the
// Julian leap days the Gregorian calendar does not have. Past each one the
// Gregorian date runs one more day ahead.
inline constexpr std::array<int, 7> skipped_leap_days = {
    620618, 657143, 693668, 766718, 803243, 839768, 912818,
};

// The century years of the range that are Julian but not Gregorian leap years;
// the offset grows by one between their February and March.
inline constexpr std::array<int, 7> offset_step_years = {
    1700, 1800, 1900, 2100, 2200, 2300, 2500,
};

// Day count of Julian 5 October 1582, the day the reform named 15 October.
inline constexpr int first_reformed_day = 577737;
// A month whose 1st lies this far before the first reformed day has no Gregorian grid.
inline constexpr int gregorian_grid_limit = first_reformed_day - offset_at_reform;  // 577727

inline constexpr int reform_year = 1582;
inline constexpr int reform_month = 10;
// In the reform month the day after day 4 was day 15.
inline constexpr int last_day_before_gap = 4;
inline constexpr int first_day_after_gap = 15;

struct MonthStart {
  int day_count;          // 0..949253, the Julian 1st of the month
  int shifted_day_count;  // day count less the offset in force at it
  int julian_weekday;     // 1..7
  int gregorian_weekday;  // 1..7
};

constexpr bool is_julian_leap_year(int year) noexcept { return year % julian_leap_cycle == 0; }

constexpr bool is_gregorian_leap_year(int year) noexcept {
  return (year % 4 == 0 && year % 100 != 0) || (year % 4 == 0 && year % 400 == 0);
}

constexpr int julian_month_length(int year, int month) noexcept {
  return month_lengths[month] + (month == february && is_julian_leap_year(year) ? 1 : 0);
}

constexpr int gregorian_month_length(int year, int month) noexcept {
  return month_lengths[month] + (month == february && is_gregorian_leap_year(year) ? 1 : 0);
}

// Day count of a Julian date; the Julian rule holds for every year, also after 1582.
constexpr int julian_day_count(int year, int month, int day) noexcept {
  int count = days_per_common_year * (year - 1) + (year - 1) / julian_leap_cycle;  // 0..949248
  for (int earlier = 1; earlier < month; ++earlier) {
    count += julian_month_length(year, earlier);
  }
  return count + day - 1;
}

// Days the Gregorian date runs ahead of the Julian date at a day count: 0 up to
// 14 October 1582, then 10 plus one for each skipped leap day passed (17 at most).
constexpr int offset_at_day_count(int day_count) noexcept {
  if (day_count <= last_day_before_reform) {
    return 0;
  }
  int offset = offset_at_reform;
  for (int threshold : skipped_leap_days) {
    if (day_count > threshold) {
      ++offset;
    }
  }
  return offset;
}

// 1 January 0001 (day count 0) was a Saturday, day count 1 a Sunday.
constexpr int weekday_from_count(int day_count) noexcept {
  const int remainder = day_count % days_per_week;  // 0..6
  return remainder == 0 ? saturday : remainder;
}

constexpr MonthStart month_start(int year, int month, int day_of_month = 1) noexcept {
  const int day_count = julian_day_count(year, month, day_of_month);
  const int shifted = day_count - offset_at_day_count(day_count);
  return {day_count, shifted, weekday_from_count(day_count), weekday_from_count(shifted)};
}

constexpr bool has_gregorian_grid(int day_count) noexcept {
  return day_count >= gregorian_grid_limit;
}

constexpr bool is_reform_month(int year, int month) noexcept {
  return year == reform_year && month == reform_month;
}

// Days the Gregorian date runs ahead of the Julian one in a month from October
// 1582 on, decided by the year and month alone: 10, plus one for every step year
// passed, a step year counting from its March on.
constexpr int calendar_offset(int year, int month) noexcept {
  int offset = offset_at_reform;
  for (int step_year : offset_step_years) {
    if (year > step_year || (year == step_year && month >= march)) {
      ++offset;
    }
  }
  return offset;
}

// The day numbers a month's grid lists, in order. The Gregorian grid of the
// reform month lacks the ten days 5 to 14 that the reform removed.
std::vector<int> julian_grid_days(int year, int month);
std::vector<int> gregorian_grid_days(int year, int month);

}  // namespace hmerologio::calendar
