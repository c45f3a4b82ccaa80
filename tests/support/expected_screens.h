// Whole screens as the user sees them, rows from the top down to the last
// non-blank one; whole_screen() adds the blank rows below.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace hmerologio::testing {

// The 25 rows of a screen given from the top down to its last non-blank row.
inline std::string whole_screen(std::string_view rows_from_top) {
  if (rows_from_top.starts_with('\n')) {
    rows_from_top.remove_prefix(1);
  }
  std::string text(rows_from_top);
  const auto rows = std::count(text.begin(), text.end(), '\n');
  if (rows > console::screen_rows) {
    throw std::invalid_argument("an expected screen has more than 25 rows");
  }
  text.append(static_cast<std::size_t>(console::screen_rows - rows), '\n');
  return text;
}

// Row 1..25 of a screen's text (Screen::text(), a screen shown at a wait, or
// an expected screen), without its newline.
inline std::string row_of(std::string_view screen_text, int row) {
  std::size_t from = 0;
  for (int skipped = 1; skipped < row; ++skipped) {
    from = screen_text.find('\n', from) + 1;
  }
  return std::string(screen_text.substr(from, screen_text.find('\n', from) - from));
}

}  // namespace hmerologio::testing

namespace hmerologio::testing::expected {

// The title screen with the build's default credit line and contact address,
// waiting for ENTER.
inline constexpr std::string_view title_screen = R"(


TO ELLHNIKo ALFaBHTO
                           abgdezhuiklmnjoprstyfxcv
                           ABGDEZHUIKLMNJOPRSTYFXCV



       PrOgramma gia na brIskoyme thn hmEra gia opoiadHpote hmeromhnIa
                        apO 1/1/0001 mExri 31/12/2599





                    PrOgramma HMEROLoGIO gia to termatikO
                         email: hmerologio@example.org

                        PatHste <ENTER> gia synExish
)";

// The history screen, rows 1 to 20.
inline constexpr std::string_view history_screen = R"(
VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4
--------------------------------------------------------- OKTvBRIOS 1582
H GrhgorianH metarrYumish Egine to Etos 1582 me ton       Ky De Tr Te Pe Pa Sa
ejHs trOpo: h epomEnh ths 4hs OktvbrIoy onomAsuhke            1  2  3  4 15 16
15h OktvbrIoy. O mHnas OktVbrios toy 1582 loipOn          17 18 19 20 21 22 23
perieIxe 21 hmEres. To hmerolOgio toy mHna faInetai       24 25 26 27 28 29 30
dejiA.                                                    31
------------------------------------------------------------------------------
                                                          FEBROYaRIOS 1923
To GrhgorianO hmerolOgio eisHxuh sthn EllhnikH            Ky De Tr Te Pe Pa Sa
PoliteIa to FebroyArio toy 1923 vs ejhs: H epomEnh                  1  2  3  4
ths 15hs FebroyarIoy onomAsuhke 1h MartIoy. O mHnas        5  6  7  8  9 10 11
aytOs loipOn perieIxe 15 hmEres.                          12 13 14 15 -- -- --
------------------------------------------------------------------------------
                                                          MaRTIOS 1924
Sthn EkklhsIa ths EllAdas to GrhgorianO hmerolOgio        Ky De Tr Te Pe Pa Sa
eisHxuh to Martio toy 1924: h epomEnh ths 9hs MartIoy                     1  2
onomAsuhke 23h MartIoy. O mHnas aytOs loipOn perieIxe      3  4  5  6  7  8  9
18 hmEres. To hmerolOgio aytoY toy mHna faInetai dejiA.   23 24 25 26 27 28 29
                                                          30 31
)";

// March 1924: both grids six rows long, separators on rows 9 and 18.
inline constexpr std::string_view march_1924_view = R"(
MARTIOS     1924 IOYLIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                            1  2
                             3  4  5  6  7  8  9
                            10 11 12 13 14 15 16
                            17 18 19 20 21 22 23
                            24 25 26 27 28 29 30
                            31
------------------------------------------------------------------------------
MARTIOS     1924 GRHGORIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                               1
                             2  3  4  5  6  7  8
                             9 10 11 12 13 14 15
                            16 17 18 19 20 21 22
                            23 24 25 26 27 28 29
                            30 31
