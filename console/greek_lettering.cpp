#include "console/greek_lettering.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace hmerologio::console {
namespace {

constexpr std::string_view small_vowels =
    "aehioyv";  // alpha, epsilon, eta, iota, omicron, upsilon, omega
// The two Latin letters of the keyboard that stand for no Greek letter.
constexpr std::string_view letters_without_greek = "qwQW";
// A word shorter than this never has its stress marked by its first letter alone ("O", "Oi").
constexpr std::size_t shortest_word_stressed_on_first = 3;

// The vowels that an I or a Y after them joins in one sound: AI EI OI YI, AY EY HY OY.
constexpr std::string_view joined_by_iota = "aeoy";
constexpr std::string_view joined_by_upsilon = "aeho";

// Words in capitals that the texts write without the stress that parts their
// vowels, with that stress marked: the month names carry no stress mark at
// all, but Greek reads Ma-I-os in three syllables.
struct StressMarked {
  std::string_view as_written;
  std::string_view stressed;
};
constexpr StressMarked stress_left_unmarked[] = {{"MAIOS", "MaIOS"}};

bool is_small(char c) { return c >= 'a' && c <= 'z'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_small(c) || is_capital(c); }
char small_of(char c) { return is_capital(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_vowel(char c) { return small_vowels.find(small_of(c)) != std::string_view::npos; }
bool is_small_vowel(char c) { return is_small(c) && is_vowel(c); }
bool is_capital_vowel(char c) { return is_capital(c) && is_vowel(c); }

// A word is a run of letters, in capitals when it has more capital letters than small ones.
bool is_in_capitals(std::string_view word) {
  const auto capitals = std::count_if(word.begin(), word.end(), is_capital);
  return capitals > static_cast<std::ptrdiff_t>(word.size()) - capitals;
}

// Whether an I or Y joins the vowel before it in one sound, as a pair of letters.
bool joins_vowel_before(char before, char letter) {
  const std::string_view joined = small_of(letter) == 'i'   ? joined_by_iota
                                  : small_of(letter) == 'y' ? joined_by_upsilon
                                                            : std::string_view{};
  return joined.find(small_of(before)) != std::string_view::npos;
}

std::string_view with_its_stress(std::string_view word) {
  for (const StressMarked& marked : stress_left_unmarked) {
    if (word == marked.as_written) {
      return marked.stressed;
    }
  }
  return word;
}

// Greek writes capitals without accents, so every letter is a plain capital;
// the small vowel that marks the stress in the Latin text alone parts an I or
// Y that would join it, and that letter keeps a diaeresis (MaIOS, ΜΑΪΟΣ).
void letter_word_in_capitals(std::string_view word, std::span<GreekForm> forms) {
  word = with_its_stress(word);
  forms[0] = GreekForm::capital;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const bool parted_from_stressed_vowel =
        is_small_vowel(word[i - 1]) && joins_vowel_before(word[i - 1], word[i]);
    forms[i] = parted_from_stressed_vowel ? GreekForm::capital_with_diaeresis : GreekForm::capital;
  }
}

// "Egine", "Allos": a capital vowel first, and no other capital vowel to carry
// the stress; it reads small with tonos, or capital with tonos in the text's first word.
bool first_letter_alone_marks_stress(std::string_view word) {
  return word.size() >= shortest_word_stressed_on_first && is_capital_vowel(word.front()) &&
         std::none_of(word.begin() + 1, word.end(), is_capital_vowel);
}

// Every letter small but a capital first letter; a capital vowel after the
// first is the stressed one (small with tonos), and an s that ends the word the final sigma.
void letter_lower_case_word(std::string_view word, bool first_of_line, std::span<GreekForm> forms) {
  for (std::size_t i = 1; i < word.size(); ++i) {
    forms[i] = is_capital_vowel(word[i]) ? GreekForm::small_with_tonos : GreekForm::small;
  }
  if (first_letter_alone_marks_stress(word)) {
    forms[0] = first_of_line ? GreekForm::capital_with_tonos : GreekForm::small_with_tonos;
  } else {
    forms[0] = is_capital(word.front()) ? GreekForm::capital : GreekForm::small;
  }
  if (word.back() == 's') {
    forms.back() = GreekForm::final_small_sigma;
  }
}

void letter_word(std::string_view word, bool first_of_line, std::span<GreekForm> forms) {
  if (is_in_capitals(word)) {
    letter_word_in_capitals(word, forms);
  } else {
    letter_lower_case_word(word, first_of_line, forms);
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (letters_without_greek.find(word[i]) != std::string_view::npos) {
      forms[i] = GreekForm::none;
    }
  }
}

// Every occurrence of the Latin part keeps its Latin letters.
void keep_latin(std::string_view text, std::string_view latin, std::vector<GreekForm>& forms) {
  if (latin.empty()) {
    return;
  }
  for (std::size_t at = text.find(latin); at != std::string_view::npos;
       at = text.find(latin, at + latin.size())) {
    std::fill_n(forms.begin() + static_cast<std::ptrdiff_t>(at), latin.size(), GreekForm::none);
  }
}

}  // namespace

std::vector<GreekForm> greek_forms(std::string_view text, std::string_view latin) {
  std::vector<GreekForm> forms(text.size(), GreekForm::none);
  bool first_word = true;
  std::size_t start = 0;
  while (start < text.size()) {
    if (!is_letter(text[start])) {
      ++start;
      continue;
    }
    const std::size_t end =
        std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), is_letter) -
        text.begin();
    letter_word(text.substr(start, end - start), first_word,
                std::span(forms).subspan(start, end - start));
    first_word = false;
    start = end;
  }
  keep_latin(text, latin, forms);
  return forms;
}

std::vector<GreekForm> forms_of_own_text(std::string_view text, bool in_greek_script,
                                         std::string_view latin) {
  return in_greek_script ? greek_forms(text, latin) : std::vector<GreekForm>(text.size());
}

std::vector<Cell> cells_of_own_text(std::string_view text, bool in_greek_script,
                                    std::string_view latin) {
  const std::vector<GreekForm> forms = forms_of_own_text(text, in_greek_script, latin);
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < text.size(); ++i) {
    cells.push_back(Cell{static_cast<CharCode>(text[i]), forms[i]});
  }
  return cells;
}

}  // namespace hmerologio::console
