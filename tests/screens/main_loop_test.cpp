/*
 * Runs the whole calendar on a scripted terminal and checks the screens and tones it produces.
 * Each batch of keys answers one wait, so a test queues its full script first and then calls
 * run_script, which stops at the first wait without a batch. The terminal keeps one picture per
 * wait, the unanswered last one included, so n batches give n + 1 pictures and the indexes in the
 * tests count waits.
 */
#include "screens/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

constexpr screens::TitleCredits credits = {"DokimastikH ekdosh", "dokimh@example.org"};
constexpr std::string_view title_heading = "TO ELLHNIKo ALFaBHTO";

// Runs the calendar until the script has no key left for a wait.
void run_script(ScreensFixture& fx) {
  // The exception is how a used-up script stops the loop; a normal return would fail the test.
  EXPECT_THROW(screens::run_calendar(fx.console, credits), ScriptedTerminal::ScriptEnded);
}

// Row 1 of each screen shown at a wait, from the given one on.
std::vector<std::string> first_rows_shown(const ScreensFixture& fx, std::size_t from) {
  std::vector<std::string> rows;
  const std::vector<std::string>& shown = fx.terminal.shown();
  for (std::size_t i = from; i < shown.size(); ++i) {
    rows.push_back(row_of(shown[i], 1));
  }
  return rows;
}

// Title, then a month and a year, each line at a wait of its own.
constexpr std::size_t waits_to_first_month_view = 3;
// The first Enter leaves the title at wait 0, the month line answers wait 1 and the year line wait
// 2, so an accepted pair puts the month view at wait 3. Both lines must bring their own Enter.
void open_month(ScreensFixture& fx, std::string_view month_line, std::string_view year_line) {
  fx.then_type("\r");
  fx.then_type(month_line);
  fx.then_type(year_line);
}

TEST(MainLoop, ShowsTheTitleOnceAndTheHistoryScreenOnEveryReturn) {
  ScreensFixture fx;
  open_month(fx, "3\r", "1924\r");
  fx.then_type("\r");  // another month
  fx.then_type("1\r");
  fx.then_type("1\r");
  fx.then_type("-");   // past the start of the range
  fx.then_type("\r");  // acknowledges the range end

  run_script(fx);

  const std::vector<std::string>& shown = fx.terminal.shown();
  // Eight batches and the unanswered wait make nine pictures: 0 title, 1 and 2 prompts, 3 March
  // 1924, 4 and 5 prompts, 6 January of year 1, 7 range end, 8 month prompt. The assertion also
  // keeps the indexes below within bounds.
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(row_of(shown[0], 3), title_heading);
  EXPECT_EQ(shown[1], whole_screen(expected::history_with_month_prompt()));
  EXPECT_EQ(shown[3], whole_screen(expected::march_1924_view));
  EXPECT_EQ(shown[4], whole_screen(expected::history_with_month_prompt()));
  EXPECT_EQ(shown[6], whole_screen(expected::january_0001_view));
  EXPECT_EQ(shown[7], whole_screen(expected::after_range_end(expected::january_0001_view)));
  EXPECT_EQ(shown[8], whole_screen(expected::history_with_month_prompt()));
  const auto titles = std::count_if(shown.begin(), shown.end(), [](const std::string& screen) {
    return row_of(screen, 3) == title_heading;
  });
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(fx.tones_sounded(), 1);
}

TEST(MainLoop, RangeEndAfterDecember2599LeadsBackToFreshPrompts) {
  ScreensFixture fx;
  open_month(fx, "12\r", "2599\r");
  fx.then_type("+");
  fx.then_type("\r");
  fx.then_type("7\r");

  run_script(fx);

  EXPECT_EQ(fx.terminal.shown().at(waits_to_first_month_view + 1),
            whole_screen(expected::after_range_end(expected::december_2599_view)));
  // The 7 stands alone: neither the earlier 12 nor 2599 is carried over to the new prompts.
  EXPECT_EQ(fx.screen.text(),
            whole_screen(std::string(expected::history_screen) + "DVse to mHna [ 1 , 12 ]   7\n"
                                                                 "DVse to Etos [ 1 , 2599 ]\n"));
}

