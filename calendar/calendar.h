// The arithmetic of the two calendars on one serial day axis: day count 0 is
// Julian 1 January 0001, and weekdays and offsets follow from the count alone.
// Nothing here validates a year or month; the entry prompts check them once.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace hmerologio::calendar {

inline constexpr int first_year = 1;
inline constexpr int last_year = 2599;
inline constexpr int months_per_year = 12;

// Weekday index: 1 = Sunday, 2 = Monday, ... 7 = Saturday.
inline constexpr int days_per_week = 7;
inline constexpr int sunday = 1;
inline constexpr int saturday = 7;

// February holds 28: leap days are added by the month-length functions.
inline constexpr std::array<int, months_per_year + 1> month_lengths = {
    0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
};

inline constexpr int february = 2;
inline constexpr int march = 3;

inline constexpr int days_per_common_year = 365;
inline constexpr int julian_leap_cycle = 4;

// The day of the month that month_start and every grid start from.
inline constexpr int first_of_the_month = 1;
// The longest month; a grid never lists more days.
inline constexpr int longest_month_length = 31;

inline constexpr int reform_year = 1582;
inline constexpr int reform_month = 10;
// In the reform month the day after day 4 was day 15.
inline constexpr int last_day_before_gap = 4;
inline constexpr int first_day_after_gap = 15;

// The century years of the range that are Julian but not Gregorian leap years;
// the offset grows by one between their February and March.
inline constexpr std::array offset_step_years = {
    1700, 1800, 1900, 2100, 2200, 2300, 2500,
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

// The day counts of the reform, taken from the Julian dates of October 1582.
// Julian 5 October 1582, the day the reform named 15 October: the first day of
// the Gregorian calendar.
inline constexpr int first_reformed_day =
    julian_day_count(reform_year, reform_month, last_day_before_gap + 1);  // 577737
// The ten days 5 to 14 that the reform removed: from 15 October 1582 the
// Gregorian date ran this far ahead of the Julian date.
inline constexpr int offset_at_reform = first_day_after_gap - (last_day_before_gap + 1);  // 10
// Julian 14 October 1582. A date whose numbers count (by julian_day_count) past
// it is 15 October 1582 or later, a Gregorian date.
inline constexpr int last_day_before_reform =
    julian_day_count(reform_year, reform_month, first_day_after_gap - 1);  // 577746

// Julian 29 February of each offset step year, the last day before its March
// and the leap day the Gregorian calendar does not have: a date counting past
// it runs one more day ahead.
inline constexpr std::array<int, offset_step_years.size()> skipped_leap_days = [] {
  std::array<int, offset_step_years.size()> days{};
  for (std::size_t i = 0; i < days.size(); ++i) {
    days[i] = julian_day_count(offset_step_years[i], march, first_of_the_month) - 1;
  }
  return days;
}();  // 620618, 657143, 693668, 766718, 803243, 839768, 912818

// The step years are exactly the years from the reform to the end of the range
// that the two leap rules disagree on.
static_assert([] {
  std::size_t steps = 0;
  for (int year = reform_year; year <= last_year; ++year) {
    if (is_julian_leap_year(year) != is_gregorian_leap_year(year) &&
        (steps == offset_step_years.size() || offset_step_years[steps++] != year)) {
      return false;
    }
  }
  return steps == offset_step_years.size();
}());

// A threshold, not a distance: a month whose day count is below it has no
// Gregorian grid. It lies between the 1st of September 1582 (577703) and the
// 1st of October 1582 (577733), so the reform month is the first with one.
inline constexpr int gregorian_grid_limit = first_reformed_day - offset_at_reform;  // 577727

struct MonthStart {
  int day_count;          // 0..949253, the Julian 1st of the month
  int shifted_day_count;  // day count less the offset of the date it names
  int julian_weekday;     // 1..7
  int gregorian_weekday;  // 1..7
};

// How far a Gregorian date's numbers run ahead of the Julian count that
// julian_day_count gives for the same numbers (0 before 15 October 1582, then
// 10 to 17): the offset at a date's numbers, not at a day, which is what
// turning a Gregorian date into its day count needs.
constexpr int offset_at_date(int date_count) noexcept {
  if (date_count <= last_day_before_reform) {
    return 0;
  }
  int offset = offset_at_reform;
  for (int threshold : skipped_leap_days) {
    if (date_count > threshold) {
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

constexpr MonthStart month_start(int year, int month) noexcept {
  const int day_count = julian_day_count(year, month, first_of_the_month);
  const int shifted = day_count - offset_at_date(day_count);
  return {day_count, shifted, weekday_from_count(day_count), weekday_from_count(shifted)};
}

constexpr bool has_gregorian_grid(int day_count) noexcept {
  return day_count >= gregorian_grid_limit;
}
static_assert(!has_gregorian_grid(month_start(reform_year, reform_month - 1).day_count));
static_assert(has_gregorian_grid(month_start(reform_year, reform_month).day_count));

constexpr bool is_reform_month(int year, int month) noexcept {
  return year == reform_year && month == reform_month;
}

// The offset a month's view shows, from October 1582 on: that of its 15th,
// since all the days of a month share one offset but the reform month's days
// before its 15th, which are still Julian dates.
constexpr int calendar_offset(int year, int month) noexcept {
  return offset_at_date(julian_day_count(year, month, first_day_after_gap));
}

// The day numbers one grid lists, in order, and the weekday of the first.
struct MonthGrid {
  int first_weekday = sunday;  // 1..7
  std::array<int, longest_month_length> day_numbers{};
  int listed = 0;  // how many of day_numbers the grid shows: 21..31

  constexpr std::span<const int> days() const noexcept {
    return std::span(day_numbers).first(static_cast<std::size_t>(listed));
  }
};

// The Gregorian grid, and the offset line that follows it.
struct GregorianGrid {
  MonthGrid grid;
  int offset = offset_at_reform;  // 10..17, calendar_offset
};

// Everything the month view shows of a month: its Julian grid and, from October
// 1582 on, its Gregorian grid with the offset.
struct MonthGrids {
  MonthGrid julian;
  std::optional<GregorianGrid> gregorian;
};

namespace detail {
// Days 1 to last_day, less the ten the reform removed when asked to.
constexpr MonthGrid grid_of_days(int first_weekday, int last_day, bool lacks_the_reform_gap) {
  MonthGrid grid{.first_weekday = first_weekday};
  for (int day = first_of_the_month; day <= last_day; ++day) {
    if (lacks_the_reform_gap && day > last_day_before_gap && day < first_day_after_gap) {
      continue;
    }
    grid.day_numbers[static_cast<std::size_t>(grid.listed++)] = day;
  }
  return grid;
}
}  // namespace detail

// The Gregorian grid of the reform month lacks the ten days 5 to 14 that the
// reform removed.
constexpr MonthGrids month_grids(int year, int month) noexcept {
  const MonthStart start = month_start(year, month);
  MonthGrids grids{
      .julian = detail::grid_of_days(start.julian_weekday, julian_month_length(year, month), false),
      .gregorian = std::nullopt,
  };
  if (has_gregorian_grid(start.day_count)) {
    grids.gregorian = GregorianGrid{
        .grid = detail::grid_of_days(start.gregorian_weekday, gregorian_month_length(year, month),
                                     is_reform_month(year, month)),
        .offset = calendar_offset(year, month),
    };
  }
  return grids;
}

}  // namespace hmerologio::calendar
