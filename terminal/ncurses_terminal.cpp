// The terminal session and its drawing: the one room that owns the terminal
// library's screen. It takes the terminal over at the start and gives it back,
// exactly as it was found, at a stop and at the end; it copies the screen model
// onto the terminal at each wait, shows the size notice in place of a screen
// that does not fit, waits for keys and acts on what the signals recorded, and
// rings the bell for the tone player. The other rooms of the backend: signals,
// the stuck-output watch, the terminal type, the Linux console's bell pitch,
// and key reading.
//
// Coordinates: the model counts rows 1..25 and columns 1..80; ncurses counts
// from 0. The conversion happens only where a cell or the cursor is placed.
#include "terminal/ncurses_terminal.h"

// The curses macros (clear, erase, move, scroll, ...) would capture member
// functions of the same names; the real functions are enough.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/end_of_run.h"
#include "console/glyphs.h"
#include "console/greek_lettering.h"
#include "console/screen.h"
#include "console/tone_queue.h"
#include "terminal/bell_pitch.h"
#include "terminal/bell_player.h"
#include "terminal/input_relay.h"
#include "terminal/keyboard.h"
#include "terminal/signals.h"
#include "terminal/stuck_output_watch.h"
#include "terminal/terminal_type.h"

namespace hmerologio::terminal {
namespace {

using console::BreakWakes;
using console::Cell;
using console::CharCode;
using console::EndRequest;
using console::GreekForm;
using console::Key;
using console::Lettering;
using console::Screen;
using console::screen_columns;
using console::screen_rows;

constexpr std::size_t code_count = 256;

constexpr const char* not_a_terminal_text = "XreiAzetai diadrastikO termatikO";
constexpr const char* unexpected_error_text = "aprosdOkhto sfAlma";

// A terminal that went away ends the program as its hangup signal would.
constexpr int lost_terminal_status = console::exit_status::after_signal(SIGHUP);

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the terminal is gone; there is no one left to tell
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool locale_is_utf8() { return std::string_view(nl_langinfo(CODESET)) == "UTF-8"; }

// The window size as the terminal reports it, or nothing when it reports
// none (0x0, as some serial lines and emulators do).
std::optional<winsize> reported_window_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size;
}

int last_non_blank_row(const Screen& screen) {
  for (int row = screen_rows; row >= 1; --row) {
    if (screen.row_text(row).find_first_not_of(' ') != std::string::npos) {
      return row;
    }
  }
  return 0;
}

// Between a size's columns and rows; it keeps its Latin letter in Greek
// lettering too, and no small x stands in the notice's words.
constexpr std::string_view size_mark = "x";

std::string size_text(int lines, int columns) {
  return std::to_string(columns).append(size_mark).append(std::to_string(lines));
}

// The notice in place of a screen that does not fit, as much of it as the
// terminal holds, row after row.
std::string size_notice(int lines, int columns) {
  return "XreiAzetai termatikO " + size_text(screen_rows, screen_columns) + ", aytO eInai " +
         size_text(lines, columns);
}

// The terminal for the whole run: taken over when constructed and given back,
// exactly as it was found, when destroyed, on every way out. The break key and
// the terminal's signals are watched from construction on.
class NcursesTerminal final : public console::TerminalPort {
 public:
  // Throws TerminalUnusable when the terminal cannot be used. The lettering
  // is that of the program's own texts, the size notice's among them.
  explicit NcursesTerminal(Lettering lettering);
  // Gives the terminal back as it was found, with the cursor mark shown and the
  // last screen readable above the shell's next prompt.
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const Screen& screen) override;
  // Throws EndRequest once a signal has told the program to end.
  std::optional<Key> take_key() override;
  // Throws EndRequest when the terminal goes away or a signal tells the
  // program to end.
  void wait_for_key(BreakWakes wakes) override;
  // Waits at most this long, and acts on the signals that came meanwhile.
  // Throws EndRequest when a signal tells the program to end.
  void wait_for_signals(std::chrono::nanoseconds longest);
  bool break_requested() const override { return break_signalled(); }
  void clear_break_and_drop_keys() override;

  // Rings the terminal bell once. Safe from any thread: the bell never lands
  // inside what a refresh writes.
  void ring_bell();
  // The bell player that pauses at every stop until the continue, or none.
  void pause_at_stops(BellPlayer* bells) { bells_paused_at_stops_ = bells; }

