/*
 * Holds test data only: two constant tables and one tolerance, with nothing that runs. A row of
 * the first table tells its point three times, as pasted text, as six field texts and as decimal
 * degrees, so a test can check what the reader yields in either form. A row of the second pairs a
 * text with the refusal it must draw, word for word. Several refused texts differ from an accepted
 * one by a single sign or letter, so a rule loosened or tightened in the reader shows up in one
 * table or the other. The tables are inline constexpr, so sources that include them share one
 * definition.
 */
#pragma once
/// \file PointSpellings.hpp
/// \brief The spellings of one point that the point text reader must read,
/// and those it must refuse, as one table for the core's tests and the
/// windows' Paste Point tests, so the two agree by construction.
///
/// Each accepted row gives the six field texts the window is filled with
/// (latitude degrees, minutes, seconds, longitude degrees, minutes,
/// seconds) and the point in decimal degrees, latitude north-positive and
/// longitude west-positive, worked out from what the text means.  Each
/// refused row gives the whole message.

#include <array>

namespace quadloc::point_spellings {

// The rows are brace lists without member names, so the order of the members is the order of the
// columns: swapping latitude and longitude here would still compile and would change what the rows
// mean. The fields and the degrees of a row must agree, as degrees + minutes / 60 + seconds /
// 3600. For 41, 52, 40 that is 41 + 0.8666666667 + 0.0111111111 = 41.8777777778. Work both out
// from the text when adding a row; copied from the reader's output, they would only confirm what
// it already does.
struct AcceptedSpelling {
  // Names the trait that sets the row apart, not the result, since many rows give the same point
  // and their degrees could not tell them apart. "comma without blanks" and "semicolon", for
  // example, both end at 41.877778 and 77.080556. Like the other pointers in the row it points to
  // a string literal, which lives as long as the program, so nothing here is owned or freed.
  const char* label;
  // The text exactly as pasted, in UTF-8, with its tabs, line breaks and outer blanks, which are
  // part of what is tested. Where a hexadecimal escape stands before a digit, the literal is split
  // in two, as in "\x92" "77.080556": an escape takes in as many hexadecimal digits as follow it,
  // so joined up it would swallow the 77.080556's first digits and no longer be one byte. The two
  // halves are one string to the compiler. Keep that split when editing such rows.
  const char* text;
  // The latitude's three texts come first even when the text starts with the longitude:
  // "77d4'50\"W 41d52'40\"N" gives 41, 52, 40, 77, 4, 50. They are strings because the digits stay
  // as written, so "077", "04" and "40.0" keep their zeros. Signs, letters and marks are dropped,
  // a decimal comma becomes a point ("40,5" gives "40.5"), and a part the text lacks is "0".
  // Decimals stay in the part that had them: "41 52.667" gives "41", "52.667", "0", not minutes
  // and seconds worked out from it.
  std::array<const char*, 6> fields;
  // Positive in each accepted row, as south latitudes belong to the refused table. Rounding to ten
  // decimals shifts a value by at most 5e-11, well inside kDegreesTolerance, while a thousandth of
  // a second is about 2.8e-7 degrees and would be caught. The value also settles what a comma
  // means: "41 52 40,5 N" is 40.5 seconds, so 41.8779166667, but in "41 52 40,77 4 50W" the comma
  // parts the two angles, so the latitude ends at 40 seconds, 41.8777777778.
  double latitude;   ///< degrees north
  // The sign is turned round from the usual one: a W or a minus in the text gives a positive
  // number here. A minus covers the whole angle, so "-77 4 50" is 77 + 4/60 + 50/3600 =
  // 77.0805555556 west; adding the minutes to -77 would give -76.9194444444 instead. The Copy All
  // rows have neither W nor minus and still count as west. Where a web address or geo URI holds
  // two points, the one in q wins: "geo:0,0?q=41.8779,-77.0806(Well%207)" gives 77.0806, not 0.
  double longitude;  ///< degrees west
};

/// How far the decimal degrees may be from the rows' ten-decimal values.
inline constexpr double kDegreesTolerance = 1e-9;

// The point 41 52 40 N, 77 4 50 W (ZEM 329) in most rows, and nearby
// points where a source writes more digits.
// clang-format off
inline constexpr AcceptedSpelling kAcceptedSpellings[] = {
    // Web maps: the place's page, and the coordinates a right-click copies.
    {"web map DMS, one decimal",            "41°52'40.0\"N 77°04'50.0\"W",               {"41", "52", "40.0", "77", "04", "50.0"},       41.8777777778, 77.0805555556},
    {"web map decimal, comma",              "41.8778, -77.0806",                         {"41.8778", "0", "0", "77.0806", "0", "0"},     41.8778, 77.0806},
    {"ASCII marks, letters after",          "41°52'40\"N 77°4'50\"W",                    {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"primes, comma, leading zero kept",    "41°52′40″N, 77°04′50″W",                    {"41", "52", "40", "77", "04", "50"},           41.8777777778, 77.0805555556},
    {"curly quotes and ordinal degree",     "41º52’40”N 77º4’50”W",                      {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"two apostrophes for seconds",         "41°52'40''N 77°4'50''W",                    {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"decimal degrees with degree marks",   "41.877778°N, 77.080556°W",                  {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"letters after a blank",               "41.8778° N, 77.0806° W",                    {"41.8778", "0", "0", "77.0806", "0", "0"},     41.8778, 77.0806},
    // GPS units: hemisphere first, degrees and decimal minutes.
    {"GPS unit, marks, padded degrees",     "N41° 52.667' W077° 04.833'",                {"41", "52.667", "0", "077", "04.833", "0"},    41.8777833333, 77.08055},
    {"GPS unit, letters apart",             "N 41 52.667 W 77 04.833",                   {"41", "52.667", "0", "77", "04.833", "0"},     41.8777833333, 77.08055},
    {"GPS unit, letters joined",            "N41 52.667 W77 04.833",                     {"41", "52.667", "0", "77", "04.833", "0"},     41.8777833333, 77.08055},
    {"decimal minutes, letters after",      "41 52.6667N 77 4.8333W",                    {"41", "52.6667", "0", "77", "4.8333", "0"},    41.8777783333, 77.080555},
    // PROJ's cs2cs: d ' " marks, a tab between, longitude first in
    // longitude/latitude systems, latitude first in EPSG's geographic ones.
    {"cs2cs, longitude first",              "77d4'50\"W 41d52'40\"N",                    {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"cs2cs output line, tab",              "77d4'50.002\"W\t41d52'40.001\"N",           {"41", "52", "40.001", "77", "4", "50.002"},    41.8777780556, 77.0805561111},
    {"cs2cs, latitude first",               "41d52'39.998\"N\t77d4'48.788\"W",           {"41", "52", "39.998", "77", "4", "48.788"},    41.8777772222, 77.0802188889},
    // GeographicLib's DMS, colon and decimal outputs.
    {"GeographicLib DMS, padded",           "41d52'40\"N 077d04'50\"W",                  {"41", "52", "40", "077", "04", "50"},          41.8777777778, 77.0805555556},
    {"GeographicLib DMS, one decimal",      "41d52'40.0\"N 077d04'50.0\"W",              {"41", "52", "40.0", "077", "04", "50.0"},      41.8777777778, 77.0805555556},
    {"GeographicLib colons",                "41:52:40N 077:04:50W",                      {"41", "52", "40", "077", "04", "50"},          41.8777777778, 77.0805555556},
    {"GeographicLib decimal, blank",        "41.8778 -77.0806",                          {"41.8778", "0", "0", "77.0806", "0", "0"},     41.8778, 77.0806},
    // Other ways people write the same.
    {"letters first, blanks only",          "N41 52 40 W77 4 50",                        {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"letters first, apart from numbers",   "N 41 52 40, W 77 4 50",                     {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"colons, minus for west",              "41:52:40, -77:04:50",                       {"41", "52", "40", "77", "04", "50"},           41.8777777778, 77.0805555556},
    {"signed decimal degrees",              "41.877778, -77.080556",                     {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"plus sign on the latitude",           "+41.877778 -77.080556",                     {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"typeset minus sign",                  "41.877778, \xE2\x88\x92" "77.080556",       {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"decimal degrees with letters",        "41.877778N 77.080556W",                     {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"longitude first, letters before",     "W77°4'50\" N41°52'40\"",                    {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"longitude first, letters after",      "77.080556W, 41.877778N",                    {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"d m s letters",                       "41d52m40s N 77d4m50s W",                    {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"decimal seconds kept",                "41°52'40.25\"N 77°4'50.5\"W",               {"41", "52", "40.25", "77", "4", "50.5"},       41.8778472222, 77.0806944444},
    {"lower-case letters",                  "41 52 40 n 77 4 50 w",                      {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"bare numbers split in half",          "41 52 40 -77 4 50",                         {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"no-break spaces and outer blanks",    "  41°\xC2\xA0" "52'\xC2\xA0" "40\"N\t77°4'50\"W\n", {"41", "52", "40", "77", "4", "50"},    41.8777777778, 77.0805555556},
    {"degrees only with letters",           "42N 78W",                                   {"42", "0", "0", "78", "0", "0"},               42, 78},
    {"semicolon",                           "41.877778; -77.080556",                     {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"comma without blanks",                "41.877778,-77.080556",                      {"41.877778", "0", "0", "77.080556", "0", "0"}, 41.877778, 77.080556},
    {"lines of their own",                  "41°52'40\"N\n77°4'50\"W",                   {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"another point, south-east quad",      "40.072222, -75.361111",                     {"40.072222", "0", "0", "75.361111", "0", "0"}, 40.072222, 75.361111},
    // What people paste: this program's own Copy All line, whose longitude
    // has no W (the windows write west-positive), labelled values, points
    // in parentheses, addresses, words for the hemispheres, decimal commas.
    {"the windows' Copy All line",          "Latitude: 41 4 50.12\tLongitude: 78 47 56.12", {"41", "4", "50.12", "78", "47", "56.12"},  41.0805888889, 78.7989222222},
    {"Copy All line, blanks for the tab",   "Latitude: 41 52 40 Longitude: 77 4 50",     {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"in parentheses",                      "(41.877917, -77.080625)",                   {"41.877917", "0", "0", "77.080625", "0", "0"}, 41.877917, 77.080625},
    {"in brackets",                         "[41.877917, -77.080625]",                   {"41.877917", "0", "0", "77.080625", "0", "0"}, 41.877917, 77.080625},
    {"labels Lat and Lon",                  "Lat: 41.8779 Lon: -77.0806",                {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"labels with equals, longitude first", "lng=-77.0806 lat=41.8779",                  {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"full labels, a minus for west",       "Latitude: 41.8779, Longitude: -77.0806",    {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"labels and letters",                  "Lat 41 52 40 N Long 77 4 50 W",             {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"web map view in the path",            "https://maps.example.com/maps/@41.8779,-77.0806,15z", {"41.8779", "0", "0", "77.0806", "0", "0"}, 41.8779, 77.0806},
    {"web map place, query q",              "https://maps.example.com/?q=41.8779,-77.0806", {"41.8779", "0", "0", "77.0806", "0", "0"},  41.8779, 77.0806},
    {"web map query, escaped comma",        "https://maps.example.com/search?api=1&query=41.8779%2C-77.0806", {"41.8779", "0", "0", "77.0806", "0", "0"}, 41.8779, 77.0806},
    {"web map, q before the view",          "https://maps.example.com/place/@41.9,-77.1,12z?q=41.8779,-77.0806", {"41.8779", "0", "0", "77.0806", "0", "0"}, 41.8779, 77.0806},
    {"geo URI",                             "geo:41.8779,-77.0806",                      {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"geo URI, altitude and uncertainty",   "geo:41.8779,-77.0806,520;u=35",             {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"geo URI, the point in q",             "geo:0,0?q=41.8779,-77.0806(Well%207)",      {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"a slash between",                     "41 52 40 N / 77 4 50 W",                    {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"hemispheres as words",                "North 41 52 40, West 77 4 50",              {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
    {"hemisphere words after",              "41.8779 north 77.0806 west",                {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"decimal commas, a blank between",     "41,8779 -77,0806",                          {"41.8779", "0", "0", "77.0806", "0", "0"},     41.8779, 77.0806},
    {"decimal commas in seconds",           "41 52 40,5 N 77 4 50,25 W",                 {"41", "52", "40.5", "77", "4", "50.25"},       41.8779166667, 77.0806250000},
    {"a comma between, not a decimal mark", "41 52 40,77 4 50W",                         {"41", "52", "40", "77", "4", "50"},            41.8777777778, 77.0805555556},
};
// clang-format on

struct RefusedSpelling {
  // Names the flaw the row is about, and as in the accepted rows the columns follow the members'
  // order. All three members are plain character pointers, so the compiler would not notice two of
  // them swapped in a row. Some labels point at the accepted row they border on: "labelled, no
  // sign: not the Copy All line" marks that an unsigned longitude passes in the Copy All form but
  // not after the short labels Lat and Lon.
  const char* label;
  // Often an accepted text with one thing changed: "41.877778, 77.080556" only lacks the minus,
  // and the Copy All line only gains an E. Others sit on a limit. "90 0 1N" has 90 in its degrees
  // and is over by one second, 90.0002777778, so the limit has to be tested on the whole angle;
  // minutes of exactly 60 are refused too. In "41.5 30N 77W" the decimals close the first angle,
  // so 30N becomes the second and 77W is the one too many. The empty case is three blanks, not a
  // null pointer.
  const char* text;
  // Begins "Not converted:" when the angles are understood but lie east or south, and "Not a
  // point:" when no latitude and longitude can be made of the text. "41N 42S" is therefore not a
  // point, though it has a south latitude: two latitudes make no pair. The part in quotes is the
  // offending piece as typed, with its marks, letter and label, as in "Lon: 77.0806", but without
  // the geo: prefix. A word at fault is quoted alone, so "hello world" names only "hello".
  // Rewording the reader's messages means changing these rows with them.
  const char* message;
};

// clang-format off
inline constexpr RefusedSpelling kRefusedSpellings[] = {
    {"east longitude by letter", "41°52'40\"N 77°4'50\"E",
     "Not converted: \"77°4'50\"E\" is an east longitude; only west longitudes convert."},
    {"east longitude by no sign", "41.877778, 77.080556",
     "Not converted: \"77.080556\" has neither W nor a minus sign, so it is an east longitude; only west longitudes convert."},
    {"south latitude by letter", "41 52 40S 77 4 50W",
     "Not converted: \"41 52 40S\" is a south latitude; only north latitudes convert."},
    {"south latitude by sign", "-41.877778, -77.080556",
     "Not converted: \"-41.877778\" is a south latitude; only north latitudes convert."},
    {"cs2cs line with its height", "77d4'50.002\"W\t41d52'40.001\"N 0.000",
     "Not a point: \"0.000\" is a third angle; a point has a latitude and a longitude."},
    {"empty", "   ", "Not a point: the text is empty."},
    {"a word", "hello world", "Not a point: \"hello\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"a window's caption", "Lat/Long to Footage", "Not a point: \"Lat/Long\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"a word after numbers", "41.5N 77.5W rd", "Not a point: \"rd\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"two points in a number", "41.8.7N 77W", "Not a point: \"41.8.7N\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"one number only", "41.877778", "Not a point: \"41.877778\" is one angle only; a point has a latitude and a longitude."},
    {"one angle with letter", "41°52'40\"N", "Not a point: \"41°52'40\"N\" is one angle only; a point has a latitude and a longitude."},
    {"letters only", "N W", "Not a point: \"N W\" has two letters in a row."},
    {"a letter alone after an angle", "N41 W", "Not a point: \"W\" stands before no number."},
    {"three bare numbers", "41 52 40", "Not a point: the 3 numbers of \"41 52 40\" do not split into a latitude and a longitude."},
    {"three angles", "41N 77W 42N", "Not a point: \"42N\" is a third angle; a point has a latitude and a longitude."},
    {"two commas", "41, 52, 77", "Not a point: \"41, 52, 77\" needs one comma between a latitude and a longitude, or none."},
    {"minutes 60", "41 60 0N 77 4 50W", "Not a point: \"41 60 0N\" has minutes of 60 or more."},
    {"decimal minutes 60", "41 60.0N 77 4.8W", "Not a point: \"41 60.0N\" has minutes of 60 or more."},
    {"seconds 60.5", "41°52'40\"N 77°4'60.5\"W", "Not a point: \"77°4'60.5\"W\" has seconds of 60 or more."},
    {"latitude above 90", "90 0 1N 77W", "Not a point: \"90 0 1N\" is more than 90 degrees."},
    {"longitude above 180", "41N 181W", "Not a point: \"181W\" is more than 180 degrees."},
    {"two latitudes", "41N 42S", "Not a point: \"41N\" and \"42S\" are both latitudes."},
    {"two longitudes", "77W 78W", "Not a point: \"77W\" and \"78W\" are both longitudes."},
    {"a minus sign in the latitude's place", "-77, 78W", "Not converted: \"-77\" is a south latitude; only north latitudes convert."},
    {"sign and letter", "41N -77W", "Not a point: \"-77W\" has both a minus sign and a hemisphere letter."},
    {"decimals end an angle", "41.5 30N 77W", "Not a point: \"77W\" is a third angle; a point has a latitude and a longitude."},
    {"decimals before a colon", "41.5:30N 77W", "Not a point: \"41.5:30N\" is not read as degrees, minutes and seconds in order."},
    {"marks out of order", "41'52°N 77W", "Not a point: \"41'52°N\" is not read as degrees, minutes and seconds in order."},
    {"seconds without minutes", "41°40\"N 77W", "Not a point: \"41°40\"N\" is not read as degrees, minutes and seconds in order."},
    {"a lone mark", "° 41N 77W", "Not a point: \"°\" is not read as degrees, minutes and seconds in order."},
    {"labelled, no sign: not the Copy All line", "Lat: 41.8779 Lon: 77.0806",
     "Not converted: \"Lon: 77.0806\" has neither W nor a minus sign, so it is an east longitude; only west longitudes convert."},
    {"the Copy All line with an E", "Latitude: 41 4 50.12\tLongitude: 78 47 56.12 E",
     "Not converted: \"Longitude: 78 47 56.12 E\" is an east longitude; only west longitudes convert."},
    {"a label and a letter that disagree", "Lat: 77 W, Lon: 41 N",
     "Not a point: \"Lat: 77 W\" is labelled a latitude but has a longitude's letter."},
    {"a label before no number", "Lat: Lon: -77", "Not a point: \"Lat:\" stands before no number."},
    {"a hemisphere word alone", "north, -77",
     "Not a point: \"north\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"decimal commas, east", "41,8779 77,0806",
     "Not converted: \"77,0806\" has neither W nor a minus sign, so it is an east longitude; only west longitudes convert."},
    {"a slash after a word", "Lat/Long 41 77W",
     "Not a point: \"Lat/Long\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"a web address with no point", "https://maps.example.com/place/Jackson+Summit",
     "Not a point: \"https://maps.example.com/place/Jackson+Summit\" is a web address that holds no point."},
    {"a web map's q that is a name", "https://maps.example.com/?q=Jackson+Summit",
     "Not a point: \"Jackson\" is not a number, a degree, minute or second mark, or N, S, E or W."},
    {"a geo URI east of the grid", "geo:41.8779,77.0806",
     "Not converted: \"77.0806\" has neither W nor a minus sign, so it is an east longitude; only west longitudes convert."},
};
// clang-format on

}  // namespace quadloc::point_spellings
