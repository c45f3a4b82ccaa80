// The screens in Greek lettering: every Greek word in Greek script, and
// otherwise the same screens as in Latin lettering, cell for cell, with the
// same cursor and the same tones.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screens/main_loop.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_greek_screens.h"
#include "tests/support/expected_screens.h"
#include "tests/support/greek_words.h"

namespace hmerologio::testing {
namespace {

// The build's default credit line and contact address.
constexpr screens::TitleCredits default_credits = {"PrOgramma HMEROLoGIO gia to termatikO",
                                                   "hmerologio@example.org"};

void run_calendar_in(ScreensFixture& fx, console::Lettering lettering) {
  fx.console.set_lettering(lettering);
  EXPECT_THROW(screens::run_calendar(fx.console, default_credits), ScriptedTerminal::ScriptEnded);
}

// Through every kind of screen, one batch of keys per wait, with the index of
// the wait at which each screen stands.
namespace wait {
constexpr std::size_t title = 0;
constexpr std::size_t title_with_typing = 1;
constexpr std::size_t history = 2;
constexpr std::size_t month_not_whole = 3;
constexpr std::size_t october_1582 = 5;
constexpr std::size_t september_1582 = 6;
constexpr std::size_t range_end = 11;
}  // namespace wait
void type_through_every_kind_of_screen(ScreensFixture& fx) {
  fx.then_type("Egine");  // a Greek word typed is echoed as typed
  fx.then_type("\r");
  fx.then_type("1.5\r");
  fx.then_type("10\r");
  fx.then_type("1582\r");
  fx.then_type("-");
  fx.then_type("x");  // only a beep
  fx.then_type("\r");
  fx.then_type("12\r");
  fx.then_type("2599\r");
  fx.then_type("+");
  fx.then_type("\r");
}

// The title screen with a line typed after its prompt, which ends in a blank.
std::string title_with_typing(std::string_view typed) {
  std::string rows(expected::greek::title_screen);
  rows.pop_back();  // the newline after the prompt's row, the last one
  return rows + " " + std::string(typed) + "\n";
}

TEST(GreekScreens, EveryKindOfScreenInGreekScript) {
  ScreensFixture fx;
  type_through_every_kind_of_screen(fx);
  run_calendar_in(fx, console::Lettering::greek);

  const std::vector<std::string>& shown = fx.terminal.shown_on_utf8();
  ASSERT_GT(shown.size(), wait::range_end);
  EXPECT_EQ(shown[wait::title], whole_screen(expected::greek::title_screen));
  EXPECT_EQ(shown[wait::title_with_typing], whole_screen(title_with_typing("Egine")));
  EXPECT_EQ(shown[wait::history], whole_screen(std::string(expected::greek::history_screen) +
                                               std::string(expected::greek::month_prompt) + "\n"));
  EXPECT_EQ(shown[wait::month_not_whole], whole_screen(expected::greek::month_not_whole));
  EXPECT_EQ(shown[wait::october_1582], whole_screen(expected::greek::october_1582_view));
  EXPECT_EQ(shown[wait::september_1582], whole_screen(expected::greek::september_1582_view));
  EXPECT_EQ(shown[wait::range_end], whole_screen(expected::greek::december_2599_range_end));
}

// The month whose name parts two vowels: ΜΑΪΟΣ keeps its diaeresis in capitals.
TEST(GreekScreens, MayKeepsTheDiaeresisOfItsName) {
  ScreensFixture fx;
  fx.then_type("\r");
  fx.then_type("5\r");
  fx.then_type("1924\r");
  run_calendar_in(fx, console::Lettering::greek);

  constexpr std::size_t may_1924 = 3;
  const std::vector<std::string>& shown = fx.terminal.shown_on_utf8();
  ASSERT_GT(shown.size(), may_1924);
  EXPECT_EQ(shown[may_1924], whole_screen(expected::greek::may_1924_view));
}

TEST(GreekScreens, SameCellsCursorAndTonesAsInLatinLettering) {
  ScreensFixture latin;
  ScreensFixture greek;
  type_through_every_kind_of_screen(latin);
  type_through_every_kind_of_screen(greek);
  run_calendar_in(latin, console::Lettering::latin);
  run_calendar_in(greek, console::Lettering::greek);

  EXPECT_EQ(greek.terminal.shown(), latin.terminal.shown());
  EXPECT_EQ(greek.screen.cursor(), latin.screen.cursor());
  EXPECT_EQ(greek.tones_sounded(), latin.tones_sounded());
  // Latin lettering shows its letters as they are, UTF-8 terminal or not.
  EXPECT_EQ(latin.terminal.shown_on_utf8(), latin.terminal.shown());
  EXPECT_EQ(latin.terminal.shown()[wait::title], whole_screen(expected::title_screen));
  EXPECT_EQ(latin.terminal.shown()[wait::october_1582], whole_screen(expected::october_1582_view));
}

// The words of a screen's text: runs of letters.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + '\n') {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::exchange(word, {}));
    }
  }
  return words;
}

TEST(GreekScreens, EveryWordOnEveryScreenIsInTheWordTable) {
  ScreensFixture fx;
  fx.then_type("\r");
  for (const char* rejected : {"1.5\r", "13\r", "1\r", "1.5\r", "1\r", "0\r"}) {
    fx.then_type(rejected);
  }
  fx.then_type("1\r");
  fx.then_type("1582\r");
  for (int month = 2; month <= 12; ++month) {
    fx.then_type("+");
  }
  fx.then_type("\r");
  fx.then_type("12\r");
  fx.then_type("2599\r");
  fx.then_type("+");
  run_calendar_in(fx, console::Lettering::latin);

  // The parts the screens keep in Latin letters: the version mark, the key
  // name and the contact line.
  const std::set<std::string> latin_words = {"V", "ENTER", "email", "hmerologio", "example", "org"};
  std::set<std::string> table;
  for (const GreekWord& word : greek_words) {
    table.emplace(word.latin);
  }
  std::set<std::string> screen_words;
  for (const std::string& screen : fx.terminal.shown()) {
    for (const std::string& word : words_of(screen)) {
      screen_words.insert(word);
      EXPECT_TRUE(table.contains(word) || latin_words.contains(word)) << word;
    }
  }
  // Every month name and every message was on one of the screens.
  for (const std::string_view month : {"IANOYARIOS", "MAIOS", "DEKEMBRIOS", "diAsthma", "akEraios",
                                       "ejantlHuhkan", "gInei", "SYN"}) {
    EXPECT_TRUE(screen_words.contains(std::string(month))) << month;
  }
}

}  // namespace
}  // namespace hmerologio::testing
