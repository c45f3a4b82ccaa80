// How fast the calendar computes and draws, and what one step of navigation
// costs the real program on a terminal: the bytes it sends, the processor time
// it takes, and how many screen cells actually change.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "console/console.h"
#include "screens/month_view.h"
#include "tests/e2e/calendar_run.h"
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
// the end-to-end tests' terminal emulator.

void wait_until(e2e::TerminalEmulator& terminal, const std::function<bool()>& condition,
                std::string_view what) {
  if (const ::testing::AssertionResult reached = terminal.wait_until(condition, what); !reached) {
    throw std::runtime_error(reached.message());
  }
}

int cells_changed(const std::vector<char32_t>& before, const std::vector<char32_t>& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    changed += before[i] != after[i] ? 1 : 0;
  }
  return changed;
}

constexpr int navigation_steps = 100;
constexpr int first_month = 1;
constexpr int first_year = 2000;

// Row 1 of the view of a month: its name, its year and the Julian heading.
std::string month_title(int year, int month) {
  return std::string(calendar::month_names[static_cast<std::size_t>(month)]) +
         console::year_text(year) + " IOYLIANOY HMEROLOGIOY";
}

void wait_for_month_view(e2e::CalendarRun& run, int year, int month) {
  const std::string title = month_title(year, month);
  wait_until(
      run.terminal(),
      [&] { return run.shows_navigation_prompt() && run.terminal().row(1) == title; }, title);
}

void plus_steps_on_a_terminal(benchmark::State& state) {
  for (auto _ : state) {
    e2e::CalendarRun run;
    if (const ::testing::AssertionResult opened = run.open_month_view(U"1", U"2000"); !opened) {
      throw std::runtime_error(opened.message());
    }
    e2e::TerminalEmulator& terminal = run.terminal();
    wait_for_month_view(run, first_year, first_month);

    const long long bytes_before = terminal.bytes_received();
    const std::chrono::nanoseconds processor_before =
        e2e::processor_time_used_precisely(terminal.pid());
    const Clock::time_point start = Clock::now();
    long long changed = 0;
    int year = first_year;
    int month = first_month;
    std::vector<char32_t> cells = terminal.cells();
    for (int step = 0; step < navigation_steps; ++step) {
      terminal.type(U"+");
      month = month % calendar::months_per_year + 1;
      year += month == 1 ? 1 : 0;
      wait_for_month_view(run, year, month);
      std::vector<char32_t> after = terminal.cells();
      changed += cells_changed(cells, after);
      cells = std::move(after);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double processor =
        std::chrono::duration<double>(e2e::processor_time_used_precisely(terminal.pid()) -
                                      processor_before)
            .count();
    const double bytes = static_cast<double>(terminal.bytes_received() - bytes_before);

    state.SetIterationTime(elapsed);
    state.counters["bytes_per_step"] = bytes / navigation_steps;
    state.counters["changed_cells_per_step"] = static_cast<double>(changed) / navigation_steps;
    state.counters["bytes_per_changed_cell"] =
        changed > 0 ? bytes / static_cast<double>(changed) : 0.0;
    state.counters["program_cpu_us_per_step"] = 1e6 * processor / navigation_steps;
    state.counters["wall_us_per_step"] = 1e6 * elapsed / navigation_steps;
  }
}
BENCHMARK(plus_steps_on_a_terminal)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
