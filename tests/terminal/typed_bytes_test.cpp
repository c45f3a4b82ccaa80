// The bytes a terminal sends, turned into the characters they encode in the
// locale's character set.
#include "terminal/typed_bytes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <string_view>

namespace hmerologio::terminal {
namespace {

// The locale's character set decides what the typed bytes mean.
class InLocale {
 public:
  explicit InLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    const bool set = std::setlocale(LC_CTYPE, name) != nullptr;
    EXPECT_TRUE(set) << "locale " << name;
  }
  ~InLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
  InLocale(const InLocale&) = delete;
  InLocale& operator=(const InLocale&) = delete;

 private:
  std::string previous_;
};

struct BytesCase {
  const char* locale;
  std::string_view bytes;
  std::u32string characters;  // in order, every byte taken
};

std::u32string characters_of(std::string_view bytes) {
  TypedBytes typed;
  std::u32string characters;
  for (const char byte : bytes) {
    if (const std::optional<char32_t> character = typed.take(static_cast<unsigned char>(byte))) {
      characters += *character;
    }
  }
  return characters;
}

TEST(TypedBytes, ABadByteIsDroppedAloneAndEveryCharacterAfterItComes) {
  const BytesCase cases[] = {
      {"C.UTF-8", "10", U"10"},
      {"C.UTF-8", "\xc3\xa9\xe2\x82\xac", U"é€"},
      // A byte no UTF-8 has.
      {"C.UTF-8", "\xffok", U"ok"},
      // A continuation with nothing before it.
      {"C.UTF-8", "\x80ok", U"ok"},
      // A sequence cut short by a letter, and by the start of the next.
      {"C.UTF-8", "\xe2\x82ok", U"ok"},
      {"C.UTF-8", "\xc3\xc3\xa9", U"é"},
      // A surrogate, not a character.
      {"C.UTF-8", "\xed\xa0\x80ok", U"ok"},
      // Ctrl+@ too.
      {"C.UTF-8", std::string_view("\0ok", 3), std::u32string{U'\0', U'o', U'k'}},
      // Alpha, outside the C locale's ASCII.
      {"C", "\xce\xb1ok", U"ok"},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.locale << ": " << ::testing::PrintToString(std::string(c.bytes)));
    const InLocale locale(c.locale);
    EXPECT_EQ(characters_of(c.bytes), c.characters);
  }
}

TEST(TypedBytes, AKeyTheTerminalLibraryDecodedDropsAnIncompleteCharacter) {
  const InLocale locale("C.UTF-8");
  TypedBytes typed;
  EXPECT_EQ(typed.take(0xC3), std::nullopt);
  typed.drop_incomplete();
  EXPECT_EQ(typed.take(0xA9), std::nullopt) << "a continuation alone";
  EXPECT_EQ(typed.take('a'), U'a');
}

}  // namespace
}  // namespace hmerologio::terminal
