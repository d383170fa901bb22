// quadconv grid: GeoJSON and KML layers of the grid, checked by programs
// that are not ours (a GeoJSON validator from npm, xmllint, GDAL's ogrinfo)
// and against the corners the quad sheet prints, put on WGS 84 by the same
// datum shift; the region's list (data/quads-grid-region.csv) with its names
// and cell ids.

#include "Layers.hpp"
#include "AngleText.hpp"
#include "Conversions.hpp"
#include "CsvReader.hpp"
#include "DatumShift.hpp"
#include "ProgramRun.hpp"
#include "QuadSheet.hpp"
#include "QuadSheetText.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if QUADCONV_HAVE_QUADS
#include "jet_writer.hpp"
#endif

using quadconv_test::runInProcess;
using quadconv_test::RunResult;
using quadloc::testing::haveProgram;
using quadloc::testing::runCommand;

namespace {

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
  return parts;
}

/// A file in a folder of its own, removed again.
class TempFile {
 public:
  explicit TempFile(const std::string& suffix, const std::string& content = {})
      : path_(dir_.file("layer" + suffix, content).string()) {}
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  quadloc::test::TempDir dir_{"quadconv-layer"};
  std::string path_;
};

/// One feature as the GeoJSON checker read it.
struct Feature {
  std::string zem, section, quadrangle, cellId;
  std::vector<std::pair<double, double>> ring;  // lon, lat as written
};

/// The lines the npm checker prints for a GeoJSON layer it found valid, one
/// per feature (\p mode: "" or "properties", see check.mjs); \p skipped
/// when Node.js or the checker is not installed.
std::vector<std::string> checkerLines(const std::string& geojson, const std::string& mode, bool& skipped) {
  skipped = false;
  const std::string node = QUADLOC_NODE;
  if (!haveProgram(node.empty() ? "node" : node)) {
    skipped = true;
    return {};
  }
  TempFile file(".geojson", geojson);
  std::vector<std::string> argv = {node.empty() ? "node" : node, GEOJSON_CHECK, file.path()};
  if (!mode.empty()) argv.push_back(mode);
  const auto r = runCommand(argv);
  if (r.exitCode == 77) {
    skipped = true;
    return {};
  }
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = split(r.out, '\n');
  if (lines.empty()) return lines;
  EXPECT_EQ(lines[0], "features " + std::to_string(lines.size() - 1));
  lines.erase(lines.begin());
  return lines;
}

/// The features of a GeoJSON layer, read and validated by the npm checker.
std::vector<Feature> checkedGeoJson(const std::string& geojson, bool& skipped) {
  std::vector<Feature> features;
  for (const std::string& line : checkerLines(geojson, "", skipped)) {
    const std::vector<std::string> f = split(line, '\t');
    EXPECT_EQ(f.size(), 5u) << line;
    if (f.size() != 5) continue;
    Feature feature{f[0], f[1], f[2], f[3], {}};
    for (const std::string& position : split(f[4], ' ')) {
      const std::vector<std::string> xy = split(position, ',');
      feature.ring.emplace_back(std::stod(xy[0]), std::stod(xy[1]));
    }
    features.push_back(feature);
  }
  return features;
}

