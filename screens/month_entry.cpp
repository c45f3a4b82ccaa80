#include "screens/month_entry.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar.h"

namespace hmerologio::screens {
namespace {

constexpr int first_prompt_row = 21;
// Blanks over what a rejected attempt or the history screen left on the prompt rows.
constexpr std::size_t prompt_area_width = 71;

// What is asked for one value, and what a rejection of it says.
struct EntryRule {
  std::string_view prompt;
  float largest;
  std::string_view not_whole;
  std::string_view out_of_range;
};

constexpr EntryRule month_rule = {
    "DVse to mHna [ 1 , 12 ]   ",
    calendar::months_per_year,
    "O mHnas prEpei na eInai akEraios ariumOs",
    "O mHnas prEpei na eInai sto diAsthma [ 1 , 12 ]",
};

constexpr EntryRule year_rule = {
    "DVse to Etos [ 1 , 2599 ] ",
    calendar::last_year,
    "To Etos prEpei na eInai akEraios ariumOs",
    "To Etos prEpei na eInai sto diAsthma [ 1 , 2599 ]",
};

// The whole test comes first, so 12.5 is "not whole" rather than "out of
// range". Infinities are whole and fail the range test.
std::optional<std::string_view> rejection_of(float value, const EntryRule& rule) {
  if (value != std::floor(value)) {
    return rule.not_whole;
  }
  if (value <= 0 || value > rule.largest) {
    return rule.out_of_range;
  }
  return std::nullopt;
}

void clear_prompt_area(console::Console& console) {
  const std::string blanks(prompt_area_width, ' ');
  console.locate(first_prompt_row, 1);
  console.print_text(blanks);
  console.print_newline();
  console.print_text(blanks);
  console.locate(first_prompt_row, 1);
}

// Prompts for one value and reads it; the message when it is rejected.
std::optional<std::string_view> read_value(console::Console& console, const EntryRule& rule,
                                           float& value) {
  console.print_text(rule.prompt);
  value = console.input_number("", console::QuestionMark::no);
  return rejection_of(value, rule);
}

void reject(console::Console& console, std::string_view message) {
  console.beep();
  console.clear_screen();
  console.print_text_as(console::RegionKind::message, message);
  console.print_newline();
}

}  // namespace

void enter_month_and_year(console::Console& console, Selection& selection) {
  for (;;) {
    clear_prompt_area(console);
    std::optional<std::string_view> message = read_value(console, month_rule, selection.month);
    if (!message) {
      message = read_value(console, year_rule, selection.year);
    }
    if (!message) {
      return;
    }
    reject(console, *message);
  }
}

}  // namespace hmerologio::screens
