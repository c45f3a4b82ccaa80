// The first screen of a run: the legend of the Latin letters that stand for
// the Greek ones, what the program does, the credit and the contact address.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace hmerologio::screens {

// The title screen's texts that are chosen when the program is built.
struct TitleCredits {
  std::string_view credit;
  std::string_view contact;
};

// The column handed to print_tab for a credit text of the given length: the
// whole part of (80 - length) / 2, so that the text stands centred. A text of
// 79 characters or more gives 0 or less, which print_tab takes as column 1.
int credit_column(std::size_t credit_length);

// Draws the title screen and returns once the user has ended a line with
// ENTER; what was typed is dropped.
void show_title_screen(console::Console& console, const TitleCredits& credits);

}  // namespace hmerologio::screens
