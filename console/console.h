// The text console every screen draws with: screen output on the screen model,
// tones on the tone queue, and keyboard input from a terminal port.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/screen_regions.h"
#include "console/terminal_port.h"

namespace hmerologio::console {

class ToneQueue;

// The result of `poll_key`: empty when no key waits, one character for an
// ordinary key, two (code 0, then the scan code) for an extended key.
using KeyText = std::string;
// A key in that form, as poll_key gives it.
KeyText key_text(const Key& key);

// A year as four digits with leading zeros: 1 gives "0001", 2599 gives "2599".
std::string year_text(int year);

enum class QuestionMark { no, yes };

// How the program's own texts are shown: letter for letter as written (Latin
// letters), or with every Greek word in Greek script.
enum class Lettering { latin, greek };

class Console {
 public:
  Console(Screen& screen, ToneQueue& tones, TerminalPort& terminal);

  // Chosen once, when the program is built, before the first screen is drawn.
  void set_lettering(Lettering lettering) { lettering_ = lettering; }

  // Texts are shown in the lettering, except `latin`, a part of the text (a
  // key name, a version mark, an address) that keeps its Latin letters
  // wherever it occurs. What the user types is echoed as typed.

  // Also forgets the regions named: what follows is a new drawing.
  void clear_screen();
  void locate(int row, int column);
  // Ends the program first when the break key has been pressed; then starts a
  // new row when the text would not fit (and is at most 80 long), then writes it.
  void print_text(std::string_view text, std::string_view latin = {});
  // Prints as print_text does, and names the cells the text went on as a
  // region of that kind.
  void print_text_as(RegionKind kind, std::string_view text, std::string_view latin = {});
  void print_newline();
  // Blanks up to the column n designates, on a new row if it lies left of the cursor.
  void print_tab(int n);
  // 0..99 right-aligned in two characters; larger values as "%", digits, blank.
  void print_number_2(int value);
  void beep();

  // Says what a part of the screen drawn (or about to be drawn) is, for a
  // display that reads the screen out; it changes no cell.
  void name_region(const Region& region) { regions_.name(region); }
  const ScreenRegions& regions() const { return regions_; }

  // Reads one edited line after the prompt, ended with ENTER, and returns it.
  // The rows it is typed on are a prompt region, whatever was printed on them
  // before.
  std::string input_line(std::string_view prompt, QuestionMark question_mark,
                         std::string_view latin = {});
  // The line's numeric item and its text item (console/line_items.h).
  float input_number(std::string_view prompt, QuestionMark question_mark);
  std::string input_text(std::string_view prompt, QuestionMark question_mark,
                         std::string_view latin = {});

  // Never waits: the empty text when no key waits.
  KeyText poll_key();
  // A single-key wait: drops every key already pending, then waits for the next
  // one and returns it. Blocks instead of polling; it takes the keys as
  // poll_key does, the break key included.
  Key wait_for_fresh_key();

 private:
  Position print_fitted_text(std::string_view text, std::string_view latin);
  std::optional<Key> take_polled_key();
  Key wait_for_line_key();
  void erase_last(std::string& line);
  void write(std::span<const CharCode> request, std::span<const GreekForm> forms = {});
  void write_own_text(std::string_view text, std::string_view latin);
  void end_if_break_requested();

  Screen& screen_;
  ToneQueue& tones_;
  TerminalPort& terminal_;
  ScreenRegions regions_;
  Lettering lettering_ = Lettering::latin;
};

}  // namespace hmerologio::console
