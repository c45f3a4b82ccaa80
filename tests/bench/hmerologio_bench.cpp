// How fast the calendar computes and draws, what one step of navigation costs
// the real program on a terminal, and what it costs while it waits.
//
// Each figure of a step stands beside its floors, measured in the same run: a
// program that writes the very bytes the calendar wrote, one write() per step,
// and does nothing else (replay_output); and one that shows the same screens
// with the same ncurses calls as the calendar, and computes nothing
// (ncurses_floor). Ratios to them are what a noisy, shared machine can compare
// from one run to the next. The keys come back to back, each as soon as the
// screen before it is whole, and with a pause before each, so that each finds
// the program idle.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calendar/calendar.h"
#include "console/console.h"
#include "screens/month_view.h"
#include "tests/e2e/calendar_run.h"
#include "tests/e2e/model_screens.h"
#include "tests/e2e/process_time.h"
#include "tests/e2e/terminal_emulator.h"
#include "tests/support/console_fakes.h"

namespace {

using namespace hmerologio;
using Clock = std::chrono::steady_clock;

constexpr int months_in_range = calendar::months_per_year * calendar::last_year;

// The year and month of the i-th call: every month of the range in turn, so
// that nothing can be computed once and kept.
int year_of_call(int i) {
  return calendar::first_year + i % months_in_range / calendar::months_per_year;
}
int month_of_call(int i) { return 1 + i % months_in_range % calendar::months_per_year; }

void month_start_per_call(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calendar::month_start(year_of_call(i), month_of_call(i)));
    ++i;
  }
}
BENCHMARK(month_start_per_call);

// Drawing needs no keyboard: a month view never waits for a key.
void month_view_per_drawing(benchmark::State& state) {
  hmerologio::testing::ConsoleFixture fx;
  int i = 0;
  for (auto _ : state) {
    const screens::Selection selection{static_cast<float>(month_of_call(i)),
                                       static_cast<float>(year_of_call(i))};
    screens::show_month_view(fx.console, selection);
    benchmark::DoNotOptimize(fx.screen.cell(1, 1));
    ++i;
  }
}
BENCHMARK(month_view_per_drawing);

// ---------------------------------------------------------------------------
// The real program on a pseudo-terminal of 25 rows by 80 columns, read through
// the end-to-end tests' terminal emulator, "+" after "+" from several months.

struct StartMonth {
  int month;
  int year;
};
// Months with and without a Gregorian block, the reform among them; none
// reaches the end of the range within the steps.
constexpr std::array start_months{StartMonth{1, 2000}, StartMonth{9, 1582}, StartMonth{1, 1},
                                  StartMonth{6, 1750}, StartMonth{3, 2400}};
constexpr int plus_steps_per_start = 50;
// The title, the month prompt and the year prompt come before the month view.
constexpr std::size_t month_view_index = 3;
// Long enough for a write() that put the last byte on the terminal to be counted.
constexpr std::chrono::milliseconds settle_time{20};
// Before each key typed one at a time: long enough for the program to sleep.
constexpr std::chrono::milliseconds pause_before_key{10};
// The thread that relays the terminal's input to the calendar: what it writes
// goes into a pipe, not onto the terminal.
constexpr std::string_view relay_thread_name = "input-relay";

void require(const ::testing::AssertionResult& result) {
  if (!result) {
    throw std::runtime_error(result.message());
  }
}

// The keys of a run to the month view of `start`, then the "+" steps.
std::vector<std::string> plus_run(StartMonth start) {
  std::vector<std::string> steps{"\r", std::to_string(start.month) + "\r",
                                 std::to_string(start.year) + "\r"};
  steps.insert(steps.end(), plus_steps_per_start, "+");
  return steps;
}

std::u32string typed_text(int number) {
  const std::string digits = std::to_string(number);
  return {digits.begin(), digits.end()};
}

int cells_changed(const std::vector<char32_t>& before, const std::vector<char32_t>& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    changed += before[i] != after[i] ? 1 : 0;
  }
  return changed;
}

// What the "+" steps of one run cost a program on the terminal, added up.
struct StepCosts {
  int steps = 0;
  std::chrono::nanoseconds processor{};
  std::chrono::nanoseconds latency{};  // from the key written to the last byte of its screen read
  long long write_calls = 0;
  long long bytes = 0;
  long long changed_cells = 0;

  void add(const StepCosts& other) {
    steps += other.steps;
    processor += other.processor;
    latency += other.latency;
    write_calls += other.write_calls;
    bytes += other.bytes;
    changed_cells += other.changed_cells;
  }
  double per_step(double total) const { return total / steps; }
  double processor_us_per_step() const { return per_step(processor.count() / 1e3); }
  double latency_us_per_step() const { return per_step(latency.count() / 1e3); }
};

