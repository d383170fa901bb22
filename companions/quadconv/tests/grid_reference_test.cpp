// UTM and MGRS in quadconv's batches against the tools a GIS analyst
// checks them with: GeographicLib's GeoConvert for WGS 84's UTM and MGRS,
// PROJ's cs2cs for NAD 1927's UTM (EPSG 26717 to 26719); and each
// reference read back by point to the quad, section and feet of the place
// those tools read it as.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using quadconv_test::runInProcess;

struct Point {
  double lat = 0;
  double lon = 0;  // east-positive, as the tools write it
};

/// 1,000 points spread over the grid's region, the same every run.
std::vector<Point> randomPoints() {
  std::mt19937_64 random(20270102);
  std::uniform_real_distribution<double> lat(29.875, 42.25);
  std::uniform_real_distribution<double> lon(-80.75, -68.25);
  std::vector<Point> points(1000);
  for (Point& p : points) p = {lat(random), lon(random)};
  return points;
}

std::string fixed(double x, int decimals) {
  std::array<char, 64> b{};
  std::snprintf(b.data(), b.size(), "%.*f", decimals, x);
  return b.data();
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> parts(1);
  for (const char c : s) {
    if (c == by) parts.emplace_back();
    else parts.back().push_back(c);
  }
  return parts;
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out = split(s, '\n');
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

/// \p command run on \p input (one line each); its standard output's lines.
std::vector<std::string> runTool(const std::string& command, const std::vector<std::string>& input) {
  char path[] = "/tmp/quadconv-gridref-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  std::string text;
  for (const std::string& l : input) text.append(l).append("\n");
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::string out;
  if (written) {
    if (FILE* p = popen((command + " < " + path).c_str(), "r")) {
      std::array<char, 4096> buffer{};
      std::size_t n = 0;
      while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
      if (pclose(p) != 0) out.clear();
    }
  }
  unlink(path);
  return lines(out);
}

/// One batch of point rows: each output row by its column names.
using Row = std::map<std::string, std::string>;
std::vector<Row> batch(const std::vector<std::string>& options, const std::vector<std::string>& pointTexts) {
  std::string csv = "conversion,text\n";
  for (const std::string& t : pointTexts) csv.append("point,\"").append(t).append("\"\n");
  std::vector<std::string> args = options;
  args.emplace_back("--csv");
  const quadconv_test::RunResult r = runInProcess(args, csv);
  EXPECT_EQ(r.exit, 0) << r.err;
  const std::vector<std::string> out = lines(r.out);
  std::vector<Row> rows;
  if (out.empty()) return rows;
  const std::vector<std::string> names = split(out[0], ',');
  for (std::size_t i = 1; i < out.size(); ++i) {
    // No cell of these rows holds a comma but the echoed text, in quotes.
    std::string line = out[i];
    if (const std::size_t q = line.find('"'); q != std::string::npos) {
      const std::size_t end = line.find('"', q + 1);
      line.erase(q, end - q + 1);
    }
    const std::vector<std::string> cells = split(line, ',');
    Row row;
    for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c) row[names[c]] = cells[c];
    rows.push_back(std::move(row));
  }
  return rows;
}

/// What a point is on the grid: quad, section and feet.
std::string placeOf(const Row& r) {
  return r.at("wq") + " " + r.at("zem") + " " + r.at("section") + " " + r.at("feet_south") + " " + r.at("feet_west");
}

std::vector<std::string> latLongTexts(const std::vector<Point>& points) {
  std::vector<std::string> texts;
  for (const Point& p : points) texts.push_back(fixed(p.lat, 9) + ", " + fixed(p.lon, 9));
  return texts;
}

/// The tools' "lat lon" input lines.
std::vector<std::string> toolInput(const std::vector<Point>& points) {
  std::vector<std::string> in;
  for (const Point& p : points) in.push_back(fixed(p.lat, 9) + " " + fixed(p.lon, 9));
  return in;
}

