// The services a face takes from the library rather than writing its own:
// what each says of a code, a point, a sheet or a feature, on cases where
// a face's own copy would most likely differ (carries, signs, absent
// properties, the edges of the extent).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AngleText.hpp"
#include "CellId.hpp"
#include "DatumStep.hpp"
#include "GridExtent.hpp"
#include "LatLongToOffsets.hpp"
#include "LayerFeatures.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#include "QuadSheet.hpp"
#include "QuadSheetText.hpp"

using namespace quadloc;

namespace {

// Checks library services against expected values written out in tables or derived in the tests,
// from warnings and angle texts to sheet texts, layer features and datum steps. Most tests loop
// over a case table under a trace label, so a failure names its row. A call that returns an
// Outcome is asserted ok before its value is read, since the later checks depend on it. Longitudes
// are west-positive in the quad and point types and are negated where layer positions are
// compared. Identity shifts (one datum to itself) keep the sheet and layer numbers exact; the
// DatumStep tests move points between two datums.
TEST(ExtentWarnings, EachCodeNumberAndPointIsWarnedOfInTheCoresWords) {
  // Copied into std::string because the expected texts below are built with +, which cannot join a
  // string literal to a view or to another literal.
  const std::string zemWords(kZemNamesNoQuad), wqWords(kWqNamesNoQuad), fraction(kNotWholeNamesNoQuad);
  const std::string outside = pointOutsideText();
  const struct {
    const char* label;
    ExtentWarning warning;
    // Compared before the text, so a wrong classification shows apart from wrong wording.
    ExtentWarning expected;
    // What the user typed, quoted in the message; when it is empty the message says "the ZEM map
    // code" or "the WQ map number" instead.
    std::string_view typed;
    std::string text;
    // clang-format off
  } cases[] = {
      {"a code of the extent",        zemExtentWarning(329),       ExtentWarning::None,           "329",   ""},
      {"a code of row 100",           zemExtentWarning(10000),     ExtentWarning::ZemOutsideGrid, "10000", "ZEM map code 10000" + zemWords},
      {"the same, not quoted",        zemExtentWarning(10000),     ExtentWarning::ZemOutsideGrid, "",      "the ZEM map code" + zemWords},
      {"a code with a fraction",      zemExtentWarning(329.5),     ExtentWarning::ZemNotWhole,    "329.5", "ZEM map code 329.5" + fraction},
      {"not a number",                zemExtentWarning(std::nan("")), ExtentWarning::ZemNotWhole, "",      "the ZEM map code" + fraction},
      {"a number of the extent",      wqExtentWarning(1151),       ExtentWarning::None,           "1151",  ""},
      {"block row 49, quadrant 2",    wqExtentWarning(49502),      ExtentWarning::WqOutsideGrid,  "49502", "WQ map number 49502" + wqWords},
      {"a number with a fraction",    wqExtentWarning(1002.5),     ExtentWarning::WqNotWhole,     "",      "the WQ map number" + fraction},
      {"a point of the extent",       pointExtentWarning(41.9, 77.1),  ExtentWarning::None,       "",      ""},
      {"the north edge is inside",    pointExtentWarning(42.25, 77),   ExtentWarning::None,       "",      ""},
      {"the west edge is outside",    pointExtentWarning(41, 80.75),   ExtentWarning::OutsideGrid, "",     outside},
      {"a negative longitude",        pointExtentWarning(41.9, -77.1), ExtentWarning::NegativeLongitude, "", outside + std::string(kLongitudesWestPositive)},
      {"negated from east-positive",  pointExtentWarning(41.9, -77.1, false), ExtentWarning::OutsideGrid, "", outside},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.warning, c.expected);
    // Filled beforehand so that the None rows prove the writer clears the string, and the other
    // rows prove it replaces the text rather than appending to it.
    std::string text = "what was there before";
    writeExtentWarning(text, c.warning, c.typed);
    EXPECT_EQ(text, c.text);
  }
}

