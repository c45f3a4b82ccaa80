// The one file that talks to the terminal library. Everything the screens draw
// lives in the screen model; this file only copies the model onto the terminal
// at each wait, turns the terminal's input into keys, and keeps the terminal's
// own special keys and signals out of the way while the program runs. It gives
// the terminal back at a stop and takes it over again on continuing, and once
// the program has been told to end, output that no longer drains cannot hold
// the end up.
//
// Coordinates: the model counts rows 1..25 and columns 1..80; ncurses counts
// from 0. The conversion happens only where a cell or the cursor is placed.
#include "console/ncurses_terminal.h"

// The curses macros (clear, erase, move, scroll, ...) would capture member
// functions of the same names; the real functions are enough.
#define NCURSES_NOMACROS
#include <curses.h>
#include <termcap.h>  // tputs, without the capability macros of term.h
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
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "console/glyphs.h"
#include "console/greek_lettering.h"
#include "console/screen.h"
#include "console/tone_queue.h"
#include "console/typed_bytes.h"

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
// Signals. The handler only records what happened and wakes the threads that
// act on it through self-pipes.

std::atomic<bool> break_signalled{false};
std::atomic<bool> resize_signalled{false};
std::atomic<bool> stop_signalled{false};
std::atomic<bool> continue_signalled{false};
std::atomic<int> ending_signal{0};
// The write ends of the pipes that wake the main thread's wait for a key and
// the watch over a stuck end.
std::atomic<int> wake_pipe_write{-1};
std::atomic<int> end_pipe_write{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

// Ctrl+\ is the break key: the terminal turns it into SIGQUIT.
constexpr int break_signal = SIGQUIT;
constexpr cc_t break_character = 0x1C;
constexpr int resize_signal = SIGWINCH;
constexpr int stop_signal = SIGTSTP;
constexpr int continue_signal = SIGCONT;
// Every other watched signal ends the program from outside.
constexpr std::array watched_signals{break_signal, resize_signal, stop_signal, continue_signal,
                                     SIGTERM,      SIGHUP,        SIGINT};

void write_wake_byte(const std::atomic<int>& pipe_write) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(pipe_write, &byte, 1);
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case break_signal:
      break_signalled = true;
      write_wake_byte(end_pipe_write);
      break;
    case resize_signal:
      resize_signalled = true;
      break;
    case stop_signal:
      stop_signalled = true;
      break;
    case continue_signal:
      continue_signalled = true;
      break;
    default:
      ending_signal = signal_number;
      write_wake_byte(end_pipe_write);
      break;
  }
  write_wake_byte(wake_pipe_write);
  errno = saved_errno;
}

// A pipe through which the signal handler wakes a thread blocked in poll();
// its write end is published for the handler while the pipe exists.
class WakePipe {
 public:
  explicit WakePipe(std::atomic<int>& published_write_end) : published_(published_write_end) {
    if (pipe2(ends_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
      throw TerminalUnusable("AdYnath h dhmioyrgIa svlHna");
    }
    published_ = ends_[1];
  }
  ~WakePipe() {
    published_ = -1;
    close(ends_[0]);
    close(ends_[1]);
  }
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int read_end() const { return ends_[0]; }
  void wake() const { write_wake_byte(published_); }
  void drain() const {
    std::array<char, 64> bytes;
    while (read(ends_[0], bytes.data(), bytes.size()) > 0) {
    }
  }

 private:
  std::array<int, 2> ends_{};
  std::atomic<int>& published_;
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

  // Stops the whole program as the stop signal does by default, and returns
  // once it is continued.
  void stop_the_program() {
    struct sigaction ours {};
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(stop_signal, &by_default, &ours);
    kill(getpid(), stop_signal);
    sigaction(stop_signal, &ours, nullptr);
  }

 private:
  std::array<struct sigaction, watched_signals.size()> previous_{};
};

// The exit status of an end the program was told to make: 128 + the ending
// signal's number, or 0 after the break key.
int status_of_requested_end() {
  const int signal_number = ending_signal.load();
  return signal_number != 0 ? 128 + signal_number : EXIT_SUCCESS;
}

// ---------------------------------------------------------------------------
// The end when the output is stuck. A terminal that stops reading (a stuck
// link, a paused terminal) blocks every write to it, and with it the orderly
// end. Once the program has been told to end, by a signal or the break key,
// an output section that makes no progress for this long ends the program at
// once: the undeliverable output is dropped and the terminal's modes are put
// back. Until then the watch sleeps in poll() and costs nothing.
constexpr std::chrono::milliseconds stuck_output_deadline{400};

class StuckEndWatch {
 public:
  explicit StuckEndWatch(const termios& found_modes)
      : found_modes_(found_modes), thread_([this] { run(); }) {}
  ~StuckEndWatch() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
    end_requests_.wake();
    thread_.join();
  }
  StuckEndWatch(const StuckEndWatch&) = delete;
  StuckEndWatch& operator=(const StuckEndWatch&) = delete;