 private:
  static termios modes_found();
  void set_output_modes();
  void draw();
  void draw_all_from_scratch();
  void hand_over_everything_next() { hand_over_everything_ = true; }
  void prepare_library_cells();
  const cchar_t& library_cell(Cell cell) const;
  void draw_cells();
  void hand_over_changed_span(int row);
  void place_cursor_mark();
  void draw_size_notice();
  void show_cursor_mark(bool visible);
  void take_current_size();
  void act_on_signals();
  void wait_for_the_terminal();
  void stop_as_asked();
  void continue_after_stop();
  void leave_last_screen_readable();
  bool fits_screen() const { return LINES >= screen_rows && COLS >= screen_columns; }

  const termios found_modes_;
  WakePipe wake_pipe_{WakeOn::every_signal};
  SignalHandlers handlers_;
  std::timed_mutex output_mutex_;  // held by every OutputSection
  StuckOutputWatch stuck_output_watch_{found_modes_, output_mutex_};
  const Lettering lettering_;
  const BellPitch bell_pitch_ = bell_pitch_for(terminal_type());
  bool utf8_ = false;
  bool alternate_screen_ = false;
  SCREEN* curses_ = nullptr;
  Screen shown_;
  // The cells as last handed to the terminal library. Only the cells that
  // differ from them are handed over again, unless the next refresh must
  // draw everything: the first screen, after a resize, after the size notice.
  Screen handed_over_;
  bool hand_over_everything_ = true;
  // The terminal library's cell for each form and code, made once.
  std::array<std::array<cchar_t, code_count>, console::greek_form_count> library_cells_{};
  bool cursor_mark_visible_ = false;
  InputRelay input_;
  KeyReader keys_;
  BellPlayer* bells_paused_at_stops_ = nullptr;
};

termios NcursesTerminal::modes_found() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    throw TerminalUnusable(not_a_terminal_text);
  }
  return modes;
}

NcursesTerminal::NcursesTerminal(Lettering lettering)
    : found_modes_(modes_found()), lettering_(lettering) {
  std::setlocale(LC_ALL, "");
  utf8_ = locale_is_utf8();
  // The size is the terminal's own, never stale LINES and COLUMNS from the
  // environment. Only a terminal that reports no size leaves it to them, and
  // without them to terminfo.
  const bool size_reported = reported_window_size().has_value();
  use_env(size_reported ? FALSE : TRUE);
  use_tioctl(size_reported ? TRUE : FALSE);
  check_terminal_type();
  wait_for_the_terminal();
  curses_ = newterm(nullptr, stdout, input_.library_input());
  if (curses_ == nullptr) {
    throw unknown_terminal_type(terminal_type());
  }
  alternate_screen_ = has_alternate_screen();
  stuck_output_watch_.set_exit_sequences(exit_sequences() + bell_pitch_.given_back);
  set_key_modes();
  keys_.learn_the_terminals_keys();
  set_output_modes();
  write_all(bell_pitch_.for_the_run);
  input_.resume();
}

// Every refresh goes out whole, in one write() of the library's own output
// buffer. ncurses takes a screen that has never been through endwin() for one
// driven by a low-level terminfo program, whose cursor moves must reach the
// terminal at once, and empties its buffer after every cursor movement of a
// refresh until the program has left visual mode and resumed it. So visual
// mode is left here, before anything is drawn, and the first refresh resumes
// it, clearing and drawing the whole screen as a first refresh does anyway.
void NcursesTerminal::set_output_modes() {
  prepare_library_cells();
  curs_set(0);
  leaveok(stdscr, TRUE);  // a hidden cursor mark is not worth the bytes to place it
  typeahead(-1);          // a refresh never stops short for keys typed meanwhile
  endwin();
}

// In the background the terminal is the shell's, which has put its own modes
// on it or had them given back at the stop: it is left alone.
NcursesTerminal::~NcursesTerminal() {
  input_.pause();
  if (in_the_foreground()) {
    const OutputSection output(output_mutex_, stuck_output_watch_);
    show_cursor_mark(true);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
    write_all(bell_pitch_.given_back);
    leave_last_screen_readable();
  }
  delscreen(curses_);
}

