// The one file that talks to the terminal library. Everything the screens draw
// lives in the screen model; this file only copies the model onto the terminal
// at each wait, turns the terminal's input into keys, and keeps the terminal's
// own special keys and signals out of the way while the program runs.
//
// Coordinates: the model counts rows 1..25 and columns 1..80; ncurses counts
// from 0. The conversion happens only where a cell or the cursor is placed.
#include "console/ncurses_terminal.h"

// The curses macros (clear, erase, move, scroll, ...) would capture member
// functions of the same names; the real functions are enough.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "console/glyphs.h"

namespace hmerologio::console {
namespace {

constexpr char32_t delete_character = 127;
constexpr std::size_t code_count = 256;

// Esc alone must count as Esc at once; what follows an Esc within this many
// milliseconds is read as part of a key's escape sequence.
constexpr int escape_delay_ms = 25;

// The PC tone: 144 ticks of 2048 / 1193182 s each.
constexpr std::chrono::microseconds tone_length{247'200};

// A terminal that went away ends the program as its hangup signal would.
constexpr int lost_terminal_status = 128 + SIGHUP;

// ---------------------------------------------------------------------------
// Keys.

// The keys without a character that the program knows, with their PC scan codes.
struct ExtendedKey {
  int curses_code;
  CharCode scan_code;
};

constexpr std::array extended_keys{
    ExtendedKey{KEY_UP, 72},     ExtendedKey{KEY_DOWN, 80},  ExtendedKey{KEY_LEFT, left_arrow_scan_code},
    ExtendedKey{KEY_RIGHT, 77},  ExtendedKey{KEY_HOME, 71},  ExtendedKey{KEY_END, 79},
    ExtendedKey{KEY_PPAGE, 73},  ExtendedKey{KEY_NPAGE, 81}, ExtendedKey{KEY_IC, 82},
    ExtendedKey{KEY_DC, 83},     ExtendedKey{KEY_F(1), 59},  ExtendedKey{KEY_F(2), 60},
    ExtendedKey{KEY_F(3), 61},   ExtendedKey{KEY_F(4), 62},  ExtendedKey{KEY_F(5), 63},
    ExtendedKey{KEY_F(6), 64},   ExtendedKey{KEY_F(7), 65},  ExtendedKey{KEY_F(8), 66},
    ExtendedKey{KEY_F(9), 67},   ExtendedKey{KEY_F(10), 68}, ExtendedKey{KEY_F(11), 133},
    ExtendedKey{KEY_F(12), 134},
};

Key ordinary_key(CharCode code) { return Key{code, 0, false}; }

// A key the terminal library reports by its own code. The keypad's ENTER and
// the Backspace key count as their characters; keys not in the table are dropped.
std::optional<Key> key_of_function_key(int curses_code) {
  if (curses_code == KEY_BACKSPACE) {
    return ordinary_key(key_code::backspace);
  }
  if (curses_code == KEY_ENTER) {
    return ordinary_key(key_code::enter);
  }
  for (const ExtendedKey& key : extended_keys) {
    if (key.curses_code == curses_code) {
      return Key{0, key.scan_code, true};
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Signals. The handler only records what happened and wakes the wait through
// a self-pipe; the main thread acts on it.

std::atomic<bool> break_signalled{false};
std::atomic<bool> resize_signalled{false};
std::atomic<int> ending_signal{0};
std::atomic<int> wake_pipe_write{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// Ctrl+\ is the break key: the terminal turns it into SIGQUIT.
constexpr int break_signal = SIGQUIT;
constexpr int resize_signal = SIGWINCH;
// Every other watched signal ends the program from outside.
constexpr std::array watched_signals{break_signal, resize_signal, SIGTERM, SIGHUP, SIGINT};

void on_signal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == break_signal) {
    break_signalled = true;
  } else if (signal_number == resize_signal) {
    resize_signalled = true;
  } else {
    ending_signal = signal_number;
  }
  const char wake = 0;
  [[maybe_unused]] const ssize_t written = write(wake_pipe_write, &wake, 1);
  errno = saved_errno;
}

// The two ends of the pipe through which signals wake a wait for a key.
class WakePipe {
 public:
  WakePipe() {
    if (pipe2(ends_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
      throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    wake_pipe_write = ends_[1];
  }
  ~WakePipe() {
    wake_pipe_write = -1;
    close(ends_[0]);
    close(ends_[1]);
  }
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int read_end() const { return ends_[0]; }
  void drain() const {
    std::array<char, 64> bytes;
    while (read(ends_[0], bytes.data(), bytes.size()) > 0) {
    }
  }

 private:
  std::array<int, 2> ends_{};
};

// Installs the handler for the watched signals, and puts the old ones back.
class SignalHandlers {
 public:
  SignalHandlers() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
      sigaction(watched_signals[i], &action, &previous_[i]);
    }
  }
  ~SignalHandlers() {
    for (std::size_t i = 0; i < watched_signals.size(); ++i) {
      sigaction(watched_signals[i], &previous_[i], nullptr);
    }
  }
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

 private:
  std::array<struct sigaction, watched_signals.size()> previous_{};
};

// ---------------------------------------------------------------------------
// Text for the terminal.

void append_utf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | (character >> 6));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | (character >> 12));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (character >> 18));
    text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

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

// Whether the terminal keeps a separate screen for full-screen programs, so that
// the calendar disappears from view when the program gives the terminal back.
bool has_alternate_screen() {
  const char* enter = tigetstr("smcup");
  return enter != nullptr && enter != reinterpret_cast<char*>(-1) && *enter != '\0';
}

int last_non_blank_row(const Screen& screen) {
  for (int row = screen_rows; row >= 1; --row) {
    if (screen.row_text(row).find_first_not_of(' ') != std::string::npos) {
      return row;
    }
  }
  return 0;
}

}  // namespace

std::optional<Key> key_of_typed_character(char32_t character) {
  if (character == delete_character) {
    return ordinary_key(key_code::backspace);
  }
  if (const std::optional<CharCode> code = code_of_typed(character)) {
    return ordinary_key(*code);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

class NcursesTerminal::Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void present(const Screen& screen);
  std::optional<Key> take_key();
  void wait_for_key(BreakWakes wakes);
  void drop_keys();
  void ring_bell();

 private:
  void set_key_modes();
  void set_output_modes();
  void draw();
  void draw_all_from_scratch();
  void hand_over_everything_next() { hand_over_everything_ = true; }
  void prepare_cells_of_codes();
  void draw_cells();
  void hand_over_changed_span(int row);
  void place_cursor_mark();
  void draw_size_notice();
  void show_cursor_mark(bool visible);
  void follow_resize();
  void act_on_signals();
  void leave_last_screen_readable();
  bool fits_screen() const { return LINES >= screen_rows && COLS >= screen_columns; }
  char32_t shown_glyph(CharCode code) const {
    return utf8_ ? glyph_of(code) : static_cast<char32_t>(ascii_stand_in(code));
  }

  termios found_modes_{};
  WakePipe wake_pipe_;
  SignalHandlers handlers_;
  bool utf8_ = false;
  bool alternate_screen_ = false;
  SCREEN* curses_ = nullptr;
  // Covers everything written to the terminal, so that a bell rung from the
  // tone player never lands inside a refresh.
  std::mutex output_mutex_;
  Screen shown_;
  // The cells as last handed to the terminal library. Only the cells that
  // differ from them are handed over again, unless the next refresh must
  // draw everything: the first screen, after a resize, after the size notice.
  Screen handed_over_;
  bool hand_over_everything_ = true;
  // The terminal library's cell for each code, made once.
  std::array<cchar_t, code_count> cell_of_code_{};
  bool cursor_mark_visible_ = false;
};

NcursesTerminal::Session::Session() {
  if (tcgetattr(STDIN_FILENO, &found_modes_) != 0) {
    throw std::runtime_error("standard input is not a terminal");
  }
  std::setlocale(LC_ALL, "");
  utf8_ = locale_is_utf8();
  curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) {
    throw std::runtime_error("the terminal type is unknown to the terminal library");
  }
  alternate_screen_ = has_alternate_screen();
  set_key_modes();
  set_output_modes();
}

// The terminal's special characters become ordinary keys, except Ctrl+\, which
// keeps its signal so that the break key works at any moment, out of band.
void NcursesTerminal::Session::set_key_modes() {
  cbreak();
  noecho();
  nonl();  // ENTER (13) and Ctrl+J (10) stay different keys
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  set_escdelay(escape_delay_ms);

  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  for (const int special : {VINTR, VSUSP, VLNEXT, VDISCARD}) {
    modes.c_cc[special] = _POSIX_VDISABLE;
  }
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();  // without it the next endwin/refresh cycle would undo the above
  noqiflush();      // the break key keeps the keys typed ahead
}

// Every refresh goes out whole, in one write() of the library's own output
// buffer. ncurses takes a screen that has never been through endwin() for one
// driven by a low-level terminfo program, whose cursor moves must reach the
// terminal at once, and empties its buffer after every cursor movement of a
// refresh until the program has left visual mode and resumed it. So visual
// mode is left here, before anything is drawn, and the first refresh resumes
// it, clearing and drawing the whole screen as a first refresh does anyway.
void NcursesTerminal::Session::set_output_modes() {
  prepare_cells_of_codes();
  curs_set(0);
  leaveok(stdscr, TRUE);  // a hidden cursor mark is not worth the bytes to place it
  typeahead(-1);          // a refresh never stops short for keys typed meanwhile
  endwin();
}

NcursesTerminal::Session::~Session() {
  {
    std::lock_guard lock(output_mutex_);
    show_cursor_mark(true);
    endwin();
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
  leave_last_screen_readable();
  delscreen(curses_);
}

void NcursesTerminal::Session::present(const Screen& screen) {
  std::lock_guard lock(output_mutex_);
  shown_ = screen;
  draw();
}

// The cursor mark is hidden before the refresh and shown after it, so that
// it never shows on its way to where it belongs.
void NcursesTerminal::Session::draw() {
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

// For a terminal that may have reflowed or dropped what it showed: every cell
// handed over again, and the terminal cleared and drawn whole.
void NcursesTerminal::Session::draw_all_from_scratch() {
  hand_over_everything_next();
  clearok(curscr, TRUE);
  draw();
}

void NcursesTerminal::Session::prepare_cells_of_codes() {
  for (std::size_t code = 0; code < code_count; ++code) {
    const wchar_t text[] = {static_cast<wchar_t>(shown_glyph(static_cast<CharCode>(code))), L'\0'};
    setcchar(&cell_of_code_[code], text, A_NORMAL, 0, nullptr);
  }
}

void NcursesTerminal::Session::draw_cells() {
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
void NcursesTerminal::Session::hand_over_changed_span(int row) {
  const std::span<const CharCode, screen_columns> codes = shown_.row_cells(row);
  auto first = codes.begin();
  auto end = codes.end();
  if (!hand_over_everything_) {
    const std::span<const CharCode, screen_columns> before = handed_over_.row_cells(row);
    first = std::mismatch(codes.begin(), codes.end(), before.begin()).first;
    if (first == codes.end()) {
      return;
    }
    end = std::mismatch(codes.rbegin(), codes.rend(), before.rbegin()).first.base();
  }
  std::array<cchar_t, screen_columns> cells;
  std::transform(first, end, cells.begin(), [&](CharCode code) { return cell_of_code_[code]; });
  mvadd_wchnstr(row - 1, static_cast<int>(first - codes.begin()), cells.data(),
                static_cast<int>(end - first));
}

// Only a shown cursor mark is placed; a hidden one stays wherever the
// refresh's last output left it.
void NcursesTerminal::Session::place_cursor_mark() {
  const bool visible = shown_.cursor_visible();
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    const Position cursor = shown_.cursor();
    move(cursor.row - 1, cursor.column - 1);
  }
}

// In place of a screen that does not fit: one line that names both sizes.
void NcursesTerminal::Session::draw_size_notice() {
  const std::string notice = "XreiAzetai termatikO " + std::to_string(screen_columns) + "x" +
                             std::to_string(screen_rows) + ", aytO Einai " + std::to_string(COLS) +
                             "x" + std::to_string(LINES);
  erase();
  mvaddnstr(0, 0, notice.c_str(), COLS);
  hand_over_everything_next();  // the notice took the place of the cells
}

void NcursesTerminal::Session::show_cursor_mark(bool visible) {
  if (visible != cursor_mark_visible_) {
    curs_set(visible ? 1 : 0);
    cursor_mark_visible_ = visible;
  }
}

std::optional<Key> NcursesTerminal::Session::take_key() {
  std::lock_guard lock(output_mutex_);
  for (;;) {
    wint_t value = 0;
    const int kind = get_wch(&value);
    if (kind == ERR) {
      return std::nullopt;
    }
    const std::optional<Key> key = kind == KEY_CODE_YES
                                       ? key_of_function_key(static_cast<int>(value))
                                       : key_of_typed_character(static_cast<char32_t>(value));
    if (key) {
      return key;
    }
  }
}

// Blocks in poll() on the keyboard and the wake pipe, with no timeout: nothing
// runs while the program waits.
void NcursesTerminal::Session::wait_for_key(BreakWakes wakes) {
  for (;;) {
    std::array<pollfd, 2> watched{pollfd{STDIN_FILENO, POLLIN, 0},
                                  pollfd{wake_pipe_.read_end(), POLLIN, 0}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw TerminalLost{lost_terminal_status};
    }
    if (watched[1].revents != 0) {
      wake_pipe_.drain();
      act_on_signals();
      if (wakes == BreakWakes::yes && break_signalled) {
        return;
      }
    }
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw TerminalLost{lost_terminal_status};
    }
    if ((watched[0].revents & POLLIN) != 0) {
      return;
    }
  }
}

void NcursesTerminal::Session::act_on_signals() {
  if (const int signal_number = ending_signal.load(); signal_number != 0) {
    throw TerminalLost{128 + signal_number};
  }
  if (resize_signalled.exchange(false)) {
    follow_resize();
  }
}

// Takes the terminal's new size and draws the last screen again, whole: the
// terminal may have reflowed or dropped what it showed.
void NcursesTerminal::Session::follow_resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return;
  }
  std::lock_guard lock(output_mutex_);
  resizeterm(size.ws_row, size.ws_col);
  draw_all_from_scratch();
}

