// UTF-8 as every backend reads and writes it: a bad byte costs only itself,
// and what is written reads back as it was.
#include "console/utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace hmerologio::console {
namespace {

struct ReadCase {
  std::string_view bytes;
  std::u32string characters;
};

TEST(Utf8, ABadByteIsDroppedAloneAndEveryCharacterAfterItComes) {
  const ReadCase cases[] = {
      {"10", U"10"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"é€\U0001F600"},
      {"\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
      {std::string_view("\0ok", 3), std::u32string{U'\0', U'o', U'k'}},
      // A byte no UTF-8 has, and a continuation with nothing before it.
      {"\xffok", U"ok"},
      {"\x80ok", U"ok"},
      // A character cut short by a letter, and by the start of the next.
      {"\xe2\x82ok", U"ok"},
      {"\xc3\xc3\xa9", U"é"},
      // Forms that are no characters: a surrogate, overlong, beyond U+10FFFF.
      {"\xed\xa0\x80ok", U"ok"},
      {"\xc0\xafok", U"ok"},
      {"\xe0\x80\xafok", U"ok"},
      {"\xf4\x90\x80\x80ok", U"ok"},
      {"\xf0\x82\x82\xacok", U"ok"},
      // Lead bytes of the old five- and six-byte forms, which begin no character.
      {"\xf9\x80\x80\x80ok", U"ok"},
      {"\xfc\x80\x80\x80ok", U"ok"},
      // An incomplete character at the end.
      {"a\xe2\x82", U"a"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(characters_of_utf8(c.bytes), c.characters)
        << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(Utf8, ACharacterSplitAcrossReadsComesWhole) {
  Utf8Reader reader;
  EXPECT_EQ(reader.take(0xE2), std::nullopt);
  EXPECT_EQ(reader.take(0x82), std::nullopt);
  EXPECT_EQ(reader.take(0xAC), U'€');
}

TEST(Utf8, AnIncompleteCharacterDroppedLeavesNothingBehind) {
  Utf8Reader reader;
  EXPECT_EQ(reader.take(0xC3), std::nullopt);
  reader.drop_incomplete();
  EXPECT_EQ(reader.take(0xA9), std::nullopt) << "a continuation alone";
  EXPECT_EQ(reader.take('a'), U'a');
}

// glibc's iconv as the independent writer; every character reads back.
TEST(Utf8, EveryCharacterIsWrittenAsIconvWritesItAndReadsBack) {
  const iconv_t to_utf8 = iconv_open("UTF-8", "UTF-32LE");
  ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1));
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) {
      continue;  // surrogates are no characters
    }
    char in[4];
    for (int i = 0; i < 4; ++i) {
      in[i] = static_cast<char>((character >> (8 * i)) & 0xFF);
    }
    char out[8];
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    ASSERT_NE(iconv(to_utf8, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
    const std::string written = utf8_text(std::u32string(1, character));
    ASSERT_EQ(written, std::string(out, static_cast<std::size_t>(out_at - out)))
        << "U+" << std::hex << static_cast<unsigned>(character);
    ASSERT_EQ(characters_of_utf8(written), std::u32string(1, character))
        << "U+" << std::hex << static_cast<unsigned>(character);
  }
  iconv_close(to_utf8);
}

// A text is written character after character, each of its bytes in place,
// whatever lengths follow one another.
TEST(Utf8, ATextOfEveryLengthIsItsCharactersWrittenInTurn) {
  const std::u32string text =
      U"A\u03A9\u20AC\U0001F600\u007F\u0080\u07FF\u0800\uFFFF\U00010000"
      U"\U0010FFFF z";
  std::string in_turn;
  for (const char32_t character : text) {
    in_turn += utf8_text(std::u32string(1, character));
  }
  EXPECT_EQ(in_turn.size(), 1 + 2 + 3 + 4 + 1 + 2 + 2 + 3 + 3 + 4 + 4 + 2);
  EXPECT_EQ(utf8_text(text), in_turn);
  EXPECT_EQ(characters_of_utf8(utf8_text(text)), text);
  EXPECT_EQ(utf8_text(U""), "");
}

}  // namespace
}  // namespace hmerologio::console
