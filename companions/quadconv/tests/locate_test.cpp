// quadconv locate: point layers that GDAL reads (a GeoPackage of sites on
// WGS 84 made with ogr2ogr, the same as a Shapefile in a UTM CRS and as a
// GPX file, a GeoJSON file, a CSV table) located on the grid; each
// feature's fields kept and its place equal to what `quadconv --point-datum
// WGS84 point` gives for the same point; features that are not points
// refused one by one.

#include "ProgramRun.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;
using quadloc::testing::haveProgram;
using quadloc::testing::runCommand;

namespace {

/// The path of \p name in \p dir.
std::string pathIn(const quadloc::test::TempDir& dir, const std::string& name) { return (dir / name).string(); }

std::string shortest(double x) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, r.ptr);
}

/// The cells of one CSV line as GDAL's CSV writer writes it (quotes
/// doubled inside quoted cells; no line end inside a cell here).
std::vector<std::string> csvCells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back().push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else if (c != '\r') {
      cells.back().push_back(c);
    }
  }
  return cells;
}

/// A table's rows as maps of column name to cell.
std::vector<std::map<std::string, std::string>> csvTable(const std::string& text) {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> cells = csvCells(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    EXPECT_EQ(cells.size(), header.size()) << line;
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = i < cells.size() ? cells[i] : "";
    rows.push_back(row);
  }
  return rows;
}

/// A layer's features as GDAL reads them, through its CSV writer.
std::vector<std::map<std::string, std::string>> featuresOf(const std::string& path, const std::string& layer = {}) {
  std::vector<std::string> argv = {"ogr2ogr", "-f", "CSV", "/vsistdout/", path};
  if (!layer.empty()) argv.push_back(layer);
  const auto r = runCommand(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return csvTable(r.out);
}

struct Site {
  double lat, lon;  // WGS 84, east-positive
  std::string name;
  int id;
  double depth;
};

/// 50 sites spread over the grid's region, the same every run.
std::vector<Site> fiftySites() {
  std::vector<Site> sites;
  std::uint32_t state = 12345;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  };
  for (int i = 0; i < 50; ++i) {
    const double lat = 30.2 + 11.9 * next();
    const double lon = -80.6 + 12.2 * next();
    sites.push_back({lat, lon, "Well " + std::to_string(i + 1) + (i == 7 ? ", north" : ""), 1000 + i, 12.5 + i * 0.25});
  }
  return sites;
}

/// What `quadconv --point-datum WGS84 point` gives for \p s: wq, zem,
/// section, feet_south, feet_west.
std::vector<std::string> pointAnswer(const Site& s) {
  const RunResult r = runInProcess({"--point-datum", "WGS84", "point", shortest(s.lat) + ", " + shortest(s.lon)});
  EXPECT_EQ(r.exit, 0) << r.err;
  std::vector<std::string> cells;
  std::string cell;
  for (const char c : r.out) {
    if (c == '\t' || c == '\n') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell.push_back(c);
    }
  }
  return cells;
}

