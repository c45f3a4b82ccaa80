#include "console/glyphs.h"

#include <cstddef>
#include <string_view>

namespace hmerologio::console {
namespace {

constexpr std::size_t code_count = 256;
constexpr CharCode first_non_ascii = 128;
constexpr CharCode delete_code = 127;
constexpr CharCode no_break_space_code = 255;

// The PC character set, code page 437, in Unicode: 16 codes a row. Code 0 has
// no glyph of its own (it shows as a blank, entered here as one); codes 1 to 31
// and 127 are the pictures the PC shows for them, not control characters.
constexpr std::u32string_view code_page_437 =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"  // 0x00
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"   // 0x10
    U" !\"#$%&'()*+,-./"  // 0x20
    U"0123456789:;<=>?"   // 0x30
    U"@ABCDEFGHIJKLMNO"   // 0x40
    U"PQRSTUVWXYZ[\\]^_"  // 0x50
    U"`abcdefghijklmno"   // 0x60
    U"pqrstuvwxyz{|}~⌂"   // 0x70
    U"ÇüéâäàåçêëèïîìÄÅ"   // 0x80
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"   // 0x90
    U"áíóúñÑªº¿⌐¬½¼¡«»"   // 0xA0
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"   // 0xB0
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"   // 0xC0
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"   // 0xD0
    U"αßΓπΣσµτΦΘΩδ∞φε∩"   // 0xE0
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
    "aiounNao?--??" "!<>"  // 0xA0, split where ?? and ! would read as a trigraph
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFTOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(ascii_stand_ins.size() == code_count);

bool shows_as_blank(CharCode code) {
  return code == 0 || code == blank || code == no_break_space_code;
}

}  // namespace

char32_t glyph_of(CharCode code) {
  return shows_as_blank(code) ? U' ' : code_page_437[code];
}

char ascii_stand_in(CharCode code) { return ascii_stand_ins[code]; }

std::optional<CharCode> code_of_typed(char32_t character) {
  if (character < first_non_ascii) {
    return static_cast<CharCode>(character);
  }
  // Only the pictures of the control codes and the upper half can match here.
  for (std::size_t code = 1; code < code_count; ++code) {
    const bool is_picture = code < blank || code >= delete_code;
    if (is_picture && code_page_437[code] == character) {
      return static_cast<CharCode>(code);
    }
  }
  return std::nullopt;
}

}  // namespace hmerologio::console
