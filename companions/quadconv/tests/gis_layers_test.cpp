// quadconv's layers through GDAL: the grid and a batch's points written as
// GeoPackage, Shapefile, FlatGeobuf, GeoJSON, KML and GPX files, read back
// by GDAL's ogrinfo (as QGIS opens them): the features, the fields' types
// and the CRS each format keeps; and what becomes of an existing file.

#include "ProgramRun.hpp"
#include "TempDir.hpp"
#include "run_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;
using quadloc::testing::haveProgram;
using quadloc::testing::runCommand;

namespace {

/// The path of \p name in \p dir.
std::string pathIn(const quadloc::test::TempDir& dir, const std::string& name) { return (dir / name).string(); }

/// What ogrinfo -al -so says of a file's layer: its feature count, each
/// field's type ("Integer64", "Real", "String") and the CRS's EPSG code.
struct LayerSummary {
  long features = -1;
  std::map<std::string, std::string> fieldTypes;
  std::string name;
  int epsg = 0;
  std::string text;
};

/// (A GPX file's points are its layer "waypoints".)
std::vector<std::string> ogrinfo(const std::string& path, const std::string& options) {
  if (path.ends_with(".gpx")) return {"ogrinfo", "-ro", options, path, "waypoints"};
  return {"ogrinfo", "-ro", "-al", options, path};
}

LayerSummary summaryOf(const std::string& path) {
  // ogrinfo -so: "zem: Integer64 (0.0)" for each field.
  LayerSummary s;
  const auto r = runCommand(ogrinfo(path, "-so"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  s.text = r.out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Layer name: ")) s.name = line.substr(12);
    if (line.starts_with("Feature Count: ")) s.features = std::stol(line.substr(15));
    // "zem: Integer64 (0.0)"
    const std::size_t colon = line.find(": ");
    const std::size_t paren = line.rfind(" (");
    if (colon != std::string::npos && paren != std::string::npos && paren > colon && line.ends_with(")") &&
        line.find(' ') > colon)
      s.fieldTypes[line.substr(0, colon)] = line.substr(colon + 2, paren - colon - 2);
  }
  // The CRS's own identifier is the last ID of its WKT.
  const std::size_t id = r.out.rfind("ID[\"EPSG\",");
  if (id != std::string::npos) s.epsg = std::stoi(r.out.substr(id + 10));
  return s;
}

/// The fields of a file's first feature as ogrinfo prints them, name to
/// value, with the feature's geometry as "geometry" (GDAL reads a GPX
/// file's extensions as fields named ogr_NAME: here NAME).
std::map<std::string, std::string> firstFeature(const std::string& path) {
  std::map<std::string, std::string> fields;
  const auto r = runCommand(ogrinfo(path, "-q"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream in(r.out);
  bool inFeature = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("OGRFeature(")) {
      if (inFeature) break;
      inFeature = true;
      continue;
    }
    if (!inFeature) continue;
    const std::size_t type = line.find(" (");
    const std::size_t value = line.find(") = ");
    if (line.starts_with("  ") && type != std::string::npos && value != std::string::npos && value > type) {
      std::string name = line.substr(2, type - 2);
      if (path.ends_with(".gpx") && name.starts_with("ogr_")) name.erase(0, 4);
      fields.emplace(name, line.substr(value + 4));
    } else if (line.starts_with("  POINT") || line.starts_with("  POLYGON")) {
      fields.emplace("geometry", line.substr(2));
    }
  }
  return fields;
}

#if QUADCONV_HAVE_QUADS
TEST(GisLayers, TheNamedGridInEveryFormatWithItsFieldsAndCrs) {
  if (!haveProgram("ogrinfo")) GTEST_SKIP() << "ogrinfo is not installed (tools/install-deps.sh: gdal-bin)";
  const std::string mdb = std::string(QUADS_FIXTURE_DIR) + "/quads-1089.mdb";
  const quadloc::test::TempDir folder("quadconv-gis");
  struct Case {
    const char* file;
    int epsg;             // the CRS the file says: the map datum's, or WGS 84 where the format requires it
    const char* integer;  // how the format's reader gives an integer field back
  };
  const Case cases[] = {
      {"grid.gpkg", 4267, "Integer"},    {"grid.shp", 4267, "Integer"}, {"grid.fgb", 4267, "Integer"},
      {"grid.geojson", 4326, "Integer"}, {"grid.kml", 4326, "Integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = pathIn(folder, c.file);
    const RunResult r = runInProcess({"--quads", mdb, "grid", "--named", "-o", path});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "");
    LayerSummary s = summaryOf(path);
    EXPECT_EQ(s.features, 1089);
    EXPECT_EQ(s.epsg, c.epsg) << s.text;
    EXPECT_EQ(s.fieldTypes["zem"], c.integer) << s.text;
    EXPECT_EQ(s.fieldTypes["wq"], c.integer) << s.text;
    EXPECT_EQ(s.fieldTypes["quadrangle"], "String") << s.text;
    // No blank in the layer's name: a Shapefile is named by its file.
    EXPECT_EQ(s.name.find(' '), std::string::npos) << s.name;
    const std::map<std::string, std::string> f = firstFeature(path);
    EXPECT_FALSE(f.count("zem") == 0 || f.at("zem").empty()) << s.text;
    EXPECT_TRUE(f.count("geometry") && f.at("geometry").starts_with("POLYGON")) << s.text;
  }
  // The map datum's own corners where the format keeps them: quad 100's
  // north-west corner is 42.25 N, 80.75 W.
  const std::string corner = pathIn(folder, "corner.gpkg");
  ASSERT_EQ(runInProcess({"grid", "--codes", "100-100", "-o", corner}).exit, 0);
  EXPECT_EQ(firstFeature(corner).at("geometry"),
            "POLYGON ((-80.75 42.125,-80.625 42.125,-80.625 42.25,-80.75 42.25,-80.75 42.125))");
}
#endif

TEST(GisLayers, ABatchsPointLayerHasIntegerAndRealFields) {
  if (!haveProgram("ogrinfo")) GTEST_SKIP() << "ogrinfo is not installed (tools/install-deps.sh: gdal-bin)";
  const std::string input =
      "conversion,a,b,c,d,e,f,site\n"
      "latlong,41,52,40,77,4,50,Well 7\n"
      "feet,1015,5,1000,2000,,,B\n"
      "wq,1000,,,,,,D\n";
  const quadloc::test::TempDir folder("quadconv-gis");
  for (const char* name : {"sites.gpkg", "sites.shp", "sites.fgb", "sites.gpx", "sites.geojson"}) {
    SCOPED_TRACE(name);
    const std::string path = pathIn(folder, name);
    const RunResult r = runInProcess({"--csv", "-o", path}, input);
    EXPECT_EQ(r.exit, 1) << r.err;  // the wq row is refused
    // It is kept, without a point, where the format can hold one so; GPX
    // and FlatGeobuf cannot, which is said.
    const bool gpx = std::string_view(name).ends_with(".gpx");
    const bool keepsAll = !gpx && !std::string_view(name).ends_with(".fgb");
    LayerSummary s = summaryOf(path);
    EXPECT_EQ(s.features, keepsAll ? 3 : 2) << s.text;
    EXPECT_EQ(r.err.find("1 feature has no geometry and is not in the file") == std::string::npos, keepsAll) << r.err;
    if (!gpx) {
      for (const char* field : {"zem", "wq", "section", "feet_south", "feet_west", "lat_deg"})
        EXPECT_TRUE(s.fieldTypes[field].starts_with("Integer")) << field << "\n" << s.text;
      for (const char* field : {"lat_sec", "lon_sec"}) EXPECT_EQ(s.fieldTypes[field], "Real") << field;
      EXPECT_EQ(s.fieldTypes["site"], "String");
    }
    const std::map<std::string, std::string> f = firstFeature(path);
    EXPECT_EQ(f.count("feet_south") ? f.at("feet_south") : "(none)", "14171");
    EXPECT_EQ(f.count("site") ? f.at("site") : "(none)", "Well 7");
    EXPECT_TRUE(f.count("geometry") && f.at("geometry").starts_with("POINT")) << s.text;
  }
  // A GeoPackage of the batch is on the map datum, the point as read.
  const std::map<std::string, std::string> gpkg = firstFeature(pathIn(folder, "sites.gpkg"));
  EXPECT_EQ(gpkg.at("geometry"), "POINT (-77.0805555555555 41.8777777777778)");
  EXPECT_EQ(summaryOf(pathIn(folder, "sites.gpkg")).epsg, 4267);
  EXPECT_EQ(summaryOf(pathIn(folder, "sites.gpx")).epsg, 4326);
}

TEST(GisLayers, AnExistingFileIsReplacedOnlyWhenAsked) {
  if (!haveProgram("ogrinfo")) GTEST_SKIP() << "ogrinfo is not installed (tools/install-deps.sh: gdal-bin)";
  const quadloc::test::TempDir folder("quadconv-gis");
  for (const char* name : {"grid.gpkg", "grid.shp", "grid.csv"}) {
    SCOPED_TRACE(name);
    const std::string path = pathIn(folder, name);
    ASSERT_EQ(runInProcess({"grid", "--codes", "329-329", "-o", path}).exit, 0);
    const std::string before = quadconv_test::readWhole(path);
    const RunResult again = runInProcess({"grid", "--codes", "329-430", "-o", path});
    EXPECT_EQ(again.exit, 2);
    EXPECT_EQ(again.err, "quadconv: " + path +
                             " exists and is left as it is: give --overwrite to replace it, or "
                             "another -o FILE\n");
    EXPECT_EQ(quadconv_test::readWhole(path), before);
    const RunResult replaced = runInProcess({"grid", "--codes", "329-430", "-o", path, "--overwrite"});
    EXPECT_EQ(replaced.exit, 0) << replaced.err;
    // (and for a Shapefile GDAL's warning that usgs_cell_id is cut to ten
    // letters)
    EXPECT_TRUE(replaced.err.starts_with("quadconv: replacing " + path + " (--overwrite)\n")) << replaced.err;
    if (!std::string_view(name).ends_with(".csv")) {
      EXPECT_EQ(summaryOf(path).features, 4);
    }
  }
  // A batch's CSV into a file is the CSV it writes to standard output.
  const std::string input = "conversion,a,b,c,d\nfeet,1015,5,1000,2000\nzem,4512\n";
  const std::string csv = pathIn(folder, "rows.csv");
  ASSERT_EQ(runInProcess({"--csv", "-o", csv}, input).exit, 0);
  EXPECT_EQ(quadconv_test::readWhole(csv), runInProcess({"--csv"}, input).out);
}

}  // namespace
