// A start that fails once the program has changed the terminal's modes (the
// terminal library cannot start) gives them back, and says what failed.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {
namespace {

// AddressSanitizer wants its runtime first among the libraries; the preloaded
// one comes before it.
std::string sanitizer_options() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return std::string(given != nullptr ? given : "") + ":verify_asan_link_order=0";
}

TEST(FailedStart, TerminalLibraryThatCannotStartLeavesTheModesAsFound) {
  ProgramSetup setup;
  setup.environment = {{"LD_PRELOAD", FAILING_NEWTERM_LIBRARY},
                       {"ASAN_OPTIONS", sanitizer_options()}};
  setup.standard_error_apart = true;
  TerminalEmulator terminal({HMEROLOGIO_PROGRAM}, setup);
  ASSERT_EQ(terminal.wait_for_end(), exit_status(1));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  EXPECT_EQ(terminal.standard_error(),
            "hmerologio: H biblioUHkh oUOnhs den jekInhse sto termatikO \"xterm-256color\"\n");
}

}  // namespace
}  // namespace hmerologio::e2e