/// The rings of the KML's placemarks, in order: xmllint finds the file
/// well-formed, then each <coordinates> is read.
std::vector<std::string> kmlRings(const std::string& kml) {
  TempFile file(".kml", kml);
  if (haveProgram("xmllint")) {
    const auto r = runCommand({"xmllint", "--noout", "--nonet", file.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  } else {
    ADD_FAILURE() << "xmllint is not installed (tools/install-deps.sh)";
  }
  std::vector<std::string> rings;
  for (std::size_t at = kml.find("<coordinates>"); at != std::string::npos; at = kml.find("<coordinates>", at)) {
    at += 13;
    rings.push_back(kml.substr(at, kml.find("</coordinates>", at) - at));
  }
  return rings;
}

/// The values of the KML's Data elements named \p name, in placemark order.
std::vector<std::string> kmlData(const std::string& kml, const std::string& name) {
  std::vector<std::string> values;
  const std::string open = "<Data name=\"" + name + "\"><value>";
  for (std::size_t at = kml.find(open); at != std::string::npos; at = kml.find(open, at)) {
    at += open.size();
    values.push_back(kml.substr(at, kml.find("</value>", at) - at));
  }
  return values;
}

/// The positions of a KML <coordinates> text, "lon,lat lon,lat ...".
std::vector<std::pair<double, double>> positionsOf(const std::string& coordinates) {
  std::vector<std::pair<double, double>> positions;
  for (const std::string& position : split(coordinates, ' ')) {
    const std::vector<std::string> xy = split(position, ',');
    EXPECT_EQ(xy.size(), 2u) << position;
    if (xy.size() == 2) positions.emplace_back(std::stod(xy[0]), std::stod(xy[1]));
  }
  return positions;
}

/// GDAL's count of the features of a layer, as QGIS would open it; -1 when
/// ogrinfo is not installed.
long gdalFeatureCount(const std::string& content, const std::string& suffix) {
  if (!haveProgram("ogrinfo")) return -1;
  TempFile file(suffix, content);
  const auto r = runCommand({"ogrinfo", "-ro", "-al", "-so", file.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::size_t at = r.out.find("Feature Count: ");
  if (at == std::string::npos) return -2;
  return std::stol(r.out.substr(at + 15));
}

/// The fields of a layer's first feature as GDAL reads them, name to
/// value; empty when ogrinfo is not installed.
std::map<std::string, std::string> gdalFirstFeature(const std::string& content, const std::string& suffix) {
  std::map<std::string, std::string> fields;
  if (!haveProgram("ogrinfo")) return fields;
  TempFile file(suffix, content);
  const auto r = runCommand({"ogrinfo", "-ro", "-al", "-fid", "0", file.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // "  zem (String) = 329"
  for (const std::string& line : split(r.out, '\n')) {
    const std::size_t type = line.find(" (");
    const std::size_t value = line.find(") = ");
    if (!line.starts_with("  ") || type == std::string::npos || value == std::string::npos || value < type) continue;
    fields.emplace(line.substr(2, type - 2), line.substr(value + 4));
  }
  return fields;
}

/// The corners that `quad --point-datum WGS84` prints for \p zem (quad and
/// sections), keyed "section corner" ("0 north-west" for the quad's own), as
/// a layer writes them: longitude east-positive.
/// The sheet is quad --point-datum WGS84's text (quadSheetText), with one
/// PROJ operation made for all the quads checked.
std::map<std::string, std::pair<double, double>> sheetCornersOnWgs84(const std::string& zem) {
  static const std::optional<quadloc::DatumShift> toWgs84 = [] {
    quadloc::Outcome<quadloc::DatumShift> made =
        quadloc::DatumShift::create(quadloc::Datum::NAD27, quadloc::Datum::WGS84);
    EXPECT_TRUE(made.ok()) << quadloc::refusalText(made.refusal());
    return made.ok() ? std::optional<quadloc::DatumShift>(std::move(made.value())) : std::nullopt;
  }();
  std::map<std::string, std::pair<double, double>> corners;
  if (!toWgs84) return corners;
  const quadloc::Outcome<quadloc::QuadSheet> quad = quadloc::quadSheetForZem(std::stod(zem));
  EXPECT_TRUE(quad.ok()) << zem;
  if (!quad.ok()) return corners;
  const quadloc::Outcome<std::string> sheet = quadloc::quadSheetText(quad.value(), {}, *toWgs84);
  EXPECT_TRUE(sheet.ok()) << zem;
  if (!sheet.ok()) return corners;
  EXPECT_NE(sheet.value().find("\ndatum\tWGS84\tshifted from NAD27 by "), std::string::npos);
  for (const std::string& line : split(sheet.value(), '\n')) {
    std::vector<std::string> f = split(line, '\t');
    if (f[0] == "quad") f.insert(f.begin() + 1, "0");
    if (f[0] != "section" && f[0] != "quad") continue;
    corners[f[1] + " " + f[2]] = {-std::stod(f[6]), std::stod(f[5])};
  }
  return corners;
}

/// Every feature's outer ring is the sheet's corners of its cell on WGS 84,
/// counter-clockwise from the south-west, and closed.
void expectRingsAreTheSheetsCorners(const std::vector<Feature>& features) {
  std::string zem;
  std::map<std::string, std::pair<double, double>> corners;
  for (const Feature& f : features) {
    SCOPED_TRACE(f.zem + " section " + f.section);
    if (f.zem != zem) corners = sheetCornersOnWgs84(zem = f.zem);
    const std::string section = f.section.empty() ? "0" : f.section;
    ASSERT_EQ(f.ring.size(), 5u);
    EXPECT_EQ(f.ring[0], corners[section + " south-west"]);
    EXPECT_EQ(f.ring[1], corners[section + " south-east"]);
    EXPECT_EQ(f.ring[2], corners[section + " north-east"]);
    EXPECT_EQ(f.ring[3], corners[section + " north-west"]);
    EXPECT_EQ(f.ring[4], f.ring[0]);
  }
}

TEST(Layers, TextsAreEscapedForJsonAndXml) {
  struct Case {
    const char* label;
    std::string text, json, xml;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"plain", "Jackson Summit", "Jackson Summit", "Jackson Summit"},
      {"quotes and apostrophe", "Montr\xC3\xA9""al \"Nord\" d'", "Montr\xC3\xA9""al \\\"Nord\\\" d'",
       "Montr\xC3\xA9""al &quot;Nord&quot; d&apos;"},
      {"markup", "A & B <c>", "A & B <c>", "A &amp; B &lt;c&gt;"},
      {"backslash, escaped first", "a\\b", "a\\\\\\\\b", "a\\\\b"},
      {"control characters", std::string("t\tn\nnul\0e\x1b", 10), "t\\\\tn\\\\nnul\\\\0e\\\\x1B",
       "t\\tn\\nnul\\0e\\x1B"},
      {"not UTF-8", "caf\xE9", "caf\\\\xE9", "caf\\xE9"},
      {"not an XML character", "x\xEF\xBF\xBEy\xEF\xBF\xBF", "x\xEF\xBF\xBEy\xEF\xBF\xBF", "x\\uFFFEy\\uFFFF"},
      {"other scripts pass", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE6\x9D\xB1\xE4\xBA\xAC",
       "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE6\x9D\xB1\xE4\xBA\xAC",
       "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE6\x9D\xB1\xE4\xBA\xAC"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string json, xml;
    quadloc::quadconv::appendJsonString(json, c.text);
    quadloc::quadconv::appendXmlText(xml, c.text);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(xml, c.xml);
  }
}

TEST(GridLayer, QuadsAndSectionsAreTheSheetsCornersOnWgs84) {
  const RunResult geojson = runInProcess({"grid", "--codes", "329-430", "--sections"});
  ASSERT_EQ(geojson.exit, 0) << geojson.err;
  EXPECT_EQ(geojson.err, "quadconv: corners shifted from NAD27 to WGS84 by \"NAD27 to WGS 84 (4)\", accuracy 10 m\n");
  // GDAL writes the collection, a member a line, the datum's as foreign
  // members.
  EXPECT_TRUE(geojson.out.starts_with("{\n\"type\": \"FeatureCollection\",\n")) << geojson.out.substr(0, 200);
  EXPECT_NE(geojson.out.find("\n\"name\": \"quadconv_grid_sections\",\n\"description\": \"The quads"),
            std::string::npos);
  EXPECT_NE(geojson.out.find("\n\"map_datum\": \"NAD27\",\n\"datum_operation\": \"NAD27 to WGS 84 (4)\",\n"
                             "\"datum_accuracy_m\": 10,\n"),
            std::string::npos);
  bool skipped = false;
  const std::vector<Feature> features = checkedGeoJson(geojson.out, skipped);
  if (!skipped) {
    // Row by row from the north-west, each quad followed by its sections.
    ASSERT_EQ(features.size(), 40u);
    // Each with its quad's USGS cell id, the sections too.
    const char* zems[] = {"329", "330", "429", "430"};
    const char* cellIds[] = {"41077-H1", "41076-H8", "41077-G1", "41076-G8"};
    for (std::size_t i = 0; i < features.size(); ++i) {
      EXPECT_EQ(features[i].zem, zems[i / 10]);
      EXPECT_EQ(features[i].section, i % 10 == 0 ? "" : std::to_string(i % 10));
      EXPECT_EQ(features[i].cellId, cellIds[i / 10]);
    }
    expectRingsAreTheSheetsCorners(features);
  }
  EXPECT_EQ(gdalFeatureCount(geojson.out, ".geojson"), haveProgram("ogrinfo") ? 40 : -1);

  // The KML has the same placemarks with the same rings, written alike.
  const RunResult kml = runInProcess({"grid", "--codes", "329-430", "--sections", "--format", "kml"});
  ASSERT_EQ(kml.exit, 0) << kml.err;
  const std::vector<std::string> rings = kmlRings(kml.out);
  ASSERT_EQ(rings.size(), 40u);
  EXPECT_EQ(rings[0],
            "-77.124664470002,41.87499949434589 -76.99966032468645,41.874999126887154 "
            "-76.99965966072907,41.99999809265958 -77.12466381414738,41.99999846100368 "
            "-77.124664470002,41.87499949434589");
  for (std::size_t i = 0; i < features.size(); ++i) EXPECT_EQ(positionsOf(rings[i]), features[i].ring) << i;
  EXPECT_NE(kml.out.find("<Placemark><name>329 section 5</name><ExtendedData><Data name=\"zem\"><value>329</value>"
                         "</Data><Data name=\"wq\"><value>1151</value></Data><Data name=\"usgs_cell_id\"><value>"
                         "41077-H1</value></Data><Data name=\"section\"><value>5</value></Data></ExtendedData>"
                         "<Polygon>"),
            std::string::npos);
  EXPECT_EQ(gdalFeatureCount(kml.out, ".kml"), haveProgram("ogrinfo") ? 40 : -1);
  if (skipped) GTEST_SKIP() << "Node.js or @placemarkio/check-geojson is not installed (tools/install-node-deps.sh)";
}

TEST(GridLayer, CsvGivesTheSheetsCornersOnTheMapDatum) {
  const RunResult r = runInProcess({"grid", "--format=csv", "--codes=329-329", "--sections"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = split(r.out, '\n');
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "zem,wq,section,nw_lat,nw_lon,ne_lat,ne_lon,se_lat,se_lon,sw_lat,sw_lon");
  EXPECT_EQ(lines[1], "329,1151,,42,77.125,42,77,41.875,77,41.875,77.125");
  EXPECT_EQ(lines[5],
            "329,1151,4,41.958333333333336,77.125,41.958333333333336,77.08333333333333,41.916666666666664,"
            "77.08333333333333,41.916666666666664,77.125");
}

// The layer says the map datum and the operation that moved its corners;
// CSV gives them on the point datum, as the quad sheet does.
TEST(GridLayer, SaysItsDatums) {
  const RunResult nad83 = runInProcess({"--map-datum", "NAD83", "grid", "--codes", "329-329"});
  ASSERT_EQ(nad83.exit, 0) << nad83.err;
  EXPECT_NE(
      nad83.out.find(
          "\n\"map_datum\": \"NAD83\",\n\"datum_operation\": \"NAD83 to WGS 84 (1)\",\n\"datum_accuracy_m\": 4,\n"),
      std::string::npos)
      << nad83.out;
  EXPECT_NE(
      nad83.out.find("Coordinates read on the map datum, NAD 1983, and put on WGS 84 by PROJ's operation \\\"NAD83 "
                     "to WGS 84 (1)\\\", accuracy 4 m."),
      std::string::npos);
  EXPECT_EQ(nad83.err, "quadconv: corners shifted from NAD83 to WGS84 by \"NAD83 to WGS 84 (1)\", accuracy 4 m\n");

  const RunResult csv = runInProcess({"--point-datum", "WGS84", "grid", "--format", "csv", "--codes", "329-329"});
  ASSERT_EQ(csv.exit, 0) << csv.err;
  const std::vector<std::string> rows = split(csv.out, '\n');
  ASSERT_EQ(rows.size(), 2u);
  const std::map<std::string, std::pair<double, double>> sheet = sheetCornersOnWgs84("329");
  const std::vector<std::string> cells = split(rows[1], ',');
  ASSERT_EQ(cells.size(), 11u);
  const char* corners[] = {"north-west", "north-east", "south-east", "south-west"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(corners[k]);
    const std::pair<double, double> lonLat = sheet.at(std::string("0 ") + corners[k]);
    EXPECT_EQ(std::stod(cells[3 + 2 * k]), lonLat.second);
    EXPECT_EQ(-std::stod(cells[4 + 2 * k]), lonLat.first);
  }
}

TEST(GridLayer, Refusals) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string err;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"unknown format", {"grid", "--format", "dxf"},
       "quadconv: --format takes geojson, kml, gpkg, shp, fgb, gpx or csv; usage: quadconv grid [--sections] "
       "[--format FORMAT] [--codes FIRST-LAST] [--named] [-o FILE [--overwrite]]\n"},
      {"format without its value", {"grid", "--format"},
       "quadconv: --format takes geojson, kml, gpkg, shp, fgb, gpx or csv; usage: quadconv grid [--sections] "
       "[--format FORMAT] [--codes FIRST-LAST] [--named] [-o FILE [--overwrite]]\n"},
      {"unknown argument", {"grid", "329"},
       "quadconv: grid does not take \"329\"; usage: quadconv grid [--sections] [--format FORMAT] "
       "[--codes FIRST-LAST] [--named] [-o FILE [--overwrite]]\n"},
      {"a file's format without a file", {"grid", "--format", "gpkg"},
       "quadconv: gpkg is written to a file, not to standard output: give its name with -o FILE\n"},
      {"points only", {"grid", "--format", "gpx"},
       "quadconv: gpx holds points, and the grid's quads are polygons: write them as geojson, kml, gpkg, shp, fgb "
       "or csv\n"},
      {"a file's ending that names no format", {"grid", "-o", "grid.dxf"},
       "quadconv: the format of grid.dxf is not known by its name: end it in .geojson, .kml, .gpkg, .shp, .fgb, "
       ".gpx or .csv, or say it with --format\n"},
      {"-o without its file", {"grid", "-o"},
       "quadconv: -o needs the name of the file to write; usage: quadconv grid [--sections] [--format FORMAT] "
       "[--codes FIRST-LAST] [--named] [-o FILE [--overwrite]]\n"},
      {"codes not a range", {"grid", "--codes", "329"},
       "quadconv: --codes takes FIRST-LAST, two ZEM map codes such as 100-2249; \"329\" is not that\n"},
      {"codes outside", {"grid", "--codes", "50-329"},
       "quadconv: --codes: ZEM map code 50 is outside the part of the grid where the codes name quads uniquely: "
       "ZEM map codes 100 to 9999 (quad rows 1 to 99, quad columns 0 to 99)\n"},
      {"codes the wrong way round", {"grid", "--codes", "430-329"},
       "quadconv: --codes FIRST-LAST: FIRST is the rectangle's north-west quad and LAST its south-east one; 430 "
       "lies south or east of 329\n"},
      {"codes north-east to south-west", {"grid", "--codes", "330-429"},
       "quadconv: --codes FIRST-LAST: FIRST is the rectangle's north-west quad and LAST its south-east one; 330 "
       "lies south or east of 429\n"},
      {"named without a database", {"grid", "--named"},
       "quadconv: grid --named writes only the quads a database names: give one with --quads FILE.mdb or --names\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(GridLayer, WholeGridIsStreamed) {
  // 9,900 quads in one run; the output is written as it goes (the writer
  // holds one feature), so only its size grows.
  const RunResult r = runInProcess({"grid", "--format", "kml"});
  ASSERT_EQ(r.exit, 0) << r.err;
  std::size_t placemarks = 0;
  for (std::size_t at = r.out.find("<Placemark>"); at != std::string::npos; at = r.out.find("<Placemark>", at + 1))
    ++placemarks;
  EXPECT_EQ(placemarks, 9900u);
  EXPECT_NE(r.out.find("<Placemark><name>100</name>"), std::string::npos);
  EXPECT_NE(r.out.find("<Placemark><name>9999</name>"), std::string::npos);
  EXPECT_EQ(r.out.find("<Placemark><name>10000</name>"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("</Placemark>\n</Document>\n</kml>\n"));
}

/// The records of a CSV text, each as its cells.
std::vector<std::vector<std::string>> csvRecords(const std::string& text) {
  quadloc::StringSource source(text);
  quadloc::csv::CsvReader reader(source);
  quadloc::csv::CsvRecord rec;
  std::vector<std::vector<std::string>> records;
  while (reader.next(rec) == quadloc::csv::CsvReader::Next::Record)
    records.emplace_back(rec.fields.begin(), rec.fields.begin() + rec.keptCount());
  return records;
}

/// A point on WGS 84 as the layers write it (longitude east-positive) from
/// the grid's decimal degrees on NAD 1927.
std::pair<double, double> onWgs84(double latitude, double longitudeWest) {
  static const quadloc::Outcome<quadloc::DatumShift> made =
      quadloc::DatumShift::create(quadloc::Datum::NAD27, quadloc::Datum::WGS84);
  EXPECT_TRUE(made.ok()) << quadloc::refusalText(made.refusal());
  if (!made.ok()) return {};
  const quadloc::Outcome<quadloc::GeoPoint> s = made.value().forward({latitude, longitudeWest});
  EXPECT_TRUE(s.ok()) << quadloc::refusalText(s.refusal());
  if (!s.ok()) return {};
  return {-s.value().longitude, s.value().latitude};
}

/// True for a result column that a layer holds as a number.
bool numberColumn(const std::string& name) {
  using quadloc::quadconv::Column;
  for (std::size_t c = 0; c < quadloc::quadconv::kColumnCount; ++c)
    if (quadloc::quadconv::columnName(static_cast<Column>(c)) == name)
      return quadloc::quadconv::columnType(static_cast<Column>(c)) != quadloc::LayerProperty::Type::Text;
  return false;
}

/// \p text's number as JavaScript writes it: the shortest digits.
std::string jsNumber(const std::string& text) {
  std::string s;
  quadloc::appendShortestDecimal(s, std::stod(text));
  return s;
}

constexpr const char* kBatchInput =
    "conversion,a,b,c,d,e,f,site\n"
    "latlong,41,52,40,77,4,50,\"Well 7, north\"\n"
    "feet,1015,5,1000,2000,,,B\n"
    "zem,0329,,,,,,C\n"
    "wq,1000,,,,,,D\n"
    "latlong,41,52,40,-77,4,50,E\n";

TEST(BatchLayer, RowsArePointFeaturesWithTheCsvCells) {
  const RunResult csv = runInProcess({"--csv"}, kBatchInput);
  const RunResult geojson = runInProcess({"--format", "geojson", "--csv"}, kBatchInput);
  EXPECT_EQ(geojson.exit, csv.exit);
  EXPECT_EQ(geojson.err.substr(0, 85),
            "quadconv: points shifted from NAD27 to WGS84 by \"NAD27 to WGS 84 (4)\", accuracy 10 m\n");
  EXPECT_NE(geojson.err.find("line 6: the row's point cannot be put on WGS 84"), std::string::npos) << geojson.err;
  EXPECT_EQ(runInProcess({"--format=csv", "--csv"}, kBatchInput).out, csv.out);

  bool skipped = false;
  const std::vector<std::string> lines = checkerLines(geojson.out, "properties", skipped);
  if (skipped) GTEST_SKIP() << "Node.js or @placemarkio/check-geojson is not installed (tools/install-node-deps.sh)";
  const std::vector<std::vector<std::string>> rows = csvRecords(csv.out);
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(lines.size(), 5u);
  // Where each row lies: the point converted, the point the feet give (to
  // within the hundredth of a second they are shown to), the centre of quad
  // 329, none for a refused row and none for a point west of the
  // Greenwich meridian that the datum shift cannot take.
  const std::pair<double, double> centre329 = onWgs84(41.9375, 77.0625);
  const std::pair<double, double> latlong = onWgs84(41 + 52 / 60.0 + 40 / 3600.0, 77 + 4 / 60.0 + 50 / 3600.0);
  const std::pair<double, double> feet = onWgs84(41 + 4 / 60.0 + 50.12 / 3600.0, 78 + 47 / 60.0 + 56.12 / 3600.0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(rows[i + 1][0]);
    const std::vector<std::string> f = split(lines[i], '\t');
    ASSERT_EQ(f.size(), rows[0].size() + 1);
    // The cells, typed as the result columns are: a number as the
    // checker writes a JSON number back, an empty one as null.
    for (std::size_t c = 0; c < rows[0].size(); ++c) {
      const std::string cell = c < rows[i + 1].size() ? rows[i + 1][c] : "";
      EXPECT_EQ(f[c + 1], rows[0][c] + "=" + (numberColumn(rows[0][c]) && !cell.empty() ? jsNumber(cell) : cell));
    }
    const std::vector<std::string> xy = split(f[0], ',');
    const std::pair<double, double> at =
        xy.size() == 2 ? std::make_pair(std::stod(xy[0]), std::stod(xy[1])) : std::make_pair(0.0, 0.0);
    switch (i) {
      case 0: EXPECT_EQ(at, latlong); break;
      case 1:
        EXPECT_NEAR(at.first, feet.first, 0.005 / 3600);
        EXPECT_NEAR(at.second, feet.second, 0.005 / 3600);
        break;
      case 2: EXPECT_EQ(at, centre329); break;
      default: EXPECT_EQ(f[0], "");
    }
  }
  EXPECT_EQ(gdalFeatureCount(geojson.out, ".geojson"), haveProgram("ogrinfo") ? 5 : -1);
}

TEST(BatchLayer, KmlPlacemarks) {
  const RunResult kml = runInProcess({"--format", "kml", "--csv"}, kBatchInput);
  EXPECT_EQ(kml.exit, 1) << kml.err;        // the wq row is refused
  EXPECT_EQ(kmlRings(kml.out).size(), 3u);  // the three rows with a point
  EXPECT_NE(kml.out.find("<Placemark><name>latlong 329</name><ExtendedData><Data name=\"conversion\"><value>latlong"
                         "</value></Data>"),
            std::string::npos);
  EXPECT_NE(kml.out.find("<Data name=\"site\"><value>Well 7, north</value></Data></ExtendedData><Point><coordinates>"),
            std::string::npos);
  EXPECT_EQ(gdalFeatureCount(kml.out, ".kml"), haveProgram("ogrinfo") ? 5 : -1);
}

TEST(BatchLayer, CarriedColumnsNamedLikeResultsAreReadApart) {
  // A zem row carrying a column "zem" that names another quad, and one
  // "status": with both names twice, JSON readers and GDAL take one of the
  // two values for both, and the row was placed at the carried quad.
  const std::string input = "conversion,a,b,c,d,e,f,zem,status\nzem,329,,,,,,4512,checked\n";
  const std::string warning =
      "quadconv: warning: line 1: input columns named like the output's own are written as input_NAME, so that no "
      "name is there twice: \"zem\" as \"input_zem\", \"status\" as \"input_status\"\n";
  const std::map<std::string, std::string> expected = {
      {"zem", "329"}, {"input_zem", "4512"}, {"status", "ok"}, {"input_status", "checked"}, {"wq", "1151"}};
  const std::pair<double, double> centre329 = onWgs84(41.9375, 77.0625);
  for (const char* format : {"geojson", "kml"}) {
    SCOPED_TRACE(format);
    const RunResult r = runInProcess({"--format", format, "--csv"}, input);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err,
              "quadconv: points shifted from NAD27 to WGS84 by \"NAD27 to WGS 84 (4)\", accuracy 10 m\n" + warning);
    const std::map<std::string, std::string> gdal = gdalFirstFeature(r.out, std::string(".") + format);
    if (!gdal.empty()) {
      for (const auto& [name, value] : expected) EXPECT_EQ(gdal.count(name) ? gdal.at(name) : "(none)", value) << name;
    }
    if (std::string_view(format) == "kml") {
      const std::vector<std::string> rings = kmlRings(r.out);
      ASSERT_EQ(rings.size(), 1u);
      EXPECT_EQ(positionsOf(rings[0]), (std::vector<std::pair<double, double>>{centre329}));
      continue;
    }
    bool skipped = false;
    const std::vector<std::string> lines = checkerLines(r.out, "properties", skipped);
    if (skipped) continue;
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> f = split(lines[0], '\t');
    const std::vector<std::string> xy = split(f[0], ',');
    ASSERT_EQ(xy.size(), 2u) << lines[0];
    EXPECT_EQ(std::make_pair(std::stod(xy[0]), std::stod(xy[1])), centre329);
    for (const auto& [name, value] : expected)
      EXPECT_NE(std::find(f.begin(), f.end(), name + "=" + value), f.end()) << name << ": " << lines[0];
  }
}

TEST(BatchLayer, Refusals) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string err;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"not a format", {"--format", "dxf", "--csv"},
       "quadconv: --format takes geojson, kml, gpkg, shp, fgb, gpx or csv, not \"dxf\"\n"},
      {"without --csv", {"--format", "kml", "zem", "329"}, "quadconv: --format is an option of --csv (see quadconv --help)\n"},
      {"-o without --csv", {"-o", "x.gpkg", "zem", "329"}, "quadconv: -o is an option of --csv (see quadconv --help)\n"},
      {"a byte order mark", {"--format", "geojson", "--bom", "--csv"},
       "quadconv: --bom is for CSV output: map layers are written without a byte order mark\n"},
      {"a file's format without a file", {"--format", "shp", "--csv"},
       "quadconv: shp is written to a file, not to standard output: give its name with -o FILE\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args, kBatchInput);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

#if QUADCONV_HAVE_QUADS

/// The region's list: code to (name, south-east corner as written, cell
/// id).
struct RegionQuad {
  std::string name, seLat, seLonWest, cellId;
};

std::map<std::string, RegionQuad> regionList(const std::string& path) {
  std::map<std::string, RegionQuad> quads;
  const std::string text = quadloc::testing::readFile(path);
  quadloc::StringSource source(text);
  quadloc::csv::CsvReader reader(source);
  quadloc::csv::CsvRecord rec;
  bool header = true;
  while (reader.next(rec) == quadloc::csv::CsvReader::Next::Record) {
    EXPECT_EQ(rec.problem, quadloc::RefusalCode::Ok) << "line " << rec.line;
    EXPECT_GE(rec.keptCount(), 6u) << "line " << rec.line;
    if (rec.keptCount() < 6) continue;
    if (header) {
      EXPECT_EQ(rec.fields[4], "se_lon_west");
      EXPECT_EQ(rec.fields[5], "usgs_cell_id");
      header = false;
      continue;
    }
    quads[std::string(rec.fields[0])] = {std::string(rec.fields[1]), std::string(rec.fields[3]),
                                         std::string(rec.fields[4]), std::string(rec.fields[5])};
  }
  return quads;
}

TEST(GridLayer, TheRegionWithItsNamesAndCellIds) {
  const std::map<std::string, RegionQuad> region = regionList(QUADS_REGION_CSV);
  const std::string mdb = std::string(QUADS_FIXTURE_DIR) + "/quads-1089.mdb";
  ASSERT_EQ(region.size(), 1089u);

  // The list's south-east corners are the sheet's, on the map datum.
  const RunResult table = runInProcess({"--quads", mdb, "grid", "--named", "--format", "csv"});
  ASSERT_EQ(table.exit, 0) << table.err;
  const std::vector<std::string> rows = split(table.out, '\n');
  ASSERT_EQ(rows.size(), 1090u);
  EXPECT_EQ(rows[0], "zem,wq,section,quadrangle,nw_lat,nw_lon,ne_lat,ne_lon,se_lat,se_lon,sw_lat,sw_lon");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    quadloc::StringSource source(rows[i]);
    quadloc::csv::CsvReader reader(source);
    quadloc::csv::CsvRecord rec;
    ASSERT_EQ(reader.next(rec), quadloc::csv::CsvReader::Next::Record);
    const auto it = region.find(std::string(rec.fields[0]));
    ASSERT_NE(it, region.end()) << rows[i];
    EXPECT_EQ(rec.fields[3], it->second.name);
    EXPECT_EQ(std::stod(std::string(rec.fields[8])), std::stod(it->second.seLat)) << rows[i];
    EXPECT_EQ(std::stod(std::string(rec.fields[9])), std::stod(it->second.seLonWest)) << rows[i];
  }

  const RunResult geojson = runInProcess({"--quads", mdb, "grid", "--named"});
  ASSERT_EQ(geojson.exit, 0) << geojson.err;
  bool skipped = false;
  const std::vector<Feature> features = checkedGeoJson(geojson.out, skipped);
  if (!skipped) {
    ASSERT_EQ(features.size(), 1089u);
    for (const Feature& f : features) {
      EXPECT_EQ(f.quadrangle, region.at(f.zem).name) << f.zem;
      EXPECT_EQ(f.cellId, region.at(f.zem).cellId) << f.zem;
    }
    // Every ring is the quad's corners on WGS 84 as the CSV table gives them
    // (one shift for the whole run); a spread of them is checked against
    // the sheet of each (a shift per quad, too slow for all 1,089).
    const RunResult onWgs84 =
        runInProcess({"--quads", mdb, "--point-datum", "WGS84", "grid", "--named", "--format", "csv"});
    ASSERT_EQ(onWgs84.exit, 0) << onWgs84.err;
    std::map<std::string, std::vector<std::pair<double, double>>> csvRings;
    for (const std::string& row : split(onWgs84.out, '\n')) {
      quadloc::StringSource source(row);
      quadloc::csv::CsvReader reader(source);
      quadloc::csv::CsvRecord rec;
      if (reader.next(rec) != quadloc::csv::CsvReader::Next::Record || rec.keptCount() != 12) continue;
      const auto at = [&](std::size_t lat) {
        return std::pair<double, double>{-std::stod(std::string(rec.fields[lat + 1])),
                                         std::stod(std::string(rec.fields[lat]))};
      };
      if (rec.fields[0] != "zem") csvRings[std::string(rec.fields[0])] = {at(10), at(8), at(6), at(4), at(10)};
    }
    ASSERT_EQ(csvRings.size(), 1089u);
    std::vector<Feature> spread;
    for (std::size_t i = 0; i < features.size(); ++i) {
      EXPECT_EQ(features[i].ring, csvRings[features[i].zem]) << features[i].zem;
      if (i % 99 == 0 || i + 1 == features.size()) spread.push_back(features[i]);
    }
    expectRingsAreTheSheetsCorners(spread);
  }
  EXPECT_EQ(gdalFeatureCount(geojson.out, ".geojson"), haveProgram("ogrinfo") ? 1089 : -1);

  const RunResult kml = runInProcess({"--quads", mdb, "grid", "--named", "--format", "kml"});
  ASSERT_EQ(kml.exit, 0) << kml.err;
  const std::vector<std::string> rings = kmlRings(kml.out);
  ASSERT_EQ(rings.size(), 1089u);
  EXPECT_NE(kml.out.find("<Placemark><name>329 Jackson Summit</name>"), std::string::npos);
  // The layer's cell ids are the grid's, and the list's agree with them.
  const std::vector<std::string> zems = kmlData(kml.out, "zem");
  const std::vector<std::string> cellIds = kmlData(kml.out, "usgs_cell_id");
  ASSERT_EQ(zems.size(), 1089u);
  ASSERT_EQ(cellIds.size(), 1089u);
  for (std::size_t i = 0; i < zems.size(); ++i) EXPECT_EQ(cellIds[i], region.at(zems[i]).cellId) << zems[i];
  EXPECT_EQ(gdalFeatureCount(kml.out, ".kml"), haveProgram("ogrinfo") ? 1089 : -1);
  if (!skipped) {
    for (std::size_t i = 0; i < rings.size(); ++i)
      EXPECT_EQ(positionsOf(rings[i]), features[i].ring) << features[i].zem;
  }
  if (skipped) GTEST_SKIP() << "Node.js or @placemarkio/check-geojson is not installed (tools/install-node-deps.sh)";
}

// 330's record keeps its neighbour's id: the layer has the grid's, and
// standard error says that the database disagrees.
TEST(GridLayer, ACellIdTheDatabaseKeepsOtherwiseIsWarnedOf) {
  const std::string mdb = std::string(QUADS_FIXTURE_DIR) + "/quads-cell-ids.mdb";
  const RunResult kml = runInProcess({"--quads", mdb, "grid", "--named", "--format", "kml"});
  ASSERT_EQ(kml.exit, 0) << kml.err;
  EXPECT_EQ(kmlRings(kml.out).size(), 5u);
  EXPECT_NE(kml.out.find("<Placemark><name>330 Sabinsville</name><ExtendedData><Data name=\"zem\"><value>330</value>"
                         "</Data><Data name=\"wq\"><value>1164</value></Data><Data name=\"usgs_cell_id\"><value>"
                         "41076-H8</value></Data>"),
            std::string::npos)
      << kml.out;
  EXPECT_EQ(kml.err,
            "quadconv: corners shifted from NAD27 to WGS84 by \"NAD27 to WGS 84 (4)\", accuracy 10 m\n"
            "quadconv: warning: the database keeps another USGS cell id than the grid's for 1 of the 5 quads "
            "written; the layer has the grid's (quadconv quad CODE names both)\n");
}

#if QUADCONV_HAVE_JETWRITER
TEST(GridLayer, AnyNameKeepsTheLayersWellFormed) {
  using quadloc::jet::QuadRow;
  const std::vector<QuadRow> rows = {
      {329, u"A & B <\"c\"> d'e"},
      {330, u"Tab\there, back\\slash"},
      {429, u"x\uFFFEy"},
      {430, u"\u0391\u03B8\u03AE\u03BD\u03B1 \u6771\u4EAC"},
  };
  const auto built = quadloc::jet::buildQuadsDatabase(rows, quadloc::jet::BuildOptions{45658.0});
  ASSERT_TRUE(built.ok()) << quadloc::refusalText(built.refusal());
  TempFile mdb(".mdb", std::string(built.value().bytes.begin(), built.value().bytes.end()));

  const RunResult kml = runInProcess({"--quads", mdb.path(), "grid", "--named", "--format", "kml"});
  ASSERT_EQ(kml.exit, 0) << kml.err;
  EXPECT_EQ(kmlRings(kml.out).size(), 4u);
  EXPECT_NE(kml.out.find("<name>329 A &amp; B &lt;&quot;c&quot;&gt; d&apos;e</name>"), std::string::npos);
  EXPECT_NE(kml.out.find("<value>x\\uFFFEy</value>"), std::string::npos);

  const RunResult geojson = runInProcess({"--quads", mdb.path(), "grid", "--named"});
  ASSERT_EQ(geojson.exit, 0) << geojson.err;
  bool skipped = false;
  const std::vector<Feature> features = checkedGeoJson(geojson.out, skipped);
  if (skipped) GTEST_SKIP() << "Node.js or @placemarkio/check-geojson is not installed (tools/install-node-deps.sh)";
  ASSERT_EQ(features.size(), 4u);
  // As the checker read them back: quadconv's escapes, and nothing else.
  EXPECT_EQ(features[0].quadrangle, "A & B <\"c\"> d'e");
  EXPECT_EQ(features[1].quadrangle, "Tab\\there, back\\\\slash");
  EXPECT_EQ(features[2].quadrangle, "x\xEF\xBF\xBEy");
  EXPECT_EQ(features[3].quadrangle, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE6\x9D\xB1\xE4\xBA\xAC");
}
#endif

#endif

}  // namespace