/// The sites as a GeoPackage on WGS 84, made by GDAL from a CSV table.
std::string sitesGeoPackage(const quadloc::test::TempDir& folder, const std::vector<Site>& sites) {
  const std::string csv = pathIn(folder, "sites.csv");
  std::ofstream table(csv);
  table << "name,id,depth,lat,lon\n";
  for (const Site& s : sites)
    table << '"' << s.name << "\"," << s.id << ',' << shortest(s.depth) << ',' << shortest(s.lat) << ','
          << shortest(s.lon) << '\n';
  table.close();
  const std::string gpkg = pathIn(folder, "sites.gpkg");
  const auto r = runCommand({"ogr2ogr", "-f", "GPKG", gpkg, csv, "-a_srs", "EPSG:4326", "-nln", "sites", "-oo",
                             "X_POSSIBLE_NAMES=lon", "-oo", "Y_POSSIBLE_NAMES=lat", "-oo", "AUTODETECT_TYPE=YES"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return gpkg;
}

TEST(Locate, SitesInAGeoPackageAShapefileInUtmAndGpxAreWherePointPutsThem) {
  if (!haveProgram("ogr2ogr")) GTEST_SKIP() << "ogr2ogr is not installed (tools/install-deps.sh: gdal-bin)";
  const quadloc::test::TempDir folder("quadconv-locate");
  const std::vector<Site> sites = fiftySites();
  const std::string gpkg = sitesGeoPackage(folder, sites);
  const std::string shp = pathIn(folder, "sites_utm.shp");
  ASSERT_EQ(runCommand({"ogr2ogr", "-t_srs", "EPSG:32618", shp, gpkg}).exitCode, 0);
  const std::string gpx = pathIn(folder, "sites.gpx");
  ASSERT_EQ(
      runCommand({"ogr2ogr", "-f", "GPX", gpx, gpkg, "-dsco", "GPX_USE_EXTENSIONS=YES", "-nln", "waypoints"}).exitCode,
      0);
  std::vector<std::vector<std::string>> expected;
  for (const Site& s : sites) expected.push_back(pointAnswer(s));

  struct Case {
    const char* label;
    std::string input;
    const char* output;
    std::string prefix;  // GDAL's GPX reader names extension fields ogr_NAME
  };
  const Case cases[] = {
      {"GeoPackage on WGS 84", gpkg, "located.gpkg", ""},
      {"Shapefile in UTM zone 18N", shp, "located_utm.gpkg", ""},
      {"GPX waypoints", gpx, "located_gpx.gpkg", "ogr_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = pathIn(folder, c.output);
    const RunResult r = runInProcess({"locate", c.input, "-o", out});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("quadconv: datum: WGS84 to NAD27 by "), std::string::npos) << r.err;
    const auto features = featuresOf(out);
    ASSERT_EQ(features.size(), sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
      SCOPED_TRACE(sites[i].name);
      auto f = features[i];
      // (GPX's own name element is the field "name".)
      EXPECT_EQ(f["name"], sites[i].name);
      EXPECT_EQ(f[c.prefix + "id"], std::to_string(sites[i].id));
      EXPECT_EQ(f[c.prefix + "depth"], shortest(sites[i].depth));
      EXPECT_EQ(f["status"], "ok") << f["message"];
      const char* columns[] = {"wq", "zem", "section", "feet_south", "feet_west"};
      ASSERT_EQ(expected[i].size(), 5u);
      for (int k = 0; k < 5; ++k) EXPECT_EQ(f[columns[k]], expected[i][static_cast<std::size_t>(k)]) << columns[k];
      EXPECT_FALSE(f["usgs_cell_id"].empty());
    }
  }
  // Its fields typed: the input's as they were, the codes and feet integers.
  const auto info = runCommand({"ogrinfo", "-ro", "-so", "-al", pathIn(folder, "located.gpkg")});
  for (const char* field : {"id: Integer", "depth: Real", "name: String", "wq: Integer", "zem: Integer",
                            "section: Integer", "feet_south: Integer", "feet_west: Integer", "status: String"})
    EXPECT_NE(info.out.find(field), std::string::npos) << field << "\n" << info.out;
  EXPECT_NE(info.out.find("ID[\"EPSG\",4267]"), std::string::npos) << info.out;
}

TEST(Locate, AFeatureThatIsNotAPointKeepsItsRowWithItsRefusal) {
  if (!haveProgram("ogr2ogr")) GTEST_SKIP() << "ogr2ogr is not installed (tools/install-deps.sh: gdal-bin)";
  const quadloc::test::TempDir folder("quadconv-locate");
  const std::string geojson = pathIn(folder, "mixed.geojson");
  std::ofstream(geojson) << R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"site":"A"},"geometry":{"type":"Point","coordinates":[-77.080556,41.877778]}},
{"type":"Feature","properties":{"site":"B"},"geometry":{"type":"LineString","coordinates":[[-77.1,41.8],[-77.0,41.9]]}},
{"type":"Feature","properties":{"site":"C"},"geometry":null},
{"type":"Feature","properties":{"site":"D"},"geometry":{"type":"Point","coordinates":[2.35,48.85]}}
]})";
  // CSV to standard output, as GDAL writes it.
  const RunResult r = runInProcess({"locate", geojson, "--format", "csv"});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("quadconv: 3 of the 4 features could not be located (see their status and message)"),
            std::string::npos)
      << r.err;
  const auto rows = csvTable(r.out);
  ASSERT_EQ(rows.size(), 4u) << r.out;
  const std::vector<std::string> a = pointAnswer({41.877778, -77.080556, "", 0, 0});
  EXPECT_EQ(rows[0].at("site"), "A");
  EXPECT_EQ(rows[0].at("status"), "ok");
  EXPECT_EQ(rows[0].at("feet_south"), a.at(3));
  EXPECT_EQ(rows[0].at("feet_west"), a.at(4));
  struct Refused {
    const char* site;
    std::string message;
  };
  const Refused refused[] = {
      {"B", "the feature is not a point but a Line String"},
      {"C", "the feature has no geometry"},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(refused[i].site);
    EXPECT_EQ(rows[i + 1].at("site"), refused[i].site);
    EXPECT_EQ(rows[i + 1].at("status"), "refused");
    EXPECT_EQ(rows[i + 1].at("message"), refused[i].message);
    EXPECT_EQ(rows[i + 1].at("zem"), "");
  }
  // East of Greenwich: read as `point` reads it, and refused as it is.
  EXPECT_EQ(rows[3].at("status"), "refused");
  const RunResult paris = runInProcess({"--point-datum", "WGS84", "point", "48.85, 2.35"});
  EXPECT_NE(paris.err.find(rows[3].at("message")), std::string::npos) << rows[3].at("message") << "\n" << paris.err;
}

