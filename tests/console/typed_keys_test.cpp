// The typed characters a backend turns into keys.
#include <gtest/gtest.h>

#include <optional>

#include "console/keys.h"

namespace hmerologio::console {
namespace {

struct TypedCase {
  char32_t typed;
  std::optional<CharCode> code;  // nothing: the character is dropped
};

TEST(TypedCharacters, BecomeOrdinaryKeysOfTheirPcCodes) {
  const TypedCase cases[] = {
      {U'a', 'a'},
      {U'+', '+'},
      {U'\r', 13},
      {U'\n', 10},
      {U'\x03', 3},
      {U'\x1B', 27},
      {U'\b', 8},
      {U'\x7F', 8},
      {U'\0', 0},
      {U'\u00E9', 130},
      {U'\u00A0', 255},
      // The PC's pictures of the control codes are no keys.
      {U'\u2665', std::nullopt},
      {U'\u266A', std::nullopt},
      {U'\u25D8', std::nullopt},
      {U'\u2190', std::nullopt},
      {U'\u2302', std::nullopt},
      {U'\u20AC', std::nullopt},
      {U'\u0416', std::nullopt},
      {U'\x85', std::nullopt},
  };
  for (const TypedCase& c : cases) {
    const std::optional<Key> key = key_of_typed_character(c.typed);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.typed));
    ASSERT_EQ(key.has_value(), c.code.has_value());
    if (key) {
      EXPECT_EQ(*key, (Key{*c.code, 0, false}));
    }
  }
}

}  // namespace
}  // namespace hmerologio::console
