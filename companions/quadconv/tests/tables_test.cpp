// Spreadsheets as they are: carried columns, tables of points (--columns),
// other delimiters with their decimal comma, and the byte order mark.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

// The output's columns of a file of conversions without --quads.
constexpr const char* kColumns =
    "conversion,field1,field2,field3,field4,field5,field6,status,message,"
    "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west";
// The worked examples' results, in those columns.
constexpr const char* kFeetResult = "ok,,41,4,50.12,78,47,56.12,,,,,";
// Thirteen cells, as many as the header has from status to feet_west. The seven empty ones after
// ok are the message and the six latitude and longitude cells, which a latlong row leaves blank.
// kFeetResult has the same width the other way round: six filled cells, then five empty ones. A
// cell more or less here would push what the cases append after it into the wrong column.
constexpr const char* kLatLongResult = "ok,,,,,,,,1151,329,8,14171,10591";
// A table of points: the latlong columns after status and message.
constexpr const char* kPointResults = "status,message,wq,zem,section,feet_south,feet_west";
// Seven cells for the seven names in kPointResults, with only the message empty. The numbers are
// those of latlong 41 52 40 77 4 50, since the tables below give that same point in other
// notations.
constexpr const char* kPointOk = "ok,,1151,329,8,14171,10591";

// One run of the program with its whole standard output. Standard error is not compared here, so a
// case that expects a warning belongs in a table with an err field, such as Renamed below.
struct Case {
  const char* label;
  std::vector<std::string> args;
  // The complete standard input. runInProcess takes it as a view, so the string has to live until
  // the run is over, as it does inside the cases vector.
  std::string input;
  std::string out;  // exactly
  // 0 when all rows convert and 1 when at least one row is refused, although the other rows are
  // still converted and written.
  int exit;
};

// Runs the cases in order. The checks are EXPECT, not ASSERT, so one failing case does not hide
// the ones after it, and the trace puts the case's label into each failure.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args, c.input);
    // The whole text is compared, so column order, quoting, empty cells and the last line end all
    // count. What went to standard error is only shown when the check fails.
    EXPECT_EQ(r.out, c.out) << r.err;
    EXPECT_EQ(r.exit, c.exit) << r.err;
  }
}

/// \p csv with its commas made semicolons (for texts without quotes).
std::string semicolon(std::string csv) {
  // This changes each comma it meets, also one inside quotes, and leaves decimal points alone:
  // "50.12" would stay "50.12". It therefore suits headers, while the rows of semicolon files are
  // spelled out in the cases. The text comes in by value, so the caller's string keeps its commas.
  for (char& c : csv)
    if (c == ',') c = ';';
  return csv;
}

// Each line gets a line end, the last one too, so join({h}) is the header and one "\n". The
// expected outputs built this way thus require the program to end its last line.
std::string join(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s.append(l).append("\n");
  return s;
}

