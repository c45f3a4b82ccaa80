// What the console needs of a real terminal: a display for the screen model,
// a keyboard that delivers keys in order, and the out-of-band break key.
// The ncurses backend is one implementation; tests script another.
#pragma once

#include <optional>

#include "console/screen.h"

namespace hmerologio::console {

// The codes of the keys that line entry and the screens act on.
namespace key_code {
inline constexpr CharCode backspace = 8;  // also Ctrl+H
inline constexpr CharCode enter = 13;     // also Ctrl+M
inline constexpr CharCode escape = 27;
}  // namespace key_code

// The PC scan code of the one extended key that line editing acts on.
inline constexpr CharCode left_arrow_scan_code = 75;

// One key press: a character code, or code 0 and the PC scan code of a key
// that has no character (arrows, function keys, Home, ...).
struct Key {
  CharCode code = 0;
  CharCode scan_code = 0;  // meaningful only when extended
  bool extended = false;

  friend bool operator==(const Key&, const Key&) = default;
};

// Whether the key is the ordinary key of this code; an extended key never is,
// whatever its scan code.
constexpr bool is_ordinary_key(const Key& key, CharCode code) {
  return !key.extended && key.code == code;
}
constexpr bool is_enter(const Key& key) { return is_ordinary_key(key, key_code::enter); }

// Whether a wait for a key also ends when the break key is pressed.
enum class BreakWakes { yes, no };

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Puts the screen on the display; called before every wait for a key, so the
  // terminal gets one refresh per wait, never one per cell.
  virtual void present(const Screen& screen) = 0;
  // The next waiting key, or nothing at once when none waits. Throws
  // TerminalLost once a signal has told the program to end, so that a burst of
  // typed keys cannot hold up the end.
  virtual std::optional<Key> take_key() = 0;
  // Blocks until a key waits (or, with BreakWakes::yes, the break key is
  // pressed), without using the processor while it waits.
  virtual void wait_for_key(BreakWakes wakes) = 0;

  // The stop request that the break key sets at any moment.
  virtual bool break_requested() const = 0;
  // Clears the stop request and drops every key waiting in the type-ahead buffer.
  virtual void clear_break_and_drop_keys() = 0;
};

// Thrown where a set stop request is found; the entry point ends the program.
struct BreakKeyPressed {};

// Thrown when the terminal goes away or the program is told to end from
// outside; the entry point ends the program at once with this status.
struct TerminalLost {
  int exit_status;
};

}  // namespace hmerologio::console
