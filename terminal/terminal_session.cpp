#include "terminal/terminal_session.h"

// The curses macros (clear, erase, move, ...) would capture names of the same
// spelling; the real functions are enough.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "console/exit_status.h"
#include "terminal/terminal_type.h"
#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {
namespace {

using console::EndRequest;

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

// The window size as the terminal reports it, or nothing when it reports
// none (0x0, as some serial lines and emulators do).
std::optional<winsize> reported_window_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size;
}

[[noreturn]] void end_as_signalled() { throw EndRequest{status_of_requested_end()}; }

}  // namespace

bool take_the_locale() {
  std::setlocale(LC_ALL, "");
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

termios TerminalSession::modes_found() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    throw TerminalUnusable(not_a_terminal_text);
  }
  return modes;
}

TerminalSession::TerminalSession(console::Lettering lettering)
    : found_modes_(modes_found()),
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
  {
    // Every write of the start under the watch, for a terminal that stopped
    // reading before the program came.
    const OutputSection output(output_mutex_, stuck_output_watch_);
    take_the_screen();
  }
  input_.resume();
}

void TerminalSession::take_the_screen() {
  curses_ = newterm(nullptr, stdout, input_.library_input());
  if (curses_ == nullptr) {
    throw unknown_terminal_type(terminal_type());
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
    const OutputSection output(output_mutex_, stuck_output_watch_);
    painter_.show_cursor_mark(true);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
    write_all(bell_pitch_.given_back);
    leave_last_screen_readable();
  }
  delscreen(curses_);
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
    if (end_signalled()) {
      end_as_signalled();
    }
    if (!handlers_.stop_for_the_terminal()) {
      return;  // no stop to be had: the terminal decides, as for any program
    }
  }
}

void TerminalSession::present(const console::Screen& screen) {
  const OutputSection output(output_mutex_, stuck_output_watch_);
  painter_.paint(screen);
}

std::optional<console::Key> TerminalSession::take_key() {
  if (end_signalled()) {
    end_as_signalled();
  }
  std::lock_guard lock(output_mutex_);
  return keys_.next_key();
}

// Blocks in poll() on the relayed keys and the wake pipe, with no timeout:
// nothing runs while the program waits.
void TerminalSession::wait_for_key(console::BreakWakes wakes) {
  std::optional<BreakEndsAtOnce> break_ends_at_once;
  if (wakes == console::BreakWakes::yes) {
    break_ends_at_once.emplace();
  }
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
      if (wakes == console::BreakWakes::yes && break_signalled()) {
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

void TerminalSession::wait_for_signals(std::chrono::nanoseconds longest) {
  pollfd wake{wake_pipe_.read_end(), POLLIN, 0};
  const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
  if (poll(&wake, 1, static_cast<int>(wait_ms)) > 0) {
    wake_pipe_.drain();
  }
  act_on_signals();
}

void TerminalSession::act_on_signals() {
  if (end_signalled()) {
    end_as_signalled();
  }
  // A continue follows every stop, the one the program makes itself included.
  const bool stopped = take_stop_signal();
  if (stopped) {
    stop_as_asked();
    if (end_signalled()) {
      end_as_signalled();  // the continue came with it
    }
  }
  if (take_continue_signal() || stopped) {
    take_resize_signal();  // the continue takes the size anyway
    continue_after_stop();
  } else if (take_resize_signal()) {
    const OutputSection output(output_mutex_, stuck_output_watch_);
    take_current_size();
    painter_.paint_all_from_scratch();
  }
}

// Stops as at the end: the modes as found, the cursor mark shown, the normal
// screen back; then the program stops until it is continued.
void TerminalSession::stop_as_asked() {
  bells_.pause();
  input_.pause();
  {
    const OutputSection output(output_mutex_, stuck_output_watch_);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
    write_all(bell_pitch_.given_back);
  }
  handlers_.stop_the_program();
}

// Whatever stopped the program, others may have used the terminal meanwhile:
// their modes, their screen, another size. It is taken over again as at the
// start, and the whole screen drawn.
void TerminalSession::continue_after_stop() {
  wait_for_the_terminal();
  if (end_signalled()) {
    end_as_signalled();
  }
  const OutputSection output(output_mutex_, stuck_output_watch_);
  if (isendwin() == FALSE) {
    endwin();  // a stop the program could not see: leave as for a seen one
  }
  reset_prog_mode();
  write_all(bell_pitch_.for_the_run);
  // The library would set the keypad mode again only at the next key it reads,
  // and that key would arrive in the other mode, as Esc and text.
  keypad(stdscr, TRUE);
  take_current_size();
  painter_.paint_all_from_scratch();  // its refresh enters the program's screen again
  input_.resume();
  bells_.resume();
}

void TerminalSession::take_current_size() {
  if (const std::optional<winsize> size = reported_window_size()) {
    resizeterm(size->ws_row, size->ws_col);
  }
}

// The end begins here: the stuck-output watch is woken, and nothing more is
// read from the terminal.
void TerminalSession::clear_break_and_drop_keys() {
  clear_break_signal();
  begin_the_end();
  std::lock_guard lock(output_mutex_);
  input_.stop_reading_and_drop_waiting();
  keys_.drop_waiting_keys();
}

// Under the output lock, so that the bell never lands inside a refresh.
void TerminalSession::ring_bell() {
  const OutputSection output(output_mutex_, stuck_output_watch_);
  write_all("\a");
}

}  // namespace hmerologio::terminal
