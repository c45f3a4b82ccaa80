#include "tests/fuzz/reference_items.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <vector>

namespace hmerologio::reference {
namespace {

constexpr int most_mantissa_digits = 18;
constexpr int largest_decimal_scale = 306;
// An exponent this large fails the range test whatever the fraction digits;
// counting on could only overflow.
constexpr long long exponent_ceiling = 1'000'000;

constexpr int octal_base = 8;
constexpr int hexadecimal_base = 16;
constexpr int binary_base = 2;
constexpr std::uint32_t largest_16_bit_value = 65535;
constexpr std::uint32_t largest_positive_16_bit_value = 32767;
constexpr std::int32_t wrap_16_bit = 65536;

// Single precision: 24 significant bits, the smallest subnormal spacing 2^-149,
// and 2^128 the first value a rounded significand can reach that is not finite.
constexpr int significand_bits = 24;
constexpr int subnormal_spacing_exponent = 149;
constexpr int overflow_exponent = 128;

constexpr int limb_bits = 32;

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// 0..15 for 0-9 and A-F in either case, -1 for any other character.
int digit_value(char c) {
  if (is_decimal_digit(c)) {
    return c - '0';
  }
  const char u = upper(c);
  return (u >= 'A' && u <= 'F') ? u - 'A' + 10 : -1;
}

// A natural number of any size: 32-bit limbs, least significant first,
// without leading zero limbs (zero has none at all).
class Natural {
 public:
  explicit Natural(std::uint64_t value) {
    for (; value != 0; value >>= limb_bits) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
    }
  }

  bool is_zero() const { return limbs_.empty(); }

  int bit_length() const {
    if (limbs_.empty()) {
      return 0;
    }
    return limb_bits * static_cast<int>(limbs_.size() - 1) + std::bit_width(limbs_.back());
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> limb_bits;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim();
  }

  Natural shifted_left(int bits) const {
    Natural result(0);
    result.limbs_.assign(static_cast<std::size_t>(bits / limb_bits), 0);
    const int within = bits % limb_bits;
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      if (within == 0) {
        result.limbs_.push_back(limb);
      } else {
        result.limbs_.push_back((limb << within) | carry);
        carry = limb >> (limb_bits - within);
      }
    }
    if (carry != 0) {
      result.limbs_.push_back(carry);
    }
    result.trim();
    return result;
  }

  // Requires smaller <= *this.
  void subtract(const Natural& smaller) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::int64_t other = i < smaller.limbs_.size() ? smaller.limbs_[i] : 0;
      std::int64_t difference = std::int64_t{limbs_[i]} - other - borrow;
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) {
        difference += std::int64_t{1} << limb_bits;
      }
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
  }

  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
      return a.limbs_.size() <=> b.limbs_.size();
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) {
        return a.limbs_[i] <=> b.limbs_[i];
      }
    }
    return std::strong_ordering::equal;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }

  std::vector<std::uint32_t> limbs_;
};

void multiply_by_power_of_ten(Natural& number, long long exponent) {
  for (long long i = 0; i < exponent; ++i) {
    number.multiply(10);
  }
}

// A fraction numerator / denominator with both sides natural numbers.
struct Fraction {
  Natural numerator;
  Natural denominator;
};

// The fraction times 2^shift, still exact.
Fraction scaled_by_power_of_two(const Fraction& value, int shift) {
  if (shift >= 0) {
    return {value.numerator.shifted_left(shift), value.denominator};
  }
  return {value.numerator, value.denominator.shifted_left(-shift)};
}

