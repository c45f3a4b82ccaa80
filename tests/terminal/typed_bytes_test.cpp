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

// UTF-8 is read as the console reads it everywhere; a character set of one
// byte a character byte by byte.
TEST(TypedBytes, AreReadInTheLocalesCharacterSet) {
  const BytesCase cases[] = {
      {"C.UTF-8", "1\xc3\xa9\xe2\x82\xac", U"1é€"},
      {"C.UTF-8", "\xc3\xc3\xa9\xffok", U"éok"},
      // Alpha, outside the C locale's ASCII: each of its bytes dropped alone.
      {"C", "\xce\xb1ok", U"ok"},
      {"C", std::string_view("\0\x1bok", 4), std::u32string{U'\0', U'\x1b', U'o', U'k'}},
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
