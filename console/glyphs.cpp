#include "console/glyphs.h"

#include <cstddef>
#include <string_view>

namespace hmerologio::console {
namespace {

constexpr std::size_t code_count = 256;
constexpr CharCode first_non_ascii = 128;
constexpr CharCode no_break_space_code = 255;

// The PC character set, code page 437, in Unicode: 16 codes a row. Code 0 has
// no glyph of its own (it shows as a blank, entered here as one); codes 1 to 31
// and 127 are the pictures the PC shows for them, not control characters.
constexpr std::u32string_view code_page_437 =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"        // 0x00
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 0x10
    U" !\"#$%&'()*+,-./"       // 0x20
    U"0123456789:;<=>?"        // 0x30
    U"@ABCDEFGHIJKLMNO"        // 0x40
    U"PQRSTUVWXYZ[\\]^_"       // 0x50
    U"`abcdefghijklmno"        // 0x60
    U"pqrstuvwxyz{|}~⌂"        // 0x70
    U"ÇüéâäàåçêëèïîìÄÅ"        // 0x80
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 0x90
    U"áíóúñÑªº¿⌐¬½¼¡«»"        // 0xA0
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // 0xB0
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // 0xC0
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // 0xD0
    U"αßΓπΣσµτΦΘΩδ∞φε∩"        // 0xE0
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // 0xF0
static_assert(code_page_437.size() == code_count);

// What each code looks like where only ASCII can be shown: the letter without
// its accent, a line or corner as "-", "|", "+", a shade or block as "#".
constexpr std::string_view ascii_stand_ins =
    " oo*****#o#*****"   // 0x00
    "><|!PS-|^v><L-^v"   // 0x10
    " !\"#$%&'()*+,-./"  // 0x20
    "0123456789:;<=>?"   // 0x30
    "@ABCDEFGHIJKLMNO"   // 0x40
    "PQRSTUVWXYZ[\\]^_"  // 0x50
    "`abcdefghijklmno"   // 0x60
    "pqrstuvwxyz{|}~^"   // 0x70
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--?\?!<>"  // 0xA0, one ? escaped where ??! would read as a trigraph
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFTOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(ascii_stand_ins.size() == code_count);

// The Greek letters that the Latin letters A to Z stand for, along the Greek
// keyboard (C psi, J xi, U theta, V omega); Q and W stand for none and keep
// their own glyphs.
constexpr std::u32string_view greek_capitals = U"ΑΒΨΔΕΦΓΗΙΞΚΛΜΝΟΠQΡΣΤΘΩWΧΥΖ";
constexpr std::u32string_view greek_smalls = U"αβψδεφγηιξκλμνοπqρστθωwχυζ";
constexpr std::size_t latin_letter_count = 26;
static_assert(greek_capitals.size() == latin_letter_count &&
              greek_smalls.size() == latin_letter_count);

// The seven vowels, plain and with tonos.
constexpr std::u32string_view capital_vowels = U"ΑΕΗΙΟΥΩ";
constexpr std::u32string_view capital_vowels_with_tonos = U"ΆΈΉΊΌΎΏ";
constexpr std::u32string_view small_vowels = U"αεηιουω";
constexpr std::u32string_view small_vowels_with_tonos = U"άέήίόύώ";
constexpr char32_t final_sigma = U'ς';
// The two vowels that take a diaeresis, plain and with it.
constexpr std::u32string_view capital_vowels_taking_diaeresis = U"ΙΥ";
constexpr std::u32string_view capital_vowels_with_diaeresis = U"ΪΫ";

// A vowel with its mark (tonos or diaeresis); any other letter as it is.
char32_t with_mark(char32_t letter, std::u32string_view plain, std::u32string_view marked) {
  const std::size_t at = plain.find(letter);
  return at == std::u32string_view::npos ? letter : marked[at];
}

// 0..25 for a Latin letter code, or nothing.
std::optional<std::size_t> latin_letter_index(CharCode code) {
  if (code >= 'A' && code <= 'Z') {
    return code - 'A';
  }
  if (code >= 'a' && code <= 'z') {
    return code - 'a';
  }
  return std::nullopt;
}

bool shows_as_blank(CharCode code) {
  return code == 0 || code == blank || code == no_break_space_code;
}

}  // namespace

char32_t glyph_of(CharCode code) { return shows_as_blank(code) ? U' ' : code_page_437[code]; }

char ascii_stand_in(CharCode code) { return ascii_stand_ins[code]; }

char32_t greek_glyph(CharCode letter, GreekForm form) {
  const std::optional<std::size_t> index = latin_letter_index(letter);
  if (!index) {
    return glyph_of(letter);
  }
  switch (form) {
    case GreekForm::capital:
      return greek_capitals[*index];
    case GreekForm::small:
      return greek_smalls[*index];
    case GreekForm::capital_with_tonos:
      return with_mark(greek_capitals[*index], capital_vowels, capital_vowels_with_tonos);
    case GreekForm::small_with_tonos:
      return with_mark(greek_smalls[*index], small_vowels, small_vowels_with_tonos);
    case GreekForm::final_small_sigma:
      return greek_smalls[*index] == U'σ' ? final_sigma : greek_smalls[*index];
    case GreekForm::capital_with_diaeresis:
      return with_mark(greek_capitals[*index], capital_vowels_taking_diaeresis,
                       capital_vowels_with_diaeresis);
    case GreekForm::none:
      break;
  }
  return glyph_of(letter);
}

char32_t shown_glyph(Cell cell, bool utf8) {
  if (!utf8) {
    return static_cast<char32_t>(ascii_stand_in(cell.code));
  }
  return greek_glyph(cell.code, cell.greek);
}

char32_t shown_glyph(const Screen& screen, int row, int column, bool utf8) {
  return shown_glyph(screen.row_cells(row)[static_cast<std::size_t>(column - 1)], utf8);
}

std::string shown_row_text(const Screen& screen, int row, bool utf8, int columns) {
  std::u32string glyphs(static_cast<std::size_t>(columns), U' ');
  for (int column = 1; column <= columns; ++column) {
    glyphs[static_cast<std::size_t>(column - 1)] = shown_glyph(screen, row, column, utf8);
  }
  return utf8_text(glyphs);
}

std::optional<CharCode> code_of_typed(char32_t character) {
  if (character < first_non_ascii) {
    return static_cast<CharCode>(character);
  }
  // The pictures of the control codes are left out: a control code comes only
  // from its key, so that a pasted note is not ENTER.
  for (std::size_t code = first_non_ascii; code < code_count; ++code) {
    if (code_page_437[code] == character) {
      return static_cast<CharCode>(code);
    }
  }
  return std::nullopt;
}

}  // namespace hmerologio::console
