// How a typed line becomes a number or a text.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "console/line_items.h"

namespace hmerologio::console {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

struct NumberCase {
  const char* line;
  float value;
};

TEST(NumericItem, ReadsTheNumberAtTheStartOfTheLine) {
  const NumberCase cases[] = {
      {"", 0},         {"   ", 0},      {" 12 ", 12},       {"\t\n12", 12},  {"+7", 7},
      {"-3", -3},      {"1e1", 10},     {"2.5", 2.5f},      {".5", 0.5f},    {"5.", 5},
      {"-.5E1", -5},   {"+.5E1", 5},    {"-0", 0},          {"12abc", 12},   {"1 2", 1},
      {"1,2", 1},      {"1.5.3", 1.5f}, {"abc", 0},         {"- 5", 0},      {".", 0},
      {"E5", 0},       {"1E", 0},       {"1E+", 0},         {"1Ex", 0},      {"1D2", 100},
      {"25d-1", 2.5f}, {"1E-2", 0.01f}, {"12.0000001", 12}, {"1E38", 1e38f},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(numeric_item(c.line), c.value) << '"' << c.line << '"';
  }
}

TEST(NumericItem, AmpersandNumbersAreSigned16BitPatterns) {
  const NumberCase cases[] = {
      {"&HC", 12},     {"&hff", 255},   {"&HFFFF", -1}, {"&H8000", -32768}, {"&H7FFF", 32767},
      {"&H10000", 0},  {"&H", 0},       {"&HG", 0},     {"&B1010", 10},     {"&b12", 1},
      {"&O17", 15},    {"&Q17", 15},    {"&o8", 0},     {"&o17", 15},       {"&q7", 7},
      {"&17", 15},     {"&", 0},        {"& 1", 0},     {"-&H1", 0},        {" &H1F rest", 31},
      {"&177777", -1}, {"&1000000", 0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(numeric_item(c.line), c.value) << '"' << c.line << '"';
  }
}

TEST(NumericItem, AtMostEighteenDigitsAndAScaleWithin306) {
  const NumberCase cases[] = {
      {"000000000000000012", 12},  // 18 digits, leading zeros counted
      {"0000000000000000012", 0},  // 19 digits
      {"1234567890.12345678", 1234567890.12345678f},
      {"1234567890.123456789", 0},
      {"1E306", infinity},  // accepted, beyond single precision
      {"1E307", 0},
      {"0.1E307", infinity},  // the point moves the scale back to 306
      {"123456789012345678E-10", 12345678.9012345678f},
      {"1.5E-306", 0},  // accepted, far below the subnormals
      {"1E99999999999999", 0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(numeric_item(c.line), c.value) << '"' << c.line << '"';
  }
}

TEST(NumericItem, RoundsOnceToTheNearestSinglePrecisionValue) {
  // Just above the midpoint 1 + 2^-24 between 1 and the next float: rounding
  // through double lands on the midpoint itself and ties down to 1.
  EXPECT_EQ(numeric_item("1.00000005960464478"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(numeric_item("1.00000005960464477"), 1.0f);
  // Exactly halfway between two neighbours: the one with the even last bit.
  EXPECT_EQ(numeric_item("16777217"), 16777216.0f);
  EXPECT_EQ(numeric_item("16777219"), 16777220.0f);
  EXPECT_EQ(numeric_item("-16777217"), -16777216.0f);
  // The smallest subnormal, 2^-149, and around half of it, 2^-150.
  EXPECT_EQ(numeric_item("1.40129846432481707E-45"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(numeric_item("1E-45"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(numeric_item("7.00649232162408536E-46"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(numeric_item("7.00649232162408535E-46"), 0.0f);
  EXPECT_EQ(numeric_item("1E-40"), 1e-40f);
  // Around 2^128 - 2^103, where the nearest value becomes infinity.
  EXPECT_EQ(numeric_item("3.40282356779733661E38"), std::numeric_limits<float>::max());
  EXPECT_EQ(numeric_item("3.40282356779733662E38"), infinity);
  EXPECT_EQ(numeric_item("1E39"), infinity);
  EXPECT_EQ(numeric_item("-1E39"), -infinity);
}

struct TextCase {
  const char* line;
  const char* text;
};

TEST(TextItem, EndsBeforeTheFirstCommaOrBetweenQuotes) {
  const TextCase cases[] = {
      {"", ""},
      {"  hello", "hello"},
      {"\t\nhi there ", "hi there "},
      {"a,b", "a"},
      {"1582, 10, 4", "1582"},
      {",b", ""},
      {"\"quoted, with comma\" after", "quoted, with comma"},
      {"  \"open to the end", "open to the end"},
      {"x\"y\"", "x\"y\""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(text_item(c.line), c.text) << '"' << c.line << '"';
  }
}

}  // namespace
}  // namespace hmerologio::console
