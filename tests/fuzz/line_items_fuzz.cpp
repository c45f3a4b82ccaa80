// Fuzzes the conversion of a typed line into a numeric item and a text item:
// every line of up to 255 characters must give exactly what the slow, exact
// reference reading gives.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "console/line_items.h"
#include "tests/fuzz/reference_items.h"

namespace {

using hmerologio::console::max_line_length;

constexpr float infinity = std::numeric_limits<float>::infinity();

// Zero's sign is not part of the value the screens test.
bool same_value(float a, float b) { return !std::isnan(a) && a == b; }

// The line as C text, every byte outside 32..126 escaped, for a report.
std::string escaped(std::string_view line) {
  std::string text;
  for (const char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= ' ' && code <= '~' && c != '\\' && c != '"') {
      text.push_back(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", code);
      text += escape;
    }
  }
  return text;
}

[[noreturn]] void report_number(const char* what, std::string_view line, float got, float want) {
  std::fprintf(stderr, "%s: line \"%s\" gives %a (%.9g), expected %a (%.9g)\n", what,
               escaped(line).c_str(), static_cast<double>(got), static_cast<double>(got),
               static_cast<double>(want), static_cast<double>(want));
  std::abort();
}

[[noreturn]] void report_text(std::string_view line, const std::string& got,
                              const std::string& want) {
  std::fprintf(stderr, "text item: line \"%s\" gives \"%s\", expected \"%s\"\n",
               escaped(line).c_str(), escaped(got).c_str(), escaped(want).c_str());
  std::abort();
}

// Lines whose numeric item follows from the rules by hand; the reference must
// read them all right before it may judge anything else.
struct KnownLine {
  std::string_view line;
  float value;
};

constexpr KnownLine known_lines[] = {
    {"", 0.0F},
    {"  12  ", 12.0F},
    {"\t\n 5", 5.0F},
    {"+7", 7.0F},
    {"-3", -3.0F},
    {"1e1", 10.0F},
    {"1D2", 100.0F},
    {"2.5", 2.5F},
    {".5", 0.5F},
    {"-.5", -0.5F},
    {"1.E1", 10.0F},
    {"12abc", 12.0F},
    {"1 2", 1.0F},
    {"abc", 0.0F},
    {".", 0.0F},
    {"E5", 0.0F},
    {"1E", 0.0F},
    {"1E+", 0.0F},
    {"12d", 0.0F},
    {"- 5", 0.0F},
    {"+-5", 0.0F},
    {"123456789012345678", 123456789012345678.0F},
    {"1234567890123456789", 0.0F},
    {"0000000000000000001", 0.0F},
    {"1.00000000000000000", 1.0F},
    {"1E306", infinity},
    {"1E307", 0.0F},
    {"1E-306", 0.0F},
    {"0.1E-306", 0.0F},
    {"1000E-309", 0.0F},
    {"1E39", infinity},
    {"-1E39", -infinity},
    {"1E38", 1E38F},
    {"0.1", 0.1F},
    {"16777217", 16777216.0F},  // halfway: to the even significand
    {"16777219", 16777220.0F},  // halfway: to the even significand, upwards
    {"16777218.0000001", 16777218.0F},
    {"3.4028235E38", std::numeric_limits<float>::max()},
    {"3.40282356779733661E38", std::numeric_limits<float>::max()},  // just below 2^128 - 2^103
    {"3.40282356779733662E38", infinity},                           // just above it
    {"1.17549435E-38", std::numeric_limits<float>::min()},
    {"1E-45", std::numeric_limits<float>::denorm_min()},
    {"8E-46", std::numeric_limits<float>::denorm_min()},
    {"7E-46", 0.0F},  // below half the smallest subnormal
    {"&HC", 12.0F},
    {"&hc", 12.0F},
    {"&B1010", 10.0F},
    {"&b2", 0.0F},
    {"&HFFFF", -1.0F},
    {"&H8000", -32768.0F},
    {"&H7FFF", 32767.0F},
    {"&H10000", 0.0F},
    {"&H0000FFFF", -1.0F},
    {"&17", 15.0F},
    {"&O17", 15.0F},
    {"&q17", 15.0F},
    {"&8", 0.0F},
    {"&", 0.0F},
    {" &H", 0.0F},
    {"-&H5", 0.0F},
};

void check_reference_on_known_lines() {
  for (const KnownLine& known : known_lines) {
    const float value = hmerologio::reference::numeric_item(known.line);
    if (!same_value(value, known.value)) {
      report_number("reference on a known line", known.line, value, known.value);
    }
  }
}

// The C library's own correctly rounded conversion agrees with the reference
// wherever the typed rules do not intervene: digits within 18, scale within 306.
void check_reference_against_strtof() {
  constexpr int samples = 20000;
  constexpr long long largest_mantissa = 999'999'999'999'999'999;
  constexpr int largest_scale = 306;
  std::mt19937_64 random(20240601);
  std::uniform_int_distribution<int> digit_counts(1, 18);
  std::uniform_int_distribution<int> scales(-largest_scale, largest_scale);
  for (int i = 0; i < samples; ++i) {
    const long long limit =
        i % 2 == 0 ? largest_mantissa : static_cast<long long>(std::pow(10, digit_counts(random)));
    const long long mantissa = std::uniform_int_distribution<long long>(0, limit)(random);
    const std::string line = std::to_string(mantissa) + "E" + std::to_string(scales(random));
    const float value = hmerologio::reference::numeric_item(line);
    const float expected = std::strtof(line.c_str(), nullptr);
    if (!same_value(value, expected)) {
      report_number("reference against strtof", line, value, expected);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  check_reference_on_known_lines();
  check_reference_against_strtof();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_line_length) {
    return -1;  // a typed line never holds more
  }
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const float value = hmerologio::console::numeric_item(line);
  const float expected_value = hmerologio::reference::numeric_item(line);
  if (!same_value(value, expected_value)) {
    report_number("numeric item", line, value, expected_value);
  }

  const std::string text = hmerologio::console::text_item(line);
  const std::string expected_text = hmerologio::reference::text_item(line);
  if (text != expected_text) {
    report_text(line, text, expected_text);
  }
  return 0;
}
