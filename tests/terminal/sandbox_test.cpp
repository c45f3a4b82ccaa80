// The system-call filter of the run, entered in a child process of the test's
// own: what the run needs still works, in a thread started before the filter
// too, and a file, a socket, a program or another process's signal is refused
// with EPERM, the process going on.
#include "terminal/sandbox.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hmerologio::terminal {
namespace {

// A call made under the filter: 0 when it did, else the errno it failed with.
using Call = std::function<int()>;

int errno_of(long result) { return result < 0 ? errno : 0; }

// Closes what a call that was not refused opened.
int errno_of_open(int descriptor) {
  if (descriptor >= 0) {
    close(descriptor);
    return 0;
  }
  return errno;
}

constexpr const char* absent_file = "/nonexistent/hmerologio-sandbox-test";
constexpr const char* absent_program = absent_file;
// The child's last line: it ran to the end of its checks.
constexpr std::string_view checked = "checked\n";

struct CallCase {
  const char* name;
  Call call;
  int expected_errno;  // 0: the call works
};

bool kernel_has_seccomp() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Seccomp:", 0) == 0) {
      return true;
    }
  }
  return false;
}

std::atomic<bool> user_signal_seen{false};
void on_user_signal(int) { user_signal_seen = true; }

// The child's findings, one line each, for the parent to report.
class Findings {
 public:
  void expect(const CallCase& c) {
    const int result = c.call();
    if (result != c.expected_errno) {
      text_ += std::string(c.name) + ": errno " + std::to_string(result) + ", expected " +
               std::to_string(c.expected_errno) + "\n";
    }
  }
  void fail(const std::string& what) { text_ += what + "\n"; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class UnderTheFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kernel_has_seccomp()) {
      GTEST_SKIP() << "this kernel has no seccomp";
    }
    ASSERT_EQ(pipe2(findings_pipe_.data(), O_CLOEXEC), 0);
  }

  // Runs the body in a child process under the filter; the child's findings,
  // or what went wrong with it.
  std::string findings_of(const std::function<void(Findings&)>& body) {
    const pid_t child = fork();
    if (child == 0) {
      close(findings_pipe_[0]);
      Findings findings;
      body(findings);
      const std::string text = findings.text() + std::string(checked);
      [[maybe_unused]] const ssize_t written = write(findings_pipe_[1], text.data(), text.size());
      _exit(0);  // no exit handlers, which are not the filter's to answer for
    }
    close(findings_pipe_[1]);
    std::string text;
    std::array<char, 512> bytes;
    for (ssize_t length; (length = read(findings_pipe_[0], bytes.data(), bytes.size())) > 0;) {
      text.append(bytes.data(), static_cast<std::size_t>(length));
    }
    close(findings_pipe_[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      text += "the child ended with status " + std::to_string(status) + "\n";
    }
    if (!text.ends_with(checked)) {
      return text + "the child did not run to the end of its checks\n";
    }
    return text.substr(0, text.size() - checked.size());
  }

  std::array<int, 2> findings_pipe_{-1, -1};
};

// What the sanitizers' runtime needs at a report and at the end is let through
// in their builds.
constexpr int refused_but_for_the_sanitizers = sanitizer_runtime ? 0 : EPERM;

// In a folder that is not there: an open let through fails with ENOENT.
int errno_of_writing_open() { return errno_of_open(open(absent_file, O_WRONLY | O_CREAT, 0600)); }

std::vector<CallCase> refused_calls() {
  return {
      {"open for reading", [] { return errno_of_open(open("/dev/null", O_RDONLY)); },
       refused_but_for_the_sanitizers},
      {"open for writing, creating", errno_of_writing_open, EPERM},
      {"a socket", [] { return errno_of_open(socket(AF_UNIX, SOCK_STREAM, 0)); }, EPERM},
      {"a pipe",
       [] {
         std::array<int, 2> ends{};
         const int result = errno_of(pipe(ends.data()));
         if (result == 0) {
           close(ends[0]);
           close(ends[1]);
         }
         return result;
       },
       refused_but_for_the_sanitizers},
      {"a new process",
       [] {
         const pid_t pid = fork();
         if (pid == 0) {
           _exit(0);
         }
         return errno_of(pid);
       },
       EPERM},
      // A program that is not there: an execution let through fails with ENOENT.
      {"another program",
       [] {
         char* const arguments[] = {const_cast<char*>(absent_program), nullptr};
         return errno_of(execv(absent_program, arguments));
       },
       EPERM},
      // On no descriptor: a request let through would fail with EBADF.
      {"typing into a terminal (TIOCSTI)",
       [] {
         const char byte = 'x';
         return errno_of(ioctl(-1, TIOCSTI, &byte));
       },
       EPERM},
      {"a signal to another process", [] { return errno_of(kill(getppid(), 0)); }, EPERM},
  };
}

