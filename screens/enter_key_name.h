// The name of the ENTER key as the keyboard shows it. The prompts that ask for
// the key keep it in Latin letters even where their words are shown in Greek
// script.
#pragma once

#include <string_view>

namespace hmerologio::screens {

inline constexpr std::string_view enter_key_name = "ENTER";

}  // namespace hmerologio::screens
