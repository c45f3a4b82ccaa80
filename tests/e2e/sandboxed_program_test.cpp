// The program under its system-call filter once it has the terminal: every
// thread of it at the title screen, and the run goes on under it to an
// orderly end.
#include <dirent.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

constexpr char32_t ctrl_backslash = 0x1C;

// The fields of a task's status that say what filters it runs under.
struct FilterStatus {
  std::string seccomp;       // "2": a filter
  std::string no_new_privs;  // "1": no program it started could gain privileges
};

std::string field_of(const std::string& status_path, const std::string& name) {
  std::ifstream status(status_path);
  const std::string prefix = name + ":\t";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) {
      return line.substr(prefix.size());
    }
  }
  return "";
}

bool kernel_has_seccomp() { return !field_of("/proc/self/status", "Seccomp").empty(); }

// Each thread of the process, by the folder /proc keeps of it.
std::vector<std::string> task_folders(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  std::vector<std::string> folders;
  if (DIR* listing = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_name[0] != '.') {
        folders.push_back(tasks + entry->d_name);
      }
    }
    closedir(listing);
  }
  return folders;
}

TEST(SandboxedProgram, EveryThreadRunsUnderTheFilterFromTheTitleScreenOn) {
  if (!kernel_has_seccomp()) {
    GTEST_SKIP() << "this kernel has no seccomp";
  }
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  EXPECT_EQ(field_of("/proc/" + std::to_string(terminal.pid()) + "/status", "Seccomp"), "2");
  const std::vector<std::string> tasks = task_folders(terminal.pid());
  EXPECT_GT(tasks.size(), 1U) << "the input relay's and the tones' threads";
  for (const std::string& task : tasks) {
    EXPECT_EQ(field_of(task + "/status", "Seccomp"), "2") << task;
    EXPECT_EQ(field_of(task + "/status", "NoNewPrivs"), "1") << task;
  }

  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  terminal.type(std::u32string(1, ctrl_backslash));
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  EXPECT_FALSE(terminal.on_alternate_screen());
}

}  // namespace
}  // namespace hmerologio::e2e
