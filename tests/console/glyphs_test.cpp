#include "console/glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>
#include <utility>

namespace hmerologio::console {
namespace {

constexpr int code_count = 256;

struct StandInCase {
  CharCode code;
  char stand_in;
};

// A few codes from every region of the code page, with the ASCII character
// that stands in for them where only ASCII can be shown.
constexpr StandInCase stand_in_cases[] = {
    {0, ' '},   {1, 'o'},   {3, '*'},   {7, '*'},   {8, '#'},   {10, '#'},  {24, '^'},  {29, '-'},
    {31, 'v'},  {32, ' '},  {65, 'A'},  {92, '\\'}, {126, '~'}, {127, '^'}, {128, 'C'}, {130, 'e'},
    {154, 'U'}, {159, 'f'}, {164, 'n'}, {176, '#'}, {179, '|'}, {196, '-'}, {197, '+'}, {205, '='},
    {219, '#'}, {224, 'a'}, {225, 'B'}, {234, 'O'}, {248, 'o'}, {253, '2'}, {254, '#'}, {255, ' '},
};

// The pictures a PC shows for the control codes, which no character set
// conversion gives.
constexpr std::pair<CharCode, char32_t> control_code_pictures[] = {
    {0, U' '},       {1, U'\u263A'},  {2, U'\u263B'},   {3, U'\u2665'},  {4, U'\u2666'},
    {5, U'\u2663'},  {6, U'\u2660'},  {7, U'\u2022'},   {8, U'\u25D8'},  {9, U'\u25CB'},
    {10, U'\u25D9'}, {11, U'\u2642'}, {12, U'\u2640'},  {13, U'\u266A'}, {14, U'\u266B'},
    {15, U'\u263C'}, {16, U'\u25BA'}, {17, U'\u25C4'},  {18, U'\u2195'}, {19, U'\u203C'},
    {20, U'\u00B6'}, {21, U'\u00A7'}, {22, U'\u25AC'},  {23, U'\u21A8'}, {24, U'\u2191'},
    {25, U'\u2193'}, {26, U'\u2192'}, {27, U'\u2190'},  {28, U'\u221F'}, {29, U'\u2194'},
    {30, U'\u25B2'}, {31, U'\u25BC'}, {127, U'\u2302'},
};

TEST(Glyphs, TheControlCodesShowTheirPcPictures) {
  for (const auto& [code, picture] : control_code_pictures) {
    // The widening to int makes a failure print the code's number and not the character it stands
    // for.
    EXPECT_EQ(glyph_of(code), picture) << "code " << int{code};
  }
}

// glibc's own table of the code page, an independent source for every code
// that stands for a character.
class Ibm437ToUtf8 {
 public:
  // iconv_open takes the target encoding first and the source second.
  Ibm437ToUtf8() : converter_(iconv_open("UTF-8", "IBM437")) {}
  ~Ibm437ToUtf8() {
    // A failed open leaves no descriptor to close, and iconv_close must not be given the failure
    // value.
    if (ready()) {
      iconv_close(converter_);
    }
  }
  // A copy would hold the same descriptor, and both destructors would close it.
  Ibm437ToUtf8(const Ibm437ToUtf8&) = delete;
  Ibm437ToUtf8& operator=(const Ibm437ToUtf8&) = delete;

  // iconv_open reports failure as -1 cast to iconv_t, so a test for null would miss it.
  bool ready() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one byte and returns as many bytes as iconv wrote, found from how far it moved
  // out_at. Code 130 becomes the two bytes C3 A9, so out_at - out is 2. Eight bytes are ample, as
  // a UTF-8 character takes at most four.
  std::string operator()(CharCode code) const {
    char in[] = {static_cast<char>(code)};
    char out[8] = {};
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    if (iconv(converter_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
      // No single glyph equals this text, so a failed conversion shows up as a mismatch in the
      // comparison.
      return "(no character)";
    }
    return std::string(out, static_cast<std::size_t>(out_at - out));
  }

 private:
  iconv_t converter_;
};

TEST(Glyphs, EveryCharacterCodeShowsWhatGlibcsCodePage437Has) {
  const Ibm437ToUtf8 glibc;
  ASSERT_TRUE(glibc.ready()) << "iconv has no IBM437";
  // Code 255 stays out: code page 437 has the no-break space there, and these tests count 255
  // among the blanks.
  for (int code = 0x20; code <= 0xFE; ++code) {
    if (code == 0x7F) {
      continue;  // DEL: a control code, with the PC's picture above
    }
    const auto c = static_cast<CharCode>(code);
    EXPECT_EQ(utf8_text(std::u32string(1, glyph_of(c))), glibc(c)) << "code " << code;
  }
}

TEST(Glyphs, EachRegionOfTheCodePageHasItsAsciiStandIn) {
  for (const StandInCase& c : stand_in_cases) {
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
  // Codes 0, 32 and 255 are the blanks, left out because they may share a glyph.
  for (int code = 1; code < code_count - 1; ++code) {
    if (code == ' ') {
      continue;
    }
    const char32_t glyph = glyph_of(static_cast<CharCode>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    EXPECT_NE(glyph, U' ') << "code " << code;
  }
}

TEST(Glyphs, TypingAGlyphOfTheUpperHalfGivesBackItsCode) {
  // Code 255 is not in this round trip; it is reached by typing the no-break space, as a later
  // test shows.
  for (int code = 128; code < code_count - 1; ++code) {
    const auto typed = code_of_typed(glyph_of(static_cast<CharCode>(code)));
    ASSERT_TRUE(typed.has_value()) << "code " << code;
    EXPECT_EQ(*typed, code);
  }
}

// A control code comes only from its key: its picture, typed or pasted, is no key.
TEST(Glyphs, TypingThePictureOfAControlCodeGivesNoCode) {
  for (const auto& [code, picture] : control_code_pictures) {
    // The picture of code 0 is the ordinary space, which is a real key.
    if (code != 0) {
      EXPECT_EQ(code_of_typed(picture), std::nullopt) << "the picture of code " << int{code};
    }
  }
}

TEST(Glyphs, TypedCharactersOutsideTheCodePageHaveNoCode) {
  // U+0080 has the number of code 128 but is not its glyph, so returning the character's own
  // number would fail here. U+03B2, the Greek beta, is not the sharp s of code 225.
  constexpr char32_t outside[] = {U'\u0080', U'\u00C0', U'\u03B2',
                                  U'\u0416', U'\u20AC', U'\U0001F600'};
  for (char32_t character : outside) {
    // The unary plus promotes the character to an integer, which the stream can print in hex.
    EXPECT_FALSE(code_of_typed(character).has_value()) << "U+" << std::hex << +character;
  }
}

TEST(Glyphs, TypedAccentedLettersAndAsciiGiveTheirCodes) {
  EXPECT_EQ(code_of_typed(U'\u00E9'), CharCode{130});  // e acute
  EXPECT_EQ(code_of_typed(U'\u00A0'), CharCode{255});  // no-break space
  EXPECT_EQ(code_of_typed(U'a'), CharCode{'a'});
  // The Escape character itself gives 27, while the arrow that pictures code 27 gives nothing.
  EXPECT_EQ(code_of_typed(U'\u001B'), CharCode{27});
}

}  // namespace
}  // namespace hmerologio::console
