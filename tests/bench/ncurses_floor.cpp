// The least an ncurses program does to show the calendar's screens: the same
// library calls as the calendar's painter (each row's changed cells handed
// over in one piece, one refresh per screen, the cursor mark hidden), keys
// read with getch() once poll() finds the terminal readable, and nothing
// computed. The benchmark measures it beside the calendar as the floor of what
// a program on ncurses costs.
//
// The screens file holds the screens one after another, each as the 25 x 80
// glyphs of its cells in this machine's char32_t. The first screen is shown at
// once; each further one after a key.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

constexpr int rows = 25;
constexpr int columns = 80;
using Cells = std::array<char32_t, rows * columns>;

std::vector<Cells> read_screens(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<Cells> screens;
  Cells cells{};
  while (file.read(reinterpret_cast<char*>(cells.data()), sizeof cells)) {
    screens.push_back(cells);
  }
  return screens;
}

cchar_t library_cell(char32_t glyph) {
  const wchar_t text[] = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t cell{};
  setcchar(&cell, text, A_NORMAL, 0, nullptr);
  return cell;
}

// From the first to the last cell of each row that differs from the screen before.
void hand_over_changes(const Cells& now, const Cells* before) {
  for (int row = 0; row < rows; ++row) {
    const auto first_cell = now.begin() + row * columns;
    const auto end_cell = first_cell + columns;
    auto first = first_cell;
    auto end = end_cell;
    if (before != nullptr) {
      const auto before_first = before->begin() + row * columns;
      first = std::mismatch(first_cell, end_cell, before_first).first;
      if (first == end_cell) {
        continue;
      }
      const auto before_end = before_first + columns;
      end = std::mismatch(std::make_reverse_iterator(end_cell),
                          std::make_reverse_iterator(first_cell),
                          std::make_reverse_iterator(before_end))
                .first.base();
    }
    std::array<cchar_t, columns> cells;
    std::transform(first, end, cells.begin(), library_cell);
    mvadd_wchnstr(row, static_cast<int>(first - first_cell), cells.data(),
                  static_cast<int>(end - first));
  }
  refresh();
}

// Until a key comes, then every key that waits; false once the terminal is gone.
bool wait_for_keys() {
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  if (poll(&terminal, 1, -1) < 0 || (terminal.revents & POLLIN) == 0) {
    return false;
  }
  while (getch() != ERR) {
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  const std::vector<Cells> screens = read_screens(argv[1]);
  std::setlocale(LC_ALL, "");
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    return 1;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  curs_set(0);
  leaveok(stdscr, TRUE);
  typeahead(-1);
  endwin();  // as the calendar does, so that each refresh goes out in one write()
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (i > 0 && !wait_for_keys()) {
      break;
    }
    hand_over_changes(screens[i], i > 0 ? &screens[i - 1] : nullptr);
  }
  while (wait_for_keys()) {
  }
  endwin();
  return 0;
}