  // Bracket everything written to the terminal.
  void begin_output() {
    {
      std::lock_guard lock(mutex_);
      writing_ = true;
      ++sections_;
    }
    changed_.notify_all();
  }
  void end_output() {
    {
      std::lock_guard lock(mutex_);
      writing_ = false;
    }
    changed_.notify_all();
  }

 private:
  void run() {
    pollfd requests{end_requests_.read_end(), POLLIN, 0};
    while (poll(&requests, 1, -1) < 0 && errno == EINTR) {
    }
    watch_the_end();
  }

  void watch_the_end() {
    std::unique_lock lock(mutex_);
    while (!finished_) {
      if (!writing_) {
        changed_.wait(lock);
        continue;
      }
      const unsigned long section = sections_;
      const bool progress = changed_.wait_for(lock, stuck_output_deadline, [&] {
        return finished_ || !writing_ || sections_ != section;
      });
      if (!progress) {
        end_at_once();
      }
    }
  }

  [[noreturn]] void end_at_once() const {
    tcflush(STDOUT_FILENO, TCOFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
    _exit(status_of_requested_end());
  }

  const termios& found_modes_;
  WakePipe end_requests_{end_pipe_write};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool writing_ = false;
  unsigned long sections_ = 0;
  bool finished_ = false;
  std::thread thread_;
};

// Everything written to the terminal: one writer at a time, so that a bell
// rung from the tone player never lands inside a refresh, and watched for a
// stuck end.
class OutputSection {
 public:
  OutputSection(std::mutex& output_mutex, StuckEndWatch& watch) : lock_(output_mutex), watch_(watch) {
    watch_.begin_output();
  }
  ~OutputSection() { watch_.end_output(); }
  OutputSection(const OutputSection&) = delete;
  OutputSection& operator=(const OutputSection&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
  StuckEndWatch& watch_;
};

// ---------------------------------------------------------------------------
// Text for the terminal.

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

// A terminfo string capability of the current terminal, or nothing when the
// terminal lacks it.
const char* capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

// Whether the terminal keeps a separate screen for full-screen programs, so that
// the calendar disappears from view when the program gives the terminal back.
bool has_alternate_screen() { return capability("smcup") != nullptr; }

int last_non_blank_row(const Screen& screen) {
  for (int row = screen_rows; row >= 1; --row) {
    if (screen.row_text(row).find_first_not_of(' ') != std::string::npos) {
      return row;
    }
  }
  return 0;
}

std::string terminal_type() {
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

TerminalUnusable unknown_terminal_type(const std::string& type) {
  return TerminalUnusable("Agnvstos tYpos termatikoY \"" + type + "\"");
}

// Throws TerminalUnusable unless the terminal type can carry the program.
void check_terminal_type();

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

// The terminfo output routine's byte sink for what goes out after the
// terminal library has given the terminal back.
int put_after_end(int byte) { return std::putchar(byte); }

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

namespace {

// The terminal for the whole run: taken over when constructed and given back,
// exactly as it was found, when destroyed, on every way out. The break key and
// the terminal's signals are watched from construction on.
class NcursesTerminal final : public TerminalPort {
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
  // Throws TerminalLost once a signal has told the program to end.
  std::optional<Key> take_key() override;
  // Throws TerminalLost when the terminal goes away or a signal tells the
  // program to end.
  void wait_for_key(BreakWakes wakes) override;
  bool break_requested() const override { return break_signalled; }
  void clear_break_and_drop_keys() override;

  // Rings the terminal bell once. Safe from any thread: the bell never lands
  // inside what a refresh writes.
  void ring_bell();

 private:
  static termios modes_found();
  void set_key_modes();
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
  void stop_as_asked();
  void continue_after_stop();
  void leave_last_screen_readable();
  bool fits_screen() const { return LINES >= screen_rows && COLS >= screen_columns; }

  const termios found_modes_;
  WakePipe wake_pipe_{wake_pipe_write};
  SignalHandlers handlers_;
  StuckEndWatch stuck_end_watch_{found_modes_};
  const Lettering lettering_;
  bool utf8_ = false;
  bool alternate_screen_ = false;
  SCREEN* curses_ = nullptr;
  std::mutex output_mutex_;  // held by every OutputSection
  Screen shown_;
  // The cells as last handed to the terminal library. Only the cells that
  // differ from them are handed over again, unless the next refresh must
  // draw everything: the first screen, after a resize, after the size notice.
  Screen handed_over_;
  bool hand_over_everything_ = true;
  // The terminal library's cell for each form and code, made once.
  std::array<std::array<cchar_t, code_count>, greek_form_count> library_cells_{};
  bool cursor_mark_visible_ = false;
  TypedBytes typed_bytes_;
};

termios NcursesTerminal::modes_found() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) {
    throw TerminalUnusable("XreiAzetai diadrastikO termatikO");
  }
  return modes;
}

NcursesTerminal::NcursesTerminal(Lettering lettering)
    : found_modes_(modes_found()), lettering_(lettering) {
  std::setlocale(LC_ALL, "");
  utf8_ = locale_is_utf8();
  // The size is the terminal's own, never stale LINES and COLUMNS from the
  // environment.
  use_env(FALSE);
  use_tioctl(TRUE);
  check_terminal_type();
  curses_ = newterm(nullptr, stdout, stdin);
  if (curses_ == nullptr) {
    throw unknown_terminal_type(terminal_type());
  }
  alternate_screen_ = has_alternate_screen();
  set_key_modes();
  set_output_modes();
}

// The terminal's special characters become ordinary keys, except Ctrl+\, which
// keeps its signal so that the break key works at any moment, out of band,
// whatever the user's own quit character was.
void NcursesTerminal::set_key_modes() {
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
  modes.c_cc[VQUIT] = break_character;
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
void NcursesTerminal::set_output_modes() {
  prepare_library_cells();
  curs_set(0);
  leaveok(stdscr, TRUE);  // a hidden cursor mark is not worth the bytes to place it
  typeahead(-1);          // a refresh never stops short for keys typed meanwhile
  endwin();
}

NcursesTerminal::~NcursesTerminal() {
  {
    const OutputSection output(output_mutex_, stuck_end_watch_);
    show_cursor_mark(true);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
    leave_last_screen_readable();
  }
  delscreen(curses_);
}

void NcursesTerminal::present(const Screen& screen) {
  const OutputSection output(output_mutex_, stuck_end_watch_);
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
  for (std::size_t form = 0; form < greek_form_count; ++form) {
    for (std::size_t code = 0; code < code_count; ++code) {
      const Cell cell{static_cast<CharCode>(code), static_cast<GreekForm>(form)};
      const wchar_t text[] = {static_cast<wchar_t>(shown_glyph(cell, utf8_)), L'\0'};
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
    const Position cursor = shown_.cursor();
    move(cursor.row - 1, cursor.column - 1);
  }
}

// In place of a screen that does not fit: the notice that names both sizes,
// running on over as many rows as it needs, cut where the terminal ends.
void NcursesTerminal::draw_size_notice() {
  const std::string notice = size_notice(LINES, COLS);
  const std::vector<GreekForm> forms = lettering_ == Lettering::greek
                                           ? greek_forms(notice, size_mark)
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

// Keys come byte by byte from the terminal library, which decodes the escape
// sequences of keys without a character; the characters are decoded here, so
// that a byte no character begins with is dropped alone.
std::optional<Key> NcursesTerminal::take_key() {
  if (ending_signal != 0) {
    throw TerminalLost{status_of_requested_end()};
  }
  std::lock_guard lock(output_mutex_);
  for (;;) {
    const int input = getch();
    if (input == ERR) {
      return std::nullopt;
    }
    std::optional<Key> key;
    if (input >= KEY_MIN) {
      typed_bytes_.drop_incomplete();
      key = key_of_function_key(input);
    } else if (const std::optional<char32_t> character = typed_bytes_.take(static_cast<unsigned char>(input))) {
      key = key_of_typed_character(*character);
    }
    if (key) {
      return key;
    }
  }
}

// Blocks in poll() on the keyboard and the wake pipe, with no timeout: nothing
// runs while the program waits.
void NcursesTerminal::wait_for_key(BreakWakes wakes) {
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

void NcursesTerminal::act_on_signals() {
  if (ending_signal != 0) {
    throw TerminalLost{status_of_requested_end()};
  }
  if (stop_signalled.exchange(false)) {
    stop_as_asked();
    continue_signalled = true;  // its handler may run only later, on another thread
  }
  if (continue_signalled.exchange(false)) {
    resize_signalled = false;
    continue_after_stop();
  } else if (resize_signalled.exchange(false)) {
    const OutputSection output(output_mutex_, stuck_end_watch_);
    take_current_size();
    draw_all_from_scratch();
  }
}

// Stops as at the end: the modes as found, the cursor mark shown, the normal
// screen back; then the program stops until it is continued.
void NcursesTerminal::stop_as_asked() {
  {
    const OutputSection output(output_mutex_, stuck_end_watch_);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
  }
  handlers_.stop_the_program();
}

// Whatever stopped the program, the terminal may have been used meanwhile:
// another program's modes, its screen, another size. The program takes the
// terminal over again, as at its start, and draws the whole screen.
void NcursesTerminal::continue_after_stop() {
  const OutputSection output(output_mutex_, stuck_end_watch_);
  if (isendwin() == FALSE) {
    endwin();  // a stop the program could not see: leave as for a seen one
  }
  reset_prog_mode();
  take_current_size();
  draw_all_from_scratch();  // its refresh enters the program's screen again
}

void NcursesTerminal::take_current_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
}

void NcursesTerminal::clear_break_and_drop_keys() {
  break_signalled = false;
  std::lock_guard lock(output_mutex_);
  flushinp();
  typed_bytes_.drop_incomplete();
}

void NcursesTerminal::ring_bell() {
  const OutputSection output(output_mutex_, stuck_end_watch_);
  write_all("\a");
}

// After endwin() an xterm-like terminal is back on its normal screen, where
// the calendar was never drawn: print its rows there once more, so that the
// shell's prompt comes below it. Without an alternate screen the calendar is
// still in view, and only the cursor moves below its last row, through the
// terminfo output routine so that the move's padding never shows as text.
void NcursesTerminal::leave_last_screen_readable() {
  const int last_row = last_non_blank_row(shown_);
  if (alternate_screen_) {
    std::string text;
    for (int row = 1; row <= last_row; ++row) {
      const std::string codes = shown_.row_text(row);
      const std::size_t length = codes.find_last_not_of(' ') + 1;  // 0 for a blank row
      std::u32string glyphs;
      for (std::size_t i = 0; i < length; ++i) {
        glyphs += shown_glyph(shown_, row, static_cast<int>(i) + 1, utf8_);
      }
      text += utf8_text(glyphs) + '\n';
    }
    std::fputs(text.c_str(), stdout);
  } else if (const char* address = capability("cup")) {
    // To the last row (0-based last_row - 1), then a new line: on the bottom
    // row that scrolls, as the prompt needs a row of its own.
    tputs(tiparm(address, last_row > 0 ? last_row - 1 : 0, 0), 1, put_after_end);
    if (last_row > 0) {
      std::putchar('\n');
    }
  }
  std::fflush(stdout);
}

// Each tone is one terminal bell, followed by the length of the PC's tone, so
// that queued tones sound one after another at the same pace. Falls silent once
// a signal has told the program to end.
class TerminalBell final : public TonePlayer {
 public:
  explicit TerminalBell(NcursesTerminal& terminal) : terminal_(terminal) {}
  bool play_tone() override {
    terminal_.ring_bell();
    std::this_thread::sleep_for(tone_length);
    return ending_signal == 0;
  }

 private:
  NcursesTerminal& terminal_;
};

}  // namespace

int run_on_terminal(Lettering lettering, const std::function<void(Console&)>& body) {
  Screen screen;
  NcursesTerminal terminal(lettering);
  TerminalBell bell(terminal);
  ToneQueue tones(bell);
  Console console(screen, tones, terminal);
  console.set_lettering(lettering);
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

// term.h comes last: its capability macros (lines, columns, bell, ...) would
// capture ordinary names anywhere after it. Only its setupterm() looks up a
// terminal type without taking the terminal over, and del_curterm() gives
// back what it took.
#include <term.h>

namespace hmerologio::console {
namespace {

// The program draws a whole screen: it needs a terminal type that terminfo
// knows, with cursor addressing and a way to clear the screen. The type is
// looked up alone, before the terminal library takes the terminal over, so
// that an unusable terminal is left untouched.
void check_terminal_type() {
  const std::string type = terminal_type();
  int found = 0;
  if (setupterm(type.c_str(), STDOUT_FILENO, &found) != OK) {
    throw unknown_terminal_type(type);
  }
  const bool full_screen =
      capability("cup") != nullptr && (capability("clear") != nullptr || capability("ed") != nullptr);
  del_curterm(cur_term);
  if (!full_screen) {
    throw TerminalUnusable("O termatikOs \"" + type + "\" den yposthrIzei plHrh oUOnh");
  }
}

}  // namespace
}  // namespace hmerologio::console