/// The feet of two places that are the same quad and section.
long feetApart(const Row& a, const Row& b) {
  const auto feet = [](const Row& r, const char* c) { return std::strtol(r.at(c).c_str(), nullptr, 10); };
  return std::max(std::labs(feet(a, "feet_south") - feet(b, "feet_south")),
                  std::labs(feet(a, "feet_west") - feet(b, "feet_west")));
}

TEST(GridReferences, Wgs84UtmAndMgrsAreGeoConvertsAndReadBack) {
  const std::vector<Point> points = randomPoints();
  const std::vector<Row> rows = batch({"--point-datum", "WGS84", "--utm", "--mgrs"}, latLongTexts(points));
  const std::vector<std::string> utm = runTool("GeoConvert -u -p 3", toolInput(points));
  const std::vector<std::string> mgrs = runTool("GeoConvert -m", toolInput(points));
  ASSERT_EQ(rows.size(), points.size());
  ASSERT_EQ(utm.size(), points.size()) << "GeoConvert -u did not run (tools/install-deps.sh installs it)";
  ASSERT_EQ(mgrs.size(), points.size());

  std::vector<std::string> utmTexts, mgrsTexts, geoConvertUtm;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Row& r = rows[i];
    ASSERT_EQ(r.at("status"), "ok") << r.at("message");
    EXPECT_EQ(r.at("utm_datum"), "WGS84");
    // GeoConvert writes the hemisphere where quadconv writes the band.
    EXPECT_EQ(r.at("utm_zone") + "n " + r.at("utm_easting") + " " + r.at("utm_northing"), utm[i]) << i;
    EXPECT_EQ(r.at("mgrs"), mgrs[i]) << i;
    utmTexts.push_back(r.at("utm_zone") + r.at("utm_band") + " " + r.at("utm_easting") + " " + r.at("utm_northing"));
    mgrsTexts.push_back(r.at("mgrs"));
    geoConvertUtm.push_back(utm[i]);
  }

  // Read back: each reference where GeoConvert says it is (to 1e-12
  // degree), converted from WGS 84, is where point puts it.
  const std::vector<Row> utmBack = batch({}, utmTexts);
  const std::vector<Row> mgrsBack = batch({}, mgrsTexts);
  const std::vector<std::string> utmAt = runTool("GeoConvert -p 7", geoConvertUtm);
  const std::vector<std::string> mgrsAt = runTool("GeoConvert -p 7", mgrsTexts);
  ASSERT_EQ(utmAt.size(), points.size());
  ASSERT_EQ(mgrsAt.size(), points.size());
  std::vector<std::string> utmAtTexts, mgrsAtTexts;
  for (std::size_t i = 0; i < points.size(); ++i) {
    utmAtTexts.push_back(split(utmAt[i], ' ')[0] + ", " + split(utmAt[i], ' ')[1]);
    mgrsAtTexts.push_back(split(mgrsAt[i], ' ')[0] + ", " + split(mgrsAt[i], ' ')[1]);
  }
  const std::vector<Row> utmThere = batch({"--point-datum", "WGS84"}, utmAtTexts);
  const std::vector<Row> mgrsThere = batch({"--point-datum", "WGS84"}, mgrsAtTexts);
  ASSERT_EQ(utmBack.size(), points.size());
  ASSERT_EQ(mgrsBack.size(), points.size());
  std::size_t sameFeet = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(utmBack[i].at("status"), "ok") << utmTexts[i] << ": " << utmBack[i].at("message");
    ASSERT_EQ(mgrsBack[i].at("status"), "ok") << mgrsTexts[i] << ": " << mgrsBack[i].at("message");
    EXPECT_EQ(placeOf(utmBack[i]), placeOf(utmThere[i])) << utmTexts[i];
    EXPECT_EQ(placeOf(mgrsBack[i]), placeOf(mgrsThere[i])) << mgrsTexts[i];
    // A millimetre from the point: its quad and section, its feet but for
    // a point within that millimetre of a foot's edge.
    EXPECT_EQ(utmBack[i].at("zem") + " " + utmBack[i].at("section"), rows[i].at("zem") + " " + rows[i].at("section"))
        << utmTexts[i];
    EXPECT_LE(feetApart(utmBack[i], rows[i]), 1) << utmTexts[i];
    sameFeet += placeOf(utmBack[i]) == placeOf(rows[i]);
  }
  EXPECT_GE(sameFeet, points.size() * 98 / 100) << "UTM to the millimetre read back to other feet too often";
  std::printf("WGS 84: %zu of %zu UTM positions read back to the point's own feet\n", sameFeet, points.size());
}

