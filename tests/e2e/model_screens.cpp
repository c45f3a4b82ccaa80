/*
 * Runs the calendar's main loop over a scripted keyboard, turns each screen recorded there into
 * glyphs and a cursor state, and compares these with a terminal emulator, either at once or by
 * waiting for a match.
 */
#include "tests/e2e/model_screens.h"

#include "console/glyphs.h"
#include "screens/main_loop.h"
#include "tests/support/console_fakes.h"

namespace hmerologio::e2e {
namespace {

ModelScreen shown_on_a_terminal(const console::Screen& screen) {
  ModelScreen shown{
      {}, {screen.cursor().row, screen.cursor().column, screen.cursor_visible()}, screen.text()};
  shown.cells.reserve(console::screen_rows * console::screen_columns);
  // Rows and columns count from 1, and the row-by-row order must match the emulator's cells, since
  // shows() compares the two vectors whole.
  for (int row = 1; row <= console::screen_rows; ++row) {
    for (int column = 1; column <= console::screen_columns; ++column) {
      shown.cells.push_back(console::glyph_of(screen.cell(row, column)));
    }
  }
  return shown;
}

}  // namespace

std::vector<ModelScreen> model_screens(const std::vector<std::string>& steps) {
  testing::ConsoleFixture fx;
  // All steps are queued before the run, which cannot be fed once it has started.
  for (const std::string& step : steps) {
    fx.terminal.add_keys(step);
  }
  // ScriptEnded is an expected end; fx outlives the try block, so the screens recorded until then
  // remain readable.
  try {
    screens::run_calendar(fx.console, {HMEROLOGIO_CREDIT, HMEROLOGIO_CONTACT});
  } catch (const testing::ScriptedTerminal::ScriptEnded&) {
  }
  std::vector<ModelScreen> shown;
  for (const console::Screen& screen : fx.terminal.screens_at_batches()) {
    shown.push_back(shown_on_a_terminal(screen));
  }
  return shown;
}

bool shows(const TerminalEmulator& terminal, const ModelScreen& screen) {
  const CursorState cursor = terminal.cursor();
  // Hidden cursors at 5,3 and 1,1 match; shown ones must agree in position too.
  return cursor.visible == screen.cursor.visible && (!cursor.visible || cursor == screen.cursor) &&
         terminal.cells() == screen.cells;
}

::testing::AssertionResult wait_until_shown(TerminalEmulator& terminal, const ModelScreen& screen,
                                            std::string_view what) {
  ::testing::AssertionResult reached =
      terminal.wait_until([&] { return shows(terminal, screen); }, what);
  if (!reached) {
    reached << "\nthe model shows (cursor " << ::testing::PrintToString(screen.cursor) << "):\n"
            << screen.text;
  }
  return reached;
}

}  // namespace hmerologio::e2e
