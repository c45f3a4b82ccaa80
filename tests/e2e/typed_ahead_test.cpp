// Keys typed before the program takes the terminal, as during a slow start
// (`sh -c 'sleep 1; hmerologio'`): the user's cooked modes turned ENTER's CR
// into a newline, which the program still reads as ENTER.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/state_wait.h"

namespace hmerologio::e2e {
namespace {

// A folder of the test's own with a named pipe in it, through which the test
// lets the script go on to start the program.
class StartGate {
 public:
  StartGate() {
    std::string folder = "/tmp/typed-ahead-XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) {
      folder_ = folder;
      path_ = folder_ + "/gate";
      mkfifo(path_.c_str(), 0600);
    }
  }
  ~StartGate() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  const std::string& path() const { return path_; }
  // Blocks until the script opens the pipe to wait at it.
  void open_it() const {
    const int gate = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    [[maybe_unused]] const ssize_t written = write(gate, "go\n", 3);
    close(gate);
  }

 private:
  std::string folder_;
  std::string path_;
};

// The bytes waiting in complete lines on the program's terminal, seen from the
// script's standard input; -1 when it cannot be seen.
int bytes_waiting_for(pid_t process) {
  const std::string terminal = "/proc/" + std::to_string(process) + "/fd/0";
  const int descriptor = open(terminal.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int waiting = -1;
  if (descriptor >= 0 && ioctl(descriptor, FIONREAD, &waiting) != 0) {
    waiting = -1;
  }
  close(descriptor);
  return waiting;
}

TEST(TypedAhead, EnterTypedBeforeTheStartReachesTheMonthPrompt) {
  const StartGate gate;
  ASSERT_FALSE(gate.path().empty());
  TerminalEmulator terminal(
      {"/bin/sh", "-c", "read go < " + gate.path() + "; exec " + HMEROLOGIO_PROGRAM});
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(wait_for_state(
      terminal, [&] { return bytes_waiting_for(terminal.pid()) == 1; },
      "ENTER waiting as a newline before the start"));
  gate.open_it();
  EXPECT_TRUE(terminal.wait_until(
      [&] { return terminal.cursor() == month_prompt_cursor && terminal.row(21) == month_prompt; },
      "the month prompt after the title screen"));
}

}  // namespace
}  // namespace hmerologio::e2e
