// --decimal: the latitude and longitude of a feet or inches result in
// decimal degrees, from the degrees, minutes and seconds it shows (so the
// two agree), with the seven decimals that keep a hundredth of a second.

#include "run_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quadconv_test::runInProcess;
using quadconv_test::RunResult;

namespace {

TEST(DecimalOption, FeetAndInchesPrintDecimalDegrees) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string out;  // the six values they show without --decimal, in the label
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"41 4 50.12, 78 47 56.12",          {"feet", "1015", "5", "1000", "2000"}, "41.0805889\t78.7989222\n"},
      {"the same in inches",               {"inches", "1015", "5", "0.5", "1"},   "41.0805889\t78.7989222\n"},
      {"41 5 00.00, 78 47 30.00",          {"feet", "1015", "5", "", ""},         "41.0833333\t78.7916667\n"},
      {"41 4 60.00 shown: the same point", {"feet", "1015", "5", "0.3", "0"},     "41.0833333\t78.7916667\n"},
      {"41 7 30.00, 78 50 00.00",          {"feet", "1015", "1", "0", "0"},       "41.1250000\t78.8333333\n"},
      {"-83 20 00.00 is -83 + 20/60",      {"feet", "100000", "5", "0", "0"},     "-82.6666667\t80.6666667\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"--decimal"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runInProcess(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(DecimalOption, OtherConversionsPrintAsBefore) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"latlong", "41", "52", "40", "77", "4", "50"},
        std::vector<std::string>{"point", "41°52'40\"N", "77°4'50\"W"}, std::vector<std::string>{"zem", "4512"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> withOption = {"--decimal"};
    withOption.insert(withOption.end(), args.begin(), args.end());
    const RunResult with = runInProcess(withOption);
    EXPECT_EQ(with.exit, 0);
    EXPECT_EQ(with.out, runInProcess(args).out);
  }
}

// The two columns come after quadrangle and the cell id, and only feet and
// inches rows fill them.
TEST(DecimalOption, BatchAppendsTwoColumnsAfterTheQuadrangle) {
  const std::string input =
      "conversion,a,b,c,d,e,f\n"
      "feet,1015,5,1000,2000\n"
      "inches,1015,5,0.5,1\n"
      "latlong,41,52,40,77,4,50\n"
      "zem,4512\n"
      "feet,,5,0,0\n";
  const RunResult r = quadconv_test::runWithOneName({"--decimal", "--quads", "names.mdb", "--csv"}, input);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out,
            "conversion,field1,field2,field3,field4,field5,field6,status,message,"
            "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,quadrangle,"
            "usgs_cell_id,lat_decimal,lon_decimal\n"
            "feet,1015,5,1000,2000,,,ok,,41,4,50.12,78,47,56.12,,,,,,,,41.0805889,78.7989222\n"
            "inches,1015,5,0.5,1,,,ok,,41,4,50.12,78,47,56.12,,,,,,,,41.0805889,78.7989222\n"
            "latlong,41,52,40,77,4,50,ok,,,,,,,,1151,329,8,14171,10591,Jackson Summit,41077-H1,,\n"
            "zem,4512,,,,,,ok,,,,,,,,22074,4512,,,,,,,\n"
            "feet,,5,0,0,,,refused,ZEM Map Number Must Be Entered,,,,,,,,,,,,,,,\n");

  // Without --quads neither the quadrangle nor the cell id column is there.
  const RunResult plain = runInProcess({"--decimal", "--csv"}, "h\nfeet,1015,5,1000,2000\n");
  EXPECT_EQ(plain.out,
            "conversion,field1,field2,field3,field4,field5,field6,status,message,"
            "lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,wq,zem,section,feet_south,feet_west,"
            "lat_decimal,lon_decimal\n"
            "feet,1015,5,1000,2000,,,ok,,41,4,50.12,78,47,56.12,,,,,,41.0805889,78.7989222\n");
}

}  // namespace