TEST(MainLoop, StepsAcrossYearEndsAndTheReform) {
  ScreensFixture fx;
  open_month(fx, "12\r", "1581\r");
  for (std::string_view key : {"+", "+", "-", "-"}) {
    fx.then_type(key);
  }
  fx.then_type("\r");
  fx.then_type("10\r");
  fx.then_type("1582\r");
  fx.then_type("-");
  fx.then_type("+");
  fx.then_type("+");

  run_script(fx);

  // The history heading appears twice in a row because the month and the year prompt are separate
  // waits over the same screen.
  EXPECT_EQ(first_rows_shown(fx, waits_to_first_month_view),
            (std::vector<std::string>{
                "DEKEMBRIOS  1581 IOYLIANOY HMEROLOGIOY",
                "IANOYARIOS  1582 IOYLIANOY HMEROLOGIOY",
                "FEBROYARIOS 1582 IOYLIANOY HMEROLOGIOY",
                "IANOYARIOS  1582 IOYLIANOY HMEROLOGIOY",
                "DEKEMBRIOS  1581 IOYLIANOY HMEROLOGIOY",
                "VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4",
                "VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4",
                "OKTVBRIOS   1582 IOYLIANOY HMEROLOGIOY",
                "SEPTEMBRIOS 1582 IOYLIANOY HMEROLOGIOY",
                "OKTVBRIOS   1582 IOYLIANOY HMEROLOGIOY",
                "NOEMBRIOS   1582 IOYLIANOY HMEROLOGIOY",
            }));
  const std::vector<std::string>& shown = fx.terminal.shown();
  EXPECT_EQ(shown.at(shown.size() - 3), whole_screen(expected::september_1582_view));
  EXPECT_EQ(shown.at(shown.size() - 2), whole_screen(expected::october_1582_view));
}

TEST(MainLoop, KeysTypedWhileTheMonthViewIsDrawnAreDropped) {
  ScreensFixture fx;
  open_month(fx, "3\r", "1924\r+");  // "+" arrives before the prompt is complete
  fx.then_type("+");

  run_script(fx);

  // One step from March gives April; had the early "+" been kept, two steps would have ended in
  // May.
  EXPECT_EQ(fx.row(1), "APRILIOS    1924 IOYLIANOY HMEROLOGIOY");
}

TEST(MainLoop, OtherKeysAtTheNavigationPromptOnlyBeep) {
  ScreensFixture fx;
  open_month(fx, "3\r", "1924\r");
  fx.then_type("q");
  fx.then_press(extended_key(console::scan_code::right));
  fx.then_press(extended_key(console::scan_code::function_key(2)));
  fx.then_type("\x03");  // Ctrl+C

  run_script(fx);

  // One tone for each of the four keys, and the March view still standing shows that none of them
  // navigated.
  EXPECT_EQ(fx.tones_sounded(), 4);
  EXPECT_EQ(fx.screen.text(), whole_screen(expected::march_1924_view));
}

TEST(MainLoop, RejectedEntryShowsTheMessageWithoutTheHistoryScreen) {
  ScreensFixture fx;
  open_month(fx, "2\r", "1582.5\r");
  fx.then_type("11\r");
  fx.then_type("1582\r");

  run_script(fx);

  const std::vector<std::string>& shown = fx.terminal.shown();
  ASSERT_EQ(shown.size(), 6u);
  // Picture 3 is the month prompt after the refusal, picture 4 the year prompt after 11 was typed.
  // The message stays on row 1 through both, and the empty row 2 shows that the history text is
  // gone.
  EXPECT_EQ(row_of(shown[3], 1), "To Etos prEpei na eInai akEraios ariumOs");
  EXPECT_EQ(row_of(shown[3], 2), "");
  EXPECT_EQ(row_of(shown[4], 1), "To Etos prEpei na eInai akEraios ariumOs");
  EXPECT_EQ(row_of(shown[4], 22), "DVse to Etos [ 1 , 2599 ]");
  EXPECT_EQ(row_of(shown[5], 1), "NOEMBRIOS   1582 IOYLIANOY HMEROLOGIOY");
  EXPECT_EQ(fx.tones_sounded(), 1);
}

}  // namespace
}  // namespace hmerologio::testing
