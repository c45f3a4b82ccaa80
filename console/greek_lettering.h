// The program's Greek written in Latin letters, read as Greek script: for each
// character of a text, the form of the Greek letter it stands for. The glyphs
// themselves are in console/glyphs.h.
//
// The reading rules: a word is a run of letters. It is in capitals when it has
// more capital letters than small ones, lower-case otherwise. In a word in
// capitals every letter reads as a plain capital, as Greek writes capitals
// without accents: a small vowel marks the stress in the Latin text alone. Where
// that stressed vowel stands before an I or Y that would join it in one sound
// (AI, EI, OI, YI, AY, EY, HY, OY), the two are parted, and the I or Y keeps a
// diaeresis (MaIOS, read as ΜΑΪΟΣ). In a lower-case word every letter reads small but
// a capital first letter, and a capital vowel after the first letter is the
// stressed one (small with tonos); a small s that ends it is the final sigma.
// A capital vowel first letter marks the stress alone in a word of three or
// more letters with no other capital vowel: small with tonos, or capital with
// tonos in the first word of the text.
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

// The cells of one of the program's own texts: each character's code, with
// its Greek form when the text is shown in Greek script.
std::vector<Cell> cells_of_own_text(std::string_view text, bool in_greek_script,
                                    std::string_view latin = {});

}  // namespace hmerologio::console
