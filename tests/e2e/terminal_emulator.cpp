#include "tests/e2e/terminal_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int exit_exec_failed = 127;
constexpr std::size_t read_chunk = 4096;

std::chrono::milliseconds remaining_until(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds{0},
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;  // the program is gone; what it did not read does not matter
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

winsize window_of(TerminalSize size) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  return window;
}

[[noreturn]] void exec_program(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  execv(arguments[0], arguments.data());
  _exit(exit_exec_failed);
}

// The environment a user of an xterm-like terminal in a UTF-8 locale has; the
// window size comes from the terminal alone.
void set_terminal_environment(const std::vector<std::pair<std::string, std::string>>& changes) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("ESCDELAY", "25", 1);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  for (const auto& [name, value] : changes) {
    setenv(name.c_str(), value.c_str(), 1);
  }
}

// The stopped job goes back to the foreground when the shell gets this signal.
constexpr int foreground_signal = SIGUSR1;

// Ends as the job ended: with its exit status, or by its signal.
[[noreturn]] void end_as_the_job(int status) {
  if (WIFEXITED(status)) {
    _exit(WEXITSTATUS(status));
  }
  signal(WTERMSIG(status), SIG_DFL);
  raise(WTERMSIG(status));
  _exit(exit_exec_failed);
}

// The stopped job, until `fg` gives it the terminal and continues it, or it
// ends without (a signal and a continue from outside): its next wait status.
int wait_while_stopped(pid_t job, const sigset_t& awaited) {
  for (;;) {
    int signal_number = 0;
    sigwait(&awaited, &signal_number);
    int status = 0;
    if (signal_number == foreground_signal) {
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
      if (waitpid(job, &status, WUNTRACED) != job) {
        _exit(exit_exec_failed);
      }
      return status;
    }
    // Continued in the background or stopped again, the job stays the shell's.
    if (waitpid(job, &status, WNOHANG | WUNTRACED) == job && !WIFSTOPPED(status)) {
      return status;
    }
  }
}

// What an interactive shell does with the one job it runs: the job gets its own
// process group and the terminal; when it stops, the shell takes the terminal
// back and, as bash does, puts its own modes on it; at `fg` it gives the
// terminal to the job again and continues it. Ends as the job ends. Runs in
// the session leader on the terminal; tells the emulator the job's process
// through `report`. A job started in the background gets the terminal only at
// its first `fg`.
[[noreturn]] void run_job_control_shell(const std::vector<std::string>& command, bool restore_modes,
                                        bool in_background, bool terminal_stops_ignored,
                                        int report) {
  termios shell_modes{};
  tcgetattr(STDIN_FILENO, &shell_modes);
  signal(SIGTTOU, SIG_IGN);  // the shell sets the terminal from the background
  // What the shell waits for while the job is stopped: `fg`, or news of the
  // job (it may end meanwhile, as after `kill %1`).
  sigset_t awaited{};
  sigemptyset(&awaited);
  sigaddset(&awaited, foreground_signal);
  sigaddset(&awaited, SIGCHLD);
  sigprocmask(SIG_BLOCK, &awaited, nullptr);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (!in_background) {
      tcsetpgrp(STDIN_FILENO, getpid());
    }
    signal(SIGTTOU, terminal_stops_ignored ? SIG_IGN : SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &awaited, nullptr);
    exec_program(command);
  }
  setpgid(job, job);
  if (!in_background) {
    tcsetpgrp(STDIN_FILENO, job);
  }
  [[maybe_unused]] const ssize_t reported = write(report, &job, sizeof job);
  close(report);
  int status = 0;
  if (waitpid(job, &status, WUNTRACED) != job) {
    _exit(exit_exec_failed);
  }
  while (WIFSTOPPED(status)) {
    if (restore_modes) {
      tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes);
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    status = wait_while_stopped(job, awaited);
  }
  end_as_the_job(status);
}

// In the child: the stream that is not to be the terminal goes elsewhere.
void take_streams_off_terminal(StreamOffTerminal off_terminal, int output_pipe) {
  if (off_terminal == StreamOffTerminal::standard_output) {
    dup2(output_pipe, STDOUT_FILENO);
  } else if (off_terminal == StreamOffTerminal::standard_input) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    close(nothing);
  }
}

// In the child: the terminal as standard input, output and error, in a session
// of its own that has no controlling terminal.
void take_terminal_as_streams_only(int slave) {
  setsid();
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    dup2(slave, stream);
  }
  close(slave);
}