// In the background (`hmerologio &`, or `bg` after a stop) the terminal is the
// shell's: the program waits, stopped as the terminal itself would stop it at
// its first change of modes, until the shell gives the terminal to it. An
// ending signal meanwhile, such as the shell's `kill %1` (the signal, then a
// continue), ends it without touching the terminal.
void NcursesTerminal::wait_for_the_terminal() {
  while (!in_the_foreground()) {
    if (end_signalled()) {
      throw EndRequest{status_of_requested_end()};
    }
    if (!handlers_.stop_for_the_terminal()) {
      return;  // no stop to be had: the terminal decides, as for any program
    }
  }
}

void NcursesTerminal::present(const Screen& screen) {
  const OutputSection output(output_mutex_, stuck_output_watch_);
  shown_ = screen;
  draw();
}

// The cursor mark is hidden before the refresh and shown after it, so that
// it never shows on its way to where it belongs.
void NcursesTerminal::draw() {
  const bool mark_visible = fits_screen() && shown_.cursor_visible();
  if (!mark_visible) {
    show_cursor_mark(false);
  }
  if (fits_screen()) {
    draw_cells();
  } else {
    draw_size_notice();
  }
  refresh();
  if (mark_visible) {
    show_cursor_mark(true);
  }
}

// For a terminal that may show anything: after a resize, or a stop during
// which other programs had the terminal. Every cell is handed over again, and
// the terminal cleared and drawn whole.
void NcursesTerminal::draw_all_from_scratch() {
  hand_over_everything_next();
  clearok(curscr, TRUE);
  draw();
}

void NcursesTerminal::prepare_library_cells() {
  for (std::size_t form = 0; form < console::greek_form_count; ++form) {
    for (std::size_t code = 0; code < code_count; ++code) {
      const Cell cell{static_cast<CharCode>(code), static_cast<GreekForm>(form)};
      const wchar_t text[] = {static_cast<wchar_t>(console::shown_glyph(cell, utf8_)), L'\0'};
      setcchar(&library_cells_[form][code], text, A_NORMAL, 0, nullptr);
    }
  }
}

const cchar_t& NcursesTerminal::library_cell(Cell cell) const {
  return library_cells_[static_cast<std::size_t>(cell.greek)][cell.code];
}

void NcursesTerminal::draw_cells() {
  for (int row = 1; row <= screen_rows; ++row) {
    hand_over_changed_span(row);
  }
  handed_over_ = shown_;
  hand_over_everything_ = false;
  place_cursor_mark();
}

// The cells of a row from the first to the last that differ from what was
// handed over, in one piece; the terminal library itself sends only those
// that changed.
void NcursesTerminal::hand_over_changed_span(int row) {
  const std::span<const Cell, screen_columns> now = shown_.row_cells(row);
  auto first = now.begin();
  auto end = now.end();
  if (!hand_over_everything_) {
    const std::span<const Cell, screen_columns> before = handed_over_.row_cells(row);
    first = std::mismatch(now.begin(), now.end(), before.begin()).first;
    if (first == now.end()) {
      return;
    }
    end = std::mismatch(now.rbegin(), now.rend(), before.rbegin()).first.base();
  }
  std::array<cchar_t, screen_columns> cells;
  std::transform(first, end, cells.begin(), [&](Cell cell) { return library_cell(cell); });
  mvadd_wchnstr(row - 1, static_cast<int>(first - now.begin()), cells.data(),
                static_cast<int>(end - first));
}

// Only a shown cursor mark is placed; a hidden one stays wherever the
// refresh's last output left it.
void NcursesTerminal::place_cursor_mark() {
  const bool visible = shown_.cursor_visible();
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    const console::Position cursor = shown_.cursor();
    move(cursor.row - 1, cursor.column - 1);
  }
}

