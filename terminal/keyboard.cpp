#include "terminal/keyboard.h"

// The curses macros (clear, erase, move, scroll, ...) would capture names of
// the same spelling; the real functions are enough.
#define NCURSES_NOMACROS
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <array>

#include "terminal/signals.h"

namespace hmerologio::terminal {
namespace {

using console::CharCode;
using console::Key;
namespace key_code = console::key_code;
namespace scan_code = console::scan_code;

// Esc alone must count as Esc at once; what follows an Esc within this many
// milliseconds is read as part of a key's escape sequence.
constexpr int escape_delay_ms = 25;

// The keys without a character that the program knows, with their PC scan codes.
struct ExtendedKey {
  int curses_code;
  CharCode scan_code;
};

constexpr std::array extended_keys{
    ExtendedKey{KEY_UP, scan_code::up},
    ExtendedKey{KEY_DOWN, scan_code::down},
    ExtendedKey{KEY_LEFT, scan_code::left},
    ExtendedKey{KEY_RIGHT, scan_code::right},
    ExtendedKey{KEY_HOME, scan_code::home},
    ExtendedKey{KEY_END, scan_code::end},
    ExtendedKey{KEY_PPAGE, scan_code::page_up},
    ExtendedKey{KEY_NPAGE, scan_code::page_down},
    ExtendedKey{KEY_IC, scan_code::insert},
    ExtendedKey{KEY_DC, scan_code::delete_key},
    ExtendedKey{KEY_F(1), scan_code::function_key(1)},
    ExtendedKey{KEY_F(2), scan_code::function_key(2)},
    ExtendedKey{KEY_F(3), scan_code::function_key(3)},
    ExtendedKey{KEY_F(4), scan_code::function_key(4)},
    ExtendedKey{KEY_F(5), scan_code::function_key(5)},
    ExtendedKey{KEY_F(6), scan_code::function_key(6)},
    ExtendedKey{KEY_F(7), scan_code::function_key(7)},
    ExtendedKey{KEY_F(8), scan_code::function_key(8)},
    ExtendedKey{KEY_F(9), scan_code::function_key(9)},
    ExtendedKey{KEY_F(10), scan_code::function_key(10)},
    ExtendedKey{KEY_F(11), scan_code::function_key(11)},
    ExtendedKey{KEY_F(12), scan_code::function_key(12)},
};

// A key the terminal library reports by its own code. The keypad's ENTER and
// the Backspace key count as their characters; keys not in the table are dropped.
std::optional<Key> key_of_function_key(int curses_code) {
  if (curses_code == KEY_BACKSPACE) {
    return Key::of_code(key_code::backspace);
  }
  if (curses_code == KEY_ENTER) {
    return Key::of_code(key_code::enter);
  }
  for (const ExtendedKey& key : extended_keys) {
    if (key.curses_code == curses_code) {
      return Key::of_scan_code(key.scan_code);
    }
  }
  return std::nullopt;
}

}  // namespace

void set_key_modes() {
  cbreak();
  noecho();
  nonl();  // ENTER (13) and Ctrl+J (10) stay different keys
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  set_escdelay(escape_delay_ms);

  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  for (const int special : {VINTR, VSUSP, VLNEXT, VDISCARD}) {
    modes.c_cc[special] = _POSIX_VDISABLE;
  }
  modes.c_cc[VQUIT] = break_character;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();  // without it the next endwin/refresh cycle would undo the above
  noqiflush();      // the break key keeps the keys typed ahead
}

// A byte no character begins with is dropped alone; a key the library decoded
// itself interrupts a character begun before it.
std::optional<Key> KeyReader::next_key() {
  for (;;) {
    const int input = getch();
    if (input == ERR) {
      return std::nullopt;
    }
    std::optional<Key> key;
    if (input >= KEY_MIN) {
      typed_bytes_.drop_incomplete();
      key = key_of_function_key(input);
    } else if (const std::optional<char32_t> character =
                   typed_bytes_.take(static_cast<unsigned char>(input))) {
      key = console::key_of_typed_character(*character);
    }
    if (key) {
      return key;
    }
  }
}

void KeyReader::drop_waiting_keys() {
  flushinp();
  typed_bytes_.drop_incomplete();
}

}  // namespace hmerologio::terminal
