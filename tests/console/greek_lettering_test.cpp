// The program's own texts read as Greek script: the reading rules word by word,
// the glyph of each form, and the console keeping its Latin parts and the
// user's typing as they are.
#include "console/greek_lettering.h"

#include <gtest/gtest.h>

#include <string>

#include "console/glyphs.h"
#include "tests/support/console_fakes.h"
#include "tests/support/greek_words.h"

namespace hmerologio::console {
namespace {

using testing::ConsoleFixture;
using testing::WordPlace;

// A text as a UTF-8 terminal shows it in Greek lettering.
std::string greek_script(std::string_view text) {
  const std::vector<GreekForm> forms = greek_forms(text);
  std::u32string glyphs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    glyphs += greek_glyph(static_cast<CharCode>(text[i]), forms[i]);
  }
  return utf8_text(glyphs);
}

std::string shown_row(const Screen& screen, int row) {
  std::string shown = shown_row_text(screen, row, true);
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

TEST(GreekLettering, EveryWordOfTheProgramReadsAsWritten) {
  for (const testing::GreekWord& word : testing::greek_words) {
    SCOPED_TRACE(std::string(word.latin));
    if (word.place != WordPlace::inside_line) {
      EXPECT_EQ(greek_script(word.latin), word.greek) << "as the first word of a line";
    }
    if (word.place != WordPlace::line_start) {
      EXPECT_EQ(greek_script("me " + std::string(word.latin)), "με " + std::string(word.greek))
          << "inside a line";
    }
  }
}

struct TextCase {
  std::string_view latin;
  std::string_view greek;
};

TEST(GreekLettering, WordsReadInTheContextOfTheirText) {
  const TextCase cases[] = {
      {"OKTVBRIOS   1582 IOYLIANOY HMEROLOGIOY", "ΟΚΤΩΒΡΙΟΣ   1582 ΙΟΥΛΙΑΝΟΥ ΗΜΕΡΟΛΟΓΙΟΥ"},
      {"Ky De Tr Te Pe Pa Sa", "Κυ Δε Τρ Τε Πε Πα Σα"},
      {"O mHnas prEpei na eInai akEraios ariumOs", "Ο μήνας πρέπει να είναι ακέραιος αριθμός"},
      // The first word of a line keeps its capital with the tonos; later ones are small.
      {"Egine to Etos", "Έγινε το έτος"},
      {"Allos mHnas me Allos", "Άλλος μήνας με άλλος"},
      {"  - Etos", "  - Έτος"},
      // Short words carry no stress: their capital first letter stays.
      {"Oi O H Ey", "Οι Ο Η Ευ"},
      // Three letters are enough for the first letter alone to carry it.
      {"Ola ta Eth", "Όλα τα έτη"},
      // A capital first letter stays plain when another vowel carries the stress.
      {"OktvbrIoy EllAdas", "Οκτωβρίου Ελλάδας"},
      // Final sigma: only a small s that ends a lower-case word, also after digits
      // and before punctuation; never in a word in capitals.
      {"sas 4hs ths, vs. SYS", "σας 4ης της, ως. ΣΥΣ"},
      // Equal counts of capitals and small letters make a lower-case word.
      {"Sa MaRTIOS APo", "Σα ΜΑΡΤΙΟΣ ΑΠΟ"},
      // Capitals carry no tonos; an I or Y parted from the stressed vowel before
      // it keeps its diaeresis, also in the month name written without a stress.
      {"MaIOS MAIOS PRoIMOS TRoYLOS", "ΜΑΪΟΣ ΜΑΪΟΣ ΠΡΟΪΜΟΣ ΤΡΟΫΛΟΣ"},
      // A pair not stressed on its first vowel stays one sound, without a mark.
      {"AYGOYSTOS EIDOS PAiDIA MAIOSS", "ΑΥΓΟΥΣΤΟΣ ΕΙΔΟΣ ΠΑΙΔΙΑ ΜΑΙΟΣΣ"},
      // A word that starts with a capital and goes on in small letters keeps its tonos.
      {"Allos EpOmenos", "Άλλος Επόμενος"},
      // Digits, blanks and punctuation stay; so do q and w, which stand for no Greek letter.
      {"31/12/2599 [ 1 , 12 ] :-( aqw", "31/12/2599 [ 1 , 12 ] :-( αqw"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(greek_script(c.latin), c.greek) << c.latin;
  }
}

TEST(GreekLettering, OnlyLettersWithAGreekCounterpartGetAForm) {
  const std::vector<GreekForm> forms = greek_forms("4hs W-e");
  const std::vector<GreekForm> expected = {
      GreekForm::none,  GreekForm::small, GreekForm::final_small_sigma,
      GreekForm::none,  GreekForm::none,  GreekForm::none,
      GreekForm::small,
  };
  EXPECT_EQ(forms, expected);
}

TEST(GreekGlyphs, EachFormOfALetter) {
  struct GlyphCase {
    char letter;
    GreekForm form;
    char32_t glyph;
  };
  const GlyphCase cases[] = {
      {'a', GreekForm::capital, U'Α'},
      {'A', GreekForm::small, U'α'},
      {'v', GreekForm::capital_with_tonos, U'Ώ'},
      {'V', GreekForm::small_with_tonos, U'ώ'},
      {'c', GreekForm::small, U'ψ'},
      {'J', GreekForm::capital, U'Ξ'},
      {'u', GreekForm::small, U'θ'},
      {'s', GreekForm::final_small_sigma, U'ς'},
      {'S', GreekForm::capital, U'Σ'},
      {'h', GreekForm::capital_with_tonos, U'Ή'},
      {'y', GreekForm::small_with_tonos, U'ύ'},
      {'a', GreekForm::none, U'a'},
      {'q', GreekForm::small, U'q'},
      {'4', GreekForm::capital, U'4'},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(greek_glyph(static_cast<CharCode>(c.letter), c.form), c.glyph) << c.letter;
  }
}

TEST(GreekGlyphs, OnlyIotaAndUpsilonTakeTheDiaeresis) {
  EXPECT_EQ(greek_glyph('i', GreekForm::capital_with_diaeresis), U'Ϊ');
  EXPECT_EQ(greek_glyph('Y', GreekForm::capital_with_diaeresis), U'Ϋ');
  EXPECT_EQ(greek_glyph('A', GreekForm::capital_with_diaeresis), U'Α');
}

TEST(GreekGlyphs, ATerminalWithoutUtf8ShowsTheLatinLetters) {
  Screen screen;
  const GreekForm forms[] = {GreekForm::capital, GreekForm::small_with_tonos};
  const CharCode codes[] = {'D', 'V'};
  screen.write(codes, forms);
  EXPECT_EQ(shown_glyph(screen, 1, 1, true), U'Δ');
  EXPECT_EQ(shown_glyph(screen, 1, 2, true), U'ώ');
  EXPECT_EQ(shown_glyph(screen, 1, 1, false), U'D');
  EXPECT_EQ(shown_glyph(screen, 1, 2, false), U'V');
}

class ConsoleLettering : public ::testing::Test, protected ConsoleFixture {};

TEST_F(ConsoleLettering, LatinLetteringWritesTheCodesAlone) {
  console.print_text("DVse to Etos");
  console.print_newline();
  Screen written_plainly;
  written_plainly.write("DVse to Etos\r");
  EXPECT_EQ(screen, written_plainly);
  EXPECT_EQ(shown_row(screen, 1), "DVse to Etos");
}

TEST_F(ConsoleLettering, GreekLetteringKeepsEveryLatinPartAndTheCodes) {
  console.set_lettering(Lettering::greek);
  console.print_text("PAthse ENTER h ENTER", "ENTER");
  EXPECT_EQ(shown_row(screen, 1), "Πάτησε ENTER η ENTER");
  EXPECT_EQ(screen.row_text(1).substr(0, 20), "PAthse ENTER h ENTER");
  EXPECT_EQ(screen.cursor(), (Position{1, 21}));

  console.locate(2, 1);
  console.print_text("email: a@b.org", "email: a@b.org");
  EXPECT_EQ(shown_row(screen, 2), "email: a@b.org");
}

TEST_F(ConsoleLettering, ThePromptIsGreekAndTheTypingAsTyped) {
  console.set_lettering(Lettering::greek);
  terminal.add_keys("Egine\b\r");
  EXPECT_EQ(console.input_line("DVse", QuestionMark::yes), "Egin");
  EXPECT_EQ(shown_row(screen, 1), "Δώσε? Egin");
  EXPECT_EQ(screen.cursor(), (Position{2, 1}));
}

TEST_F(ConsoleLettering, ALetterWrittenOverAGreekOneShowsItsCode) {
  console.set_lettering(Lettering::greek);
  console.print_text("mHnas");
  console.locate(1, 1);
  terminal.add_keys("x\r");
  console.input_line("", QuestionMark::no);
  EXPECT_EQ(shown_row(screen, 1), "xήνας");
  console.clear_screen();
  EXPECT_EQ(screen.greek_form(1, 2), GreekForm::none);
}

}  // namespace
}  // namespace hmerologio::console
