// The only state that travels between the screens: which month the user asked
// for. The entry prompts write it, navigation moves it by one month, the month
// view reads it. Every view is of the 1st of the month, which the calendar
// model takes as given, so no day of month travels with it.
#pragma once

namespace hmerologio::screens {

struct Selection {
  // Held in single precision because the entry converts the typed text to a
  // number first and tests it for being whole afterwards. Whenever the month
  // view is reached they are whole: the month in 1..12, the year in 1..2599.
  float month = 1;
  float year = 1;
};

}  // namespace hmerologio::screens
