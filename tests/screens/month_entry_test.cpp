/*
 * Checks the month and year prompts by typing scripted lines at them under a freshly drawn history
 * screen. An accepted pair fills the Selection and returns, whereas a refused line sounds a tone,
 * leaves its message on row 1 and asks for the month again. Tests of refused or incomplete entries
 * therefore end with the script running out, and look at the screen as it stood at that moment.
 */
#include "screens/month_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/history_screen.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

using screens::Selection;

constexpr std::string_view month_prompt = "DVse to mHna [ 1 , 12 ]";
constexpr std::string_view year_prompt = "DVse to Etos [ 1 , 2599 ]";
constexpr std::string_view month_not_whole = "O mHnas prEpei na eInai akEraios ariumOs";
constexpr std::string_view month_out_of_range = "O mHnas prEpei na eInai sto diAsthma [ 1 , 12 ]";
constexpr std::string_view year_not_whole = "To Etos prEpei na eInai akEraios ariumOs";
constexpr std::string_view year_out_of_range = "To Etos prEpei na eInai sto diAsthma [ 1 , 2599 ]";

// The entry as the flow reaches it: under the history screen.
void enter_after_history(ScreensFixture& fx, Selection& selection) {
  screens::show_history_screen(fx.console);
  screens::enter_month_and_year(fx.console, selection);
}

TEST(MonthEntry, RejectedMonthLeavesOnlyItsMessageAndTheMonthPrompt) {
  ScreensFixture fx;
  Selection selection;
  fx.then_type("13\r");

  EXPECT_THROW(enter_after_history(fx, selection), ScriptedTerminal::ScriptEnded);

  EXPECT_EQ(fx.screen.text(), whole_screen(expected::rejected_month_13));
  EXPECT_EQ(fx.screen.cursor(), (console::Position{21, 27}));
  EXPECT_EQ(fx.tones_sounded(), 1);
}

TEST(MonthEntry, RejectedYearAsksForTheMonthAgain) {
  ScreensFixture fx;
  Selection selection;
  // Both lines come in one batch, so the year is already typed when its prompt appears and must
  // not be dropped. The 4 then lands at the month prompt, which shows that the accepted 3 was
  // discarded with the bad year.
  fx.then_type("3\r2600\r");
  fx.then_type("4\r");

  EXPECT_THROW(enter_after_history(fx, selection), ScriptedTerminal::ScriptEnded);

  EXPECT_EQ(fx.screen.text(), whole_screen(R"(
To Etos prEpei na eInai sto diAsthma [ 1 , 2599 ]



















DVse to mHna [ 1 , 12 ]   4
DVse to Etos [ 1 , 2599 ]
)"));
  EXPECT_EQ(fx.tones_sounded(), 1);
}

struct RejectedCase {
  std::string_view typed;  // the month line, or the month and the year line
  std::string_view message;
};

// 12.5 and -0.5 break both rules and must get the wholeness message, which fixes the order of the
// tests. 1E39 exceeds the single-precision maximum of about 3.4E38, yet is refused for its range
// just like 1E38. An empty line is refused like 0.
TEST(MonthEntry, TestsWholenessBeforeRange) {
  const RejectedCase cases[] = {
      {"0\r", month_out_of_range},       {"13\r", month_out_of_range},
      {"-1\r", month_out_of_range},      {"\r", month_out_of_range},
      {"1E38\r", month_out_of_range},    {"1E39\r", month_out_of_range},
      {"12.5\r", month_not_whole},       {"-0.5\r", month_not_whole},
      {"3\r0\r", year_out_of_range},     {"3\r2600\r", year_out_of_range},
      {"3\r-1E39\r", year_out_of_range}, {"3\r1582.5\r", year_not_whole},
  };
  for (const RejectedCase& c : cases) {
    SCOPED_TRACE("typed \"" + std::string(c.typed) + "\"");
    ScreensFixture fx;
    Selection selection;
    fx.then_type(c.typed);

    EXPECT_THROW(enter_after_history(fx, selection), ScriptedTerminal::ScriptEnded);

    EXPECT_EQ(fx.row(1), c.message);
    for (int row = 2; row <= 20; ++row) {
      EXPECT_EQ(fx.row(row), "") << "row " << row;
    }
    EXPECT_EQ(fx.row(21), month_prompt);
    // The year prompt must be gone even when the year was the refused line.
    EXPECT_EQ(fx.row(22), "");
    EXPECT_EQ(fx.tones_sounded(), 1);
  }
}

struct AcceptedCase {
  std::string_view typed;
  float month;
  float year;
};

// Near 12 single-precision values lie 2^-20 apart, about 0.00000095, so 12.0000001 rounds to
// exactly 12 and passes as whole.
TEST(MonthEntry, AcceptsWholeValuesInRange) {
  const AcceptedCase cases[] = {
      {"1\r1\r", 1, 1},
      {"12\r2599\r", 12, 2599},
      {" 10 \r1582\r", 10, 1582},
      {"12.0000001\r1924\r", 12, 1924},  // single precision holds it as 12
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE("typed \"" + std::string(c.typed) + "\"");
    ScreensFixture fx;
    // No case expects a 5, so a field left unwritten would show.
    Selection selection{.month = 5, .year = 5};
    fx.then_type(c.typed);

    // This call has to return; asking for one more line would let ScriptEnded escape and fail the
    // test.
    enter_after_history(fx, selection);

    EXPECT_EQ(selection.month, c.month);
    EXPECT_EQ(selection.year, c.year);
    EXPECT_EQ(fx.tones_sounded(), 0);
    EXPECT_EQ(fx.row(20), "                                                          30 31");
    EXPECT_EQ(fx.screen.cursor(), (console::Position{23, 1}));
  }
}

TEST(MonthEntry, PromptsStandOnRows21And22UnderTheHistoryScreen) {
  ScreensFixture fx;
  Selection selection;
  fx.then_type("3\r");

  EXPECT_THROW(enter_after_history(fx, selection), ScriptedTerminal::ScriptEnded);

  EXPECT_EQ(fx.row(19),
            "18 hmEres. To hmerolOgio aytoY toy mHna faInetai dejiA.   23 24 25 26 27 28 29");
  EXPECT_EQ(fx.row(21), std::string(month_prompt) + "   3");
  EXPECT_EQ(fx.row(22), year_prompt);
  // The year prompt is 25 characters long, so one blank puts the answer in column 27, right below
  // the month's 3.
  EXPECT_EQ(fx.screen.cursor(), (console::Position{22, 27}));
}

}  // namespace
}  // namespace hmerologio::testing