enum class Keys { back_to_back, one_at_a_time };

// Types "+" at each screen from the month view on and waits for the next one
// to be shown whole. With `output` the bytes of each step are kept, in order.
StepCosts plus_steps(e2e::TerminalEmulator& terminal, const std::vector<e2e::ModelScreen>& screens,
                     Keys keys, std::vector<std::string>* output) {
  StepCosts costs;
  const pid_t pid = terminal.pid();
  const long long bytes_before = terminal.bytes_received();
  const long long writes_before = e2e::write_calls_made_except(pid, relay_thread_name);
  std::chrono::nanoseconds processor_before = e2e::processor_time_used_precisely(pid);
  for (std::size_t i = month_view_index + 1; i < screens.size(); ++i) {
    if (keys == Keys::one_at_a_time) {
      const std::chrono::nanoseconds before_pause = e2e::processor_time_used_precisely(pid);
      std::this_thread::sleep_for(pause_before_key);
      processor_before += e2e::processor_time_used_precisely(pid) - before_pause;
    }
    const Clock::time_point typed = Clock::now();
    terminal.type(U"+");
    require(e2e::wait_until_shown(terminal, screens[i], "the next month"));
    costs.latency += terminal.last_output_at() - typed;
    costs.changed_cells += cells_changed(screens[i - 1].cells, screens[i].cells);
    ++costs.steps;
    if (output != nullptr) {
      output->push_back(terminal.take_recorded_output());
    }
  }
  std::this_thread::sleep_for(settle_time);
  costs.processor = e2e::processor_time_used_precisely(pid) - processor_before;
  costs.write_calls = e2e::write_calls_made_except(pid, relay_thread_name) - writes_before;
  costs.bytes = terminal.bytes_received() - bytes_before;
  return costs;
}

// The recording as replay_output reads it.
void save_steps(const std::string& path, const std::vector<std::string>& steps) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& step : steps) {
    const auto length = static_cast<std::uint32_t>(step.size());
    file.write(reinterpret_cast<const char*>(&length), sizeof length);
    file.write(step.data(), static_cast<std::streamsize>(step.size()));
  }
}

// The model's screens from the month view on, as ncurses_floor reads them.
void save_screens(const std::string& path, const std::vector<e2e::ModelScreen>& screens) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (std::size_t i = month_view_index; i < screens.size(); ++i) {
    file.write(reinterpret_cast<const char*>(screens[i].cells.data()),
               static_cast<std::streamsize>(screens[i].cells.size() * sizeof(char32_t)));
  }
}

struct CalendarAndFloors {
  StepCosts calendar;
  StepCosts calendar_one_at_a_time;
  StepCosts floor;  // the bytes replayed
  StepCosts ncurses_floor;
  StepCosts ncurses_floor_one_at_a_time;

  void add(const CalendarAndFloors& other) {
    calendar.add(other.calendar);
    calendar_one_at_a_time.add(other.calendar_one_at_a_time);
    floor.add(other.floor);
    ncurses_floor.add(other.ncurses_floor);
    ncurses_floor_one_at_a_time.add(other.ncurses_floor_one_at_a_time);
  }
};

// The "+" steps of a program on the terminal from the month view on.
StepCosts plus_steps_of(const std::vector<std::string>& command,
                        const std::vector<e2e::ModelScreen>& screens, Keys keys) {
  e2e::TerminalEmulator program(command);
  require(e2e::wait_until_shown(program, screens[month_view_index], "the month view"));
  return plus_steps(program, screens, keys, nullptr);
}

// The calendar from one start month, then its bytes replayed, then its
// screens shown by the ncurses floor.
CalendarAndFloors plus_steps_from(StartMonth start, const std::string& recording) {
  const std::vector<e2e::ModelScreen> screens = e2e::model_screens(plus_run(start));
  CalendarAndFloors costs;
  std::vector<std::string> output;
  for (const Keys keys : {Keys::back_to_back, Keys::one_at_a_time}) {
    e2e::CalendarRun run;
    run.terminal().record_output();
    require(run.open_month_view(typed_text(start.month), typed_text(start.year)));
    require(e2e::wait_until_shown(run.terminal(), screens[month_view_index], "the month view"));
    if (keys == Keys::back_to_back) {
      output.push_back(run.terminal().take_recorded_output());
      costs.calendar = plus_steps(run.terminal(), screens, keys, &output);
    } else {
      costs.calendar_one_at_a_time = plus_steps(run.terminal(), screens, keys, nullptr);
    }
  }
  save_steps(recording, output);
  costs.floor = plus_steps_of({HMEROLOGIO_REPLAY_PROGRAM, recording}, screens, Keys::back_to_back);
  save_screens(recording, screens);
  const std::vector<std::string> ncurses_floor{HMEROLOGIO_NCURSES_FLOOR_PROGRAM, recording};
  costs.ncurses_floor = plus_steps_of(ncurses_floor, screens, Keys::back_to_back);
  costs.ncurses_floor_one_at_a_time = plus_steps_of(ncurses_floor, screens, Keys::one_at_a_time);
  return costs;
}