// The id derived from the grid is the one given; a stored id matters only where it differs. Code
// 330 with "41077-H1" stored still gives 41076-H8. Code 99 has no quad, so no id is given at all,
// and the stored one is reported but not used as a fallback.
TEST(CellIdCheck, TheGridsIdIsGivenAndAnotherKeptOneNamed) {
  const struct {
    const char* label;
    double zem;
    std::string_view stored;
    std::string cellId;
    // Expected in check.stored: empty when the stored id equals the grid's, so this field carries
    // a conflict and not simply what was passed in.
    std::string otherStored;
    std::string warning;  ///< for ZEM map code "Z"
    // clang-format off
  } cases[] = {
      {"none kept",          329, "",         "41077-H1", "",         ""},
      {"the same kept",      329, "41077-H1", "41077-H1", "",         ""},
      {"another kept",       330, "41077-H1", "41076-H8", "41077-H1",
       "the database keeps the USGS cell id \"41077-H1\" for ZEM map code Z, but the grid's is 41076-H8, which is given"},
      {"kept off the grid",  99,  "42080-A1", "",         "42080-A1",
       "the database keeps the USGS cell id \"42080-A1\" for ZEM map code Z, which names no quad of the grid; no cell id is given"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CellIdCheck check = checkCellId(c.zem, c.stored);
    EXPECT_EQ(check.cellId, c.cellId);
    EXPECT_EQ(check.stored, c.otherStored);
    // An empty expected warning stands for agreement, so the table needs no separate flag.
    EXPECT_EQ(check.disagrees(), !c.warning.empty());
    if (check.disagrees()) {
      EXPECT_EQ(cellIdDisagreementText("Z", check), c.warning);
    }
  }
}

// The two writers differ on purpose near a carry. 41.9999999 is 41 59 59.99964, whose seconds
// round to 60.00 and carry through the minutes to 42 00 00.00, while the shortest decimal keeps
// every digit.
TEST(AngleText, AnglesAreWrittenWithTheirCarriesAndHemispheres) {
  const struct {
    const char* label;
    double degrees;
    // Chooses the letter pair: N or S for a latitude, W or E for a longitude. A positive longitude
    // is west, so -77.125 reads as E.
    bool latitude;
    std::string dms;
    std::string shortest;
    // clang-format off
  } cases[] = {
      {"a quad's corner",            42,                    true,  "42 00 00.00 N", "42"},
      {"a longitude",                77.125,                false, "77 07 30.00 W", "77.125"},
      {"seconds that show as 60.00", 41.9999999,            true,  "42 00 00.00 N", "41.9999999"},
      {"a section's corner",         41.958333333333336,    true,  "41 57 30.00 N", "41.958333333333336"},
      {"south",                      -0.5,                  true,  "0 30 00.00 S",  "-0.5"},
      {"east",                       -77.125,               false, "77 07 30.00 E", "-77.125"},
      {"minus zero",                 -0.0,                  false, "0 00 00.00 W",  "0"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared inside the loop so each case starts from empty strings; the writers append, and
    // text left from the row before would break the exact comparisons.
    std::string dms, shortest;
    appendDms(dms, c.degrees, c.latitude);
    // The sign is kept for -77.125, where the other form shows a letter instead, but minus zero
    // comes out as a plain "0".
    appendShortestDecimal(shortest, c.degrees);
    EXPECT_EQ(dms, c.dms);
    EXPECT_EQ(shortest, c.shortest);
  }
}

TEST(AngleText, DecimalDegreesAreThoseOfTheAngleAsShown) {
  // 50.119 seconds show as 50.12: the decimal is that of 50.12, so the two
  // outputs name one point.
  const std::optional<double> shown = shownDecimalDegrees(Dms{41, 4, 50.119});
  ASSERT_TRUE(shown.has_value());
  // Compared exactly, so the grouping of the sum matters: adding in another order could differ in
  // the last bit. With the unrounded 50.119 the decimal would end in 886 instead of 889.
  EXPECT_EQ(*shown, (41.0 + 4.0 / 60) + 50.12 / 3600);
  char text[kDecimalDegreesTextMax];
  char* end = writeDecimalDegrees(text, text + sizeof text, *shown);
  ASSERT_NE(end, nullptr);
  // The string is built from the range up to the returned end, so the check does not rely on a
  // terminating null.
  EXPECT_EQ(std::string(text, end), "41.0805889");
  // An angle that is not a number gives no value, rather than a NaN that would be written out
  // later.
  EXPECT_EQ(shownDecimalDegrees(Dms{std::nan(""), 0, 0}), std::nullopt);
  // Four characters would hold "41.5" as typed, yet null is expected: the writer wants more room
  // than that and reports a short buffer by returning null.
  char small[4];
  EXPECT_EQ(writeDecimalDegrees(small, small + sizeof small, 41.5), nullptr);
}

/// The lines of \p text.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline and yields no empty line after a final one, so lines.back() is the
  // last record of the sheet.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each record is one line of tab-separated fields. A missing name drops its line altogether
// instead of leaving an empty field, so the sheet is one line shorter.
TEST(QuadSheetText, TheSheetOnTheMapDatumWithItsFacts) {
  const Outcome<QuadSheet> sheet = quadSheetForZem(329);
  ASSERT_TRUE(sheet.ok());
  const Outcome<DatumShift> same = DatumShift::create(Datum::NAD27, Datum::NAD27);
  ASSERT_TRUE(same.ok());
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "no name");
    SheetFacts facts;
    facts.cellId = "41077-H1";
    if (named) facts.name = "Jackson Summit";
    const Outcome<std::string> text = quadSheetText(sheet.value(), facts, same.value());
    ASSERT_TRUE(text.ok());
    const std::vector<std::string> lines = linesOf(text.value());
    std::vector<std::string> head = {"zem\t329", "wq\t1151"};
    if (named) head.emplace_back("quadrangle\tJackson Summit");
    head.insert(head.end(), {"usgs_cell_id\t41077-H1", "datum\tNAD27",
                             "quad\tnorth-west\t42 00 00.00 N\t77 07 30.00 W\t42\t77.125"});
    // The last line of head is already the first of the quad's four corners, hence the -1; then
    // come the quad's 4 corners and 4 for each of nine sections. With a name that is 6 - 1 + 4 +
    // 36 = 45 lines, without one 44. It is an ASSERT because the range taken next must lie within
    // lines.
    ASSERT_EQ(lines.size(), head.size() - 1 + 4 + 9 * 4);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
    // A block of corners starts at the north-west and ends at the south-west, so this is the end
    // of the sheet. 41 52 30 is 41.875, and 77 02 30 is 77.0416..., written with the digits that
    // identify the double.
    EXPECT_EQ(lines.back(), "section\t9\tsouth-west\t41 52 30.00 N\t77 02 30.00 W\t41.875\t77.04166666666667");
  }
}