void NcursesTerminal::Session::drop_keys() {
  std::lock_guard lock(output_mutex_);
  flushinp();
}

void NcursesTerminal::Session::ring_bell() {
  std::lock_guard lock(output_mutex_);
  write_all("\a");
}

// After endwin() an xterm-like terminal is back on its normal screen, where
// the calendar was never drawn: print its rows there once more, so that the
// shell's prompt comes below it. Without an alternate screen the calendar is
// still in view, and only the cursor moves below its last row.
void NcursesTerminal::Session::leave_last_screen_readable() {
  const int last_row = last_non_blank_row(shown_);
  std::string text;
  if (alternate_screen_) {
    for (int row = 1; row <= last_row; ++row) {
      const std::string codes = shown_.row_text(row);
      const std::size_t length = codes.find_last_not_of(' ') + 1;  // 0 for a blank row
      for (std::size_t i = 0; i < length; ++i) {
        append_utf8(text, shown_glyph(static_cast<CharCode>(codes[i])));
      }
      text += '\n';
    }
  } else if (const char* address = tigetstr("cup");
             address != nullptr && address != reinterpret_cast<char*>(-1)) {
    // To the last row (0-based last_row - 1), then a new line: on the bottom
    // row that scrolls, as the prompt needs a row of its own.
    text = tiparm(address, last_row > 0 ? last_row - 1 : 0, 0);
    if (last_row > 0) {
      text += '\n';
    }
  }
  write_all(text);
}

