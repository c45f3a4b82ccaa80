// A console over a scripted keyboard that also keeps every screen shown to the
// user, one per wait for a key, so that tests can follow a whole flow.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/console_fakes.h"

namespace hmerologio::testing {

struct ScreensFixture : ConsoleFixture {
  // One batch of keys for the next wait; "\r" is ENTER.
  void then_type(std::string_view text) { terminal.add_keys(text); }
  void then_press(ScriptEvent key) { terminal.add_batch({key}); }

  // Row 1..25 without its trailing blanks.
  std::string row(int number) const;
};

}  // namespace hmerologio::testing
