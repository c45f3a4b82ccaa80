#include "terminal/job_control.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "terminal/signals.h"

namespace hmerologio::terminal {
namespace {

constexpr int stop_signal = SIGTSTP;
// What the terminal sends a background process that would change its modes.
constexpr int terminal_output_stop_signal = SIGTTOU;

}  // namespace

// A terminal that is not the program's controlling terminal (under setsid, or
// reached by redirection) has no job control: it is the program's alone.
bool in_the_foreground() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner == getpgrp() || (owner < 0 && errno == ENOTTY);
}

bool terminal_is_anothers() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner >= 0 && owner != getpgrp();
}

void stop_the_program() {
  struct sigaction ours {};
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(stop_signal, &by_default, &ours);
  kill(getpid(), stop_signal);
  sigaction(stop_signal, &ours, nullptr);
}

bool stop_for_the_terminal() {
  take_continue_signal();
  kill(0, terminal_output_stop_signal);
  return take_continue_signal();
}

}  // namespace hmerologio::terminal
