// Keys typed before the program takes the terminal, as during a slow start
// (`sh -c 'sleep 1; hmerologio'`): where the user's cooked modes turned
// ENTER's CR into a newline, the program still reads it as ENTER.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <termios.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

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

// The newlines typed ahead where CR became a newline are ENTER, and only
// those: a Ctrl+J typed ahead where CR stayed CR, or typed once the program has
// the terminal, stays Ctrl+J (10 in the line).
struct TypedAheadCase {
  const char* name;
  bool cr_became_newline;
  std::string_view typed_ahead;
  std::string_view typed_after_the_start;
  std::string_view lines_shown;
};

void PrintTo(const TypedAheadCase& typed, std::ostream* out) { *out << typed.name; }

class TypedAheadIntoALine : public ::testing::TestWithParam<TypedAheadCase> {};

TEST_P(TypedAheadIntoALine, EndsItOnlyWhereItWasEnter) {
  const TypedAheadCase& typed = GetParam();
  const StartGate gate;
  ASSERT_FALSE(gate.path().empty());
  ProgramSetup setup;
  setup.stty = [&](termios& modes) {
    if (!typed.cr_became_newline) {
      modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    }
  };
  TerminalEmulator terminal(
      {"/bin/sh", "-c", "read go < " + gate.path() + "; exec " + LINE_ECHO_PROGRAM + " line"},
      setup);
  terminal.send_bytes(typed.typed_ahead);
  ASSERT_TRUE(wait_for_state(
      terminal,
      [&] {
        return bytes_waiting_for(terminal.pid()) == static_cast<int>(typed.typed_ahead.size());
      },
      "the typing waiting in a line before the start"));
  gate.open_it();
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text().find("> ") != std::string::npos; },
                                  "the line prompt"));
  terminal.send_bytes(typed.typed_after_the_start);
  EXPECT_TRUE(terminal.wait_until(
      [&] { return terminal.text().find(typed.lines_shown) != std::string::npos; },
      typed.lines_shown));
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TypedAheadIntoALine,
    ::testing::Values(TypedAheadCase{"EnterWhereCrBecameNewline", true, "ab\r", "", "= 97 98"},
                      TypedAheadCase{"CtrlJWhereCrStayedCr", false, "ab\n", "\r", "= 97 98 10"},
                      TypedAheadCase{"CtrlJTypedAfterTheStart", true, "a\r", "b\n\r", "= 98 10"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hmerologio::e2e