TEST(LayerFeatures, AQuadAndItsSectionsHaveTheLayersFieldsWhereverTheyAreAbsent) {
  const Outcome<QuadSheet> sheet = quadSheetForZem(329);
  ASSERT_TRUE(sheet.ok());
  const Outcome<DatumShift> same = DatumShift::create(Datum::NAD27, Datum::NAD27);
  ASSERT_TRUE(same.ok());
  using Kind = LayerProperty::Kind;
  struct Case {
    const char* label;
    // The first flag adds the "section" property and the second "quadrangle", for the whole layer
    // and not for one feature.
    GridFeatures::Options options;
    // 0 stands for the quad itself; 1 to 9 name a section.
    int section;
    std::optional<std::string_view> name;
    std::string label_;
    // Order counts as well as kind. A property the layer has but this feature lacks stays in the
    // list as Absent, so the features of one layer share the same fields.
    std::vector<std::pair<std::string, Kind>> properties;
  };
  // clang-format off
  const Case cases[] = {
      {"a quad alone", {false, false}, 0, std::nullopt, "329",
       {{"zem", Kind::Number}, {"wq", Kind::Number}, {"usgs_cell_id", Kind::Text}}},
      {"a quad of a layer of sections", {true, false}, 0, std::nullopt, "329",
       {{"zem", Kind::Number}, {"wq", Kind::Number}, {"usgs_cell_id", Kind::Text}, {"section", Kind::Absent}}},
      {"a section with its name", {true, true}, 5, "Jackson Summit", "329 Jackson Summit section 5",
       {{"zem", Kind::Number}, {"wq", Kind::Number}, {"usgs_cell_id", Kind::Text}, {"section", Kind::Number},
        {"quadrangle", Kind::Text}}},
      {"a quad a database does not name", {false, true}, 0, std::nullopt, "329",
       {{"zem", Kind::Number}, {"wq", Kind::Number}, {"usgs_cell_id", Kind::Text}, {"quadrangle", Kind::Absent}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GridFeatures features(c.options, same.value());
    ASSERT_TRUE(features.make(sheet.value(), c.section, c.name, "41077-H1").ok());
    const LayerFeature& f = features.feature();
    EXPECT_EQ(f.label, c.label_);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(f.properties.size(), c.properties.size());
    for (std::size_t i = 0; i < c.properties.size(); ++i) {
      EXPECT_EQ(f.properties[i].name, c.properties[i].first);
      EXPECT_EQ(f.properties[i].kind, c.properties[i].second) << c.properties[i].first;
    }
    // Counter-clockwise from the south-west, east-positive.
    const CellEdges& e =
        c.section ? sheet.value().sections[static_cast<std::size_t>(c.section - 1)].edges : sheet.value().edges;
    ASSERT_EQ(f.geometry.kind, LayerGeometry::Kind::Ring);
    // Negating turns west-positive edges into east-positive positions. The quad of 329 runs from
    // 77.125 to 77 west and 41.875 to 42 north, so its ring starts at (-77.125, 41.875) and goes
    // on to (-77, 41.875).
    const double expected[4][2] = {{-e.west, e.south}, {-e.east, e.south}, {-e.east, e.north}, {-e.west, e.north}};
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(f.geometry.positions[k].lon, expected[k][0]);
      EXPECT_EQ(f.geometry.positions[k].lat, expected[k][1]);
    }
  }
}

// A converted row lies at its located point if it has one, otherwise at the centre of the quad its
// "zem" cell names. For 329 that is (77.125 + 77) / 2 = 77.0625 west and (41.875 + 42) / 2 =
// 41.9375 north. A code with no quad leaves the row without geometry, but making it still
// succeeds.
TEST(LayerFeatures, ARowLiesAtItsPointOrItsQuadsCentre) {
  const Outcome<DatumShift> same = DatumShift::create(Datum::NAD27, Datum::NAD27);
  ASSERT_TRUE(same.ok());
  const std::vector<std::string> names = {"conversion", "status", "zem"};
  RowFeatures features(same.value());
  // Set before any row is made: the cells of a row carry no names and are matched to these columns
  // by position.
  features.setColumns(names);
  const struct {
    const char* label;
    std::vector<std::string_view> cells;
    // False withholds the geometry even when a point is supplied, as the refused row shows.
    bool converted;
    // Latitude first and west-positive, while the expected LonLat is longitude first and
    // east-positive.
    std::optional<GeoPoint> located;
    // Made of the conversion and the map code; the status is left out, and an empty code adds no
    // trailing space.
    std::string_view label_;
    std::optional<LonLat> at;
    // clang-format off
  } cases[] = {
      {"a point converted", {"latlong", "ok", "329"}, true, GeoPoint{41.9, 77.1}, "latlong 329", LonLat{-77.1, 41.9}},
      {"a map code's row",  {"zem", "ok", "329"},     true, std::nullopt,          "zem 329",     LonLat{-77.0625, 41.9375}},
      {"a code off the grid", {"zem", "ok", "10000"}, true, std::nullopt,          "zem 10000",   std::nullopt},
      {"a refused row",     {"feet", "refused", ""},  false, GeoPoint{41.9, 77.1}, "feet",        std::nullopt},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(features.make(c.cells, c.converted, c.located).ok());
    const LayerFeature& f = features.feature();
    EXPECT_EQ(f.label, c.label_);
    ASSERT_EQ(f.properties.size(), 3u);
    EXPECT_EQ(f.properties[2].name, "zem");
    // An empty cell keeps its property with an empty value, so the refused row still has three.
    EXPECT_EQ(f.properties[2].value, c.cells[2]);
    EXPECT_EQ(f.geometry.kind, c.at ? LayerGeometry::Kind::Point : LayerGeometry::Kind::None);
    if (c.at) {
      EXPECT_EQ(f.geometry.positions[0].lon, c.at->lon);
      EXPECT_EQ(f.geometry.positions[0].lat, c.at->lat);
    }
  }
}

TEST(LayerFeatures, TheCollectionSaysHowItsCoordinatesWereShifted) {
  const Outcome<DatumShift> same = DatumShift::create(Datum::WGS84, Datum::WGS84);
  ASSERT_TRUE(same.ok());
  const LayerCollection c = layerCollection("a layer", gridLayerAbout(false), same.value());
  EXPECT_EQ(c.name, "a layer");
  EXPECT_EQ(c.description, std::string(gridLayerAbout(false)) +
                               "Coordinates read on the map datum, WGS 84, which is WGS 84: not shifted.");
  // The field holds the datum's short form, without the space that the description's prose has.
  EXPECT_EQ(c.mapDatum, "WGS84");
  // Exactly zero, because a shift from a datum to itself adds no error.
  EXPECT_EQ(c.accuracyMetres, 0.0);
}

// Through PROJ as this machine has it: a NAD 1983 point moved to the map's
// NAD 1927 and back, named the way it is moved.
TEST(DatumStep, MovesTheFieldsToTheMapAndAResultBack) {
  // The map's datum comes first and the point's second, so ToMap runs from NAD83 to NAD27. A
  // failure prints the refusal, which tells a PROJ setup problem from a wrong result.
  const Outcome<DatumStep> step = DatumStep::make(DatumChoice{Datum::NAD27, Datum::NAD83});
  ASSERT_TRUE(step.ok()) << refusalText(step.refusal());
  EXPECT_TRUE(step.value().report(DatumStep::Direction::ToMap).starts_with("NAD83 to NAD27 by "));
  EXPECT_TRUE(step.value().report(DatumStep::Direction::ToPoint).starts_with("NAD27 to NAD83 by "));
  EXPECT_NE(step.value().operationName(DatumStep::Direction::ToMap),
            step.value().operationName(DatumStep::Direction::ToPoint));

  // Degrees, minutes and seconds of latitude, then the same of longitude.
  const std::string_view fields[6] = {"41", "52", "40", "77", "4", "50"};
  DatumStep::ShiftedFields shifted;
  const Outcome<DatumStep::Fields> moved = step.value().toMap(fields, shifted);
  ASSERT_TRUE(moved.ok());
  ASSERT_EQ(moved.value(), DatumStep::Fields::Shifted);
  const GeoPoint given{Dms{41, 52, 40}.decimalDegrees(), Dms{77, 4, 50}.decimalDegrees()};
  const Outcome<GeoPoint> expected = step.value().shift().forward(given);
  ASSERT_TRUE(expected.ok());
  // The moved angle is written whole into the degrees field, and minutes and seconds become "0".
  // Exact equality after stod requires a text that reads back as the same double.
  EXPECT_EQ(std::stod(std::string(shifted.texts[0])), expected.value().latitude);
  EXPECT_EQ(std::stod(std::string(shifted.texts[3])), expected.value().longitude);
  EXPECT_EQ(shifted.texts[1], "0");
  EXPECT_EQ(shifted.texts[5], "0");
  // NAD 1927 is east of NAD 1983 here: the longitude moves west.
  EXPECT_GT(expected.value().longitude, given.longitude);

  const std::string_view notNumbers[6] = {"41", "x", "40", "77", "4", "50"};
  const Outcome<DatumStep::Fields> left = step.value().toMap(notNumbers, shifted);
  // A field that is no number is not a refusal here: the step reports NotNumbers, which leaves the
  // conversion to refuse the field in its own terms.
  ASSERT_TRUE(left.ok());
  EXPECT_EQ(left.value(), DatumStep::Fields::NotNumbers);

  // A negative west longitude would lie in the eastern hemisphere; the refusal adds a hint about
  // the sign.
  const std::string_view negative[6] = {"41", "52", "40", "-77", "4", "50"};
  const Outcome<DatumStep::Fields> refused = step.value().toMap(negative, shifted);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.code(), RefusalCode::DatumPointOutsideArea);
  EXPECT_NE(refused.refusal().detail.find("longitudes here are west-positive"), std::string::npos);

  const Outcome<LatLongPoint> back = step.value().toPoint(LatLongPoint{Dms{41, 52, 40}, Dms{77, 4, 50}});
  ASSERT_TRUE(back.ok());
  // The opposite direction must move the longitude the opposite way: east, hence a smaller
  // west-positive number.
  EXPECT_LT(back.value().longitude.decimalDegrees(), given.longitude);
}