// The output has six field columns however few the input names, so carried cells move to the
// right. With four field columns, id is column 6 of the input and column 21 of the output: 7 for
// the conversion and its fields, 2 for status and message, 11 for results, then id. With --decimal
// two more columns come first and id is column 23.
TEST(CarriedColumns, NamedColumnsAfterTheFieldsComeLastUnchanged) {
  // A std::string rather than the pointer, because h + ",id,notes" would not compile with two
  // character arrays.
  const std::string h = kColumns;
  // A refused row keeps its place and its carried cells. In the second case the header ends the
  // fields at column 5, so the 4 and 50 of the latlong row are taken as id and notes. The row is
  // refused for having four fields, and the two cells still come last, after the message and
  // eleven empty results.
  const std::vector<Case> cases = {
      {"id and notes right after feet's fields",
       {"--csv"},
       join({"conversion,code,section,south,west,id,notes", "feet,1015,5,1000,2000,A-17,\"creek, north bank\"",
             "zem,329,,,,B2,"}),
       join({h + ",id,notes", "feet,1015,5,1000,2000,,," + std::string(kFeetResult) + ",A-17,\"creek, north bank\"",
             "zem,329,,,,,,ok,,,,,,,,1151,329,,,,B2,"}),
       0},
      {"a latlong row in that file has only four field columns",
       {"--csv"},
       join({"conversion,code,section,south,west,id,notes", "latlong,41,52,40,77,4,50"}),
       join({h + ",id,notes",
             "latlong,41,52,40,77,,,refused,\"too few fields: latlong takes 6 (LATDEG, LATMIN, LATSEC, LONDEG, "
             "LONMIN, LONSEC), the row has 4 (the header gives the fields columns 2 to 5 and carries the named "
             "columns after them)\",,,,,,,,,,,,4,50"}),
       1},
      {"a mixed file names its carried column after the seventh",
       {"--csv"},
       join({"conversion,a,b,c,d,e,f,site", "latlong,41,52,40,77,4,50,Jackson Summit",
             "feet,1015,5,1000,2000,,,Well 7"}),
       join({h + ",site", "latlong,41,52,40,77,4,50," + std::string(kLatLongResult) + ",Jackson Summit",
             "feet,1015,5,1000,2000,,," + std::string(kFeetResult) + ",Well 7"}),
       0},
      {"unnamed header cells after the last field name are fields too",
       {"--csv"},
       join({"conversion,code,section,south,west,,,id", "latlong,41,52,40,77,4,50,P1", "feet,1015,5,1000,2000,9,,P2"}),
       join({h + ",id", "latlong,41,52,40,77,4,50," + std::string(kLatLongResult) + ",P1",
             "feet,1015,5,1000,2000,9,,refused,\"too many fields: feet takes 4 (CODE, SECTION, SOUTH, WEST), the row "
             "has 5\",,,,,,,,,,,,P2"}),
       1},
      {"a value in a column the header does not name is refused",
       {"--csv"},
       join({"conversion,code,section,south,west,id", "feet,1015,5,1000,2000,A,x"}),
       join({h + ",id",
             "feet,1015,5,1000,2000,,,refused,\"a value in column 7, which the header does not name (only named "
             "columns after the fields are carried)\",,,,,,,,,,,,A"}),
       1},
      {"the header's names are written as cells, quoted where needed",
       {"--csv"},
       join({"conversion,field1,field2,field3,field4,field5,field6,\"Site, \"\"A\"\"\"", "zem,329,,,,,,x"}),
       join({h + ",\"Site, \"\"A\"\"\"", "zem,329,,,,,,ok,,,,,,,,1151,329,,,,x"}),
       0},
      {"a point row's pieces end where the carried columns begin",
       {"--csv"},
       join({"conversion,text,id", "point,\"41:52:40, -77:04:50\",P1", "point,41:52:40,-77:04:50"}),
       join({h + ",id", "point,\"41:52:40, -77:04:50\",,,,,," + std::string(kLatLongResult) + ",P1",
             "point,41:52:40,,,,,,refused,\"Not a point: \"\"41:52:40\"\" is one angle only; a point has a "
             "latitude and a longitude.\",,,,,,,,,,,,-77:04:50"}),
       1},
      {"carried columns come after every optional column",
       {"--decimal", "--csv"},
       join({"conversion,code,section,south,west,id", "feet,1015,5,1000,2000,F1"}),
       join({h + ",lat_decimal,lon_decimal,id",
             "feet,1015,5,1000,2000,,," + std::string(kFeetResult) + ",41.0805889,78.7989222,F1"}),
       0},
      {"semicolons: the decimal degrees get a decimal comma too",
       {"--decimal", "--delimiter", ";", "--csv"},
       join({"conversion;code;section;south;west;id", "feet;1015;5;1000;2000;F1"}),
       join({semicolon(h + ",lat_decimal,lon_decimal,id"),
             "feet;1015;5;1000;2000;;;ok;;41;4;50,12;78;47;56,12;;;;;;41,0805889;78,7989222;F1"}),
       0},
      {"no named column beyond the seven: the output of today",
       {"--csv"},
       join({"conversion,a,b,c,d,,,,,", "zem,329", "feet,1015,5,1000,2000,,,,,"}),
       join({h, "zem,329,,,,,,ok,,,,,,,,1151,329,,,", "feet,1015,5,1000,2000,,," + std::string(kFeetResult)}),
       0},
  };
  runCases(cases);
}

