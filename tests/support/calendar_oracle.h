// The two calendars computed another way than the program does, for tests to
// check it against: the classical Julian Day Number of a Julian date, and
// std::chrono's proleptic Gregorian calendar.
#pragma once

#include <chrono>

namespace hmerologio::testing::oracle {

// The usual integer formula, with the year counted from 4801 BC so that every
// quotient is of positive numbers.
constexpr long julian_day_number_of_julian(int year, int month, int day) {
  const long a = (14 - month) / 12;
  const long y = year + 4800 - a;
  const long m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

// 1 January 1970, where std::chrono's days are counted from.
inline constexpr long julian_day_number_of_unix_epoch = 2440588;

inline std::chrono::sys_days gregorian_date(int year, int month, int day) {
  return std::chrono::sys_days{std::chrono::year{year} /
                               std::chrono::month{static_cast<unsigned>(month)} /
                               std::chrono::day{static_cast<unsigned>(day)}};
}

inline long julian_day_number_of_gregorian(int year, int month, int day) {
  return gregorian_date(year, month, day).time_since_epoch().count() +
         julian_day_number_of_unix_epoch;
}

// 1 = Sunday .. 7 = Saturday; Julian day number 0 was a Monday.
constexpr int weekday_of_julian_day_number(long number) {
  return static_cast<int>((number + 1) % 7) + 1;
}

}  // namespace hmerologio::testing::oracle