// A point given on the point datum placed through the step, on numbers as
// on the field texts quadconv reads: the same placing, and each refusal by
// its code (the core's own for a missing part, the shift's for a point it
// cannot move).
TEST(DatumStep, PlacesAPointOnNumbersAsOnTheFieldTexts) {
  const Outcome<DatumStep> step = DatumStep::make(DatumChoice{Datum::NAD27, Datum::WGS84});
  ASSERT_TRUE(step.ok()) << refusalText(step.refusal());
  const DatumStep& s = step.value();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* label;
    // An empty optional is a missing part, which numbers can express directly and field texts
    // cannot.
    std::optional<double> v[6];
    RefusalCode expected;
    // clang-format off
  } cases[] = {
      {"decimal degrees, as a GPS gives them", {41.877778, 0, 0, 77.080556, 0, 0}, RefusalCode::Ok},
      {"degrees, minutes and seconds",         {41, 52, 40, 77, 4, 50},            RefusalCode::Ok},
      {"a part missing: the core's refusal",   {41, std::nullopt, 40, 77, 4, 50},  RefusalCode::LatMinutesNotANumber},
      {"a west longitude written negative",    {41.8, 0, 0, -77.08, 0, 0},         RefusalCode::DatumPointOutsideArea},
      {"outside the operation's area",         {10, 0, 0, 77, 0, 0},               RefusalCode::DatumPointOutsideArea},
      {"not finite",                           {inf, 0, 0, 77, 0, 0},              RefusalCode::DatumPointNotFinite},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<LatLongOffsets> placed = s.latLongToOffsetsOfNumbers(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
    EXPECT_EQ(placed.code(), c.expected);
    // The sign hint is expected only for the negative longitude; latitude 10 has the same code but
    // a different cause. The code is tested first, so the row with a missing part is not judged by
    // its longitude.
    if (c.expected == RefusalCode::DatumPointOutsideArea && *c.v[3] < 0) {
      EXPECT_NE(placed.refusal().detail.find("west-positive"), std::string::npos);
    }
    // Refused rows have no placing to compare. The row with an empty optional is expected to stop
    // here, before every part is dereferenced below.
    if (!placed.ok()) continue;
    std::string texts[6];
    for (std::size_t f = 0; f < 6; ++f) texts[f] = numberText(*c.v[f]);
    // These views point into texts, which must stay alive and unchanged until the call has read
    // them.
    const std::string_view fields[6] = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
    const Outcome<LatLongOffsets> typed = s.latLongToOffsets(fields);
    ASSERT_TRUE(typed.ok());
    const LatLongOffsets &a = placed.value(), &b = typed.value();
    EXPECT_EQ(a.wqNumber, b.wqNumber);
    EXPECT_EQ(a.zemCode, b.zemCode);
    EXPECT_EQ(a.section, b.section);
    // Feet are compared exactly, which holds only if numberText writes each double so that it
    // reads back unchanged.
    EXPECT_EQ(a.feetSouth, b.feetSouth);
    EXPECT_EQ(a.feetWest, b.feetWest);
    // Moved: not where the same numbers lie on NAD 1927.
    const Outcome<LatLongOffsets> unmoved = latLongToOffsetsOfNumbers(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
    ASSERT_TRUE(unmoved.ok());
    // Guards against a step that places the point without shifting it, which the comparisons above
    // would not notice because both routes would agree.
    EXPECT_NE(unmoved.value().feetWest, a.feetWest);
  }

  // A feet result moved back keeps its code.
  const Outcome<LatLongValues> found = feetToLatLong("329", "8", "14170", "10683");
  ASSERT_TRUE(found.ok());
  // One overload moves a whole result and the other a bare point; equal seconds show that both
  // apply the same shift, and the code passes through untouched.
  const Outcome<LatLongValues> back = s.toPoint(found.value());
  const Outcome<LatLongPoint> point = s.toPoint(found.value().point);
  ASSERT_TRUE(back.ok() && point.ok());
  EXPECT_EQ(back.value().code, 329);
  EXPECT_EQ(back.value().point.latitude.seconds, point.value().latitude.seconds);
  EXPECT_EQ(back.value().point.longitude.seconds, point.value().longitude.seconds);
}

}  // namespace
