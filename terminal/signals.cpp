#include "terminal/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "console/exit_status.h"

namespace hmerologio::terminal {
namespace {

std::atomic<bool> break_flag{false};
std::atomic<bool> resize_flag{false};
std::atomic<bool> stop_flag{false};
std::atomic<bool> continue_flag{false};
std::atomic<int> ending_signal{0};
// Whether the break key would end the program at once: a line entry waits.
std::atomic<bool> break_ends_at_once{false};
// The write ends of the pipes that wake the main thread's wait for a key and
// the watch over a stuck end.
std::atomic<int> wake_pipe_write{-1};
std::atomic<int> end_pipe_write{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

constexpr int resize_signal = SIGWINCH;
constexpr int stop_signal = SIGTSTP;
constexpr int continue_signal = SIGCONT;
// What the terminal sends a background process that would change its modes.
constexpr int terminal_output_stop_signal = SIGTTOU;
// The program's own pipes must never end it: a write to one whose reader is
// gone fails with EPIPE instead.
constexpr int broken_pipe_signal = SIGPIPE;

// A resize, a stop and a continue; and every signal sent from outside whose
// default action would end the program, which ends it in order instead;
// SIGQUIT too, which the terminal no longer sends for the break key. The
// faults the program raises on itself (SIGSEGV, SIGABRT and the like) keep
// their default, a core dump.
std::vector<int> watched_signals() {
  std::vector<int> signals{resize_signal, stop_signal, continue_signal, SIGTERM, SIGHUP,    SIGINT,
                           SIGQUIT,       SIGUSR1,     SIGUSR2,         SIGALRM, SIGVTALRM, SIGPROF,
                           SIGXCPU,       SIGXFSZ,     SIGPWR,          SIGPOLL};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
    signals.push_back(real_time);
  }
  return signals;
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case resize_signal:
      resize_flag = true;
      break;
    case stop_signal:
      stop_flag = true;
      break;
    case continue_signal:
      continue_flag = true;
      break;
    default:
      ending_signal = signal_number;
      write_wake_byte(end_pipe_write);
      break;
  }
  write_wake_byte(wake_pipe_write);
  errno = saved_errno;
}

std::atomic<int>& published_write_end(WakeOn wake_on) {
  return wake_on == WakeOn::every_signal ? wake_pipe_write : end_pipe_write;
}

}  // namespace

std::array<int, 2> make_self_pipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  return ends;
}

void write_wake_byte(int write_end) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(write_end, &byte, 1);
}

void drain_pipe(int read_end) {
  std::array<char, 256> bytes;
  while (read(read_end, bytes.data(), bytes.size()) > 0) {
  }
}

bool break_signalled() { return break_flag; }

void request_break() {
  break_flag = true;
  if (break_ends_at_once) {
    write_wake_byte(end_pipe_write);
  }
  write_wake_byte(wake_pipe_write);
}

void begin_the_end() { write_wake_byte(end_pipe_write); }

// Set before the stop request is looked at, as request_break() sets the
// request before it looks at this: one of the two wakes the watch.
BreakEndsAtOnce::BreakEndsAtOnce() {
  break_ends_at_once = true;
  if (break_flag) {
    begin_the_end();
  }
}

BreakEndsAtOnce::~BreakEndsAtOnce() { break_ends_at_once = false; }
void clear_break_signal() { break_flag = false; }
bool end_signalled() { return ending_signal != 0; }
bool take_stop_signal() { return stop_flag.exchange(false); }
bool take_continue_signal() { return continue_flag.exchange(false); }
bool take_resize_signal() { return resize_flag.exchange(false); }

int status_of_requested_end() {
  const int signal_number = ending_signal.load();
  return signal_number != 0 ? console::exit_status::after_signal(signal_number)
                            : console::exit_status::success;
}

void end_if_signalled() {
  if (end_signalled()) {
    throw console::EndRequest{status_of_requested_end()};
  }
}

WakePipe::WakePipe(WakeOn wake_on)
    : ends_(make_self_pipe()), published_(published_write_end(wake_on)) {
  published_ = ends_[1];
}

WakePipe::~WakePipe() {
  published_ = -1;
  close(ends_[0]);
  close(ends_[1]);
}

void WakePipe::wake() const { write_wake_byte(published_); }

void WakePipe::drain() const { drain_pipe(ends_[0]); }

SignalHandlers::SignalHandlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : watched_signals()) {
    set_action(signal_number, action);
  }
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  set_action(broken_pipe_signal, ignored);
}

SignalHandlers::~SignalHandlers() {
  for (const auto& [signal_number, action] : previous_) {
    sigaction(signal_number, &action, nullptr);
  }
}

void SignalHandlers::set_action(int signal_number, const struct sigaction& action) {
  struct sigaction previous {};
  if (sigaction(signal_number, &action, &previous) == 0) {
    previous_.emplace_back(signal_number, previous);
  }
}

void SignalHandlers::stop_the_program() {
  struct sigaction ours {};
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(stop_signal, &by_default, &ours);
  kill(getpid(), stop_signal);
  sigaction(stop_signal, &ours, nullptr);
}

bool SignalHandlers::stop_for_the_terminal() {
  continue_flag = false;
  kill(0, terminal_output_stop_signal);
  return continue_flag.exchange(false);
}

// A terminal that is not the program's controlling terminal (under setsid, or
// reached by redirection) has no job control: it is the program's alone.
bool in_the_foreground() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner == getpgrp() || (owner < 0 && errno == ENOTTY);
}

SignalsBlocked::SignalsBlocked() {
  sigset_t every_signal{};
  sigfillset(&every_signal);
  pthread_sigmask(SIG_BLOCK, &every_signal, &previous_);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace hmerologio::terminal
