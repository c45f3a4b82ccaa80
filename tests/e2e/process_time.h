// What a running process has used so far, as the kernel counts it for all its
// threads together: processor time, write() calls, and the times it was put to
// sleep or woken.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace hmerologio::e2e {

// utime + stime from /proc/<pid>/stat, in the kernel's clock ticks (10 ms on
// most systems); nothing when the process is gone.
inline std::chrono::nanoseconds processor_time_used(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  // The command name in parentheses may hold blanks; the fields after it do not.
  const std::size_t after_name = line.rfind(')');
  if (after_name == std::string::npos) {
    return {};
  }
  std::istringstream fields(line.substr(after_name + 1));
  // Fields 3 to 13 (state .. cmajflt) come before utime and stime.
  constexpr int fields_before_utime = 11;
  std::string skipped;
  for (int i = 0; i < fields_before_utime; ++i) {
    fields >> skipped;
  }
  long long user_ticks = 0;
  long long system_ticks = 0;
  fields >> user_ticks >> system_ticks;
  const long long ticks_per_second = sysconf(_SC_CLK_TCK);
  return std::chrono::nanoseconds{(user_ticks + system_ticks) * 1'000'000'000LL / ticks_per_second};
}

// The same to the nanosecond, where the kernel keeps scheduler statistics:
// the time on a processor of every thread, from /proc/<pid>/task/*/schedstat.
inline std::chrono::nanoseconds processor_time_used_precisely(pid_t pid) {
  std::chrono::nanoseconds used{};
  std::error_code no_such_process;
  for (const auto& task : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", no_such_process)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long on_processor_ns = 0;
    schedstat >> on_processor_ns;
    used += std::chrono::nanoseconds{on_processor_ns};
  }
  return used;
}

// The processor time used so far, to the nanosecond where the kernel keeps
// scheduler statistics, else in clock ticks; and how far the figure may lie
// below the time used, since ticks are counted whole.
struct MeasuredProcessorTime {
  std::chrono::nanoseconds used;
  std::chrono::nanoseconds rounding;
};
inline MeasuredProcessorTime processor_time_measured(pid_t pid) {
  if (std::filesystem::exists("/proc/" + std::to_string(pid) + "/schedstat")) {
    return {processor_time_used_precisely(pid), {}};
  }
  // utime and stime are each rounded down to a tick.
  const std::chrono::nanoseconds tick{1'000'000'000LL / sysconf(_SC_CLK_TCK)};
  return {processor_time_used(pid), 2 * tick};
}

// Whether every thread of the process is asleep (state S in
// /proc/<pid>/task/*/stat), as it is between two wake-ups: none runs or waits
// for a processor.
inline bool every_thread_asleep(pid_t pid) {
  std::error_code no_such_process;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", no_such_process)) {
    std::ifstream stat(task.path() / "stat");
    const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // The command name in parentheses may hold blanks; the state follows it.
    const std::size_t after_name = line.rfind(") ");
    if (after_name == std::string::npos || after_name + 2 >= line.size() ||
        line[after_name + 2] != 'S') {
      return false;
    }
    any = true;
  }
  return any;
}

namespace process_counts {
// A "name: value" line of a /proc file, summed over the files given.
inline long long sum_of_field(const std::filesystem::path& file, std::string_view name) {
  std::ifstream lines(file);
  long long value = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
      value += std::stoll(line.substr(name.size() + 1));
    }
  }
  return value;
}
}  // namespace process_counts

// The system calls that wrote output (write(), writev(), ...), from /proc/<pid>/io.
inline long long write_calls_made(pid_t pid) {
  return process_counts::sum_of_field("/proc/" + std::to_string(pid) + "/io", "syscw");
}

// The same, leaving out the threads of the given name (as /proc shows it in comm).
inline long long write_calls_made_except(pid_t pid, std::string_view thread_name) {
  long long calls = 0;
  std::error_code no_such_process;
  for (const auto& task : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", no_such_process)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != thread_name) {
      calls += process_counts::sum_of_field(task.path() / "io", "syscw");
    }
  }
  return calls;
}

// How often any thread of the process left the processor, by waiting or by
// being preempted: a process that sleeps until a key comes gathers none.
inline long long context_switches(pid_t pid) {
  long long switches = 0;
  std::error_code no_such_process;
  for (const auto& task : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", no_such_process)) {
    switches += process_counts::sum_of_field(task.path() / "status", "voluntary_ctxt_switches") +
                process_counts::sum_of_field(task.path() / "status", "nonvoluntary_ctxt_switches");
  }
  return switches;
}

}  // namespace hmerologio::e2e
