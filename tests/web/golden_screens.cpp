// The golden screens that the C++ tests compare with, written out as one JSON
// object of whole 25-row screen texts, so that the browser tests compare the
// page with the very same texts.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/expected_greek_screens.h"
#include "tests/support/expected_screens.h"

namespace {

using namespace hmerologio::testing;

// The result carries its own surrounding quotes, so main can put it straight into the object: the
// three characters a"b come out as "a\"b".
std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escaped;
    } else {
      // Bytes from 0x80 up get here because the test above casts to unsigned char; where char is
      // signed they would be negative and be escaped instead.
      quoted += c;  // UTF-8 passes as it is
    }
  }
  return quoted + '"';
}

}  // namespace

int main() {
  const std::vector<std::pair<std::string_view, std::string>> screens = {
      {"title_screen", whole_screen(expected::title_screen)},
      {"history_with_month_prompt", whole_screen(expected::history_with_month_prompt())},
      {"rejected_month_13", whole_screen(expected::rejected_month_13)},
      {"october_1582_view", whole_screen(expected::october_1582_view)},
      {"september_1582_view", whole_screen(expected::september_1582_view)},
      {"december_2599_view", whole_screen(expected::december_2599_view)},
      {"december_2599_range_end",
       whole_screen(expected::after_range_end(expected::december_2599_view))},
      {"greek_title_screen", whole_screen(expected::greek::title_screen)},
      {"greek_history_with_month_prompt",
       whole_screen(std::string(expected::greek::history_screen) +
                    std::string(expected::greek::month_prompt) + "\n")},
      {"greek_october_1582_view", whole_screen(expected::greek::october_1582_view)},
  };
  std::string json = "{\n";
  for (std::size_t i = 0; i < screens.size(); ++i) {
    json += "  " + json_string(screens[i].first) + ": " + json_string(screens[i].second);
    // JSON allows no comma after the last member, so the last screen gets the newline alone.
    json += i + 1 < screens.size() ? ",\n" : "\n";
  }
  json += "}\n";
  std::fputs(json.c_str(), stdout);
}