TEST(GridReferences, Nad27UtmIsCs2csAndReadsBack) {
  const std::vector<Point> points = randomPoints();
  const std::vector<Row> rows = batch({"--utm", "nad27"}, latLongTexts(points));
  ASSERT_EQ(rows.size(), points.size());
  // cs2cs by zone: the standard zone of the longitude, 17 to 19 here.
  std::map<int, std::vector<std::size_t>> byZone;
  for (std::size_t i = 0; i < points.size(); ++i)
    byZone[static_cast<int>(std::floor((points[i].lon + 180) / 6)) + 1].push_back(i);
  EXPECT_EQ(byZone.size(), 3u);
  std::vector<std::string> utmTexts(points.size());
  std::vector<std::string> cs2csAt(points.size());
  for (const auto& [zone, members] : byZone) {
    std::vector<Point> some;
    std::vector<std::string> positions;
    for (const std::size_t i : members) some.push_back(points[i]);
    const std::string epsg = "EPSG:" + std::to_string(26700 + zone);
    const std::vector<std::string> out = runTool("cs2cs -f %.3f EPSG:4267 " + epsg, toolInput(some));
    ASSERT_EQ(out.size(), some.size()) << "cs2cs did not run (tools/install-deps.sh installs proj-bin)";
    for (std::size_t k = 0; k < members.size(); ++k) {
      const Row& r = rows[members[k]];
      ASSERT_EQ(r.at("status"), "ok") << r.at("message");
      EXPECT_EQ(r.at("utm_datum"), "NAD27");
      EXPECT_EQ(r.at("utm_zone"), std::to_string(zone));
      // cs2cs: "EASTING\tNORTHING HEIGHT".
      const std::vector<std::string> en = split(split(out[k], ' ')[0], '\t');
      ASSERT_EQ(en.size(), 2u) << out[k];
      EXPECT_EQ(r.at("utm_easting"), en[0]) << members[k];
      EXPECT_EQ(r.at("utm_northing"), en[1]) << members[k];
      utmTexts[members[k]] =
          r.at("utm_zone") + r.at("utm_band") + " " + r.at("utm_easting") + " " + r.at("utm_northing");
      positions.push_back(r.at("utm_easting") + " " + r.at("utm_northing"));
    }
    // Where cs2cs says each position lies on NAD 1927.
    const std::vector<std::string> back = runTool("cs2cs -f %.12f " + epsg + " EPSG:4267", positions);
    ASSERT_EQ(back.size(), members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
      const std::vector<std::string> ll = split(split(back[k], ' ')[0], '\t');
      ASSERT_EQ(ll.size(), 2u) << back[k];
      cs2csAt[members[k]] = ll[0] + ", " + ll[1];
    }
  }
  const std::vector<Row> readBack = batch({"--utm", "nad27"}, utmTexts);
  const std::vector<Row> there = batch({}, cs2csAt);
  ASSERT_EQ(readBack.size(), points.size());
  std::size_t sameFeet = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(readBack[i].at("status"), "ok") << utmTexts[i] << ": " << readBack[i].at("message");
    EXPECT_EQ(placeOf(readBack[i]), placeOf(there[i])) << utmTexts[i];
    EXPECT_EQ(readBack[i].at("zem") + " " + readBack[i].at("section"), rows[i].at("zem") + " " + rows[i].at("section"))
        << utmTexts[i];
    EXPECT_LE(feetApart(readBack[i], rows[i]), 1) << utmTexts[i];
    sameFeet += placeOf(readBack[i]) == placeOf(rows[i]);
  }
  EXPECT_GE(sameFeet, points.size() * 98 / 100);
  std::printf("NAD 1927: %zu of %zu UTM positions read back to the point's own feet\n", sameFeet, points.size());
}