// What Linux's line discipline holds for reading on the emulator's side, in
// its raw mode: N_TTY_BUF_SIZE less one.
constexpr int line_discipline_holds = 4095;

// Blanks written to the terminal until it takes no more, so that the
// program's next write blocks, as on a terminal that stopped reading. The
// kernel moves what waits on to the emulator's side a little later, which
// makes room again, until that side holds all it takes: only then is it full.
void fill_until_full(int terminal, int emulator_side) {
  const int flags = fcntl(terminal, F_GETFL);
  fcntl(terminal, F_SETFL, flags | O_NONBLOCK);
  const std::array<char, read_chunk> blanks = [] {
    std::array<char, read_chunk> bytes;
    bytes.fill(' ');
    return bytes;
  }();
  const Clock::time_point until = Clock::now() + generous_deadline;
  for (;;) {
    if (write(terminal, blanks.data(), blanks.size()) > 0) {
      continue;
    }
    int held = 0;
    if (ioctl(emulator_side, FIONREAD, &held) == 0 && held >= line_discipline_holds) {
      break;
    }
    if (Clock::now() >= until) {
      throw std::runtime_error("the terminal never filled: its emulator's side holds " +
                               std::to_string(held) + " bytes");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{1});  // the kernel moves the rest on
  }
  fcntl(terminal, F_SETFL, flags);
}

// Everything waiting in a non-blocking pipe (none: -1), appended to the text.
void append_what_waits(int pipe_end, std::string& text) {
  std::array<char, read_chunk> bytes;
  ssize_t length = 0;
  while (pipe_end >= 0 && (length = read(pipe_end, bytes.data(), bytes.size())) > 0) {
    text.append(bytes.data(), static_cast<std::size_t>(length));
  }
}

std::array<int, 2> pipe_or_none(bool wanted) {
  std::array<int, 2> ends{-1, -1};
  if (wanted && pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(system_error("pipe"));
  }
  return ends;
}

// The state letter of a process in /proc/<pid>/stat (R, S, T, ...), or 0.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  // The command name in parentheses may hold blanks; the state follows it.
  const std::size_t after_name = line.rfind(") ");
  return after_name != std::string::npos && after_name + 2 < line.size() ? line[after_name + 2]
                                                                         : '\0';
}

// The number of the system call a thread is blocked in, or -1 while it runs.
// A file that cannot be read (no permission to trace the program, no /proc)
// fails the test with its name, rather than passing for a thread that runs.
long system_call_of(pid_t thread) {
  const std::string file = "/proc/" + std::to_string(thread) + "/syscall";
  std::ifstream status(file);
  std::string first_field;
  if (!(status >> first_field)) {
    throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  }
  return first_field == "running" ? -1 : std::stol(first_field);
}

// A descriptor that becomes readable when the process ends.
int process_descriptor(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
// Where the kernel has no process descriptors, look at the process this often.
constexpr std::chrono::milliseconds process_check_interval{10};
// A change that shows in no output (a stop, the terminal's owner) is looked for this often.
constexpr std::chrono::milliseconds state_check_interval{10};

ProgramEnd end_of(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return {true, WEXITSTATUS(wait_status)};
  }
  return {false, WTERMSIG(wait_status)};
}

}  // namespace

