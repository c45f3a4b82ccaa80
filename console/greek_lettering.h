// The program's Greek written in Latin letters, read as Greek script: the form
// of the Greek letter each character stands for, by the reading rules beside
// each step in greek_lettering.cpp. The glyphs themselves are in console/glyphs.h.
#pragma once

#include <string_view>
#include <vector>

#include "console/screen.h"

namespace hmerologio::console {

// One form per character of the text, which stands at the start of a line (or
// its rest after blanks); `none` for every character that is not a letter
// with a Greek counterpart (digits, blanks, punctuation, q and w), and for
// every occurrence of the Latin part, which keeps its Latin letters.
std::vector<GreekForm> greek_forms(std::string_view text, std::string_view latin = {});

// The forms of one of the program's own texts as it is shown: its Greek forms
// in Greek script, `none` for every character in Latin letters.
std::vector<GreekForm> forms_of_own_text(std::string_view text, bool in_greek_script,
                                         std::string_view latin = {});

// The cells of one of the program's own texts: each character's code, with
// its form as shown.
std::vector<Cell> cells_of_own_text(std::string_view text, bool in_greek_script,
                                    std::string_view latin = {});

}  // namespace hmerologio::console
