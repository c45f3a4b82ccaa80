/*
 * Runs the title screen on a scripted terminal and checks its layout, its wait for ENTER and the
 * centring of the credit line. With no keys scripted, the wait throws and the prompt stays on
 * screen to be inspected; with a line ending in ENTER, the call returns and the finished screen is
 * checked.
 */
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

using screens::TitleCredits;

constexpr TitleCredits sample_credits = {"DokimastikH ekdosh", "dokimh@example.org"};
constexpr std::string_view continue_prompt = "                        PatHste <ENTER> gia synExish";

TEST(TitleScreen, WaitsForEnterUnderTheLegendAndTheCredits) {
  ScreensFixture fx;
  EXPECT_THROW(screens::show_title_screen(fx.console, sample_credits),
               ScriptedTerminal::ScriptEnded);

  EXPECT_EQ(fx.screen.text(), whole_screen(R"(


TO ELLHNIKo ALFaBHTO
                           abgdezhuiklmnjoprstyfxcv
                           ABGDEZHUIKLMNJOPRSTYFXCV



       PrOgramma gia na brIskoyme thn hmEra gia opoiadHpote hmeromhnIa
                        apO 1/1/0001 mExri 31/12/2599





                              DokimastikH ekdosh
                         email: dokimh@example.org

                        PatHste <ENTER> gia synExish
)"));
  EXPECT_EQ(fx.screen.cursor(), (console::Position{19, 54}));
  // Taken from the last screen presented, so it tells what the user saw during the wait.
  EXPECT_TRUE(fx.terminal.presented_cursor_visible());
}

TEST(TitleScreen, AnyLineEndedWithEnterContinuesAndIsDropped) {
  ScreensFixture fx;
  fx.then_type("abc\r");

  screens::show_title_screen(fx.console, sample_credits);

  // The typed text stays echoed after the prompt, although the caller receives nothing of it.
  EXPECT_EQ(fx.row(19), std::string(continue_prompt) + " abc");
  EXPECT_EQ(fx.screen.cursor(), (console::Position{20, 1}));
  // Asks the live screen, because the presented state dates from the last present().
  EXPECT_FALSE(fx.screen.cursor_visible());
}

struct CreditCase {
  std::size_t length;
  int tab_column;    // what the centring rule hands to print_tab
  int first_column;  // where the text then stands on row 16
};

TEST(TitleScreen, CentresTheCreditTextOfAnyLength) {
  // The tab columns follow (80 - length) / 2 rounded down: 21 characters give 59 / 2 = 29, and 79
  // give 0. Text sent to column 0 still starts at column 1, so the two columns differ in the last
  // case alone.
  const CreditCase cases[] = {
      {20, 30, 30}, {21, 29, 29}, {37, 21, 21}, {78, 1, 1}, {79, 0, 1},
  };
  for (const CreditCase& c : cases) {
    SCOPED_TRACE("credit of " + std::to_string(c.length) + " characters");
    EXPECT_EQ(screens::credit_column(c.length), c.tab_column);

    ScreensFixture fx;
    const std::string credit(c.length, 'K');
    fx.then_type("\r");
    screens::show_title_screen(fx.console, {credit, "a@example.org"});

    EXPECT_EQ(fx.row(16), std::string(static_cast<std::size_t>(c.first_column - 1), ' ') + credit);
    EXPECT_EQ(fx.row(17), "                         email: a@example.org");
    EXPECT_EQ(fx.row(19), continue_prompt);
  }
}

}  // namespace
}  // namespace hmerologio::testing