// ---------------------------------------------------------------------------

NcursesTerminal::NcursesTerminal() : session_(std::make_unique<Session>()) {}
NcursesTerminal::~NcursesTerminal() = default;

void NcursesTerminal::present(const Screen& screen) { session_->present(screen); }
std::optional<Key> NcursesTerminal::take_key() { return session_->take_key(); }
void NcursesTerminal::wait_for_key(BreakWakes wakes) { session_->wait_for_key(wakes); }
bool NcursesTerminal::break_requested() const { return break_signalled; }

void NcursesTerminal::clear_break_and_drop_keys() {
  break_signalled = false;
  session_->drop_keys();
}

void NcursesTerminal::ring_bell() { session_->ring_bell(); }

bool TerminalBell::play_tone() {
  terminal_.ring_bell();
  std::this_thread::sleep_for(tone_length);
  return ending_signal == 0;
}

int run_on_terminal(const std::function<void(Console&)>& body) {
  Screen screen;
  NcursesTerminal terminal;
  TerminalBell bell(terminal);
  ToneQueue tones(bell);
  Console console(screen, tones, terminal);
  try {
    body(console);
  } catch (const BreakKeyPressed&) {
    tones.play_out();
    terminal.present(screen);  // the screen as it stands, drawn to the last call
  } catch (const TerminalLost& lost) {
    tones.drop_waiting();
    return lost.exit_status;
  }
  return EXIT_SUCCESS;
}

}  // namespace hmerologio::console
