/*
 * Scripts key presses against the navigation prompt under a month view and checks the outcome, the
 * selection, the beeps and the screen. The keys go into the fixture before navigate() runs,
 * because a wait that finds the script used up throws ScriptEnded. The prompt moves the caller's
 * Selection in place, and the outcome tells whether to redraw that month or ask for another. A
 * step past either end of the range leads to a message and a line entry instead.
 */
#include "screens/navigation.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/month_view.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

using screens::NavigationOutcome;
using screens::Selection;

constexpr CharCode up_arrow = console::scan_code::up;
constexpr CharCode f1_key = console::scan_code::f1;
constexpr CharCode f12_key = console::scan_code::f12;

// The prompt as the flow shows it: right under the view of the selection.
NavigationOutcome navigate(ScreensFixture& fx, Selection& selection) {
  screens::show_month_view(fx.console, selection);
  return screens::show_navigation_prompt(fx.console, selection);
}

struct StepCase {
  Selection from;
  std::string_view key;
  Selection to;
};

TEST(Navigation, PlusAndMinusMoveByOneMonth) {
  // 12/2598 to 1/2599 and 1/2 to 12/1 enter the last and the first year of the range, which too
  // tight a limit would refuse. The steps between 9/1582 and 10/1582 cross from a view with one
  // grid to a view with two.
  const StepCase cases[] = {
      {{1, 1924}, "+", {2, 1924}},   {{11, 1924}, "+", {12, 1924}}, {{12, 1924}, "+", {1, 1925}},
      {{12, 2598}, "+", {1, 2599}},  {{9, 1582}, "+", {10, 1582}},  {{3, 1924}, "-", {2, 1924}},
      {{1, 1925}, "-", {12, 1924}},  {{1, 2}, "-", {12, 1}},        {{10, 1582}, "-", {9, 1582}},
      {{11, 1582}, "-", {10, 1582}},
  };
  for (const StepCase& c : cases) {
    // The month is a floating-point number, which to_string would write as 3.000000 without the
    // cast.
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(static_cast<int>(c.from.month)) +
                 "/" + std::to_string(static_cast<int>(c.from.year)));
    ScreensFixture fx;
    Selection selection = c.from;
    fx.then_type(c.key);

    EXPECT_EQ(navigate(fx, selection), NavigationOutcome::redraw_month);

    EXPECT_EQ(selection.month, c.to.month);
    EXPECT_EQ(selection.year, c.to.year);
    // tones_sounded() plays the queue out before it counts, so a beep still waiting there would
    // show up here.
    EXPECT_EQ(fx.tones_sounded(), 0);
  }
}

TEST(Navigation, EnterAsksForAnotherMonthWithoutMovingTheSelection) {
  ScreensFixture fx;
  Selection selection{3, 1924};
  fx.then_type("\r");

  EXPECT_EQ(navigate(fx, selection), NavigationOutcome::restart_entry);

  EXPECT_EQ(selection.month, 3);
  EXPECT_EQ(selection.year, 1924);
  EXPECT_EQ(fx.tones_sounded(), 0);
}

TEST(Navigation, OtherKeysOnlyBeepAndTheNextPlusIsActedOn) {
  ScreensFixture fx;
  Selection selection{3, 1924};
  fx.then_type("a");
  fx.then_press(extended_key(up_arrow));
  fx.then_press(extended_key(f1_key));
  fx.then_press(extended_key(f12_key));
  fx.then_type("\x03");  // Ctrl+C
  fx.then_type("5");
  fx.then_type("=");
  fx.then_type("\x1b");
  fx.then_type("\n");  // Ctrl+J is not ENTER
  fx.then_type("+");

  EXPECT_EQ(navigate(fx, selection), NavigationOutcome::redraw_month);

  // Ten batches less the final plus leave nine refused keys, one beep for each.
  EXPECT_EQ(fx.tones_sounded(), 9);
  EXPECT_EQ(selection.month, 4);
  EXPECT_EQ(selection.year, 1924);
  // One screen per wait, all of them the view of March 1924 with its prompt.
  ASSERT_EQ(fx.terminal.shown().size(), 10u);
  // An echoed "a" or "5" would make the screen of the following wait differ.
  for (const std::string& shown : fx.terminal.shown()) {
    EXPECT_EQ(shown, whole_screen(expected::march_1924_view));
  }
}

TEST(Navigation, KeysTypedBeforeThePromptIsCompleteAreDropped) {
  ScreensFixture fx;
  Selection selection{3, 1924};
  // These keys are pending before anything is drawn, while the minus arrives only at a wait. If
  // they were kept, the plus would be taken first and lead to April instead of February.
  fx.terminal.type_ahead(keys("+x\r"));
  fx.then_type("-");

  EXPECT_EQ(navigate(fx, selection), NavigationOutcome::redraw_month);

  EXPECT_EQ(selection.month, 2);
  EXPECT_EQ(fx.tones_sounded(), 0);
}

struct RangeEndCase {
  std::string_view name;
  Selection selection;
  std::string_view key;
  // The full screen before the refusal; after_range_end() keeps its rows 1 to 20 and replaces the
  // prompt lines.
  std::string_view month_view;
};

constexpr RangeEndCase range_ends[] = {
    {"+ on December 2599", {12, 2599}, "+", expected::december_2599_view},
    {"- on January 0001", {1, 1}, "-", expected::january_0001_view},
};

TEST(Navigation, RangeEndReplacesThePromptWithItsMessage) {
  for (const RangeEndCase& c : range_ends) {
    SCOPED_TRACE(std::string(c.name));
    ScreensFixture fx;
    Selection selection = c.selection;
    fx.then_type(c.key);

    // The refused key is the whole script, so the line entry's wait throws and leaves the screen
    // as the user would see it there.
    EXPECT_THROW(navigate(fx, selection), ScriptedTerminal::ScriptEnded);

    EXPECT_EQ(fx.screen.text(), whole_screen(expected::after_range_end(c.month_view)));
    // The question fills 55 columns and a blank follows, so typing starts at column 57.
    EXPECT_EQ(fx.screen.cursor(), (console::Position{23, 57}));
    EXPECT_EQ(fx.tones_sounded(), 1);
  }
}

TEST(Navigation, RangeEndAcceptsAnyLineAndAsksForAnotherMonth) {
  for (const RangeEndCase& c : range_ends) {
    SCOPED_TRACE(std::string(c.name));
    ScreensFixture fx;
    Selection selection = c.selection;
    fx.then_type(c.key);
    fx.then_type("12\r");

    EXPECT_EQ(navigate(fx, selection), NavigationOutcome::restart_entry);
    EXPECT_EQ(fx.row(23), "PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH? 12");
  }
}

}  // namespace
}  // namespace hmerologio::testing
