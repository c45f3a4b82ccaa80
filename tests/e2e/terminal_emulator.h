// A program run on a pseudo-terminal whose other side is a terminal emulator
// (libvterm): the tests type keys as a user would and read back what a user
// would see, the 25 rows, the cursor and the bells.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hmerologio::e2e {

struct TerminalSize {
  int rows;
  int columns;
};
inline constexpr TerminalSize pc_screen_size{25, 80};

// Long enough for a loaded machine with sanitizers; a passing test never waits it out.
inline constexpr std::chrono::milliseconds generous_deadline{15'000};

// The modes of the terminal, every field that `stty -g` shows.
struct TerminalModes {
  termios modes{};

  bool operator==(const TerminalModes& other) const;
  // Like `stty -g`: the four flag words and the control characters in hex.
  std::string text() const;
};

// How the program ended: its exit status, or the signal that killed it.
struct ProgramEnd {
  bool exited = false;
  int status = 0;  // the exit status, or the signal's number when not exited

  friend bool operator==(const ProgramEnd&, const ProgramEnd&) = default;
};
void PrintTo(const ProgramEnd& end, std::ostream* out);
// The end of a program that exited with this status.
ProgramEnd exit_status(int status);

struct CursorState {
  int row;     // 1-based
  int column;  // 1-based
  bool visible;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};
void PrintTo(const CursorState& cursor, std::ostream* out);

class TerminalEmulator {
 public:
  // Starts the program on a new pseudo-terminal of the given size, with
  // TERM=xterm-256color, LC_ALL=C.UTF-8 and a short ESCDELAY.
  explicit TerminalEmulator(std::vector<std::string> command, TerminalSize size = pc_screen_size);
  // Kills the program if it still runs.
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  // Types each character as a key press without modifiers; control characters
  // (U"\x03" for Ctrl+C) go to the program as the bytes a terminal sends.
  void type(std::u32string_view characters);
  // A key without a character: arrows, function keys, ENTER, Backspace, Esc.
  void press(VTermKey key);
  // The characters, then ENTER.
  void type_line(std::u32string_view characters);

  // Reads the program's output until the condition holds or the deadline
  // passes; on failure the message shows the whole screen.
  ::testing::AssertionResult wait_until(const std::function<bool()>& condition,
                                        std::string_view what,
                                        std::chrono::milliseconds deadline = generous_deadline);
  ::testing::AssertionResult wait_for_row(int row, std::string_view text);

  // One row as the terminal shows it (1-based), in UTF-8, trailing blanks trimmed.
  std::string row(int row) const;
  // Every row, each followed by a newline.
  std::string text() const;
  CursorState cursor() const;
  int bells() const { return bells_; }
  // The character of every cell, row by row; a blank where a cell is empty.
  std::vector<char32_t> cells() const;
  // Every byte the program has written to the terminal so far.
  long long bytes_received() const { return bytes_received_; }
  // When the last bytes from the program were read.
  std::chrono::steady_clock::time_point last_output_at() const { return last_output_at_; }
  // From now on keeps a copy of every byte the program writes, until taken.
  void record_output() { recording_ = true; }
  // The bytes kept since recording began or since the last take.
  std::string take_recorded_output() { return std::exchange(recorded_output_, {}); }

  // Gives the terminal a new size, as a user resizing the window would.
  void resize(TerminalSize size);
  void send_signal(int signal_number) const;
  // Closes the emulator's side of the terminal, as closing the window would.
  void close_terminal();
  // Waits for the program to end, reading its output meanwhile.
  std::optional<ProgramEnd> wait_for_end(std::chrono::milliseconds deadline = generous_deadline);

  // The terminal's modes as the program found them, and as they are now.
  const TerminalModes& modes_before() const { return modes_before_; }
  TerminalModes modes_now() const;
  pid_t pid() const { return pid_; }

 private:
  // Feeds whatever output arrives within `timeout` to the emulator.
  void pump(std::chrono::milliseconds timeout);
  static void send_to_program(const char* bytes, size_t length, void* self);
  static int on_bell(void* self);
  static int on_property(VTermProp property, VTermValue* value, void* self);

  int master_ = -1;
  bool output_ended_ = false;
  pid_t pid_ = -1;
  std::optional<ProgramEnd> end_;
  TerminalModes modes_before_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  TerminalSize size_;
  int bells_ = 0;
  bool cursor_visible_ = true;
  long long bytes_received_ = 0;
  std::chrono::steady_clock::time_point last_output_at_{};
  bool recording_ = false;
  std::string recorded_output_;
};

// A program run with no terminal at all: standard input from /dev/null,
// standard output and standard error into pipes.
struct PlainRun {
  ProgramEnd end;
  std::string standard_output;
  std::string standard_error;
};
PlainRun run_without_terminal(const std::string& program);

}  // namespace hmerologio::e2e
