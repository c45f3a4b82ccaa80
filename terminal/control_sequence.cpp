#include "terminal/control_sequence.h"

#include <array>
#include <charconv>
#include <vector>

namespace hmerologio::terminal {
namespace {

using console::CharCode;
using console::Key;
namespace scan_code = console::scan_code;

constexpr unsigned char csi_introducer = '[';
constexpr unsigned char ss3_introducer = 'O';
constexpr unsigned char x10_mouse_final = 'M';
constexpr int x10_mouse_report_bytes = 3;  // button, column and row

// OSC, DCS, APC, PM and SOS, each ended by BEL or by ST (Esc \).
constexpr std::string_view string_introducers = "]P_^X";
constexpr unsigned char bell = 0x07;
constexpr unsigned char escape = 0x1B;
constexpr unsigned char string_terminator_final = '\\';

bool is_parameter_or_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The keys of the final-letter forms: CSI or SS3 and a letter.
struct LetterKey {
  char final;
  CharCode scan_code;
};
constexpr std::array letter_keys{
    LetterKey{'A', scan_code::up},
    LetterKey{'B', scan_code::down},
    LetterKey{'C', scan_code::right},
    LetterKey{'D', scan_code::left},
    LetterKey{'H', scan_code::home},
    LetterKey{'F', scan_code::end},
    LetterKey{'E', scan_code::keypad_5},  // the keypad's centre, "Begin"
    LetterKey{'P', scan_code::function_key(1)},
    LetterKey{'Q', scan_code::function_key(2)},
    LetterKey{'R', scan_code::function_key(3)},
    LetterKey{'S', scan_code::function_key(4)},
};

// The keys of the VT220 form: CSI, a number and "~".
struct NumberedKey {
  int number;
  CharCode scan_code;
};
constexpr std::array numbered_keys{
    NumberedKey{1, scan_code::home},  // Find, where xterm puts Home
    NumberedKey{2, scan_code::insert},
    NumberedKey{3, scan_code::delete_key},
    NumberedKey{4, scan_code::end},  // Select, where xterm puts End
    NumberedKey{5, scan_code::page_up},
    NumberedKey{6, scan_code::page_down},
    NumberedKey{11, scan_code::function_key(1)},
    NumberedKey{12, scan_code::function_key(2)},
    NumberedKey{13, scan_code::function_key(3)},
    NumberedKey{14, scan_code::function_key(4)},
    NumberedKey{15, scan_code::function_key(5)},
    NumberedKey{17, scan_code::function_key(6)},
    NumberedKey{18, scan_code::function_key(7)},
    NumberedKey{19, scan_code::function_key(8)},
    NumberedKey{20, scan_code::function_key(9)},
    NumberedKey{21, scan_code::function_key(10)},
    NumberedKey{23, scan_code::function_key(11)},
    NumberedKey{24, scan_code::function_key(12)},
};
constexpr char numbered_final = '~';
constexpr char back_tab_final = 'Z';  // CSI Z, Shift+Tab

// The keys the PC gives another scan code with Ctrl.
struct CtrlKey {
  CharCode plain;
  CharCode with_ctrl;
};
constexpr std::array ctrl_keys{
    CtrlKey{scan_code::left, scan_code::ctrl_left},
    CtrlKey{scan_code::right, scan_code::ctrl_right},
    CtrlKey{scan_code::end, scan_code::ctrl_end},
    CtrlKey{scan_code::page_down, scan_code::ctrl_page_down},
    CtrlKey{scan_code::home, scan_code::ctrl_home},
    CtrlKey{scan_code::page_up, scan_code::ctrl_page_up},
};

// xterm's modifier parameter: 1 plus a bit for each of Shift (1), Alt (2),
// Ctrl (4) and Meta (8) held.
constexpr int no_modifier = 1;
constexpr int ctrl_modifier = 1 + 4;

// The rows of the PC keyboard whose keys have Alt scan codes, each row's
// codes in a run: Alt+Q 16 .. Alt+P 25, Alt+A 30 .. Alt+L 38, Alt+Z 44 ..
// Alt+M 50, and Alt+1 120 .. Alt+0 129, Alt+- 130, Alt+= 131.
struct AltRow {
  std::string_view keys;
  CharCode first_scan_code;
};
constexpr std::array alt_rows{
    AltRow{"qwertyuiop", 16},
    AltRow{"asdfghjkl", 30},
    AltRow{"zxcvbnm", 44},
    AltRow{"1234567890-=", 120},
};

// The numbers of a parameter string of digits and ";", an empty one taken as
// absent (0); nothing for any other byte.
std::optional<std::vector<int>> parameters_of(std::string_view text) {
  std::vector<int> numbers;
  for (;;) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view field = text.substr(0, end);
    int number = 0;
    if (!field.empty()) {
      const auto [at, error] = std::from_chars(field.data(), field.data() + field.size(), number);
      if (error != std::errc{} || at != field.data() + field.size()) {
        return std::nullopt;
      }
    }
    numbers.push_back(number);
    if (end == text.size()) {
      return numbers;
    }
    text.remove_prefix(end + 1);
  }
}

std::optional<Key> with_modifier(CharCode scan, int modifier) {
  if (modifier == 0 || modifier == no_modifier) {
    return Key::of_scan_code(scan);
  }
  if (modifier == ctrl_modifier) {
    for (const CtrlKey& key : ctrl_keys) {
      if (key.plain == scan) {
        return Key::of_scan_code(key.with_ctrl);
      }
    }
  }
  return std::nullopt;
}

std::optional<CharCode> scan_code_of_letter(char final) {
  for (const LetterKey& key : letter_keys) {
    if (key.final == final) {
      return key.scan_code;
    }
  }
  return std::nullopt;
}

std::optional<CharCode> scan_code_of_number(int number) {
  for (const NumberedKey& key : numbered_keys) {
    if (key.number == number) {
      return key.scan_code;
    }
  }
  return std::nullopt;
}

// CSI or SS3 and a letter; xterm puts a modifier after a first parameter of
// 1 (CSI 1;5D), older terminals alone after SS3 (SS3 5D).
std::optional<Key> key_of_letter_form(char introducer, char final,
                                      const std::vector<int>& parameters) {
  const std::optional<CharCode> scan = scan_code_of_letter(final);
  if (!scan) {
    return std::nullopt;
  }
  if (parameters.size() == 1) {
    const bool bare = parameters[0] == 0;
    return bare || introducer == ss3_introducer ? with_modifier(*scan, parameters[0])
                                                : std::nullopt;
  }
  if (parameters.size() == 2 && parameters[0] == 1) {
    return with_modifier(*scan, parameters[1]);
  }
  return std::nullopt;
}

// CSI, a number, optionally xterm's modifier, and "~".
std::optional<Key> key_of_numbered_form(const std::vector<int>& parameters) {
  if (parameters.size() > 2) {
    return std::nullopt;
  }
  const std::optional<CharCode> scan = scan_code_of_number(parameters[0]);
  if (!scan) {
    return std::nullopt;
  }
  return with_modifier(*scan, parameters.size() == 2 ? parameters[1] : 0);
}

}  // namespace