TEST(CarriedColumns, NamedLikeTheOutputsOwnAreWrittenAsInputName) {
  // A reader takes a column by its name (the first of two, or the last, and
  // GIS tools without regard to case): a carried "zem" beside the result's
  // zem would be taken for it.  Each case: the header written and the one
  // warning, exactly.
  struct Renamed {
    // Shown in the trace, as in Case. This table has its own type because it also checks standard
    // error and may need a source of names.
    const char* label;
    std::vector<std::string> args;
    bool names;  // run with a quadrangle name source for --quads
    std::string input;
    std::string out;
    // The whole of standard error, so a second warning would fail the case. It is empty where no
    // column is renamed.
    std::string err;
  };
  const std::string h = kColumns;
  // The part common to the renaming warnings. A run gives one such warning however many columns it
  // renames, so each case appends its list of pairs, in the order of the input's columns, and the
  // line end.
  const std::string warning =
      "quadconv: warning: line 1: input columns named like the output's own are written as input_NAME, so that no "
      "name is there twice: ";
  // Names are compared without regard to case or to blanks around them, and the new name keeps the
  // case but drops the blanks. " Zem " would become input_Zem, but the input already has
  // input_zem, so it gets the prefix twice: input_input_Zem. Only names that this run writes
  // count, which is why quadrangle is renamed with --quads and kept without it. The carried values
  // themselves do not change.
  const std::vector<Renamed> cases = {
      {"result and status columns carried",
       {"--csv"},
       false,
       join({"conversion,code,section,south,west,zem,status,id", "feet,1015,5,1000,2000,4512,checked,7"}),
       join({h + ",input_zem,input_status,id",
             "feet,1015,5,1000,2000,,," + std::string(kFeetResult) + ",4512,checked,7"}),
       warning + "\"zem\" as \"input_zem\", \"status\" as \"input_status\"\n"},
      {"any case, blanks around; input_ again where input_NAME is taken",
       {"--csv"},
       false,
       join({"conversion,a,b,c,d,e,f, Zem ,input_zem,FIELD2,Conversion", "zem,329,,,,,,1,2,3,4"}),
       join({h + ",input_input_Zem,input_zem,input_FIELD2,input_Conversion",
             "zem,329,,,,,,ok,,,,,,,,1151,329,,,,1,2,3,4"}),
       warning + "\" Zem \" as \"input_input_Zem\", \"FIELD2\" as \"input_FIELD2\", \"Conversion\" as "
                 "\"input_Conversion\"\n"},
      {"quadrangle and the cell id only where the output has them",
       {"--quads", "names.mdb", "--csv"},
       true,
       join({"conversion,a,b,c,d,e,f,quadrangle,USGS_Cell_Id", "latlong,41,52,40,77,4,50,Jackson Smt,41077-h1"}),
       join({h + ",quadrangle,usgs_cell_id,input_quadrangle,input_USGS_Cell_Id",
             "latlong,41,52,40,77,4,50," + std::string(kLatLongResult) +
                 ",Jackson Summit,41077-H1,Jackson Smt,41077-h1"}),
       warning + "\"quadrangle\" as \"input_quadrangle\", \"USGS_Cell_Id\" as \"input_USGS_Cell_Id\"\n"},
      {"without --quads a carried quadrangle keeps its name",
       {"--csv"},
       false,
       join({"conversion,a,b,c,d,e,f,quadrangle", "latlong,41,52,40,77,4,50,Jackson Smt"}),
       join({h + ",quadrangle", "latlong,41,52,40,77,4,50," + std::string(kLatLongResult) + ",Jackson Smt"}),
       ""},
      {"a table of points repeats its columns under the new names",
       {"--columns", "lat=lat,lon=lon", "--csv"},
       false,
       join({"site,lat,lon,wq,Message", "A,41.877778,-77.080556,1151,seen"}),
       join({"site,lat,lon,input_wq,input_Message," + std::string(kPointResults),
             "A,41.877778,-77.080556,1151,seen," + std::string(kPointOk)}),
       warning + "\"wq\" as \"input_wq\", \"Message\" as \"input_Message\"\n"},
  };
  for (const Renamed& c : cases) {
    SCOPED_TRACE(c.label);
    // The --quads case goes through runWithOneName, whose lambda ignores the path it is given and
    // always hands out OneQuadName. The name names.mdb in the arguments therefore stands for no
    // real database.
    const RunResult r = c.names ? quadconv_test::runWithOneName(c.args, c.input) : runInProcess(c.args, c.input);
    // Renaming only warns: the rows still convert and the exit code stays 0.
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// The delimiter also decides the decimal mark. With semicolons, a comma between digits reads as
// the point and results are written with a comma, while typed fields are repeated as they came:
// 1000.5 stays 1000.5 beside a result of 50,11. With tabs, 1,5 is not a number and the row is
// refused.
TEST(Delimiter, SemicolonFilesReadAndWriteDecimalCommasTabFilesDecimalPoints) {
  const std::string h = kColumns;
  // The last three characters, ";id", are cut off again with substr in the case that carries no
  // column. A name of another length here would need another number there.
  const std::string semicolons = semicolon(h + ",id");
  // The half foot is there to be seen in the result: 1000 feet south gives 50,12 seconds and
  // 1000,5 gives 50,11, so a fraction cut off at the comma would show. In the --bom cases the mark
  // has its own literal, because a hex escape takes in all hex digits after it and would swallow
  // the c of conversion. One input begins with the mark and the other is empty, and both outputs
  // begin with exactly one.
  const std::vector<Case> cases = {
      {"semicolons: a decimal comma reads as the point and is written back",
       {"--delimiter", ";", "--csv"},
       join({"conversion;a;b;c;d;e;f;id", "feet;1015;5;1000;2000;;;\"a;b\"", "feet;1015;5;1000,5;2000,5;;;c,d",
             "feet;1015;5;1000.5;2000.5;;;e", "latlong;41;52;40,0;77;4;50,0;"}),
       join({semicolons, "feet;1015;5;1000;2000;;;ok;;41;4;50,12;78;47;56,12;;;;;;\"a;b\"",
             "feet;1015;5;1000,5;2000,5;;;ok;;41;4;50,11;78;47;56,13;;;;;;c,d",
             "feet;1015;5;1000.5;2000.5;;;ok;;41;4;50,11;78;47;56,13;;;;;;e",
             "latlong;41;52;40,0;77;4;50,0;ok;;;;;;;;1151;329;8;14171;10591;"}),
       0},
      {"semicolons: a comma not between digits is no decimal mark",
       {"--delimiter=;", "--csv"},
       join({"conversion;code;section;south;west", "feet;1015;5;,5;0"}),
       join({semicolons.substr(0, semicolons.size() - 3),
             "feet;1015;5;,5;0;;;refused;Enter a number: SOUTH;;;;;;;;;;;"}),
       1},
      {"tabs: the decimal mark is the point, and a comma needs no quotes",
       {"--delimiter", "tab", "--csv"},
       join({"conversion\tcode\tsection\tsouth\twest\tnotes", "feet\t1015\t5\t1000\t2000\ta, b",
             "feet\t1015\t5\t1,5\t0\t"}),
       join({"conversion\tfield1\tfield2\tfield3\tfield4\tfield5\tfield6\tstatus\tmessage\tlat_deg\tlat_min\tlat_"
             "sec\tlon_deg\tlon_min\tlon_sec\twq\tzem\tsection\tfeet_south\tfeet_west\tnotes",
             "feet\t1015\t5\t1000\t2000\t\t\tok\t\t41\t4\t50.12\t78\t47\t56.12\t\t\t\t\t\ta, b",
             "feet\t1015\t5\t1,5\t0\t\t\trefused\tEnter a number: SOUTH\t\t\t\t\t\t\t\t\t\t\t\t"}),
       1},
      {"--bom: the output begins with one, whether or not the input had one",
       {"--bom", "--csv"},
       "\xEF\xBB\xBF" + join({"conversion,a", "zem,329"}),
       "\xEF\xBB\xBF" + join({h, "zem,329,,,,,,ok,,,,,,,,1151,329,,,"}),
       0},
      {"--bom on an empty input: the mark and the header", {"--bom", "--csv"}, "", "\xEF\xBB\xBF" + join({h}), 0},
  };
  runCases(cases);
}

// A table of points repeats its own columns first and adds the results after them, without the
// conversion and field columns of the other format. Columns are given by name or by number counted
// from 1, and lat and lon may both name one column that holds the whole point.
TEST(PointTable, EachRowsLatitudeAndLongitudeConvertAsLatLong) {
  const std::string ok = kPointOk;
  // The notations differ slightly and still give the same whole feet: 41.877778 is 41 52 40.0008.
  // Cells are quoted anew where the output needs it, so "41 52 40 N" loses its quotes. In the last
  // case a short row is filled up with an empty cell and the extra cell of the wide row is left
  // out, so the results stay in their columns. Six rows are refused there, and the good one after
  // them still converts.
  const std::vector<Case> cases = {
      {"decimal degrees, DMS with marks and letters, colons, decimal minutes; a negative west",
       {"--csv", "--columns", "lat=Latitude,lon=LONGITUDE"},
       join({"site,latitude,longitude,notes", "A,41.877778,-77.080556,decimal", "B,41°52′40″N,77°4′50″W,marks",
             "C,\"41 52 40 N\",\"W 77 4 50\",blanks", "D,41:52:40,-77:04:50,", "E,41°52.66667',-77°4.83333',minutes"}),
       join({"site,latitude,longitude,notes," + std::string(kPointResults), "A,41.877778,-77.080556,decimal," + ok,
             "B,41°52′40″N,77°4′50″W,marks," + ok, "C,41 52 40 N,W 77 4 50,blanks," + ok, "D,41:52:40,-77:04:50,," + ok,
             "E,41°52.66667',-77°4.83333',minutes," + ok}),
       0},
      {"columns by number, names trimmed, case ignored; one column may hold the whole point",
       {"--columns", "lat = 2 , lon=2", "--csv"},
       join({"id, Point ", "1,\"41.877778, -77.080556\""}),
       join({"id, Point ," + std::string(kPointResults), "1,\"41.877778, -77.080556\"," + ok}),
       0},
      {"semicolons: decimal commas in the cells",
       {"--delimiter", ";", "--columns", "lat=lat,lon=lon", "--csv"},
       join({"name;lat;lon", "Jackson Summit;41,877778;-77,080556"}),
       join({"name;lat;lon;status;message;wq;zem;section;feet_south;feet_west",
             "Jackson Summit;41,877778;-77,080556;ok;;1151;329;8;14171;10591"}),
       0},
      {"rows refused one by one",
       {"--csv", "--columns", "lat=lat,lon=lon"},
       join({"site,lat,lon", "short,41.8", "empty,,-77.08", "east,41.877778,77.080556", "far,95,-77", "word,north,-77",
             "wide,41.877778,-77.080556,extra", "good,41.877778,-77.080556"}),
       join(
           {"site,lat,lon," + std::string(kPointResults),
            "short,41.8,,refused,the row has no column 3 (longitude),,,,,",
            "empty,,-77.08,refused,\"no latitude in column 2 (\"\"lat\"\")\",,,,,",
            "east,41.877778,77.080556,refused,\"Not converted: \"\"77.080556\"\" has neither W nor a minus sign, so it "
            "is an east longitude; only west longitudes convert.\",,,,,",
            "far,95,-77,refused,\"Not a point: \"\"95\"\" is more than 90 degrees.\",,,,,",
            "word,north,-77,refused,\"Not a point: \"\"north\"\" is not a number, a degree, minute or second mark, "
            "or N, S, E or W.\",,,,,",
            "wide,41.877778,-77.080556,refused,\"a value in column 4, beyond the header's 3 columns\",,,,,",
            "good,41.877778,-77.080556," + ok}),
       1},
  };
  runCases(cases);
}

// A mistake in the arguments or the header would affect all rows, so it stops the run as a whole
// with exit code 2, unlike a refused row, which gives 1.
TEST(PointTable, ColumnsThatCannotBeFoundStopBeforeAnyOutput) {
  struct Unusable {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string err;  // exactly
  };
  // The cases with empty input fail on the arguments alone. The others need the header first:
  // lat=0 is answered with the range 1 to 2, which is known only once "a,b" has been read. As
  // names match without regard to case, lat finds both lat and Lat, and only a number can tell
  // them apart.
  const std::vector<Unusable> cases = {
      {"unknown name",
       {"--csv", "--columns", "lat=y,lon=x"},
       "a,b\n1,2\n",
       "quadconv: --columns: lat=y: the header has no column of that name (its columns: \"a\", \"b\")\n"},
      {"a name twice in the header",
       {"--csv", "--columns", "lat=lat,lon=lon"},
       "lat,Lat,lon\n1,2,3\n",
       "quadconv: --columns: lat=lat: the header has 2 columns of that name; give its number\n"},
      {"a number past the header",
       {"--csv", "--columns", "lat=1,lon=4"},
       "a,b,c\n1,2,3\n",
       "quadconv: --columns: lon=4: the header has columns 1 to 3\n"},
      {"a file of conversions",
       {"--csv", "--columns", "lat=2,lon=3"},
       "conversion,a,b\nlatlong,1,2\n",
       "quadconv: line 1: --columns converts a table of points, but the first column is \"conversion\", a file of "
       "conversions: leave --columns out for it\n"},
      {"lon missing", {"--csv", "--columns", "lat=1"}, "", "quadconv: --columns needs both lat=COL and lon=COL\n"},
      {"neither lat nor lon",
       {"--csv", "--columns", "lat=1,x=2"},
       "",
       "quadconv: --columns takes lat=COL,lon=COL; \"x\" is neither lat nor lon\n"},
      {"column zero",
       {"--csv", "--columns", "lat=0,lon=1"},
       "a,b\n",
       "quadconv: --columns: lat=0: the header has columns 1 to 2\n"},
      {"not with a single conversion",
       {"--columns", "lat=1,lon=2", "zem", "329"},
       "",
       "quadconv: --columns is an option of --csv (see quadconv --help)\n"},
      {"a delimiter not offered",
       {"--delimiter", "|", "--csv"},
       "",
       "quadconv: --delimiter takes ',', ';' or tab, not \"|\"\n"},
  };
  for (const Unusable& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult r = runInProcess(c.args, c.input);
    EXPECT_EQ(r.exit, 2);
    // Not even the header may have been written when the run stops.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// The first row is the header whatever it holds, so 41.5,-77.5 comes out as two column names with
// the result names after it, and only the second row is converted. The warning tells the user
// about the missing point, and the exit code stays 0.
TEST(PointTable, AFirstRowThatIsAPointIsSaidNotLost) {
  const RunResult r = runInProcess({"--csv", "--columns", "lat=1,lon=2"}, "41.5,-77.5\n41.877778,-77.080556\n");
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, join({"41.5,-77.5," + std::string(kPointResults), "41.877778,-77.080556," + std::string(kPointOk)}));
  EXPECT_EQ(r.err,
            "quadconv: warning: line 1: the first row reads as a point, but --columns takes the first row as the "
            "header; it is not converted\n");
}

// OneQuadName knows only code 329, so the name appears only if the point is looked up by its ZEM
// code. The cell id follows from the point: 0.877778 degrees is past seven steps of 0.125 from the
// south, which makes the eighth row, H, and 0.080556 lies in the first step from the east, which
// makes 1.
TEST(PointTable, TakesTheQuadrangleNameAsLatLongDoes) {
  const RunResult r = quadconv_test::runWithOneName({"--quads", "names.mdb", "--columns", "lat=2,lon=3", "--csv"},
                                                    "site,lat,lon\nA,41.877778,-77.080556\n");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, join({"site,lat,lon," + std::string(kPointResults) + ",quadrangle,usgs_cell_id",
                         "A,41.877778,-77.080556," + std::string(kPointOk) + ",Jackson Summit,41077-H1"}));
}

}  // namespace