TEST(Locate, ATableOfPointsWithoutACrsTakesTheDatumItIsGiven) {
  if (!haveProgram("ogr2ogr")) GTEST_SKIP() << "ogr2ogr is not installed (tools/install-deps.sh: gdal-bin)";
  const quadloc::test::TempDir folder("quadconv-locate");
  const std::string csv = pathIn(folder, "points.csv");
  std::ofstream(csv) << "name,latitude,longitude\nA,41.877778,-77.080556\n";
  const RunResult unsaid = runInProcess({"locate", csv, "--format", "geojson"});
  EXPECT_EQ(unsaid.exit, 2);
  EXPECT_EQ(unsaid.err, "quadconv: " + csv +
                            " does not say its CRS: give the datum of its points with --point-datum "
                            "NAD27|NAD83|WGS84\n");
  const RunResult said = runInProcess({"--point-datum", "WGS84", "locate", csv, "--format", "csv"});
  EXPECT_EQ(said.exit, 0) << said.err;
  const auto rows = csvTable(said.out);
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> a = pointAnswer({41.877778, -77.080556, "", 0, 0});
  EXPECT_EQ(rows[0].at("name"), "A");
  EXPECT_EQ(rows[0].at("zem"), a.at(1));
  EXPECT_EQ(rows[0].at("feet_west"), a.at(4));
  EXPECT_EQ(rows[0].at("latitude"), "41.877778");
}

TEST(Locate, Refusals) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string err;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"no input", {"locate"}, "quadconv: locate needs the layer to read; usage: quadconv locate IN [-o OUT] "
       "[--format FORMAT] [--layer NAME] [--overwrite]\n"},
      {"a file's format on standard output", {"locate", "in.gpkg"},
       "quadconv: gpkg is written to a file, not to standard output: give its name with -o FILE\n"},
      {"not a layer", {"locate", "/nonexistent/in.gpkg", "--format", "csv"},
       "quadconv: cannot read /nonexistent/in.gpkg: the layer could not be read (/nonexistent/in.gpkg: no such "
       "file)\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // The layer read is never the one replaced, whatever --overwrite says.
  const quadloc::test::TempDir folder("quadconv-locate");
  const std::string gpkg = pathIn(folder, "points.gpkg");
  ASSERT_EQ(runInProcess({"--csv", "-o", gpkg}, "conversion,a,b,c,d,e,f\nlatlong,41,52,40,77,4,50\n").exit, 0);
  const std::string before = quadconv_test::readWhole(gpkg);
  const RunResult itself = runInProcess({"locate", gpkg, "-o", gpkg, "--overwrite"});
  EXPECT_EQ(itself.exit, 2);
  EXPECT_EQ(itself.err, "quadconv: " + gpkg + " is the layer read: write the located layer into another file\n");
  EXPECT_EQ(quadconv_test::readWhole(gpkg), before);
}

}  // namespace
