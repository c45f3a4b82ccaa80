// How fast the calendar computes and draws, and what one step of navigation
// costs the real program on a terminal: the bytes it sends, the processor time
// it takes, and how many screen cells actually change.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "console/console.h"
#include "screens/month_view.h"
#include "tests/e2e/process_time.h"

namespace {

using namespace hmerologio;
using Clock = std::chrono::steady_clock;

constexpr int months_in_range = calendar::months_per_year * calendar::last_year;

// The month and year of the i-th call: every month of the range in turn, so
// that nothing can be computed once and kept.
calendar::MonthStart month_start_of_call(int i) {
  const int index = i % months_in_range;
  return calendar::month_start(calendar::first_year + index / calendar::months_per_year,
                               1 + index % calendar::months_per_year);
}

void month_start_per_call(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(month_start_of_call(i++));
  }
}
BENCHMARK(month_start_per_call);

// Drawing needs no keyboard: a month view never waits for a key.
class NoKeyboard final : public console::TerminalPort {
 public:
  void present(const console::Screen&) override {}
  std::optional<console::Key> take_key() override { return std::nullopt; }
  void wait_for_key(console::BreakWakes) override { throw std::logic_error("a month view waited for a key"); }
  bool break_requested() const override { return false; }
  void clear_break_and_drop_keys() override {}
};

class SilentTonePlayer final : public console::TonePlayer {
 public:
  bool play_tone() override { return true; }
};

void month_view_per_drawing(benchmark::State& state) {
  console::Screen screen;
  SilentTonePlayer player;
  console::ToneQueue tones(player);
  NoKeyboard keyboard;
  console::Console console(screen, tones, keyboard);
  int i = 0;
  for (auto _ : state) {
    const int index = i++ % months_in_range;
    const screens::Selection selection{static_cast<float>(1 + index % calendar::months_per_year),
                                       static_cast<float>(calendar::first_year + index / calendar::months_per_year),
                                       1};
    screens::show_month_view(console, selection);
    benchmark::DoNotOptimize(screen.cell(1, 1));
  }
}
BENCHMARK(month_view_per_drawing);

// ---------------------------------------------------------------------------
// The real program on a pseudo-terminal of 25 rows by 80 columns, its output
// counted and fed into a terminal emulator (libvterm).

constexpr int rows = 25;
constexpr int columns = 80;
constexpr std::chrono::seconds deadline{15};
constexpr std::size_t read_chunk = 4096;

class ProgramOnTerminal {
 public:
  explicit ProgramOnTerminal(const char* program) {
    winsize window{};
    window.ws_row = rows;
    window.ws_col = columns;
    pid_ = forkpty(&master_, nullptr, nullptr, &window);
    if (pid_ < 0) {
      throw std::runtime_error("forkpty failed");
    }
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("ESCDELAY", "25", 1);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &ProgramOnTerminal::send_to_program, this);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~ProgramOnTerminal() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(master_);
    vterm_free(vterm_);
  }
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  void type(std::string_view text) {
    for (const char c : text) {
      if (c == '\r') {
        vterm_keyboard_key(vterm_, VTERM_KEY_ENTER, VTERM_MOD_NONE);
      } else {
        vterm_keyboard_unichar(vterm_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
      }
    }
  }

  // Reads the program's output into the emulator until the condition holds.
  void wait_until(const std::function<bool()>& condition, std::string_view what) {
    const Clock::time_point until = Clock::now() + deadline;
    while (!condition()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      pollfd readable{master_, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
        throw std::runtime_error("timed out waiting for " + std::string(what) + "; the terminal shows:\n" + text());
      }
      std::array<char, read_chunk> bytes;
      const ssize_t length = read(master_, bytes.data(), bytes.size());
      if (length <= 0) {
        throw std::runtime_error("the program's output ended waiting for " + std::string(what));
      }
      bytes_read_ += length;
      vterm_input_write(vterm_, bytes.data(), static_cast<std::size_t>(length));
    }
  }

  std::string row(int row_number) const {
    std::string text(columns * 4, '\0');
    text.resize(vterm_screen_get_text(screen_, text.data(), text.size(), VTermRect{row_number - 1, row_number, 0, columns}));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string text() const {
    std::string all;
    for (int r = 1; r <= rows; ++r) {
      all += row(r) + '\n';
    }
    return all;
  }
  bool cursor_at(int row_number, int column) const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position.row + 1 == row_number && position.col + 1 == column;
  }
  // The character of every cell, row by row.
  std::vector<std::uint32_t> cells() const {
    std::vector<std::uint32_t> all;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        all.push_back(cell.chars[0] == 0 ? ' ' : cell.chars[0]);
      }
    }
    return all;
  }

  long long bytes_read() const { return bytes_read_; }
  pid_t pid() const { return pid_; }

 private:
  static void send_to_program(const char* bytes, size_t length, void* self) {
    const int master = static_cast<ProgramOnTerminal*>(self)->master_;
    while (length > 0) {
      const ssize_t written = write(master, bytes, length);
      if (written <= 0) {
        return;
      }
      bytes += written;
      length -= static_cast<std::size_t>(written);
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  long long bytes_read_ = 0;
};

int cells_changed(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    changed += before[i] != after[i] ? 1 : 0;
  }
  return changed;
}