// The single-precision value nearest to the fraction (denominator > 0): the
// fraction is scaled by the power of two that brings it into [2^23, 2^24),
// the range of a full significand, but never finer than the subnormal spacing
// 2^-149; the whole part of the scaled fraction is then rounded, ties to even.
float nearest_float(const Fraction& value) {
  if (value.numerator.is_zero()) {
    return 0.0F;
  }
  // With bit lengths Ln and Ld the fraction lies in (2^(Ln-Ld-1), 2^(Ln-Ld+1)),
  // so this shift brings it into (2^22, 2^24).
  int shift =
      (significand_bits - 1) - value.numerator.bit_length() + value.denominator.bit_length();
  {
    const Fraction trial = scaled_by_power_of_two(value, shift);
    if (trial.numerator < trial.denominator.shifted_left(significand_bits - 1)) {
      ++shift;
    }
  }
  shift = std::min(shift, subnormal_spacing_exponent);
  const Fraction scaled = scaled_by_power_of_two(value, shift);

  // Long division, one bit at a time: the whole part is below 2^24.
  std::uint32_t whole = 0;
  Natural remainder = scaled.numerator;
  for (int bit = significand_bits; bit >= 0; --bit) {
    const Natural part = scaled.denominator.shifted_left(bit);
    if (part <= remainder) {
      remainder.subtract(part);
      whole |= std::uint32_t{1} << bit;
    }
  }
  const std::strong_ordering half = remainder.shifted_left(1) <=> scaled.denominator;
  if (half > 0 || (half == 0 && (whole & 1U) != 0)) {
    ++whole;
  }

  // whole <= 2^24, so the double holds whole * 2^-shift exactly.
  const double rounded = std::ldexp(static_cast<double>(whole), -shift);
  if (rounded >= std::ldexp(1.0, overflow_exponent)) {
    return std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(rounded);
}

// The digits after "&" (and its base letter): a signed 16-bit whole number.
float based_item(std::string_view text) {
  std::size_t at = 0;
  int base = octal_base;
  if (at < text.size()) {
    switch (upper(text[at])) {
      case 'H':
        base = hexadecimal_base;
        ++at;
        break;
      case 'O':
      case 'Q':
        ++at;
        break;
      case 'B':
        base = binary_base;
        ++at;
        break;
      default:
        break;  // octal digits start right here
    }
  }
  std::uint32_t value = 0;
  bool any_digit = false;
  for (; at < text.size(); ++at) {
    const int digit = digit_value(text[at]);
    if (digit < 0 || digit >= base) {
      break;
    }
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    any_digit = true;
    if (value > largest_16_bit_value) {
      return 0.0F;
    }
  }
  if (!any_digit) {
    return 0.0F;
  }
  const std::int32_t signed_value = value > largest_positive_16_bit_value
                                        ? static_cast<std::int32_t>(value) - wrap_16_bit
                                        : static_cast<std::int32_t>(value);
  return static_cast<float>(signed_value);
}

// A decimal number: sign, digits, point, digits, E or D exponent.
float decimal_item(std::string_view text) {
  std::size_t at = 0;
  const auto next_is = [&](auto accepts) { return at < text.size() && accepts(text[at]); };

  bool negative = false;
  if (next_is([](char c) { return c == '+' || c == '-'; })) {
    negative = text[at] == '-';
    ++at;
  }

  std::uint64_t mantissa = 0;
  int digit_count = 0;
  int fraction_digit_count = 0;
  const auto read_mantissa_digits = [&](bool after_point) {
    for (; next_is(is_decimal_digit); ++at) {
      if (digit_count < most_mantissa_digits) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[at] - '0');
      }
      ++digit_count;
      fraction_digit_count += after_point ? 1 : 0;
    }
  };
  read_mantissa_digits(false);
  if (next_is([](char c) { return c == '.'; })) {
    ++at;
    read_mantissa_digits(true);
  }
  if (digit_count == 0 || digit_count > most_mantissa_digits) {
    return 0.0F;
  }

  long long exponent = 0;
  if (next_is([](char c) { return upper(c) == 'E' || upper(c) == 'D'; })) {
    ++at;
    bool exponent_negative = false;
    if (next_is([](char c) { return c == '+' || c == '-'; })) {
      exponent_negative = text[at] == '-';
      ++at;
    }
    if (!next_is(is_decimal_digit)) {
      return 0.0F;
    }
    for (; next_is(is_decimal_digit); ++at) {
      exponent = std::min(exponent * 10 + (text[at] - '0'), exponent_ceiling);
    }
    exponent = exponent_negative ? -exponent : exponent;
  }

  const long long scale = exponent - fraction_digit_count;
  if (scale < -largest_decimal_scale || scale > largest_decimal_scale) {
    return 0.0F;
  }
  Fraction value{Natural(mantissa), Natural(1)};
  if (scale >= 0) {
    multiply_by_power_of_ten(value.numerator, scale);
  } else {
    multiply_by_power_of_ten(value.denominator, -scale);
  }
  const float magnitude = nearest_float(value);
  return negative ? -magnitude : magnitude;
}

std::string_view without_leading_blanks(std::string_view line) {
  while (!line.empty() && is_leading_blank(line.front())) {
    line.remove_prefix(1);
  }
  return line;
}

}  // namespace

float numeric_item(std::string_view line) {
  const std::string_view text = without_leading_blanks(line);
  if (!text.empty() && text.front() == '&') {
    return based_item(text.substr(1));
  }
  return decimal_item(text);
}

std::string text_item(std::string_view line) {
  std::string_view text = without_leading_blanks(line);
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    return std::string(text.substr(0, text.find('"')));
  }
  return std::string(text.substr(0, text.find(',')));
}

}  // namespace hmerologio::reference