std::vector<CallCase> permitted_calls(const std::array<int, 2>& pipe_ends) {
  return {
      {"a write and a read on a pipe opened before",
       [pipe_ends] {
         char byte = 'k';
         if (write(pipe_ends[1], &byte, 1) != 1) {
           return errno;
         }
         return errno_of(read(pipe_ends[0], &byte, 1));
       },
       0},
      {"the bytes waiting in it",
       [pipe_ends] {
         int waiting = 0;
         return errno_of(ioctl(pipe_ends[0], FIONREAD, &waiting));
       },
       0},
      // A request the filter lets through reaches the kernel, which finds no terminal.
      {"the modes of a descriptor",
       [pipe_ends] {
         termios modes{};
         return errno_of(tcgetattr(pipe_ends[0], &modes));
       },
       ENOTTY},
      {"memory", [] { return std::vector<char>(1 << 24).empty() ? ENOMEM : 0; }, 0},
      {"a sleep", [] { return errno_of(usleep(1000)); }, 0},
      {"a signal to itself",
       [] {
         const int result = errno_of(raise(SIGUSR1));
         return result != 0 || user_signal_seen ? result : EINTR;
       },
       0},
      {"a stop of its process group, the child alone in it, ignored here",
       [] { return errno_of(kill(0, SIGTTOU)); }, 0},
      {"naming a thread", [] { return errno_of(prctl(PR_SET_NAME, "sandboxed")); }, 0},
  };
}

TEST_F(UnderTheFilter, WhatTheRunNeedsWorksAndNothingMore) {
  const std::string findings = findings_of([](Findings& findings) {
    std::array<int, 2> pipe_ends{};
    if (pipe(pipe_ends.data()) != 0) {
      findings.fail("no pipe before the filter");
      return;
    }
    std::signal(SIGUSR1, on_user_signal);
    std::signal(SIGTTOU, SIG_IGN);
    setpgid(0, 0);
    if (!enter_sandbox()) {
      findings.fail("the filter was not put in force");
      return;
    }
    for (const CallCase& c : refused_calls()) {
      findings.expect(c);
    }
    for (const CallCase& c : permitted_calls(pipe_ends)) {
      findings.expect(c);
    }
  });
  EXPECT_EQ(findings, "");
}

// The input relay's and the tones' threads are started before the filter.
TEST_F(UnderTheFilter, CoversTheThreadsStartedBefore) {
  const std::string findings = findings_of([](Findings& findings) {
    std::promise<void> filtered;
    std::future<int> open_in_thread =
        std::async(std::launch::async, [future = filtered.get_future()]() mutable {
          future.wait();
          return errno_of_writing_open();
        });
    const bool in_force = enter_sandbox();
    filtered.set_value();
    const int open_errno = open_in_thread.get();
    if (!in_force) {
      findings.fail("the filter was not put in force");
    } else if (open_errno != EPERM) {
      findings.fail("an open in a thread started before: errno " + std::to_string(open_errno));
    }
  });
  EXPECT_EQ(findings, "");
}

// A kernel without seccomp, as a filter of the test's own makes it look: the
// system call unknown, and the older way through prctl refused.
bool look_like_a_kernel_without_seccomp() {
  const scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  if (filter == nullptr) {
    return false;
  }
  const bool made = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(seccomp), 0) == 0 &&
                    seccomp_rule_add(filter, SCMP_ACT_ERRNO(EINVAL), SCMP_SYS(prctl), 1,
                                     scmp_arg_cmp{0, SCMP_CMP_EQ, PR_SET_SECCOMP, 0}) == 0 &&
                    seccomp_load(filter) == 0;
  seccomp_release(filter);
  return made;
}

TEST_F(UnderTheFilter, IsLeftOutWhereTheKernelHasNoSeccompAndTheRunGoesOn) {
  const std::string findings = findings_of([](Findings& findings) {
    if (!look_like_a_kernel_without_seccomp()) {
      findings.fail("the kernel could not be made to look as if it had no seccomp");
      return;
    }
    if (enter_sandbox()) {
      findings.fail("a filter was said to be in force");
    }
    findings.expect({"open for reading, as before",
                     [] { return errno_of_open(open("/dev/null", O_RDONLY)); }, 0});
  });
  EXPECT_EQ(findings, "");
}

}  // namespace
}  // namespace hmerologio::terminal
