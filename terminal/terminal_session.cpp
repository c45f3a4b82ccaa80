#include "terminal/terminal_session.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string_view>

#include "terminal/curses_library.h"
#include "terminal/job_control.h"
#include "terminal/sandbox.h"
#include "terminal/terminal_type.h"
#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {
namespace {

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

// The window size as the terminal reports it, or nothing when it reports
// none (0x0, as some serial lines and emulators do).
std::optional<winsize> reported_window_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size;
}

}  // namespace

bool take_the_locale() {
  std::setlocale(LC_ALL, "");
  return locale_is_utf8();
}

void TerminalSession::ScreenDeleter::operator()(::screen* curses) const { delscreen(curses); }

TerminalSession::TerminalSession(console::Lettering lettering)
    : signal_wakes_(std::make_shared<const WakePipe>(WakeOn::every_signal)),
      end_requests_(std::make_shared<const WakePipe>(WakeOn::end_request)),
      bell_pitch_(bell_pitch_for(terminal_type())),
      utf8_(take_the_locale()),
      painter_(lettering, utf8_),
      bells_([this] { ring_bell(); }, end_signalled) {
  // The size is the terminal's own, never stale LINES and COLUMNS from the
  // environment; only a terminal that reports none leaves it to them.
  const bool size_reported = reported_window_size().has_value();
  use_env(size_reported ? FALSE : TRUE);
  use_tioctl(size_reported ? TRUE : FALSE);
  check_terminal_type();
  wait_for_the_terminal();
  make_special_characters_ordinary();
  // Counted while the found modes still read the typing, before the library
  // changes them.
  if (newline_typed_was_enter(found_modes_.modes())) {
    input_.take_newlines_typed_ahead_as_enter(bytes_typed_ahead());
  }
  {
    // Every write of the start under the watch, for a terminal that stopped
    // reading before the program came.
    const OutputSection output(stuck_output_watch_);
    take_the_screen();
  }
  enter_sandbox();
  input_.resume();
}

void TerminalSession::take_the_screen() {
  curses_.reset(newterm(nullptr, stdout, input_.library_input()));
  if (!curses_) {
    throw library_cannot_start(terminal_type());
  }
  alternate_screen_ = has_alternate_screen();
  stuck_output_watch_.set_exit_sequences(exit_sequences() + bell_pitch_.given_back);
  // ncurses flushes at every cursor move of a refresh until the screen has
  // been through endwin(); left at once, its start and the leave share a write.
  endwin();
  set_key_modes();
  keys_.learn_the_terminals_keys();
  leaveok(stdscr, TRUE);  // a hidden cursor mark is not worth the bytes to place it
  typeahead(-1);          // a refresh never stops short for keys typed meanwhile
  write_all(bell_pitch_.for_the_run);
}

// In the background the terminal is the shell's, which has put its own modes
// on it or had them given back at the stop: it is left alone.
TerminalSession::~TerminalSession() {
  bells_.pause();
  input_.pause();
  if (in_the_foreground()) {
    const OutputSection output(stuck_output_watch_);
    painter_.show_cursor_mark(true);
    endwin();
    found_modes_.give_back();
    write_all(bell_pitch_.given_back);
    leave_last_screen_readable();
  }
}

// After endwin() an xterm-like terminal is back on its normal screen, where the
// calendar was never drawn: its rows are printed there once more, in one write,
// so that the shell's prompt comes below it. Without an alternate screen the
// calendar is still in view, and only the cursor moves below its last row.
void TerminalSession::leave_last_screen_readable() {
  if (alternate_screen_) {
    write_all(painter_.last_screen_text());
  } else {
    move_cursor_below_row(painter_.last_non_blank_row());
    std::fflush(stdout);
  }
}

// In the background (`hmerologio &`, or `bg` after a stop) the program waits,
// stopped as the terminal would stop it at its first change of modes, until
// the shell gives it the terminal. An ending signal meanwhile, such as the
// shell's `kill %1`, ends it without touching the terminal.
void TerminalSession::wait_for_the_terminal() {
  while (!in_the_foreground()) {
    end_if_signalled();
    if (!stop_for_the_terminal()) {
      return;  // no stop to be had: the terminal decides, as for any program
    }
  }
}

void TerminalSession::paint(const console::Screen& screen) {
  const OutputSection output(stuck_output_watch_);
  painter_.paint(screen);
}

// Under the output lock, as every call into the terminal library: reading a key
// may refresh the screen.
std::optional<console::Key> TerminalSession::next_key() {
  std::lock_guard lock(stuck_output_watch_.output_mutex());
  return keys_.next_key();
}

// The typing modes change right after the drop, so that what is typed from
// then on is typed as for the shell (an ENTER ends its next line) and none of
// it is dropped.
void TerminalSession::stop_reading_and_drop_keys() {
  std::lock_guard lock(stuck_output_watch_.output_mutex());
  input_.stop_reading();
  input_.drop_waiting();
  typing_left_to_the_shell_ = true;
  leave_typing_to_the_shell();
  keys_.drop_waiting_keys();
}

// Kept as the library's own modes, which it sets again after a stop.
void TerminalSession::leave_typing_to_the_shell() {
  if (found_modes_.give_typing_back()) {
    def_prog_mode();
  }
}

// Stops as at the end: the modes as found, the cursor mark shown, the normal
// screen back; then the program stops until it is continued. When a script's
// whole job was stopped, the shell may take the terminal back first, and the
// terminal then stops the program in the middle of giving it back; the
// continue that follows is the job's, and no second stop is made to wait for
// another one that would never come.
void TerminalSession::stop_as_asked() {
  bells_.pause();
  input_.pause();
  take_continue_signal();  // only a continue from here on answers this stop
  {
    const OutputSection output(stuck_output_watch_);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_.modes());
    write_all(bell_pitch_.given_back);
  }
  if (!take_continue_signal()) {
    stop_the_program();
  }
}

// Whatever stopped the program, others may have used the terminal meanwhile:
// their modes, their screen, another size. It is taken over again as at the
// start, and the whole screen drawn.
void TerminalSession::continue_after_stop() {
  wait_for_the_terminal();
  end_if_signalled();
  const OutputSection output(stuck_output_watch_);
  if (isendwin() == FALSE) {
    endwin();  // a stop the program could not see: leave as for a seen one
  }
  reset_prog_mode();
  if (typing_left_to_the_shell_) {
    leave_typing_to_the_shell();  // where the end began with the terminal the shell's
  }
  write_all(bell_pitch_.for_the_run);
  // The library would set the keypad mode again only at the next key it reads,
  // and that key would arrive in the other mode, as Esc and text.
  keypad(stdscr, TRUE);
  take_current_size();
  painter_.paint_all_from_scratch();  // its refresh enters the program's screen again
  input_.resume();
  bells_.resume();
}

void TerminalSession::follow_resize() {
  const OutputSection output(stuck_output_watch_);
  take_current_size();
  painter_.paint_all_from_scratch();
}

void TerminalSession::take_current_size() {
  if (const std::optional<winsize> size = reported_window_size()) {
    resizeterm(size->ws_row, size->ws_col);
  }
}

// Under the output lock, so that the bell never lands inside a refresh.
void TerminalSession::ring_bell() {
  const OutputSection output(stuck_output_watch_);
  write_all("\a");
}

}  // namespace hmerologio::terminal
