// Names for the cases of a parameterised test, the same in every build: ctest
// keeps them in its test names, which -R and --rerun-failed match.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace hmerologio::testing {

// A text, such as a terminal type, as a case's name: GoogleTest takes letters,
// digits and underscores only, so every other character becomes an underscore.
inline std::string case_name_of(std::string_view text) {
  std::string name(text);
  for (char& character : name) {
    if (std::isalnum(static_cast<unsigned char>(character)) == 0) {
      character = '_';
    }
  }
  return name;
}

// The name generator for cases whose parameter is such a text.
inline constexpr auto text_case_name = [](const auto& info) { return case_name_of(info.param); };

}  // namespace hmerologio::testing
