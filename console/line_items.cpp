#include "console/line_items.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace hmerologio::console {
namespace {

constexpr int max_significant_digits = 18;
constexpr int max_decimal_exponent = 306;  // the scale, after the point is accounted for
constexpr std::uint32_t max_based_value = 65535;
constexpr std::int32_t based_value_span = 65536;
constexpr std::uint32_t largest_positive_based_value = 32767;
// Exponents far beyond any that passes the scale test; reading stops growing here.
constexpr int exponent_saturation = 100000;

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_leading_blanks(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && is_leading_blank(line[start])) {
    ++start;
  }
  return line.substr(start);
}

// Reads a text from the front, one character at a time.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return at_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[at_]; }
  char take() { return text_[at_++]; }
  bool take_if(char a, char b) {
    if (!at_end() && (peek() == a || peek() == b)) {
      ++at_;
      return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<int> digit_value(char c, int base) {
  int value = base;  // no digit
  if (is_digit(c)) {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  if (value >= base) {
    return std::nullopt;
  }
  return value;
}

int base_after_ampersand(Reader& reader) {
  constexpr int hexadecimal = 16, octal = 8, binary = 2;
  if (reader.take_if('H', 'h')) {
    return hexadecimal;
  }
  if (reader.take_if('O', 'o') || reader.take_if('Q', 'q')) {
    return octal;
  }
  if (reader.take_if('B', 'b')) {
    return binary;
  }
  return octal;  // the digits start right after the ampersand
}

// "&H1F", "&O17", "&B101", "&17": a 16-bit pattern read as a signed number.
float based_number(Reader& reader) {
  const int base = base_after_ampersand(reader);
  std::uint32_t value = 0;  // 0..65535 while it fits
  bool any_digit = false;
  bool fits = true;
  while (const std::optional<int> digit = digit_value(reader.peek(), base)) {
    reader.take();
    any_digit = true;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(*digit);
    if (value > max_based_value) {
      fits = false;
      value = max_based_value + 1;  // stays beyond without overflowing
    }
  }
  if (!any_digit || !fits) {
    return 0;
  }
  const std::int32_t signed_value = value > largest_positive_based_value
                                        ? static_cast<std::int32_t>(value) - based_value_span
                                        : static_cast<std::int32_t>(value);
  return static_cast<float>(signed_value);
}

// The decimal number as its digits (as one whole number) and a power of ten.
struct DecimalText {
  bool negative = false;
  std::string digits;  // every digit, before and after the point, in order
  int fraction_digits = 0;
  int exponent = 0;  // as typed, saturated far outside the accepted scale
};

// An optional "+" or "-"; true for "-".
bool take_minus(Reader& reader) {
  if (reader.take_if('-', '-')) {
    return true;
  }
  reader.take_if('+', '+');
  return false;
}

std::optional<DecimalText> read_decimal(Reader& reader) {
  DecimalText number;
  number.negative = take_minus(reader);
  while (is_digit(reader.peek())) {
    number.digits += reader.take();
  }
  if (reader.take_if('.', '.')) {
    while (is_digit(reader.peek())) {
      number.digits += reader.take();
      ++number.fraction_digits;
    }
  }
  if (number.digits.empty()) {
    return std::nullopt;
  }
  if (reader.take_if('E', 'e') || reader.take_if('D', 'd')) {
    const bool negative_exponent = take_minus(reader);
    if (!is_digit(reader.peek())) {
      return std::nullopt;
    }
    while (is_digit(reader.peek())) {
      number.exponent = std::min(number.exponent * 10 + (reader.take() - '0'), exponent_saturation);
    }
    if (negative_exponent) {
      number.exponent = -number.exponent;
    }
  }
  return number;
}

// Rounds the exact value digits x 10^scale once to the nearest single-precision
// value; strtof does that correctly, down to the subnormals and up to infinity.
// The text it reads has no decimal point, so the locale's separator cannot matter.
float nearest_float(const DecimalText& number, int scale) {
  const std::string exact =
      (number.negative ? "-" : "") + number.digits + "e" + std::to_string(scale);
  return std::strtof(exact.c_str(), nullptr);
}

float decimal_number(Reader& reader) {
  const std::optional<DecimalText> number = read_decimal(reader);
  if (!number || number->digits.size() > max_significant_digits) {
    return 0;
  }
  const int scale = number->exponent - number->fraction_digits;
  if (scale < -max_decimal_exponent || scale > max_decimal_exponent) {
    return 0;
  }
  return nearest_float(*number, scale);
}

}  // namespace

std::string text_item(std::string_view line) {
  const std::string_view text = skip_leading_blanks(line);
  if (!text.empty() && text.front() == '"') {
    const std::string_view quoted = text.substr(1);
    return std::string(quoted.substr(0, quoted.find('"')));
  }
  return std::string(text.substr(0, text.find(',')));
}

float numeric_item(std::string_view line) {
  Reader reader(skip_leading_blanks(line));
  if (reader.take_if('&', '&')) {
    return based_number(reader);
  }
  return decimal_number(reader);
}

}  // namespace hmerologio::console