bool TerminalModes::operator==(const TerminalModes& other) const {
  const termios& a = modes;
  const termios& b = other.modes;
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string TerminalModes::text() const {
  std::ostringstream out;
  out << std::hex << modes.c_iflag << ':' << modes.c_oflag << ':' << modes.c_cflag << ':'
      << modes.c_lflag;
  for (const cc_t character : modes.c_cc) {
    out << ':' << static_cast<int>(character);
  }
  return out.str();
}

void PrintTo(const ProgramEnd& end, std::ostream* out) {
  *out << (end.exited ? "exit status " : "killed by signal ") << end.status;
}

ProgramEnd exit_status(int status) { return {true, status}; }

void PrintTo(const CursorState& cursor, std::ostream* out) {
  *out << "row " << cursor.row << ", column " << cursor.column
       << (cursor.visible ? ", shown" : ", hidden");
}

TerminalEmulator::TerminalEmulator(std::vector<std::string> command, ProgramSetup setup)
    : under_shell_(setup.job_control != JobControl::none), size_(setup.size) {
  int slave = -1;
  winsize window = window_of(setup.reported_size.value_or(size_));
  if (openpty(&master_, &slave, nullptr, nullptr, &window) != 0) {
    throw std::runtime_error(system_error("openpty"));
  }
  if (setup.stty) {
    termios modes{};
    tcgetattr(slave, &modes);
    setup.stty(modes);
    tcsetattr(slave, TCSANOW, &modes);
  }
  tcgetattr(slave, &modes_before_.modes);
  const std::array<int, 2> errors = pipe_or_none(setup.standard_error_apart);
  const std::array<int, 2> output =
      pipe_or_none(setup.off_terminal == StreamOffTerminal::standard_output);
  const std::array<int, 2> job_report = pipe_or_none(under_shell_);
  if (setup.output_full_at_start) {
    fill_until_full(slave, master_);
  }
  pid_ = fork();
  if (pid_ < 0) {
    throw std::runtime_error(system_error("fork"));
  }
  if (pid_ == 0) {
    close(master_);
    if (setup.controlling_terminal) {
      login_tty(slave);
    } else {
      take_terminal_as_streams_only(slave);
    }
    if (setup.standard_error_apart) {
      dup2(errors[1], STDERR_FILENO);
    }
    take_streams_off_terminal(setup.off_terminal, output[1]);
    set_terminal_environment(setup.environment);
    if (under_shell_) {
      run_job_control_shell(command, setup.job_control != JobControl::shell_keeping_modes,
                            setup.in_background, setup.terminal_stops_ignored, job_report[1]);
    }
    exec_program(command);
  }
  close(slave);
  program_pid_ = pid_;
  if (setup.standard_error_apart) {
    close(errors[1]);
    standard_error_pipe_ = errors[0];
    fcntl(standard_error_pipe_, F_SETFL, O_NONBLOCK);
  }
  if (output[0] >= 0) {
    close(output[1]);
    standard_output_pipe_ = output[0];
    fcntl(standard_output_pipe_, F_SETFL, O_NONBLOCK);
  }
  if (under_shell_) {
    close(job_report[1]);
    if (read(job_report[0], &program_pid_, sizeof program_pid_) != sizeof program_pid_) {
      throw std::runtime_error("the shell started no job");
    }
    close(job_report[0]);
  }

  vterm_ = vterm_new(size_.rows, size_.columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &TerminalEmulator::send_to_program, this);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.bell = &TerminalEmulator::on_bell;
  callbacks_.settermprop = &TerminalEmulator::on_property;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TerminalEmulator::~TerminalEmulator() {
  if (!end_) {
    if (under_shell_) {
      kill(program_pid_, SIGKILL);
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) {
    close(master_);
  }
  for (const int pipe_end : {standard_error_pipe_, standard_output_pipe_}) {
    if (pipe_end >= 0) {
      close(pipe_end);
    }
  }
  vterm_free(vterm_);
}

void TerminalEmulator::send_to_program(const char* bytes, size_t length, void* self) {
  const auto* emulator = static_cast<TerminalEmulator*>(self);
  if (emulator->master_ >= 0) {
    write_all(emulator->master_, bytes, length);
  }
}

int TerminalEmulator::on_bell(void* self) {
  ++static_cast<TerminalEmulator*>(self)->bells_;
  return 1;
}

int TerminalEmulator::on_property(VTermProp property, VTermValue* value, void* self) {
  if (property == VTERM_PROP_CURSORVISIBLE) {
    static_cast<TerminalEmulator*>(self)->cursor_visible_ = value->boolean != 0;
  } else if (property == VTERM_PROP_ALTSCREEN) {
    static_cast<TerminalEmulator*>(self)->alternate_screen_ = value->boolean != 0;
  }
  return 1;
}

void TerminalEmulator::type(std::u32string_view characters) {
  for (const char32_t character : characters) {
    vterm_keyboard_unichar(vterm_, character, VTERM_MOD_NONE);
  }
}

void TerminalEmulator::press(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vterm_, key, modifiers);
}

void TerminalEmulator::type_line(std::u32string_view characters) {
  type(characters);
  press(VTERM_KEY_ENTER);
}

void TerminalEmulator::send_bytes(std::string_view bytes) {
  send_to_program(bytes.data(), bytes.size(), this);
}

void TerminalEmulator::pump(std::chrono::milliseconds timeout) {
  pollfd readable{output_ended_ ? -1 : master_, POLLIN, 0};
  int wait_ms = static_cast<int>(timeout.count());
  while (readable.fd >= 0 && poll(&readable, 1, wait_ms) > 0) {
    std::array<char, read_chunk> bytes;
    const ssize_t length =
        (readable.revents & POLLIN) != 0 ? read(master_, bytes.data(), bytes.size()) : 0;
    if (length <= 0) {
      output_ended_ = true;  // the program's side is closed: nothing more will come
      return;
    }
    bytes_received_ += length;
    last_output_at_ = Clock::now();
    if (recording_) {
      recorded_output_.append(bytes.data(), static_cast<std::size_t>(length));
    }
    vterm_input_write(vterm_, bytes.data(), static_cast<std::size_t>(length));
    wait_ms = 0;  // take what is there, then look at the screen again
  }
}

::testing::AssertionResult TerminalEmulator::wait_until(const std::function<bool()>& condition,
                                                        std::string_view what,
                                                        std::chrono::milliseconds deadline) {
  return wait_for(condition, what, deadline, deadline);
}

::testing::AssertionResult TerminalEmulator::wait_for(const std::function<bool()>& condition,
                                                      std::string_view what,
                                                      std::chrono::milliseconds deadline,
                                                      std::chrono::milliseconds check_interval) {
  const Clock::time_point until = Clock::now() + deadline;
  pump(std::chrono::milliseconds{0});
  while (!condition()) {
    if (Clock::now() >= until || output_ended_) {
      return ::testing::AssertionFailure()
             << (output_ended_ ? "the program's output ended" : "timed out") << " waiting for "
             << what << "; the terminal shows:\n"
             << text() << "cursor: " << ::testing::PrintToString(cursor());
    }
    pump(std::min(remaining_until(until), check_interval));
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TerminalEmulator::wait_for_row(int row_number, std::string_view text) {
  std::ostringstream what;
  what << "row " << row_number << " to read \"" << text << "\"";
  return wait_until([&] { return row(row_number) == text; }, what.str());
}

std::string TerminalEmulator::row(int row_number) const {
  const VTermRect rect{row_number - 1, row_number, 0, size_.columns};
  std::string text(static_cast<std::size_t>(size_.columns) * 4, '\0');
  text.resize(vterm_screen_get_text(screen_, text.data(), text.size(), rect));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<char32_t> TerminalEmulator::cells() const {
  std::vector<char32_t> all;
  all.reserve(static_cast<std::size_t>(size_.rows * size_.columns));
  for (int row_index = 0; row_index < size_.rows; ++row_index) {
    for (int column_index = 0; column_index < size_.columns; ++column_index) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row_index, column_index}, &cell);
      all.push_back(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
  }
  return all;
}

std::string TerminalEmulator::text() const {
  std::string all;
  for (int row_number = 1; row_number <= size_.rows; ++row_number) {
    all += row(row_number) + '\n';
  }
  return all;
}

CursorState TerminalEmulator::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1, cursor_visible_};
}

void TerminalEmulator::resize(TerminalSize size) {
  size_ = size;
  vterm_set_size(vterm_, size.rows, size.columns);
  const winsize window = window_of(size);
  ioctl(master_, TIOCSWINSZ, &window);
}

void TerminalEmulator::send_signal(int signal_number) const { kill(program_pid_, signal_number); }

// Once stopped, the program writes nothing more: what it wrote before the
// stop is read, so that the screen shows the terminal as the stop left it.
::testing::AssertionResult TerminalEmulator::wait_for_stop(std::chrono::milliseconds deadline) {
  const ::testing::AssertionResult stopped =
      under_shell_
          ? wait_for([&] { return program_stopped() && tcgetpgrp(master_) == pid_; },
                     "the job to stop and the shell to have the terminal", deadline,
                     state_check_interval)
          : wait_for(
                [&] {
                  int status = 0;
                  return waitpid(pid_, &status, WUNTRACED | WNOHANG) == pid_ && WIFSTOPPED(status);
                },
                "the program to stop", deadline, state_check_interval);
  pump(std::chrono::milliseconds{0});
  return stopped;
}

void TerminalEmulator::continue_in_foreground() { kill(pid_, foreground_signal); }

void TerminalEmulator::signal_job(int signal_number) const {
  kill(-program_pid_, signal_number);
  kill(-program_pid_, SIGCONT);
}

bool process_stopped(pid_t pid) { return process_state(pid) == 'T'; }

pid_t child_of(pid_t parent) {
  const std::string id = std::to_string(parent);
  std::ifstream children("/proc/" + id + "/task/" + id + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

bool TerminalEmulator::program_stopped() const { return process_stopped(program_pid_); }

void TerminalEmulator::wipe_screen() {
  constexpr std::string_view wipe =
      "\x1b[2J\x1b[H\x1b[?25l";  // erase all, home, hide the cursor mark
  vterm_input_write(vterm_, wipe.data(), wipe.size());
}

void TerminalEmulator::fill_the_output() const {
  const int terminal = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) {
    throw std::runtime_error(system_error("open the terminal's program side"));
  }
  fill_until_full(terminal, master_);
  close(terminal);
}

bool TerminalEmulator::program_blocked_writing() const {
  const long call = system_call_of(program_pid_);
  return call == SYS_write || call == SYS_writev;
}

bool TerminalEmulator::program_waiting_for_input() const {
  const long call = system_call_of(program_pid_);
  return call == SYS_poll || call == SYS_ppoll;
}

std::string TerminalEmulator::program_threads() const {
  const std::filesystem::path tasks = "/proc/" + std::to_string(program_pid_) + "/task";
  std::error_code error;
  std::string text;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream call(task.path() / "syscall");
    std::ifstream held_in(task.path() / "wchan");
    std::string call_fields;
    std::string where;
    std::getline(call, call_fields);
    std::getline(held_in, where);
    text += "thread " + task.path().filename().string() + ": system call " +
            call_fields.substr(0, call_fields.find(' ')) + ", held in " + where + "\n";
  }
  return error ? tasks.string() + ": " + error.message() : text;
}

void TerminalEmulator::read_apart_streams() {
  append_what_waits(standard_error_pipe_, standard_error_);
  append_what_waits(standard_output_pipe_, standard_output_);
}

void TerminalEmulator::close_terminal() {
  close(master_);
  master_ = -1;
  output_ended_ = true;
}

std::optional<ProgramEnd> TerminalEmulator::wait_for_end(std::chrono::milliseconds deadline,
                                                         OutputReading reading) {
  const Clock::time_point until = Clock::now() + deadline;
  const int process = process_descriptor(pid_);
  int status = 0;
  while (!end_) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      end_ = end_of(status);
      break;
    }
    const std::chrono::milliseconds left = remaining_until(until);
    if (left.count() == 0) {
      break;
    }
    // Reading its output meanwhile, so that the program never blocks writing it.
    const bool read_output = reading == OutputReading::read && !output_ended_;
    std::array<pollfd, 2> watched{pollfd{process, POLLIN, 0},
                                  pollfd{read_output ? master_ : -1, POLLIN, 0}};
    const int wait_ms = static_cast<int>(
        process >= 0 ? left.count() : std::min(left, process_check_interval).count());
    if (poll(watched.data(), watched.size(), wait_ms) > 0 && watched[1].revents != 0) {
      pump(std::chrono::milliseconds{0});
    }
  }
  if (process >= 0) {
    close(process);
  }
  if (reading == OutputReading::read) {
    pump(std::chrono::milliseconds{0});
  }
  read_apart_streams();
  return end_;
}

