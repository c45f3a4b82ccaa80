#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <set>

namespace hmerologio::console {
namespace {

constexpr int code_count = 256;

struct GlyphCase {
  CharCode code;
  char32_t glyph;
  char stand_in;
};

// A few codes from every region of the code page, with the picture a PC shows
// for them and the ASCII character that stands in where only ASCII can be shown.
constexpr GlyphCase glyph_cases[] = {
    {0, U' ', ' '},        {1, U'\u263A', 'o'},   {3, U'\u2665', '*'},   {7, U'\u2022', '*'},
    {8, U'\u25D8', '#'},   {10, U'\u25D9', '#'},  {24, U'\u2191', '^'},  {29, U'\u2194', '-'},
    {31, U'\u25BC', 'v'},  {32, U' ', ' '},       {65, U'A', 'A'},       {92, U'\\', '\\'},
    {126, U'~', '~'},      {127, U'\u2302', '^'}, {128, U'\u00C7', 'C'}, {130, U'\u00E9', 'e'},
    {154, U'\u00DC', 'U'}, {159, U'\u0192', 'f'}, {164, U'\u00F1', 'n'}, {176, U'\u2591', '#'},
    {179, U'\u2502', '|'}, {196, U'\u2500', '-'}, {197, U'\u253C', '+'}, {205, U'\u2550', '='},
    {219, U'\u2588', '#'}, {224, U'\u03B1', 'a'}, {225, U'\u00DF', 'B'}, {234, U'\u03A9', 'O'},
    {248, U'\u00B0', 'o'}, {253, U'\u00B2', '2'}, {254, U'\u25A0', '#'}, {255, U' ', ' '},
};

TEST(Glyphs, EachRegionOfTheCodePageShowsItsPcPicture) {
  for (const GlyphCase& c : glyph_cases) {
    EXPECT_EQ(glyph_of(c.code), c.glyph) << "code " << int{c.code};
  }
}

TEST(Glyphs, EachRegionOfTheCodePageHasItsAsciiStandIn) {
  for (const GlyphCase& c : glyph_cases) {
    EXPECT_EQ(ascii_stand_in(c.code), c.stand_in) << "code " << int{c.code};
  }
}

TEST(Glyphs, PrintableAsciiShowsAsItself) {
  for (int code = 32; code <= 126; ++code) {
    EXPECT_EQ(glyph_of(static_cast<CharCode>(code)), static_cast<char32_t>(code));
    EXPECT_EQ(ascii_stand_in(static_cast<CharCode>(code)), static_cast<char>(code));
  }
}

TEST(Glyphs, EveryStandInIsPrintableAscii) {
  for (int code = 0; code < code_count; ++code) {
    const char stand_in = ascii_stand_in(static_cast<CharCode>(code));
    EXPECT_TRUE(stand_in >= ' ' && stand_in <= '~') << "code " << code;
  }
}

TEST(Glyphs, EveryCodeButTheBlanksHasAGlyphOfItsOwn) {
  std::set<char32_t> seen;
  for (int code = 1; code < code_count - 1; ++code) {
    if (code == ' ') {
      continue;
    }
    const char32_t glyph = glyph_of(static_cast<CharCode>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    EXPECT_NE(glyph, U' ') << "code " << code;
  }
}

TEST(Glyphs, TypingAGlyphGivesBackItsCode) {
  for (int code = 1; code < code_count - 1; ++code) {
    const auto typed = code_of_typed(glyph_of(static_cast<CharCode>(code)));
    ASSERT_TRUE(typed.has_value()) << "code " << code;
    EXPECT_EQ(*typed, code);
  }
}

TEST(Glyphs, TypedCharactersOutsideTheCodePageHaveNoCode) {
  constexpr char32_t outside[] = {U'\u0080', U'\u00C0', U'\u03B2',
                                  U'\u0416', U'\u20AC', U'\U0001F600'};
  for (char32_t character : outside) {
    EXPECT_FALSE(code_of_typed(character).has_value()) << "U+" << std::hex << +character;
  }
}

TEST(Glyphs, TypedAccentedLettersAndAsciiGiveTheirCodes) {
  EXPECT_EQ(code_of_typed(U'\u00E9'), CharCode{130});  // e acute
  EXPECT_EQ(code_of_typed(U'\u00A0'), CharCode{255});  // no-break space
  EXPECT_EQ(code_of_typed(U'a'), CharCode{'a'});
  EXPECT_EQ(code_of_typed(U'\u001B'), CharCode{27});
}

}  // namespace
}  // namespace hmerologio::console
