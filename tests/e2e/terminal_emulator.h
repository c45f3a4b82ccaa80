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

// What a loaded machine may add to something the program must do within a
// given time, so that the wait for it fails only when the program is late.
inline constexpr std::chrono::milliseconds deadline_slack{500};
constexpr std::chrono::milliseconds within(std::chrono::milliseconds limit) {
  return limit + deadline_slack;
}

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
// Whether a process is stopped, as the kernel shows it.
bool process_stopped(pid_t pid);
// The first child of a process, as /proc lists it; -1 when it has none.
pid_t child_of(pid_t parent);
// The exit status after signal n told the program to end: 128 + n.
constexpr int status_after_signal(int signal_number) { return 128 + signal_number; }

struct CursorState {
  int row;     // 1-based
  int column;  // 1-based
  bool visible;

  friend bool operator==(const CursorState&, const CursorState&) = default;
};
void PrintTo(const CursorState& cursor, std::ostream* out);

// Whether the program runs as a job of a small shell, as from an interactive
// shell: in its own process group in the foreground; when the job stops, the
// shell takes the terminal back (as bash does, putting its own modes back on
// it) until continue_in_foreground().
enum class JobControl { none, shell_restoring_modes, shell_keeping_modes };

// A standard stream of the program that is not the terminal: standard output
// into a pipe (as with `program > file`), or standard input from /dev/null
// (as with `program < /dev/null`).
enum class StreamOffTerminal { none, standard_output, standard_input };

// How a program is started on the terminal.
struct ProgramSetup {
  TerminalSize size = pc_screen_size;
  // Set in the environment after the defaults (TERM=xterm-256color,
  // LC_ALL=C.UTF-8, a short ESCDELAY, no LINES or COLUMNS).
  std::vector<std::pair<std::string, std::string>> environment;
  // Changes to the terminal's modes before the program starts, as a user's stty would.
  std::function<void(termios&)> stty;
  StreamOffTerminal off_terminal = StreamOffTerminal::none;
  // Standard error into a pipe of its own instead of onto the terminal.
  bool standard_error_apart = false;
  JobControl job_control = JobControl::none;
  // Under the job control shell: started as with `program &`, the terminal
  // kept by the shell.
  bool in_background = false;
  // False: the terminal is the program's standard streams but not its
  // controlling terminal (as under `setsid` with redirections), so that
  // closing it sends no hangup signal.
  bool controlling_terminal = true;
  // The terminal's output filled before the program starts, and read only
  // when the test reads it: a terminal that stopped reading before the start.
  bool output_full_at_start = false;
  // Under the job control shell: the job started with the terminal's stop
  // (SIGTTOU) ignored, so that it cannot be stopped for the terminal.
  bool terminal_stops_ignored = false;
  // The window size the terminal reports to the program, where it differs
  // from the emulator's own (a terminal that reports 0x0).
  std::optional<TerminalSize> reported_size;
};

// Whether waiting for the program's end reads its output meanwhile.
enum class OutputReading { read, leave_unread };