// The faces of the options and of point's reading: what each run prints,
// the refusals in their words, and the runs that stay as they were.
TEST(GridReferences, OptionsAndReadingAreToldAsTheyAre) {
  const struct {
    const char* label;
    std::vector<std::string> args;
    int exit;
    const char* out;  // the whole of standard output, or the line that ends it
    const char* err;  // a part of standard error
    // clang-format off
  } cases[] = {
      {"NAD 1927's UTM of a conversion",  {"--utm", "nad27", "feet", "329", "8", "14171", "10591"}, 0,
       "41\t52\t40.00\t77\t4\t50.00\tNAD27\t18\tT\t327355.079\t4638085.816\n", ""},
      {"--utm=nad27, then zem's quad centre", {"--utm=nad27", "zem", "329"}, 0,
       "1151\t329\tNAD27\t18\tT\t329012.896\t4644680.765\n", ""},
      {"a code without a quad has none",  {"--utm", "nad27", "zem", "99999"}, 0, "499501\t99999\t\t\t\t\t\n", ""},
      {"an unknown UTM datum",            {"--utm=nad83", "zem", "329"}, 2, "", "--utm takes wgs84 or nad27, not \"nad83\""},
      {"grid has no references",          {"--mgrs", "grid"}, 2, "", "--mgrs gives conversions, batches, quad and locate"},
      {"S for south",                     {"point", "18S 327387.736 4638298.357"}, 1, "",
       "lies at 41.8777773436236 N, in band T, not S (S is the band 32 N to 40 N"},
      {"a zone past 60",                  {"point", "61T", "327387", "4638298"}, 1, "", "UTM zone 61 is not 1 to 60"},
      {"south of the equator",            {"point", "18M 327387 4638298"}, 1, "",
       "18M 327387 4638298 lies south of the equator, where the grid has no quad"},
      {"an MGRS square off its band",     {"point", "18TAA0000000000"}, 1, "", "The MGRS reference cannot be read: "},
      {"no point and no reference",       {"point", "18 T 327387 4638298"}, 1, "", "refused: Not a point"},
      {"NAD 1927's UTM read back",        {"--utm", "nad27", "point", "18T", "329012.896", "4644680.765"}, 0,
       "1151\t329\t5\t7591\t5668\tNAD27\t18\tT\t329012.896\t4644680.765\n", ""},
      {"the quad's centre on NAD 1927",   {"--utm", "nad27", "quad", "329"}, 0,
       "utm\tcentre\tNAD27\t18\tT\t329012.896\t4644680.765\n", ""},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const quadconv_test::RunResult r = runInProcess(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    EXPECT_TRUE(r.out.ends_with(c.out)) << r.out;
    if (*c.out == '\0') {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The quad's centre, from its sheet's own corners, is where cs2cs puts it.
TEST(GridReferences, TheQuadsCentreIsCs2csOfItsCorners) {
  const quadconv_test::RunResult r = runInProcess({"--utm", "nad27", "quad", "--wq", "9152"});
  ASSERT_EQ(r.exit, 0) << r.err;
  double north = 0, south = 0, east = 0, west = 0;
  std::string utm;
  for (const std::string& line : lines(r.out)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f[0] == "quad" && f[1] == "north-west") north = std::stod(f[4]), west = std::stod(f[5]);
    if (f[0] == "quad" && f[1] == "south-east") south = std::stod(f[4]), east = std::stod(f[5]);
    if (f[0] == "utm") utm = f[5] + "\t" + f[6];
  }
  const std::vector<std::string> out = runTool("cs2cs -f %.3f EPSG:4267 EPSG:26718",
                                               {fixed((north + south) / 2, 12) + " " + fixed(-(east + west) / 2, 12)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(utm, split(out[0], ' ')[0]);
}

// In a ';' file the metres carry a decimal comma like every number; the
// zone's letter and the MGRS reference are texts.  A point that has no
// position on the datum (a longitude written negative: east, and a zone
// NAD 1927 has none of) keeps its row, without references, and is warned
// of.
TEST(GridReferences, BatchColumnsInEveryFile) {
  const quadconv_test::RunResult r =
      runInProcess({"--utm", "nad27", "--mgrs", "--delimiter", ";", "--csv"},
                   "conversion;a;b;c;d;e;f\nlatlong;41;52;40;77;4;50\nlatlong;41;52;40;-77;4;50\n");
  EXPECT_EQ(r.exit, 0) << r.err;
  const std::vector<std::string> out = lines(r.out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].ends_with(";utm_datum;utm_zone;utm_band;utm_easting;utm_northing;mgrs")) << out[0];
  EXPECT_TRUE(out[1].ends_with(";NAD27;18;T;327355,062;4638085,783;18TUM2738738298")) << out[1];
  EXPECT_TRUE(out[2].ends_with(";;;;;;")) << out[2];
  EXPECT_NE(r.err.find("line 3: UTM zone 43 is not 1 to 22, NAD 1927's zones"), std::string::npos) << r.err;
}

// locate gives each feature the references a batch gives its point, after
// the datum's fields: a GeoJSON layer of points on WGS 84, written out as CSV.
TEST(GridReferences, LocateGivesEachFeatureTheBatchsReferences) {
  const std::vector<Point> points = {{41.877778, -77.080556}, {38.25, -70.5}, {30.5, -80.5}};
  char folder[] = "/tmp/quadconv-gridref-locate-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string in = std::string(folder) + "/sites.geojson", out = std::string(folder) + "/located.csv";
  {
    std::ofstream f(in);
    f << "{\"type\":\"FeatureCollection\",\"features\":[";
    for (std::size_t i = 0; i < points.size(); ++i)
      f << (i ? "," : "") << "{\"type\":\"Feature\",\"properties\":{\"id\":" << i
        << "},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" << fixed(points[i].lon, 6) << ","
        << fixed(points[i].lat, 6) << "]}}";
    f << "]}";
  }
  const quadconv_test::RunResult r = runInProcess({"--utm", "--mgrs", "locate", in, "-o", out});
  const std::string layer = quadconv_test::readWhole(out);
  std::remove(in.c_str());
  std::remove(out.c_str());
  rmdir(folder);
  if (r.exit == 2 && r.err.find("GDAL could not be loaded") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::vector<Row> rows = batch({"--point-datum", "WGS84", "--utm", "--mgrs"}, latLongTexts(points));
  const std::vector<std::string> located = lines(layer);
  ASSERT_EQ(located.size(), points.size() + 1) << layer;
  const std::vector<std::string> names = split(located[0], ',');
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::vector<std::string> cells = split(located[i + 1], ',');
    for (std::string& c : cells)
      if (c.size() >= 2 && c.front() == '"') c = c.substr(1, c.size() - 2);
    ASSERT_EQ(cells.size(), names.size()) << located[i + 1];
    for (const char* column : {"utm_datum", "utm_zone", "utm_band", "utm_easting", "utm_northing", "mgrs"}) {
      const auto at = std::find(names.begin(), names.end(), column);
      ASSERT_NE(at, names.end()) << column;
      EXPECT_EQ(cells[static_cast<std::size_t>(at - names.begin())], rows[i].at(column)) << column << " " << i;
    }
  }
}

}  // namespace
