// What the calendar program shows after each step of a run, worked out on the
// screen model: the same screens over a scripted keyboard. A run on a terminal
// emulator is then compared with it cell by cell after every step.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {

struct ModelScreen {
  std::vector<char32_t> cells;  // the glyph of every cell, row by row, as TerminalEmulator::cells()
  CursorState cursor;
  std::string text;  // the rows in the model's own codes, for messages
};

// Each step is the keys typed at one wait, in the program's codes ("\r" is
// ENTER). The first screen is the one the program waits at before any step,
// then one screen after each step.
std::vector<ModelScreen> model_screens(const std::vector<std::string>& steps);

// Whether the terminal shows exactly the model's screen: every cell, whether
// the cursor mark is shown, and where it is when it is shown. Where a hidden
// cursor stands is not part of what the user sees.
bool shows(const TerminalEmulator& terminal, const ModelScreen& screen);

// Reads the program's output until the terminal shows the model's screen.
::testing::AssertionResult wait_until_shown(TerminalEmulator& terminal, const ModelScreen& screen,
                                            std::string_view what);

}  // namespace hmerologio::e2e