class TerminalEmulator {
 public:
  // Starts the program on a new pseudo-terminal of the given size, with
  // TERM=xterm-256color, LC_ALL=C.UTF-8 and a short ESCDELAY.
  explicit TerminalEmulator(std::vector<std::string> command, TerminalSize size = pc_screen_size)
      : TerminalEmulator(std::move(command), sized(size)) {}
  TerminalEmulator(std::vector<std::string> command, ProgramSetup setup);
  // Kills the program if it still runs.
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  // Types each character as a key press without modifiers; control characters
  // (U"\x03" for Ctrl+C) go to the program as the bytes a terminal sends.
  void type(std::u32string_view characters);
  // A key without a character: arrows, function keys, ENTER, Backspace, Esc,
  // the numeric keypad's keys; with Shift, Ctrl or Alt held if given.
  void press(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  // The characters, then ENTER.
  void type_line(std::u32string_view characters);
  // Bytes as they are, in one write, whatever they encode.
  void send_bytes(std::string_view bytes);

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
  // Whether the terminal shows its alternate screen, the one full-screen
  // programs draw on, rather than the normal one with the shell's lines.
  bool on_alternate_screen() const { return alternate_screen_; }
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
  // To the program itself (not to the shell it may run under).
  void send_signal(int signal_number) const;
  // Waits until the program has stopped, reading its output meanwhile; under
  // the job control shell, until the shell has taken the terminal back.
  ::testing::AssertionResult wait_for_stop(std::chrono::milliseconds deadline = generous_deadline);
  // Under the job control shell: `fg`, the stopped job back in the foreground.
  void continue_in_foreground();
  // Under the job control shell, as `kill -<signal> %1` in bash: the signal,
  // then SIGCONT, to the job's process group, the terminal left to the shell.
  void signal_job(int signal_number) const;
  // Whether the program's process is stopped, as the kernel shows it.
  bool program_stopped() const;
  // Blanks the screen and hides the cursor mark, as another program using the
  // terminal meanwhile might leave it.
  void wipe_screen();
  // Fills the terminal's output from the program's side, left unread, so
  // that the program's next write blocks until the test reads it.
  void fill_the_output() const;
  // Whether the program's main thread is blocked writing to the terminal.
  bool program_blocked_writing() const;
  // Whether the program's main thread waits for input (a key or a signal).
  bool program_waiting_for_input() const;
  // What each of the program's threads is doing, for a failure's message:
  // its system call and where the kernel holds it.
  std::string program_threads() const;
  // What the program wrote to standard error, with ProgramSetup::standard_error_apart.
  const std::string& standard_error() const { return standard_error_; }
  // What the program wrote to standard output, with StreamOffTerminal::standard_output.
  const std::string& standard_output() const { return standard_output_; }
  // Closes the emulator's side of the terminal, as closing the window would.
  void close_terminal();
  // Waits for the program to end, reading its output meanwhile.
  std::optional<ProgramEnd> wait_for_end(std::chrono::milliseconds deadline = generous_deadline,
                                         OutputReading reading = OutputReading::read);

  // The terminal's modes as the program found them, and as they are now.
  const TerminalModes& modes_before() const { return modes_before_; }
  TerminalModes modes_now() const;
  void set_modes(const TerminalModes& modes) const;
  // The program's process.
  pid_t pid() const { return program_pid_; }

 private:
  ::testing::AssertionResult wait_for(const std::function<bool()>& condition, std::string_view what,
                                      std::chrono::milliseconds deadline,
                                      std::chrono::milliseconds check_interval);
  static ProgramSetup sized(TerminalSize size) {
    ProgramSetup setup;
    setup.size = size;
    return setup;
  }
  // Feeds whatever output arrives within `timeout` to the emulator.
  void pump(std::chrono::milliseconds timeout);
  static void send_to_program(const char* bytes, size_t length, void* self);
  static int on_bell(void* self);
  static int on_property(VTermProp property, VTermValue* value, void* self);

  void read_apart_streams();

  int master_ = -1;
  bool output_ended_ = false;
  pid_t pid_ = -1;          // the child: the program, or the shell it runs under
  pid_t program_pid_ = -1;  // the program
  bool under_shell_ = false;
  int standard_error_pipe_ = -1;
  std::string standard_error_;
  int standard_output_pipe_ = -1;
  std::string standard_output_;
  std::optional<ProgramEnd> end_;
  TerminalModes modes_before_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  TerminalSize size_;
  int bells_ = 0;
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  long long bytes_received_ = 0;
  std::chrono::steady_clock::time_point last_output_at_{};
  bool recording_ = false;
  std::string recorded_output_;
};

// A program run with no terminal at all: standard input from /dev/null,
// standard output and standard error into pipes, the environment as on the
// terminal.
struct PlainRun {
  ProgramEnd end;
  std::string standard_output;
  std::string standard_error;
};
PlainRun run_without_terminal(const std::string& program);

}  // namespace hmerologio::e2e