TerminalModes TerminalEmulator::modes_now() const {
  TerminalModes now;
  tcgetattr(master_, &now.modes);
  return now;
}

void TerminalEmulator::set_modes(const TerminalModes& modes) const {
  tcsetattr(master_, TCSANOW, &modes.modes);
}

PlainRun run_without_terminal(const std::string& program) {
  std::array<int, 2> output{};
  std::array<int, 2> errors{};
  if (pipe(output.data()) != 0 || pipe(errors.data()) != 0) {
    throw std::runtime_error(system_error("pipe"));
  }
  const pid_t pid = fork();
  if (pid == 0) {
    set_terminal_environment({});
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    exec_program({program});
  }
  close(output[1]);
  close(errors[1]);
  PlainRun run;
  std::array<pollfd, 2> streams{pollfd{output[0], POLLIN, 0}, pollfd{errors[0], POLLIN, 0}};
  std::array<std::string*, 2> texts{&run.standard_output, &run.standard_error};
  int open_streams = 2;
  while (open_streams > 0 && poll(streams.data(), streams.size(), -1) > 0) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) {
        continue;
      }
      std::array<char, read_chunk> bytes;
      const ssize_t length = read(streams[i].fd, bytes.data(), bytes.size());
      if (length <= 0) {
        close(streams[i].fd);
        streams[i].fd = -1;
        --open_streams;
      } else {
        texts[i]->append(bytes.data(), static_cast<std::size_t>(length));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.end = end_of(status);
  return run;
}

}  // namespace hmerologio::e2e