ControlSequence::Step ControlSequence::take(unsigned char byte) {
  const Step step = step_of(byte);
  if (step == Step::goes_on || step == Step::complete) {
    taken_.push_back(static_cast<char>(byte));
  } else if (step == Step::ended_at_escape) {
    taken_.pop_back();  // the Esc begins the next input
  }
  return step;
}

ControlSequence::Step ControlSequence::step_of(unsigned char byte) {
  switch (part_) {
    case Part::introducer:
      if (byte == csi_introducer || byte == ss3_introducer) {
        part_ = byte == csi_introducer ? Part::after_csi : Part::after_ss3;
        return Step::goes_on;
      }
      if (string_introducers.find(static_cast<char>(byte)) != std::string_view::npos) {
        part_ = Part::control_string;
        return Step::goes_on;
      }
      break;
    case Part::after_csi:
      if (byte == x10_mouse_final) {
        part_ = Part::mouse_report;
        mouse_bytes_left_ = x10_mouse_report_bytes;
        return Step::goes_on;
      }
      return take_into_body(byte);
    case Part::after_ss3:
    case Part::body:
      return take_into_body(byte);
    case Part::mouse_report:
      if (--mouse_bytes_left_ > 0) {
        return Step::goes_on;
      }
      part_ = Part::ended;
      return Step::complete;
    case Part::control_string:
    case Part::escape_in_string:
      return take_into_string(byte);
    case Part::ended:
      break;
  }
  part_ = Part::ended;
  return Step::not_part;
}

ControlSequence::Step ControlSequence::take_into_body(unsigned char byte) {
  if (is_parameter_or_intermediate(byte)) {
    part_ = Part::body;
    return Step::goes_on;
  }
  part_ = Part::ended;
  return is_final(byte) ? Step::complete : Step::not_part;
}

// A string holds any byte but its end; an Esc in it ends it, as ST when a
// backslash follows and otherwise as the start of whatever comes next.
ControlSequence::Step ControlSequence::take_into_string(unsigned char byte) {
  if (part_ == Part::escape_in_string) {
    part_ = Part::ended;
    return byte == string_terminator_final ? Step::complete : Step::ended_at_escape;
  }
  if (byte == escape) {
    part_ = Part::escape_in_string;
    return Step::goes_on;
  }
  if (byte == bell) {
    part_ = Part::ended;
    return Step::complete;
  }
  return Step::goes_on;
}

bool ControlSequence::goes_on_in_the_next_read() const {
  const bool in_a_string = part_ == Part::control_string || part_ == Part::escape_in_string;
  return in_a_string && taken_.size() > 1 && taken_.size() < longest_string_carried;
}

std::optional<Key> key_of_sequence(std::string_view taken) {
  if (taken.size() < 2) {
    return std::nullopt;
  }
  const char introducer = taken.front();
  const char final = taken.back();
  if (introducer != csi_introducer && introducer != ss3_introducer) {
    return std::nullopt;
  }
  const std::optional<std::vector<int>> parameters =
      parameters_of(taken.substr(1, taken.size() - 2));
  if (!parameters) {
    return std::nullopt;
  }
  if (introducer == csi_introducer && final == numbered_final) {
    return key_of_numbered_form(*parameters);
  }
  if (introducer == csi_introducer && final == back_tab_final && taken.size() == 2) {
    return Key::of_scan_code(scan_code::shift_tab);
  }
  return key_of_letter_form(introducer, final, *parameters);
}

std::optional<Key> alt_key(unsigned char character) {
  const char lower = character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                          : static_cast<char>(character);
  for (const AltRow& row : alt_rows) {
    if (const std::size_t at = row.keys.find(lower); at != std::string_view::npos) {
      return Key::of_scan_code(static_cast<CharCode>(row.first_scan_code + at));
    }
  }
  return std::nullopt;
}

}  // namespace hmerologio::terminal
