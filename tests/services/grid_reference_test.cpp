// Grid references as the service reads and makes them: the spellings a GPS
// unit, a map's margin or GeoConvert give, those that are refused and why,
// the band letters at their edges, and a reference made and read back
// through PROJ (NAD 1927's UTM) and GeographicLib (WGS 84's).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "GridReference.hpp"

using namespace quadloc;

namespace {

// Each spelling must come out in one normal form: lower-case bands are raised, blanks inside an
// MGRS reference are dropped, and a lower-case n after the zone is stored as band 'N' with
// bandGiven false, because it names the hemisphere and not a band.
TEST(GridReferenceText, ReadsTheSpellingsOfUtmAndMgrs) {
  using Kind = GridReferenceText::Kind;
  const struct {
    const char* label;
    const char* text;
    Kind kind;
    int zone;
    char band;
    bool bandGiven;
    double easting, northing;
    const char* mgrs;
    // clang-format off
  } cases[] = {
      {"zone and band, blanks",           "18T 339474 4638281",         Kind::Utm,  18, 'T', true,  339474, 4638281, ""},
      {"decimals and a comma",            "18T,339474.5, 4638281.25",   Kind::Utm,  18, 'T', true,  339474.5, 4638281.25, ""},
      {"blanks around",                   "  17S 500000 3500000  ",     Kind::Utm,  17, 'S', true,  500000, 3500000, ""},
      {"GeoConvert's hemisphere n",       "18n 339474 4638281",         Kind::Utm,  18, 'N', false, 339474, 4638281, ""},
      {"lower-case band",                 "19t 339474 4638281",         Kind::Utm,  19, 'T', true,  339474, 4638281, ""},
      {"a one-digit zone",                "9U 500000 5500000",          Kind::Utm,   9, 'U', true,  500000, 5500000, ""},
      {"MGRS to the metre",               "18TUM2738738298",            Kind::Mgrs, 18, 'T', true,  0, 0, "18TUM2738738298"},
      {"MGRS in groups, lower case",      "18t um 27387 38298",         Kind::Mgrs, 18, 'T', true,  0, 0, "18TUM2738738298"},
      {"MGRS's square alone",             "18TUM",                      Kind::Mgrs, 18, 'T', true,  0, 0, "18TUM"},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<GridReferenceText> r = readGridReference(c.text);
    // Stops the test at the first refused spelling, as the lines below read a value that a refusal
    // does not have.
    ASSERT_TRUE(r.ok()) << refusalText(r.refusal());
    EXPECT_EQ(r.value().kind, c.kind);
    EXPECT_EQ(r.value().utm.zone, c.zone);
    EXPECT_EQ(r.value().utm.band, c.band);
    // Only the fields that belong to the kind are compared, so the zero easting and northing in
    // the MGRS rows assert nothing, nor do the empty MGRS strings in the UTM rows.
    if (c.kind == Kind::Utm) {
      EXPECT_EQ(r.value().bandGiven, c.bandGiven);
      // Exact comparison works because the decimals in the table, .5 and .25, have exact binary
      // forms. A new case with, say, .1 relies on the reader rounding just as the compiler does.
      EXPECT_EQ(r.value().utm.metres.easting, c.easting);
      EXPECT_EQ(r.value().utm.metres.northing, c.northing);
    } else {
      EXPECT_EQ(r.value().mgrs, c.mgrs);
    }
  }
}

// The code tells how far the text got. A misspelt reference is NotAGridReference, and so is zone
// 118, which has a digit too many; 0 and 61 are spelled like zones but lie outside 1 to 60; band M
// is a real band, but south of the equator.
TEST(GridReferenceText, RefusesWhatIsNoReferenceOrNamesNoPlaceNorth) {
  const struct {
    const char* label;
    const char* text;
    RefusalCode code;
    // clang-format off
  } cases[] = {
      {"a latitude and longitude",      "41.8778, -77.0806",        RefusalCode::NotAGridReference},
      {"hemisphere letters",            "41N 77W",                   RefusalCode::NotAGridReference},
      {"the zone apart from its band",  "18 T 339474 4638281",      RefusalCode::NotAGridReference},
      {"no band",                       "18 339474 4638281",        RefusalCode::NotAGridReference},
      {"one number",                    "18T 339474",               RefusalCode::NotAGridReference},
      {"three numbers",                 "18T 339474 4638281 12",    RefusalCode::NotAGridReference},
      {"a signed easting",              "18T -339474 4638281",      RefusalCode::NotAGridReference},
      {"I is no band",                  "18I 339474 4638281",       RefusalCode::NotAGridReference},
      {"an odd count of MGRS digits",   "18TUM273873829",           RefusalCode::NotAGridReference},
      {"MGRS with a letter among digits", "18TUM27387X8298",        RefusalCode::NotAGridReference},
      {"a three-digit zone",            "118T 339474 4638281",      RefusalCode::NotAGridReference},
      {"zone 0",                        "0T 339474 4638281",        RefusalCode::UtmZoneOutOfRange},
      {"zone 61",                       "61T 339474 4638281",       RefusalCode::UtmZoneOutOfRange},
      {"a band south of the equator",   "18M 339474 9638281",       RefusalCode::GridReferenceSouth},
      {"MGRS south of the equator",     "18MUM2738738298",          RefusalCode::GridReferenceSouth},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<GridReferenceText> r = readGridReference(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.code(), c.code) << refusalText(r.refusal());
  }
}

TEST(UtmBands, EachBandHoldsItsSouthEdge) {
  const struct {
    double latitude;
    char band;
  } cases[] = {{-80, 'C'}, {-90, 'C'},    {-0.000001, 'M'}, {0, 'N'},  {31.999999, 'R'},
               {32, 'S'},  {39.999, 'S'}, {40, 'T'},        {72, 'X'}, {84, 'X'}};
  for (const auto& c : cases) EXPECT_EQ(utmBandLetter(c.latitude), c.band) << c.latitude;
}

TEST(MetresText, IsRoundedToTheMillimetre) {
  const struct {
    double metres;
    const char* text;
  } cases[] = {{339474, "339474.000"}, {327387.7355, "327387.736"}, {4638298.3574, "4638298.357"}, {0.0004, "0.000"}};
  for (const auto& c : cases) {
    std::array<char, kMetresTextMax> b{};
    // The text is taken up to the returned end, so the test does not depend on a terminating NUL.
    // Three decimals are expected even for whole metres, and 0.0004 rounds down to "0.000".
    char* const end = writeMetresText(b.data(), c.metres);
    EXPECT_EQ(std::string(b.data(), end), c.text);
  }
}

// The grid's region, west to east across its three zones: each point's
// references read back to it on the map datum, within the millimetre the
// eastings and northings are written to, and MGRS's metre square.
TEST(GridReferences, EachMadeReferenceReadsBackToItsPoint) {
  // Longitudes are positive to the west. 78.05 and 72.1 lie just west of the zone edges at 78 and
  // 72, so they must fall in zones 17 and 18.
  const GeoPoint points[] = {{41.8777778, 77.0805556}, {30.1, 80.6}, {42.2, 68.3}, {35, 78.05}, {39.9, 72.1}};
  for (const Datum map : {Datum::NAD27, Datum::NAD83}) {
    for (const UtmDatum on : {UtmDatum::WGS84, UtmDatum::NAD27}) {
      const GridReferences refs(map, on);
      for (const GeoPoint p : points) {
        SCOPED_TRACE(std::string(datumName(map)) + " map, UTM on " + std::string(datumName(datumOf(on))) + " at " +
                     std::to_string(p.latitude) + " " + std::to_string(p.longitude));
        const Outcome<UtmCoordinates> u = refs.utm(p);
        ASSERT_TRUE(u.ok()) << refusalText(u.refusal());
        // The standard zones: 17 west of 78 W, 19 east of 72 W.
        EXPECT_EQ(u.value().zone, p.longitude > 78 ? 17 : p.longitude > 72 ? 18 : 19);
        // The band is worked out from the map's latitude although the UTM may be on another datum.
        // That holds because no point is near a band edge: the closest, 39.9, is about 11 km south
        // of 40, far more than a datum shift moves it.
        EXPECT_EQ(u.value().band, utmBandLetter(p.latitude));
        GridReferenceText t;
        // The coordinates are handed over as numbers, not written out and read again, so no
        // rounding to text enters the comparison below.
        t.utm = u.value();
        const Outcome<GeoPoint> back = refs.toMap(t);
        ASSERT_TRUE(back.ok()) << refusalText(back.refusal());
        // The millimetre, 1e-8 degree: PROJ's shift there and back alone
        // strays by up to 0.3 mm.
        EXPECT_NEAR(back.value().latitude, p.latitude, 1e-8);
        EXPECT_NEAR(back.value().longitude, p.longitude, 1e-8);

        std::string mgrs;
        ASSERT_TRUE(refs.mgrs(p, mgrs).ok());
        // Here the reference does go through its text, so this also shows that the reader accepts
        // what the maker writes.
        const Outcome<GridReferenceText> read = readGridReference(mgrs);
        ASSERT_TRUE(read.ok()) << mgrs;
        const Outcome<GeoPoint> square = refs.toMap(read.value());
        ASSERT_TRUE(square.ok());
        // The square's centre: within 0.71 m, some 1e-5 degree.
        EXPECT_NEAR(square.value().latitude, p.latitude, 1e-5) << mgrs;
        // A degree of longitude shrinks northwards: at 42.2 N, 1e-5 of one is about 0.8 m, still
        // above the 0.71 m from a square's centre to its corner. Points much further north would
        // need a wider bound.
        EXPECT_NEAR(square.value().longitude, p.longitude, 1e-5) << mgrs;
      }
    }
  }
}

TEST(GridReferences, APointGivenOnTheUtmDatumIsNotMovedThereAndBack) {
  const GridReferences refs(Datum::NAD27, UtmDatum::WGS84);
  const GeoPoint wgs84{36.364187830, 72.941437583};
  // Its zone is 17, while the given point at 72.94 W is in zone 18, so the result shows which of
  // the two was used.
  const GeoPoint elsewhere{30, 80};  // a map point that is not this one
  const Outcome<UtmCoordinates> given = refs.utm(elsewhere, GivenPoint{Datum::WGS84, wgs84});
  const Outcome<UtmCoordinates> direct = GridReferences(Datum::WGS84).utm(wgs84);
  ASSERT_TRUE(given.ok());
  ASSERT_TRUE(direct.ok());
  // Equality is exact on purpose: a shift to the map datum and back would stray by a fraction of a
  // millimetre, which a tolerance could hide.
  EXPECT_EQ(given.value().metres.easting, direct.value().metres.easting);
  EXPECT_EQ(given.value().metres.northing, direct.value().metres.northing);
  // On another datum than the UTM's it is not used.
  const Outcome<UtmCoordinates> moved = refs.utm(elsewhere, GivenPoint{Datum::NAD83, wgs84});
  ASSERT_TRUE(moved.ok());
  // Zone 17 can only come from the map point at 80 W; had the given point been used, the zone
  // would be 18.
  EXPECT_EQ(moved.value().zone, 17);
}

// The northing of some 4638298 m is near 41.9 N, inside band T (40 to 48) and outside S (32 to
// 40). N passes although band N ends at 8 degrees, because it is taken as the hemisphere.
TEST(GridReferences, ABandThatIsNotThePositionsIsRefused) {
  const GridReferences refs(Datum::NAD27);
  const struct {
    const char* label;
    const char* text;
    RefusalCode code;
  } cases[] = {
      {"S written for south", "18S 327387.736 4638298.357", RefusalCode::UtmBandMismatch},
      {"the band of the position", "18T 327387.736 4638298.357", RefusalCode::Ok},
      {"the hemisphere", "18N 327387.736 4638298.357", RefusalCode::Ok},
      {"an easting beyond any zone's", "18T 9999999 4638298", RefusalCode::UtmPositionInvalid},
      {"an MGRS square that is not the band's", "18TAA0000000000", RefusalCode::MgrsUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome<GridReferenceText> t = readGridReference(c.text);
    // Each text is well spelled and must be read; the refusals expected here come from toMap,
    // which compares the band with the position.
    ASSERT_TRUE(t.ok());
    const Outcome<GeoPoint> p = refs.toMap(t.value());
    // An outcome that succeeded has the code Ok, so one comparison serves both kinds of row; the
    // refusal's text is asked for only when there is one.
    EXPECT_EQ(p.code(), c.code) << (p.ok() ? "" : refusalText(p.refusal()));
  }
}

}  // namespace
