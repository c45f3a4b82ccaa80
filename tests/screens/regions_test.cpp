// What each screen says its parts are, read back as a screen reader's view
// reads them: the month grids as tables with their weekday headings, the
// history screen's two columns block by block, the separators apart, and every
// drawn cell in exactly one region.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/history_screen.h"
#include "screens/main_loop.h"
#include "screens/month_view.h"
#include "screens/navigation.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/region_reading.h"

namespace hmerologio::testing {
namespace {

using console::Region;
using console::RegionKind;

// Ky is Sunday and Sa Saturday, in the order of the grid's columns, so a day's place in its row
// can be checked against the heading above it.
const std::vector<std::string> weekday_heading = {"Ky", "De", "Tr", "Te", "Pe", "Pa", "Sa"};

// Keeps the order and any repeats, so that one comparison settles both how many regions a screen
// has and which kind stands at each index.
std::vector<RegionKind> kinds(const console::ScreenRegions& regions) {
  std::vector<RegionKind> seen;
  for (const Region& region : regions.regions()) {
    seen.push_back(region.kind);
  }
  return seen;
}

// The index is not checked here, so the tests compare the whole list of kinds with ASSERT_EQ
// first: a screen with too few regions then stops the test before a fixed index is used.
const Region& region_at(const console::ScreenRegions& regions, std::size_t index) {
  return regions.regions()[index];
}

// The month view with the navigation prompt under it, as it waits for a key.
void show_month_with_prompt(ScreensFixture& fx, screens::Selection selection) {
  screens::show_month_view(fx.console, selection);
  // The key has to be queued before the prompt waits, or the wait would find the script empty and
  // throw ScriptEnded. The "+" asks for a redraw that nobody carries out here, so the regions are
  // still those of the month and its prompt.
  fx.then_type("+");
  // ASSERT_EQ can only stand in a function returning void, which is why the outcome is checked
  // here and not handed back to the test.
  ASSERT_EQ(screens::show_navigation_prompt(fx.console, selection),
            screens::NavigationOutcome::redraw_month);
}

TEST(Regions, October1582IsTwoTablesOfWeeksWithTheOffsetLineAndThePromptAfterThem) {
  ScreensFixture fx;
  show_month_with_prompt(fx, {10, 1582});
  const console::ScreenRegions& regions = fx.console.regions();
  // Separators take the odd indexes, which leaves the Julian grid at 0, the Gregorian at 2, the
  // offset line at 4 and the prompt at 6, as used below.
  ASSERT_EQ(kinds(regions),
            (std::vector<RegionKind>{RegionKind::grid, RegionKind::separator, RegionKind::grid,
                                     RegionKind::separator, RegionKind::message,
                                     RegionKind::separator, RegionKind::prompt}));
  // An empty text means that no fault was found; comparing texts makes a failure print the fault
  // itself.
  EXPECT_EQ(regions_fault(fx.screen, regions), "");

  const ReadTable julian = read_table(fx.screen, region_at(regions, 0));
  // The heading is drawn with three blanks between the name and the year, but the caption is read
  // with one.
  EXPECT_EQ(julian.caption, "OKTVBRIOS 1582 IOYLIANOY HMEROLOGIOY");
  EXPECT_EQ(julian.headings, weekday_heading);
  // One blank cell before day 1 and 31 days make 32 cells, which need five rows of seven. Cells
  // without a day are read as empty texts, so each row still has seven entries.
  ASSERT_EQ(julian.rows.size(), 5u);
  EXPECT_EQ(julian.rows[0], (std::vector<std::string>{"", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(julian.rows[4], (std::vector<std::string>{"28", "29", "30", "31", "", "", ""}));
  EXPECT_EQ(heading_above(julian, "4"), "Pe");

  const ReadTable gregorian = read_table(fx.screen, region_at(regions, 2));
  EXPECT_EQ(gregorian.caption, "OKTVBRIOS 1582 GRHGORIANOY HMEROLOGIOY");
  EXPECT_EQ(gregorian.headings, weekday_heading);
  // The reform leaves 21 days, 1 to 4 and 15 to 31; with the blank cell before day 1 they fill 22
  // cells, hence four rows where the Julian table has five.
  ASSERT_EQ(gregorian.rows.size(), 4u);
  EXPECT_EQ(gregorian.rows[0], (std::vector<std::string>{"", "1", "2", "3", "4", "15", "16"}));
  // The weekdays run on across the gap: 4 stands under Pe and 15 right after it under Pa. A day
  // that is nowhere in the table gives an empty heading.
  EXPECT_EQ(heading_above(gregorian, "15"), "Pa");
  EXPECT_EQ(heading_above(gregorian, "5"), "") << "the days the reform removed";

  EXPECT_EQ(area_text(fx.screen, region_at(regions, 4).area),
            "HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 10");
  EXPECT_EQ(area_text(fx.screen, region_at(regions, 6).area),
            "EpOmenos mHnas me +\nProhgoYmenos me -\nAllos mHnas me <ENTER>");
}

// The navigation prompt's separator goes on the row after the message, where
// the line does not fit beside it.
TEST(Regions, BeforeTheReformTheMessageStandsForTheGregorianTable) {
  ScreensFixture fx;
  show_month_with_prompt(fx, {9, 1582});
  const console::ScreenRegions& regions = fx.console.regions();
  // With no second grid the message moves up to index 2 and the separator after it to index 3.
  ASSERT_EQ(kinds(regions),
            (std::vector<RegionKind>{RegionKind::grid, RegionKind::separator, RegionKind::message,
                                     RegionKind::separator, RegionKind::prompt}));
  EXPECT_EQ(regions_fault(fx.screen, regions), "");
  EXPECT_EQ(area_text(fx.screen, region_at(regions, 2).area),
            "H GrhgorianH metarrYumish den eIxe gInei akOmh");
  // The first separator is on row 9 and the message on row 10, so a start on row 11 shows that
  // this one did not go beside the message.
  EXPECT_EQ(region_at(regions, 3).area.first_row, 11);
}

TEST(Regions, TheHistoryScreenIsReadBlockByBlockEachTextBeforeItsMonth) {
  ScreensFixture fx;
  screens::show_history_screen(fx.console);
  const console::ScreenRegions& regions = fx.console.regions();
  // After the heading come three groups of separator, prose and grid, so the texts are at 2, 5 and
  // 8 and their months at 3, 6 and 9.
  ASSERT_EQ(kinds(regions),
            (std::vector<RegionKind>{RegionKind::heading, RegionKind::separator, RegionKind::prose,
                                     RegionKind::grid, RegionKind::separator, RegionKind::prose,
                                     RegionKind::grid, RegionKind::separator, RegionKind::prose,
                                     RegionKind::grid}));
  EXPECT_EQ(regions_fault(fx.screen, regions), "");
  EXPECT_EQ(area_text(fx.screen, region_at(regions, 0).area),
            "VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4");
  // The text shares its rows with the October grid on its right; none of the grid's cells may turn
  // up in these lines.
  EXPECT_EQ(area_text(fx.screen, region_at(regions, 2).area),
            "H GrhgorianH metarrYumish Egine to Etos 1582 me ton\n"
            "ejHs trOpo: h epomEnh ths 4hs OktvbrIoy onomAsuhke\n"
            "15h OktvbrIoy. O mHnas OktVbrios toy 1582 loipOn\n"
            "perieIxe 21 hmEres. To hmerolOgio toy mHna faInetai\n"
            "dejiA.");
  EXPECT_EQ(area_text(fx.screen, region_at(regions, 8).area),
            "Sthn EkklhsIa ths EllAdas to GrhgorianO hmerolOgio\n"
            "eisHxuh to Martio toy 1924: h epomEnh ths 9hs MartIoy\n"
            "onomAsuhke 23h MartIoy. O mHnas aytOs loipOn perieIxe\n"
            "18 hmEres. To hmerolOgio aytoY toy mHna faInetai dejiA.");

  const ReadTable october = read_table(fx.screen, region_at(regions, 3));
  EXPECT_EQ(october.caption, "OKTvBRIOS 1582");
  EXPECT_EQ(october.headings, weekday_heading);
  EXPECT_EQ(heading_above(october, "4"), "Pe");
  EXPECT_EQ(heading_above(october, "15"), "Pa");
  const ReadTable february = read_table(fx.screen, region_at(regions, 6));
  EXPECT_EQ(february.caption, "FEBROYaRIOS 1923");
  ASSERT_EQ(february.rows.size(), 3u);
  // The 15 days end in the fifth column's predecessor, under Te, and the dashes drawn after them
  // are read as cells of their own, unlike undrawn cells, which come back empty.
  EXPECT_EQ(february.rows[2], (std::vector<std::string>{"12", "13", "14", "15", "--", "--", "--"}));
  const ReadTable march = read_table(fx.screen, region_at(regions, 9));
  EXPECT_EQ(march.caption, "MaRTIOS 1924");
  // Days 1 to 9 and 23 to 31 are 18; with five blank cells before day 1 they take 23 cells, so
  // four rows. Day 9 closes a week on Saturday and 23 opens the next on Sunday.
  ASSERT_EQ(march.rows.size(), 4u);
  EXPECT_EQ(march.rows[0], (std::vector<std::string>{"", "", "", "", "", "1", "2"}));
  EXPECT_EQ(heading_above(march, "23"), "Ky");
}

// Through the whole program: the title, the history screen, the typing, a
// rejection, month views, a step past the range's end; at every wait each
// drawn cell lies in one region, and the line being typed is a prompt.
TEST(Regions, EveryScreenOfARunHoldsEachDrawnCellInOneRegion) {
  ScreensFixture fx;
  std::vector<std::string> faults;
  // Faults are collected, not asserted, so that the run goes on and every faulty screen is
  // reported. The terminal stores the regions before it calls the check, so presented_regions()
  // belongs to the screen passed in.
  fx.terminal.check_each_present([&fx, &faults](const console::Screen& screen) {
    const std::string fault = regions_fault(screen, fx.terminal.presented_regions());
    if (!fault.empty()) {
      faults.push_back(fault + " in\n" + screen.text());
    }
  });
  // Each text is one batch, delivered whole at one wait: ENTER leaves the title, 13 is refused as
  // a month, 12 and 2599 select the last month, "-" and "+" go back one and return, and the second
  // "+" steps past the end.
  for (std::string_view line : {"\r", "13\r", "12\r", "2599\r", "-", "+", "+", "x\r"}) {
    fx.then_type(line);
  }
  EXPECT_THROW(screens::run_calendar(fx.console, {"DokimastikH ekdosh", "dokimh@example.org"}),
               ScriptedTerminal::ScriptEnded);
  // Counted from 0, this is the wait that receives the eighth batch, "x\r". One more screen
  // follows it, at which the script runs out, so nine are shown in all.
  constexpr std::size_t range_end_wait = 7;
  ASSERT_EQ(fx.terminal.shown().size(), range_end_wait + 2);
  EXPECT_EQ(faults, std::vector<std::string>{});
  // The same index serves for the screens and the regions because this run presents one screen for
  // each batch, and a last one when the script ends.
  const console::Screen& range_end = fx.terminal.screens_at_batches().at(range_end_wait);
  const std::span<const Region> last = fx.terminal.regions_presented().at(range_end_wait).regions();
  // Guards back() and the unsigned size() - 2, which would wrap round with fewer than two regions.
  ASSERT_GE(last.size(), 2u);
  // Looked up from the end of the list, so the test does not depend on how many regions the month
  // view above contributes.
  EXPECT_EQ(last.back(), console::region(RegionKind::prompt, console::whole_row(23)));
  EXPECT_EQ(area_text(range_end, last[last.size() - 2].area),
            "Oi dynatOthtes toy progrAmmatos ejantlHuhkan :-(");
  EXPECT_EQ(area_text(range_end, last.back().area),
            "PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH?");
}

}  // namespace
}  // namespace hmerologio::testing