// In place of a screen that does not fit: the notice that names both sizes,
// running on over as many rows as it needs, cut where the terminal ends.
void NcursesTerminal::draw_size_notice() {
  const std::string notice = size_notice(LINES, COLS);
  const std::vector<GreekForm> forms = lettering_ == Lettering::greek
                                           ? console::greek_forms(notice, size_mark)
                                           : std::vector<GreekForm>(notice.size(), GreekForm::none);
  std::vector<cchar_t> cells;
  for (std::size_t i = 0; i < notice.size(); ++i) {
    cells.push_back(library_cell(Cell{static_cast<CharCode>(notice[i]), forms[i]}));
  }
  erase();
  for (int row = 0; row < LINES && static_cast<std::size_t>(row * COLS) < cells.size(); ++row) {
    const std::size_t start = static_cast<std::size_t>(row * COLS);
    mvadd_wchnstr(row, 0, cells.data() + start,
                  static_cast<int>(std::min(cells.size() - start, static_cast<std::size_t>(COLS))));
  }
  hand_over_everything_next();  // the notice took the place of the cells
}

void NcursesTerminal::show_cursor_mark(bool visible) {
  if (visible != cursor_mark_visible_) {
    curs_set(visible ? 1 : 0);
    cursor_mark_visible_ = visible;
  }
}

std::optional<Key> NcursesTerminal::take_key() {
  if (end_signalled()) {
    throw EndRequest{status_of_requested_end()};
  }
  std::lock_guard lock(output_mutex_);
  return keys_.next_key();
}

// Blocks in poll() on the relayed keys and the wake pipe, with no timeout: nothing
// runs while the program waits.
void NcursesTerminal::wait_for_key(BreakWakes wakes) {
  for (;;) {
    std::array<pollfd, 2> watched{pollfd{input_.readable_end(), POLLIN, 0},
                                  pollfd{wake_pipe_.read_end(), POLLIN, 0}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EndRequest{lost_terminal_status};
    }
    if (watched[1].revents != 0) {
      wake_pipe_.drain();
      act_on_signals();
      if (wakes == BreakWakes::yes && break_signalled()) {
        return;
      }
    }
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw EndRequest{lost_terminal_status};
    }
    if ((watched[0].revents & POLLIN) != 0) {
      return;
    }
  }
}

void NcursesTerminal::wait_for_signals(std::chrono::nanoseconds longest) {
  pollfd wake{wake_pipe_.read_end(), POLLIN, 0};
  const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
  if (poll(&wake, 1, static_cast<int>(wait_ms)) > 0) {
    wake_pipe_.drain();
  }
  act_on_signals();
}

void NcursesTerminal::act_on_signals() {
  if (end_signalled()) {
    throw EndRequest{status_of_requested_end()};
  }
  // A continue follows every stop, the one the program makes itself included.
  const bool stopped = take_stop_signal();
  if (stopped) {
    stop_as_asked();
    if (end_signalled()) {
      throw EndRequest{status_of_requested_end()};  // the continue came with it
    }
  }
  if (take_continue_signal() || stopped) {
    take_resize_signal();  // the continue takes the size anyway
    continue_after_stop();
  } else if (take_resize_signal()) {
    const OutputSection output(output_mutex_, stuck_output_watch_);
    take_current_size();
    draw_all_from_scratch();
  }
}

// Stops as at the end: the modes as found, the cursor mark shown, the normal
// screen back; then the program stops until it is continued.
void NcursesTerminal::stop_as_asked() {
  if (bells_paused_at_stops_ != nullptr) {
    bells_paused_at_stops_->pause();
  }
  input_.pause();
  {
    const OutputSection output(output_mutex_, stuck_output_watch_);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
    write_all(bell_pitch_.given_back);
  }
  handlers_.stop_the_program();
}

// Whatever stopped the program, the terminal may have been used meanwhile:
// another program's modes, its screen, another size. The program takes the
// terminal over again, as at its start, and draws the whole screen.
void NcursesTerminal::continue_after_stop() {
  wait_for_the_terminal();
  if (end_signalled()) {
    throw EndRequest{status_of_requested_end()};
  }
  const OutputSection output(output_mutex_, stuck_output_watch_);
  if (isendwin() == FALSE) {
    endwin();  // a stop the program could not see: leave as for a seen one
  }
  reset_prog_mode();
  write_all(bell_pitch_.for_the_run);
  // The keypad mode too, before the next wait: the terminal library would set
  // it again only at the next key it reads, and that key would arrive in the
  // terminal's other mode, as Esc and text.
  keypad(stdscr, TRUE);
  take_current_size();
  draw_all_from_scratch();  // its refresh enters the program's screen again
  input_.resume();
  if (bells_paused_at_stops_ != nullptr) {
    bells_paused_at_stops_->resume();
  }
}

