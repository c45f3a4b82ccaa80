/*
 * Builds the ascending day numbers of a month's grid for either calendar, both starting from a
 * plain run of 1 to the month's length.
 */
#include "calendar/calendar.h"

namespace hmerologio::calendar {
namespace {

std::vector<int> days_one_to(int last_day) {
  std::vector<int> days;
  days.reserve(static_cast<std::size_t>(last_day));
  for (int day = 1; day <= last_day; ++day) {
    days.push_back(day);
  }
  return days;
}

}  // namespace

std::vector<int> julian_grid_days(int year, int month) {
  return days_one_to(julian_month_length(year, month));
}

std::vector<int> gregorian_grid_days(int year, int month) {
  std::vector<int> days = days_one_to(gregorian_month_length(year, month));
  if (is_reform_month(year, month)) {
    // October 1582 keeps 21 of its 31 entries: 1 to 4, then 15 to 31.
    std::erase_if(days, [](int day) { return day > last_day_before_gap && day < first_day_after_gap; });
  }
  return days;
}

}  // namespace hmerologio::calendar
