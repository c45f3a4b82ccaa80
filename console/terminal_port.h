// What the console needs of a real terminal: a display for the screen model,
// a keyboard that delivers keys in order, and the out-of-band break key.
// The terminal and the web page implement it; tests script another.
#pragma once

#include <optional>

#include "console/exit_status.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/screen_regions.h"

namespace hmerologio::console {

// Whether a wait for a key also ends when the break key is pressed.
enum class BreakWakes { yes, no };

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Puts the screen on the display; called before every wait for a key, so the
  // terminal gets one refresh per wait, never one per cell. The regions say
  // what its parts are, for a display that reads the screen out.
  virtual void present(const Screen& screen, const ScreenRegions& regions) = 0;
  // The next waiting key, or nothing at once when none waits. Throws
  // EndRequest once a signal has told the program to end, so that a burst of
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

}  // namespace hmerologio::console