void plus_steps_on_a_terminal(benchmark::State& state) {
  const std::string recording = std::filesystem::temp_directory_path() /
                                ("hmerologio_bench_steps." + std::to_string(getpid()));
  CalendarAndFloors total;
  for (auto _ : state) {
    for (const StartMonth start : start_months) {
      total.add(plus_steps_from(start, recording));
    }
  }
  std::filesystem::remove(recording);
  const StepCosts& calendar = total.calendar;
  const StepCosts& floor = total.floor;
  const StepCosts& ncurses = total.ncurses_floor;
  const StepCosts& one_at_a_time = total.calendar_one_at_a_time;
  const StepCosts& ncurses_one_at_a_time = total.ncurses_floor_one_at_a_time;
  state.counters["steps"] = calendar.steps;
  state.counters["cpu_us_per_step"] = calendar.processor_us_per_step();
  state.counters["floor_cpu_us_per_step"] = floor.processor_us_per_step();
  state.counters["cpu_vs_floor"] = calendar.processor_us_per_step() / floor.processor_us_per_step();
  state.counters["ncurses_floor_cpu_us_per_step"] = ncurses.processor_us_per_step();
  state.counters["cpu_vs_ncurses_floor"] =
      calendar.processor_us_per_step() / ncurses.processor_us_per_step();
  state.counters["one_at_a_time_cpu_us_per_step"] = one_at_a_time.processor_us_per_step();
  state.counters["one_at_a_time_ncurses_floor_cpu_us_per_step"] =
      ncurses_one_at_a_time.processor_us_per_step();
  state.counters["one_at_a_time_cpu_vs_ncurses_floor"] =
      one_at_a_time.processor_us_per_step() / ncurses_one_at_a_time.processor_us_per_step();
  state.counters["writes_per_refresh"] =
      calendar.per_step(static_cast<double>(calendar.write_calls));
  state.counters["floor_writes_per_refresh"] =
      floor.per_step(static_cast<double>(floor.write_calls));
  state.counters["ncurses_floor_writes_per_refresh"] =
      ncurses.per_step(static_cast<double>(ncurses.write_calls));
  state.counters["latency_us"] = calendar.latency_us_per_step();
  state.counters["floor_latency_us"] = floor.latency_us_per_step();
  state.counters["latency_vs_floor"] = calendar.latency_us_per_step() / floor.latency_us_per_step();
  state.counters["ncurses_floor_latency_us"] = ncurses.latency_us_per_step();
  state.counters["latency_vs_ncurses_floor"] =
      calendar.latency_us_per_step() / ncurses.latency_us_per_step();
  state.counters["one_at_a_time_latency_vs_ncurses_floor"] =
      one_at_a_time.latency_us_per_step() / ncurses_one_at_a_time.latency_us_per_step();
  state.counters["bytes_per_step"] = calendar.per_step(static_cast<double>(calendar.bytes));
  state.counters["changed_cells_per_step"] =
      calendar.per_step(static_cast<double>(calendar.changed_cells));
  state.counters["bytes_per_changed_cell"] =
      static_cast<double>(calendar.bytes) / static_cast<double>(calendar.changed_cells);
}
BENCHMARK(plus_steps_on_a_terminal)->Iterations(2)->Unit(benchmark::kMillisecond);

// While nobody types, the program waits without running at all.
constexpr std::chrono::seconds idle_period{1};

void idle_at_the_navigation_prompt(benchmark::State& state) {
  double processor_us = 0;
  double switches = 0;
  double seconds = 0;
  for (auto _ : state) {
    e2e::CalendarRun run;
    require(run.open_month_view(U"10", U"1582"));
    const pid_t pid = run.terminal().pid();
    const std::chrono::nanoseconds processor_before = e2e::processor_time_used_precisely(pid);
    const long long switches_before = e2e::context_switches(pid);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(idle_period);
    processor_us += (e2e::processor_time_used_precisely(pid) - processor_before).count() / 1e3;
    switches += static_cast<double>(e2e::context_switches(pid) - switches_before);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["cpu_us_per_s"] = processor_us / seconds;
  state.counters["wakeups_per_s"] = switches / seconds;
}
BENCHMARK(idle_at_the_navigation_prompt)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