------------------------------------------------------------------------------
HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 13
------------------------------------------------------------------------------
EpOmenos mHnas me +
ProhgoYmenos   me -
Allos mHnas me <ENTER>
)";

// October 1582: the reform grid 1 to 4, then 15 to 31.
inline constexpr std::string_view october_1582_view = R"(
OKTVBRIOS   1582 IOYLIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                1  2  3  4  5  6
                             7  8  9 10 11 12 13
                            14 15 16 17 18 19 20
                            21 22 23 24 25 26 27
                            28 29 30 31
------------------------------------------------------------------------------

OKTVBRIOS   1582 GRHGORIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                1  2  3  4 15 16
                            17 18 19 20 21 22 23
                            24 25 26 27 28 29 30
                            31
------------------------------------------------------------------------------


HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 10
------------------------------------------------------------------------------
EpOmenos mHnas me +
ProhgoYmenos   me -
Allos mHnas me <ENTER>
)";

// September 1582: the last month before the reform.
inline constexpr std::string_view september_1582_view = R"(
SEPTEMBRIOS 1582 IOYLIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                               1
                             2  3  4  5  6  7  8
                             9 10 11 12 13 14 15
                            16 17 18 19 20 21 22
                            23 24 25 26 27 28 29
                            30
------------------------------------------------------------------------------
H GrhgorianH metarrYumish den eIxe gInei akOmh
------------------------------------------------------------------------------









EpOmenos mHnas me +
ProhgoYmenos   me -
Allos mHnas me <ENTER>
)";

// January 0001, day count 0: day 1 alone on a Saturday.
inline constexpr std::string_view january_0001_view = R"(
IANOYARIOS  0001 IOYLIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                               1
                             2  3  4  5  6  7  8
                             9 10 11 12 13 14 15
                            16 17 18 19 20 21 22
                            23 24 25 26 27 28 29
                            30 31
------------------------------------------------------------------------------
H GrhgorianH metarrYumish den eIxe gInei akOmh
------------------------------------------------------------------------------









EpOmenos mHnas me +
ProhgoYmenos   me -
Allos mHnas me <ENTER>
)";

// December 2599, the last month of the range: offset 17.
inline constexpr std::string_view december_2599_view = R"(
DEKEMBRIOS  2599 IOYLIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                                      1  2  3  4
                             5  6  7  8  9 10 11
                            12 13 14 15 16 17 18
                            19 20 21 22 23 24 25
                            26 27 28 29 30 31
------------------------------------------------------------------------------

DEKEMBRIOS  2599 GRHGORIANOY HMEROLOGIOY
                            Ky De Tr Te Pe Pa Sa
                             1  2  3  4  5  6  7
                             8  9 10 11 12 13 14
                            15 16 17 18 19 20 21
                            22 23 24 25 26 27 28
                            29 30 31
------------------------------------------------------------------------------

HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 17
------------------------------------------------------------------------------
EpOmenos mHnas me +
ProhgoYmenos   me -
Allos mHnas me <ENTER>
)";

// A month typed as 13: the message alone on row 1, the month prompt again.
inline constexpr std::string_view rejected_month_13 = R"(
O mHnas prEpei na eInai sto diAsthma [ 1 , 12 ]



















DVse to mHna [ 1 , 12 ]
)";

// The history screen with the month prompt waiting for typing on row 21.
inline std::string history_with_month_prompt() {
  return std::string(history_screen) + "DVse to mHna [ 1 , 12 ]\n";
}

// A month view after the navigation refused a step past the range: rows 1 to
// 20 stay, the three prompt lines give way to the message on row 22 and the
// line entry on row 23.
inline std::string after_range_end(std::string_view month_view) {
  constexpr int month_view_rows = 20;
  month_view.remove_prefix(1);  // the newline that opens the raw string
  std::size_t end = 0;
  for (int row = 0; row < month_view_rows; ++row) {
    end = month_view.find('\n', end) + 1;
  }
  return std::string(month_view.substr(0, end)) +
         "\nOi dynatOthtes toy progrAmmatos ejantlHuhkan :-(\n"
         "PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH?\n";
}

}  // namespace hmerologio::testing::expected
