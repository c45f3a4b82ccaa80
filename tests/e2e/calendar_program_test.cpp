// The whole calendar program on a terminal, as a user meets it: the title
// screen, a month and a year typed in, the month view and a step to the next
// month, then the break key.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/terminal_emulator.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {
namespace {

constexpr char32_t ctrl_backslash = 0x1C;

const std::string october_1582 = testing::whole_screen(testing::expected::october_1582_view);

// The month after: the Julian 1st a Thursday (31 days after a Monday), the
// Gregorian 1st a Monday (Julian 22 October).
constexpr std::string_view november_1582 = R"(NOEMBRIOS   1582 IOYLIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                         1  2  3
                             4  5  6  7  8  9 10
                            11 12 13 14 15 16 17
                            18 19 20 21 22 23 24
                            25 26 27 28 29 30
------------------------------------------------------------------------------

NOEMBRIOS   1582 GRHGORIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                1  2  3  4  5  6
                             7  8  9 10 11 12 13
                            14 15 16 17 18 19 20
                            21 22 23 24 25 26 27
                            28 29 30
------------------------------------------------------------------------------

HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 10
------------------------------------------------------------------------------
EpOmenos mHnas me +
ProhgoYmenos   me -
Allos mHnas me <ENTER>


)";

class CalendarProgram : public ::testing::Test {
 protected:
  // A line entry waits with the cursor mark shown where the typing goes.
  ::testing::AssertionResult wait_for_line_entry_at(int row, int column, std::string_view what) {
    return terminal_.wait_until(
        [&] {
          return terminal_.cursor() == CursorState{row, column, true};
        },
        what);
  }

  // The whole screen, since it reaches the terminal in pieces.
  ::testing::AssertionResult wait_for_screen(std::string_view screen, std::string_view what) {
    return terminal_.wait_until([&] { return terminal_.text() == screen; }, what);
  }

  TerminalEmulator terminal_{{HMEROLOGIO_PROGRAM}};
};

TEST_F(CalendarProgram, ShowsOctoberThenNovember1582AndEndsOnTheBreakKey) {
  ASSERT_TRUE(terminal_.wait_until(
      [&] {
        return terminal_.cursor().visible &&
               terminal_.text().find("PatHste <ENTER> gia synExish") != std::string::npos;
      },
      "the title screen's request for ENTER"));
  terminal_.press(VTERM_KEY_ENTER);

  ASSERT_TRUE(wait_for_line_entry_at(21, 27, "the month prompt"));
  terminal_.type_line(U"10");
  ASSERT_TRUE(wait_for_line_entry_at(22, 27, "the year prompt"));
  terminal_.type_line(U"1582");

  ASSERT_TRUE(wait_for_screen(october_1582, "the month view of October 1582"));
  EXPECT_FALSE(terminal_.cursor().visible);

  terminal_.type(U"+");
  ASSERT_TRUE(wait_for_screen(november_1582, "the month view of November 1582"));
  EXPECT_FALSE(terminal_.cursor().visible);

  // At a single-key wait the break is acted on at the next key, which is dropped.
  const char32_t break_then_key[] = {ctrl_backslash, U'+'};
  terminal_.type({break_then_key, 2});
  ASSERT_EQ(terminal_.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal_.modes_now().text(), terminal_.modes_before().text());
  EXPECT_EQ(terminal_.text(), november_1582)
      << "the last screen, printed again on the normal screen";
  EXPECT_EQ(terminal_.cursor(), (CursorState{24, 1, true}));
}

}  // namespace
}  // namespace hmerologio::e2e
