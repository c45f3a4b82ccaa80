/*
 * Draws the opening screen from top to bottom and holds it until a line is entered. The alphabet
 * legend and the description are laid out by newlines from the top of the cleared screen and end
 * with the cursor on row 11. The credits start from a fixed row instead, so small changes in the
 * upper part don't move them.
 */
#include "screens/title_screen.h"

#include <cmath>
#include <string>

#include "screens/enter_key_name.h"

namespace hmerologio::screens {
namespace {

constexpr std::string_view alphabet_heading = "TO ELLHNIKo ALFaBHTO";
// Both letter rows share one indent and one order, so each capital stands right under its small
// letter.
constexpr std::string_view small_letters = "                           abgdezhuiklmnjoprstyfxcv";
constexpr std::string_view capital_letters = "                           ABGDEZHUIKLMNJOPRSTYFXCV";
constexpr std::string_view description =
    "       PrOgramma gia na brIskoyme thn hmEra gia opoiadHpote hmeromhnIa";
constexpr std::string_view date_range = "                        apO 1/1/0001 mExri 31/12/2599";
constexpr std::string_view contact_label = "email: ";
constexpr std::string_view continue_prompt =
    "                        PatHste <ENTER> gia synExish ";

// Row 14 is blanked up to column 79, one short of the row end, so that the
// cursor does not wrap.
constexpr int blanked_row = 14;
constexpr std::size_t blanked_row_width = 79;
constexpr int contact_column = 26;

// After text, the first newline only ends that row: 2 rows from the blanked row 14 lead to row 16.
void skip_rows(console::Console& console, int rows) {
  for (int i = 0; i < rows; ++i) {
    console.print_newline();
  }
}

using console::RegionKind;

void print_line(console::Console& console, RegionKind kind, std::string_view text,
                std::string_view latin = {}) {
  console.print_text_as(kind, text, latin);
  console.print_newline();
}

// What the program is for is said when the screen comes; the legend is there to be read.
void print_legend_and_description(console::Console& console) {
  skip_rows(console, 2);
  print_line(console, RegionKind::heading, alphabet_heading);
  print_line(console, RegionKind::prose, small_letters);
  print_line(console, RegionKind::prose, capital_letters);
  skip_rows(console, 3);
  print_line(console, RegionKind::message, description);
  print_line(console, RegionKind::message, date_range);
}

void print_credits(console::Console& console, const TitleCredits& credits) {
  console.locate(blanked_row, 1);
  console.print_text(std::string(blanked_row_width, ' '));
  skip_rows(console, 2);
  console.print_tab(credit_column(credits.credit.size()));
  print_line(console, RegionKind::prose, credits.credit);
  console.print_tab(contact_column);
  // The label and the address are Latin letters throughout.
  const std::string contact_line = std::string(contact_label) + std::string(credits.contact);
  print_line(console, RegionKind::prose, contact_line, contact_line);
  // Leaves row 18 empty, so the continue prompt stands on row 19.
  console.print_newline();
}

}  // namespace

// Centres the credit, with the odd column going to the right: on 80 columns a length of 20 gives
// column 30, and 21 gives 29.5, rounded down to 29.
int credit_column(std::size_t credit_length) {
  // The length becomes a double before the subtraction, because in std::size_t a credit longer
  // than the row would wrap to a huge value instead of going negative.
  const double free_columns = console::screen_columns - static_cast<double>(credit_length);
  return static_cast<int>(std::floor(free_columns / 2));
}

void show_title_screen(console::Console& console, const TitleCredits& credits) {
  console.clear_screen();
  print_legend_and_description(console);
  print_credits(console, credits);
  // The typed text is ignored; any entered line continues.
  console.input_text(continue_prompt, console::QuestionMark::no, enter_key_name);
}

}  // namespace hmerologio::screens