void NcursesTerminal::take_current_size() {
  if (const std::optional<winsize> size = reported_window_size()) {
    resizeterm(size->ws_row, size->ws_col);
  }
}

void NcursesTerminal::clear_break_and_drop_keys() {
  clear_break_signal();
  std::lock_guard lock(output_mutex_);
  input_.drop_waiting();
  keys_.drop_waiting_keys();
}

void NcursesTerminal::ring_bell() {
  const OutputSection output(output_mutex_, stuck_output_watch_);
  write_all("\a");
}

// After endwin() an xterm-like terminal is back on its normal screen, where
// the calendar was never drawn: print its rows there once more, so that the
// shell's prompt comes below it. Without an alternate screen the calendar is
// still in view, and only the cursor moves below its last row.
void NcursesTerminal::leave_last_screen_readable() {
  const int last_row = last_non_blank_row(shown_);
  if (alternate_screen_) {
    std::string text;
    for (int row = 1; row <= last_row; ++row) {
      const std::string codes = shown_.row_text(row);
      const std::size_t length = codes.find_last_not_of(' ') + 1;  // 0 for a blank row
      text += console::shown_row_text(shown_, row, utf8_, static_cast<int>(length)) + '\n';
    }
    std::fputs(text.c_str(), stdout);
  } else {
    move_cursor_below_row(last_row);
  }
  std::fflush(stdout);
}

// Every message starts with the name of the program that says it.
void tell_user(const char* program_name, const char* message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message);
}

bool on_a_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

// The tones on the terminal, rung by the bell player, silent once a signal has
// told the program to end. The program's own waits for them (the playing out
// at the end, a beep while 32 wait) are waits like those for a key: they act
// on the signals that come meanwhile, so that an ending signal ends the run at
// once and a stop stops it. The time the program spends stopped is no time of
// the tones': they go on after the continue where they were.
class TerminalTones final : public console::TonePlayer {
 public:
  explicit TerminalTones(NcursesTerminal& terminal)
      : terminal_(terminal), bells_([&terminal] { terminal.ring_bell(); }, end_signalled) {
    terminal_.pause_at_stops(&bells_);
  }
  ~TerminalTones() override { terminal_.pause_at_stops(nullptr); }
  TerminalTones(const TerminalTones&) = delete;
  TerminalTones& operator=(const TerminalTones&) = delete;

  console::TimerTicks now() const override { return bells_.now(); }
  void sound(console::TimerTicks start) override { bells_.sound(start); }
  void silence_from(console::TimerTicks from) override { bells_.silence_from(from); }
  // Throws EndRequest when a signal tells the program to end.
  bool wait_until(console::TimerTicks time) override {
    for (console::TimerTicks now = bells_.now(); now < time; now = bells_.now()) {
      terminal_.wait_for_signals(console::nanoseconds(time - now));
    }
    return true;
  }

 private:
  NcursesTerminal& terminal_;
  BellPlayer bells_;
};

int run_on_taken_terminal(Lettering lettering, const std::function<void(console::Console&)>& body) {
  NcursesTerminal terminal(lettering);
  TerminalTones tones(terminal);
  return console::run_console(terminal, tones, lettering, body);
}

}  // namespace

int run_on_terminal(Lettering lettering, const std::function<void(console::Console&)>& body) {
  // An end asked for before the terminal was taken over leaves it untouched.
  try {
    return run_on_taken_terminal(lettering, body);
  } catch (const EndRequest& end) {
    return end.exit_status;
  }
}

int run_program(const char* program_name, Lettering lettering,
                const std::function<void(console::Console&)>& body) {
  if (!on_a_terminal()) {
    tell_user(program_name, not_a_terminal_text);
    return console::exit_status::not_a_terminal;
  }
  try {
    return run_on_terminal(lettering, body);
  } catch (const TerminalUnusable& unusable) {
    tell_user(program_name, unusable.what());
    return console::exit_status::terminal_unusable;
  } catch (const std::exception&) {
    tell_user(program_name, unexpected_error_text);
    return console::exit_status::unexpected_error;
  }
}

}  // namespace hmerologio::terminal
