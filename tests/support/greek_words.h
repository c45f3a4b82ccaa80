// Every word of the program's own texts, in its Latin spelling, with the Greek
// script its reading rules give it: the table that the lettering is checked
// against, and that every screen's words must be found in.
#pragma once

#include <array>
#include <string_view>

namespace hmerologio::testing {

// Where in a line a word has the form given: most read the same anywhere; a
// word stressed on a capital vowel first letter alone reads otherwise first.
enum class WordPlace { anywhere, inside_line, line_start };

struct GreekWord {
  std::string_view latin;
  std::string_view greek;  // UTF-8
  WordPlace place = WordPlace::anywhere;
};

inline constexpr auto greek_words = std::to_array<GreekWord>({
    // The title screen, with the default credit line.
    {"TO", "ΤΟ"},
    {"ELLHNIKo", "ΕΛΛΗΝΙΚΟ"},
    {"ALFaBHTO", "ΑΛΦΑΒΗΤΟ"},
    {"abgdezhuiklmnjoprstyfxcv", "αβγδεζηθικλμνξοπρστυφχψω"},
    {"ABGDEZHUIKLMNJOPRSTYFXCV", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
    {"PrOgramma", "Πρόγραμμα"},
    {"gia", "για"},
    {"na", "να"},
    {"brIskoyme", "βρίσκουμε"},
    {"thn", "την"},
    {"hmEra", "ημέρα"},
    {"opoiadHpote", "οποιαδήποτε"},
    {"hmeromhnIa", "ημερομηνία"},
    {"apO", "από"},
    {"mExri", "μέχρι"},
    {"HMEROLoGIO", "ΗΜΕΡΟΛΟΓΙΟ"},
    {"to", "το"},
    {"termatikO", "τερματικό"},
    {"PatHste", "Πατήστε"},
    {"synExish", "συνέχιση"},
    // The history screen.
    {"VUZARoD", "ΩΘΖΑΡΟΔ"},
    {"APo", "ΑΠΟ"},
    {"MeXRI", "ΜΕΧΡΙ"},
    {"OKTvBRIOS", "ΟΚΤΩΒΡΙΟΣ"},
    {"H", "Η"},
    {"GrhgorianH", "Γρηγοριανή"},
    {"metarrYumish", "μεταρρύθμιση"},
    {"Egine", "έγινε", WordPlace::inside_line},
    {"Etos", "έτος", WordPlace::inside_line},
    {"me", "με"},
    {"ton", "τον"},
    {"Ky", "Κυ"},
    {"De", "Δε"},
    {"Tr", "Τρ"},
    {"Te", "Τε"},
    {"Pe", "Πε"},
    {"Pa", "Πα"},
    {"Sa", "Σα"},
    {"ejHs", "εξής"},
    {"trOpo", "τρόπο"},
    {"h", "η"},
    {"epomEnh", "επομένη"},
    {"ths", "της"},
    {"hs", "ης"},  // after a day number: "4hs" is "4ης"
    {"OktvbrIoy", "Οκτωβρίου"},
    {"onomAsuhke", "ονομάσθηκε"},
    {"O", "Ο"},
    {"mHnas", "μήνας"},
    {"OktVbrios", "Οκτώβριος"},
    {"toy", "του"},
    {"loipOn", "λοιπόν"},
    {"perieIxe", "περιείχε"},
    {"hmEres", "ημέρες"},
    {"To", "Το"},
    {"hmerolOgio", "ημερολόγιο"},
    {"mHna", "μήνα"},
    {"faInetai", "φαίνεται"},
    {"dejiA", "δεξιά"},
    {"FEBROYaRIOS", "ΦΕΒΡΟΥΑΡΙΟΣ"},
    {"GrhgorianO", "Γρηγοριανό"},
    {"eisHxuh", "εισήχθη"},
    {"sthn", "στην"},
    {"EllhnikH", "Ελληνική"},
    {"PoliteIa", "Πολιτεία"},
    {"FebroyArio", "Φεβρουάριο"},
    {"vs", "ως"},
    {"ejhs", "εξης"},  // spelt without its stress
    {"FebroyarIoy", "Φεβρουαρίου"},
    {"MartIoy", "Μαρτίου"},
    {"aytOs", "αυτός"},
    {"MaRTIOS", "ΜΑΡΤΙΟΣ"},
    {"Sthn", "Στην"},
    {"EkklhsIa", "Εκκλησία"},
    {"EllAdas", "Ελλάδας"},
    {"Martio", "Μαρτιο"},  // spelt without its stress
    {"aytoY", "αυτού"},
    // The entry prompts and their messages.
    {"DVse", "Δώσε"},
    {"prEpei", "πρέπει"},
    {"eInai", "είναι"},
    {"akEraios", "ακέραιος"},
    {"ariumOs", "αριθμός"},
    {"sto", "στο"},
    {"diAsthma", "διάστημα"},
    // The month view.
    {"IANOYARIOS", "ΙΑΝΟΥΑΡΙΟΣ"},
    {"FEBROYARIOS", "ΦΕΒΡΟΥΑΡΙΟΣ"},
    {"MARTIOS", "ΜΑΡΤΙΟΣ"},
    {"APRILIOS", "ΑΠΡΙΛΙΟΣ"},
    {"MAIOS", "ΜΑΪΟΣ"},
    {"IOYNIOS", "ΙΟΥΝΙΟΣ"},
    {"IOYLIOS", "ΙΟΥΛΙΟΣ"},
    {"AYGOYSTOS", "ΑΥΓΟΥΣΤΟΣ"},
    {"SEPTEMBRIOS", "ΣΕΠΤΕΜΒΡΙΟΣ"},
    {"OKTVBRIOS", "ΟΚΤΩΒΡΙΟΣ"},
    {"NOEMBRIOS", "ΝΟΕΜΒΡΙΟΣ"},
    {"DEKEMBRIOS", "ΔΕΚΕΜΒΡΙΟΣ"},
    {"IOYLIANOY", "ΙΟΥΛΙΑΝΟΥ"},
    {"GRHGORIANOY", "ΓΡΗΓΟΡΙΑΝΟΥ"},
    {"HMEROLOGIOY", "ΗΜΕΡΟΛΟΓΙΟΥ"},
    {"den", "δεν"},
    {"eIxe", "είχε"},
    {"gInei", "γίνει"},
    {"akOmh", "ακόμη"},
    {"HmeromhnIa", "Ημερομηνία"},
    {"Grhgor", "Γρηγορ"},  // shortened, and so without its stress
    {"HmerologIoy", "Ημερολογίου"},
    {"IoylianoY", "Ιουλιανού"},
    {"SYN", "ΣΥΝ"},
    // The navigation prompt and the range end.
    {"EpOmenos", "Επόμενος"},
    {"ProhgoYmenos", "Προηγούμενος"},
    {"Allos", "Άλλος", WordPlace::line_start},
    {"Oi", "Οι"},
    {"dynatOthtes", "δυνατότητες"},
    {"progrAmmatos", "προγράμματος"},
    {"ejantlHuhkan", "εξαντλήθηκαν"},
    {"PAthse", "Πάτησε"},
    {"trEjimo", "τρέξιμο"},
    {"arxH", "αρχή"},
});

}  // namespace hmerologio::testing
