/*
 * Draws the key prompt under the month view and turns key presses into an outcome for the caller.
 * Plus and minus move the caller's Selection by one month in place, ENTER leaves it as it is, and
 * other keys beep while the wait goes on. A step that leaves the range replaces the prompt with a
 * message and waits for a line of input before the entry prompts are asked for again.
 */
#include "screens/navigation.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "screens/enter_key_name.h"
#include "screens/separator_line.h"

namespace hmerologio::screens {
namespace {

constexpr std::array<std::string_view, 3> prompt_lines = {
    "EpOmenos mHnas me +",
    "ProhgoYmenos   me -",
    "Allos mHnas me <ENTER>",
};
constexpr std::string_view range_end_message = "Oi dynatOthtes toy progrAmmatos ejantlHuhkan :-(";
constexpr std::string_view restart_prompt =
    "PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH";

constexpr console::CharCode next_month_key = '+';
constexpr console::CharCode previous_month_key = '-';

constexpr int first_prompt_row = 21;
// Follows the number of lines: 21 + 3 - 1 = 23.
constexpr int last_prompt_row = first_prompt_row + static_cast<int>(prompt_lines.size()) - 1;
// The middle prompt row, so that the newline after the message puts the restart prompt on row 23.
constexpr int range_end_message_row = 22;
// Wide enough to cover the longest prompt line.
constexpr std::size_t prompt_line_width = 22;

// The year past either end of the range, where a step is refused.
constexpr float year_after_range = calendar::last_year + 1;
constexpr float year_before_range = calendar::first_year - 1;

// Each line but the last ends with a newline, so that the cursor stays on the
// last prompt row.
void print_rows(console::Console& console, std::span<const std::string_view> lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      console.print_newline();
    }
    console.print_text(lines[i], enter_key_name);
  }
}

void print_prompt(console::Console& console) {
  console.print_text_as(console::RegionKind::separator, separator_line);
  console.print_newline();
  console.name_region(console::region(console::RegionKind::prompt,
                                      console::whole_rows(first_prompt_row, last_prompt_row)));
  // The separator lands on row 20 or, after the pre-reform message, on row 11, so the prompt is
  // placed by row number.
  console.locate(first_prompt_row, 1);
  print_rows(console, prompt_lines);
}

// Both return false when the step leaves the range.
bool step_to_next_month(Selection& selection) {
  selection.month += 1;
  if (selection.month > calendar::months_per_year) {
    selection.month = 1;
    selection.year += 1;
  }
  // From December 2599, month 13 becomes January 2600 and the result is false. Whole floats this
  // small are exact, so comparing them directly is reliable.
  return selection.year != year_after_range;
}

// The mirror of the step forward: from January 0001, month 0 becomes December of year 0, which
// gives false.
bool step_to_previous_month(Selection& selection) {
  selection.month -= 1;
  if (selection.month < 1) {
    selection.month = calendar::months_per_year;
    selection.year -= 1;
  }
  return selection.year != year_before_range;
}

NavigationOutcome show_range_end(console::Console& console) {
  console.beep();
  // The views in blank_lines point into this string, so it has to outlive the printing.
  const std::string blanks(prompt_line_width, ' ');
  const std::array<std::string_view, prompt_lines.size()> blank_lines = {blanks, blanks, blanks};
  console.locate(first_prompt_row, 1);
  print_rows(console, blank_lines);
  console.locate(range_end_message_row, 1);
  console.print_text_as(console::RegionKind::message, range_end_message);
  console.print_newline();
  // What is typed is ignored; the call only holds the message on the screen until a line is
  // entered.
  console.input_text(restart_prompt, console::QuestionMark::yes, enter_key_name);
  return NavigationOutcome::restart_entry;
}

}  // namespace

NavigationOutcome show_navigation_prompt(console::Console& console, Selection& selection) {
  print_prompt(console);
  for (;;) {
    const console::Key key = console.wait_for_fresh_key();
    const bool next = console::is_ordinary_key(key, next_month_key);
    if (next || console::is_ordinary_key(key, previous_month_key)) {
      const bool inside = next ? step_to_next_month(selection) : step_to_previous_month(selection);
      // A refused step leaves the selection outside the range. The entry prompts write both month
      // and year before the month view reads them again.
      return inside ? NavigationOutcome::redraw_month : show_range_end(console);
    }
    if (console::is_enter(key)) {
      return NavigationOutcome::restart_entry;
    }
    console.beep();
  }
}

}  // namespace hmerologio::screens
