// A wait for a change that shows in no output (a stop, the terminal's modes,
// its input queue): the condition is looked at between short reads of the
// output, since a wait for output alone might not end before the deadline.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {

inline ::testing::AssertionResult wait_for_state(TerminalEmulator& terminal,
                                                 const std::function<bool()>& condition,
                                                 std::string_view what) {
  constexpr std::chrono::milliseconds check_interval{10};
  const auto until = std::chrono::steady_clock::now() + generous_deadline;
  for (;;) {
    ::testing::AssertionResult held = terminal.wait_until(condition, what, check_interval);
    if (held || std::chrono::steady_clock::now() >= until) {
      return held;
    }
  }
}

}  // namespace hmerologio::e2e
