// The regions a screen names for a reader who cannot see it: where they lie,
// how a new one takes the place of what it covers, and what the console names
// by itself (a text printed as a region, the rows of a line entry).
#include "console/screen_regions.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/console_fakes.h"
#include "tests/support/region_reading.h"

namespace hmerologio::console {
namespace {

using testing::ConsoleFixture;

struct OverlapCase {
  const char* name;
  CellArea other;
  bool overlaps;
};

// Against rows 3..5, columns 10..20.
TEST(CellArea, OverlapsWhereACellIsShared) {
  const CellArea area{3, 5, 10, 20};
  const OverlapCase cases[] = {
      {"the same", {3, 5, 10, 20}, true},
      {"the corner cell alone", {5, 9, 20, 30}, true},
      {"inside", {4, 4, 12, 12}, true},
      {"around", {1, 25, 1, 80}, true},
      {"the row below", {6, 6, 10, 20}, false},
      {"the row above", {2, 2, 1, 80}, false},
      {"the column after", {3, 5, 21, 80}, false},
      {"the column before", {1, 25, 9, 9}, false},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(area.overlaps(c.other), c.overlaps) << c.name;
    EXPECT_EQ(c.other.overlaps(area), c.overlaps) << c.name << ", the other way round";
  }
}

constexpr Region heading = region(RegionKind::heading, whole_row(1));
constexpr Region left_text = region(RegionKind::prose, {2, 6, 1, 57});
constexpr Region right_grid = grid_region({2, 2, 59, 80}, {3, 6, 59, 79}, {7, 3});
constexpr Region prompt = region(RegionKind::prompt, whole_rows(21, 23));

std::vector<Region> named(const ScreenRegions& regions) {
  return {regions.regions().begin(), regions.regions().end()};
}

TEST(ScreenRegions, KeepTheOrderTheyAreNamedIn) {
  ScreenRegions regions;
  for (const Region& r : {heading, left_text, right_grid, prompt}) {
    regions.name(r);
  }
  EXPECT_EQ(named(regions), (std::vector<Region>{heading, left_text, right_grid, prompt}));
}

TEST(ScreenRegions, ANewRegionTakesThePlaceOfAllItOverlaps) {
  ScreenRegions regions;
  for (const Region& r : {heading, left_text, right_grid, prompt}) {
    regions.name(r);
  }
  const Region notice = region(RegionKind::message, {2, 2, 1, 57});
  regions.name(notice);
  EXPECT_EQ(named(regions), (std::vector<Region>{heading, notice, right_grid, prompt}))
      << "the text's first row, beside the grid's caption";

  const Region wide = region(RegionKind::message, {2, 2, 40, 70});
  regions.name(wide);
  EXPECT_EQ(named(regions), (std::vector<Region>{heading, wide, prompt}))
      << "the grid goes with its caption";

  const Region range_end = region(RegionKind::message, whole_row(22));
  regions.name(range_end);
  EXPECT_EQ(named(regions), (std::vector<Region>{heading, wide, range_end}));
}

TEST(ScreenRegions, AGridsCaptionTakesThePlaceOfWhatItCovers) {
  ScreenRegions regions;
  regions.name(region(RegionKind::prose, {2, 2, 60, 70}));
  regions.name(heading);
  regions.name(right_grid);
  EXPECT_EQ(named(regions), (std::vector<Region>{right_grid, heading}));
}

TEST(ScreenRegions, ANewDrawingForgetsThemAndHasANewNumber) {
  ScreenRegions regions;
  regions.name(heading);
  const std::uint32_t first = regions.drawing();
  regions.start_drawing();
  EXPECT_TRUE(regions.regions().empty());
  EXPECT_NE(regions.drawing(), first);
  EXPECT_NE(regions, ScreenRegions{}) << "a new drawing differs from the last, though empty";
}

class ConsoleRegions : public ::testing::Test, protected ConsoleFixture {};

TEST_F(ConsoleRegions, ClearingTheScreenStartsANewDrawing) {
  console.name_region(heading);
  const std::uint32_t before = console.regions().drawing();
  console.clear_screen();
  EXPECT_TRUE(console.regions().regions().empty());
  EXPECT_EQ(console.regions().drawing(), before + 1);
}

// The text goes where print_text puts it: on the next row when it would not
// fit, and the region says so.
TEST_F(ConsoleRegions, ATextPrintedAsARegionNamesTheCellsItWentOn) {
  console.locate(4, 11);
  console.print_text_as(RegionKind::heading, "MARTIOS");
  console.locate(10, 47);
  console.print_text_as(RegionKind::separator, std::string(78, '-'));
  console.print_text_as(RegionKind::message, "");
  EXPECT_EQ(named(console.regions()),
            (std::vector<Region>{region(RegionKind::heading, {4, 4, 11, 17}),
                                 region(RegionKind::separator, {11, 11, 1, 78})}))
      << "an empty text names no region";
  EXPECT_EQ(screen.row_text(11).substr(0, 3), "---");
}

// A line entry's rows are its prompt, the prompt printed before it included,
// and grow with an echo that wraps; the port is handed them with the screen.
TEST_F(ConsoleRegions, ALineEntryNamesTheRowsItIsTypedOnAsAPrompt) {
  console.locate(21, 1);
  console.print_text("DVse to mHna [ 1 , 12 ]   ");
  terminal.add_keys(std::string(60, '7'));
  terminal.add_keys("\r");
  console.input_line("", QuestionMark::no);
  const std::vector<ScreenRegions>& handed = terminal.regions_presented();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(named(handed[0]), (std::vector<Region>{region(RegionKind::prompt, whole_row(21))}));
  EXPECT_EQ(named(handed[1]),
            (std::vector<Region>{region(RegionKind::prompt, whole_rows(21, 22))}));
}

}  // namespace
}  // namespace hmerologio::console