constexpr int navigation_steps = 100;
constexpr int first_month = 1;
constexpr int first_year = 2000;
constexpr std::string_view navigation_last_line = "Allos mHnas me <ENTER>";
constexpr int navigation_row = 23;
constexpr int navigation_column = 23;

// Row 1 of the view of a month: its name, its year and the Julian heading.
std::string month_title(int year, int month) {
  return std::string(calendar::month_names[static_cast<std::size_t>(month)]) + console::year_text(year) +
         " IOYLIANOY HMEROLOGIOY";
}

void wait_for_month_view(ProgramOnTerminal& terminal, int year, int month) {
  const std::string title = month_title(year, month);
  terminal.wait_until(
      [&] {
        return terminal.cursor_at(navigation_row, navigation_column) && terminal.row(1) == title &&
               terminal.row(navigation_row) == navigation_last_line;
      },
      title);
}

void plus_steps_on_a_terminal(benchmark::State& state) {
  for (auto _ : state) {
    ProgramOnTerminal terminal(HMEROLOGIO_PROGRAM);
    terminal.wait_until([&] { return terminal.cursor_at(19, 54); }, "the title screen's prompt");
    terminal.type("\r");
    terminal.wait_until([&] { return terminal.cursor_at(21, 27); }, "the month prompt");
    terminal.type(std::to_string(first_month) + "\r");
    terminal.wait_until([&] { return terminal.cursor_at(22, 27); }, "the year prompt");
    terminal.type(std::to_string(first_year) + "\r");
    wait_for_month_view(terminal, first_year, first_month);

    const long long bytes_before = terminal.bytes_read();
    const std::chrono::nanoseconds processor_before = e2e::processor_time_used_precisely(terminal.pid());
    const Clock::time_point start = Clock::now();
    long long changed = 0;
    int year = first_year;
    int month = first_month;
    std::vector<std::uint32_t> cells = terminal.cells();
    for (int step = 0; step < navigation_steps; ++step) {
      terminal.type("+");
      month = month % calendar::months_per_year + 1;
      year += month == 1 ? 1 : 0;
      wait_for_month_view(terminal, year, month);
      std::vector<std::uint32_t> after = terminal.cells();
      changed += cells_changed(cells, after);
      cells = std::move(after);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double processor = std::chrono::duration<double>(e2e::processor_time_used_precisely(terminal.pid()) - processor_before).count();
    const double bytes = static_cast<double>(terminal.bytes_read() - bytes_before);

    state.SetIterationTime(elapsed);
    state.counters["bytes_per_step"] = bytes / navigation_steps;
    state.counters["changed_cells_per_step"] = static_cast<double>(changed) / navigation_steps;
    state.counters["bytes_per_changed_cell"] = changed > 0 ? bytes / static_cast<double>(changed) : 0.0;
    state.counters["program_cpu_us_per_step"] = 1e6 * processor / navigation_steps;
    state.counters["wall_us_per_step"] = 1e6 * elapsed / navigation_steps;
  }
}
BENCHMARK(plus_steps_on_a_terminal)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
