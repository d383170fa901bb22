#include "Cli.hpp"

#include "Batch.hpp"
#include "BatchLayer.hpp"
#include "Conversions.hpp"
#include "Csv.hpp"
#include "DatumStep.hpp"
#include "DecimalDegrees.hpp"
#include "Escape.hpp"
#include "GridCommand.hpp"
#include "Messages.hpp"
#include "QuadCommand.hpp"
#include "QuadNames.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef QUADCONV_VERSION
#error "QUADCONV_VERSION must be defined by the build"
#endif

namespace quadloc::quadconv {

namespace {

// The help in three pieces around what the core's input rules say: the
// number check's message and the table of limit warnings.
constexpr std::string_view kHelpHead = R"HELP(Usage:
  quadconv [--quads FILE.mdb | --names] CONVERSION FIELD...
  quadconv [--quads FILE.mdb | --names] [--delimiter D] [--bom] --csv [FILE]
  quadconv [--quads FILE.mdb | --names] [--delimiter D] [--bom]
           --columns lat=COL,lon=COL --csv [FILE]
  quadconv [--quads FILE.mdb | --names] --format geojson|kml --csv [FILE]
  quadconv [--quads FILE.mdb | --names] quad CODE | quad CELL-ID | quad --wq NUMBER
  quadconv [--quads FILE.mdb | --names] quad --name TEXT...
  quadconv [--quads FILE.mdb | --names] grid [--sections]
           [--format geojson|kml|csv] [--codes FIRST-LAST] [--named]
  quadconv --help
  quadconv --version

Converts between latitude/longitude and places on the 7.5-minute quad grid
(north-west corner 42.25 N, 80.75 W) with exactly the answers of the
windows: each conversion takes the fields of its input window, as typed
texts, in the order the window shows them.

Conversions:
  feet CODE SECTION SOUTH WEST
      ZEM map code, section (1 to 9), feet south of the section's north edge
      and feet west of its east edge, to latitude (north) and longitude (west).
      Prints: lat_deg lat_min lat_sec lon_deg lon_min lon_sec
      (with --decimal: lat_decimal lon_decimal)
  inches CODE SECTION SOUTH WEST
      The same with the two distances in inches measured on the 1:24,000 map.
      Prints: lat_deg lat_min lat_sec lon_deg lon_min lon_sec
      (with --decimal: lat_decimal lon_decimal)
  latlong LATDEG LATMIN LATSEC LONDEG LONMIN LONSEC
      Latitude (north) and longitude (west) in degrees, minutes and seconds
      to the quad's WQ map number and ZEM map code, the section, and the feet
      south and west from the section's north-east corner.
      Prints: wq zem section feet_south feet_west [quadrangle]
      feet_south is empty where the quad row has no height (row 100 and more, off the grid).
  zem CODE
      ZEM map code to WQ map number.  Prints: wq zem (zem as typed)
  wq NUMBER
      WQ map number to ZEM map code.  Prints: wq zem (wq as typed)
  point TEXT...
      A latitude and longitude written as one text, the way maps, GPS units
      and other programs write them, read into latlong's six fields and
      converted exactly as latlong converts them.  The arguments are joined
      with blanks, so the text needs quotes only for the shell's sake.
      Prints: wq zem section feet_south feet_west [quadrangle]
      Read: degrees, minutes and seconds with marks (° ' ", ′ ″, or d m s)
      or colons (41:52:40N); degrees and decimal minutes; decimal degrees.
      A hemisphere letter N, S, E or W before or after each angle, or a
      minus sign for west; a comma or blanks between the two angles.  The
      latitude comes first unless the letters say which angle is which.
      A south latitude, an east longitude (E, or neither W nor a minus
      sign) and a text that is not two angles are refused with a message
      that names what was read.

Fields:
  Each field is a text as it would be typed into the window, and gets the
  window's treatment.  An empty field ("") of a distance (feet, inches) or
  an angle (latlong) counts as 0; an empty code or section is refused with
  the window's message.  A field that is not a number is refused with the
  message ")HELP";
constexpr std::string_view kHelpMiddle = R"HELP(: " and the field's name (a number is plain decimal
  notation: optional sign, digits, optional point and exponent, blanks
  around it allowed).  The windows' limit warnings go to standard error and
  do not stop the conversion:
)HELP";
constexpr std::string_view kHelpTail =
    R"HELP(  Options end at the conversion's name: every argument after it is a field,
  so negative numbers need nothing special.  "--" also ends the options.

Output:
  A conversion prints its values on one line, separated by tabs (an empty
  value leaves two tabs side by side).  A refusal prints
  "quadconv: refused: MESSAGE" on standard error and nothing on standard
  output.

Quad sheet:
  quad CODE
  quad CELL-ID
  quad --wq NUMBER
      The quad that ZEM map code CODE (or USGS cell id CELL-ID, such as
      41077-H1, or WQ map number NUMBER) names, its corners and the corners
      of its nine sections, one fact a line, the fields separated by tabs:
          zem         CODE
          wq          NUMBER
          quadrangle  NAME   (with --quads; empty when the database has none)
          usgs_cell_id ID    (the quad's USGS cell id)
          datum       DATUM [SHIFT]  (the datum of the corners)
          quad        CORNER LAT_DMS LON_DMS LAT LON
          section     N CORNER LAT_DMS LON_DMS LAT LON
      Four quad lines, then four for each section 1 to 9 (numbered row by
      row from the north-west).  CORNER is north-west, north-east,
      south-east, south-west, in that order.  LAT_DMS and LON_DMS are
      degrees, minutes and seconds to the hundredth ("42 00 00.00 N",
      "77 07 30.00 W"), LAT and LON the same in decimal degrees, north- and
      west-positive, in the digits that read back as the exact corner.
      The corners are on the map datum (--map-datum); with --point-datum
      naming another datum PROJ moves each there, and the datum line says
      from where and by which operation ("datum  WGS84  shifted from NAD27
      by "NAD27 to WGS 84 (4)", accuracy 10 m"), as standard error does.
      Only the quads the codes name uniquely have a sheet: ZEM map codes
      100 to 9999 (quad rows 1 to 99, quad columns 0 to 99).  Other codes,
      fractions, and WQ numbers whose last digit is not a quadrant are
      refused (status 1).
      The grid is aligned with USGS's 1x1-degree blocks, so every quad's
      cell id follows from its code, with no database: its block's
      south-east corner (two digits of latitude, three of longitude west),
      a dash, the quad's row in the block, A to H from the south, and its
      column, 1 to 8 from the east.  CELL-ID is read that way (the row
      letter in either case); one written otherwise, or of a block off the
      grid, is refused (status 1).  When the database keeps another id for
      the quad (quadsdb's UsgsCellId), the grid's is given and a warning on
      standard error names both.

  quad --name TEXT...
      The quads of the database (--quads FILE.mdb, or else the installed
      one, as --names reads it) whose names match TEXT, one a line, best
      first, the fields separated by tabs:
          CODE  CELL-ID  NAME  MATCH
      CODE is the ZEM map code, CELL-ID its USGS cell id as above (empty
      for a code off the grid), NAME the database's, escaped as below, and
      MATCH how it matched: exact (the same words), then prefix (the name
      begins with TEXT), then near (as many words, each at most two edits
      from the name's: a letter inserted, dropped or changed, or two
      neighbours swapped), by code within each.  Names are compared as
      words: case, accents, blanks, dashes and other marks do not count,
      periods and apostrophes are dropped, and USGS's abbreviations stand
      for their words (Mt Mount, Mtn Mountain, Smt Summit, St Saint, Ft
      Fort, Cr Creek, Pt Point, Is Island), so "jackson summit", "Jackson
      Smt" and "JACKSON-SUMMIT" all find Jackson Summit.  The arguments
      after --name are joined with blanks.  No quad matches: a message on
      standard error, status 1.

Map layers:
  grid [--sections] [--format geojson|kml|csv] [--codes FIRST-LAST] [--named]
      The quads the codes name uniquely, row by row from the north-west, as
      a map layer on standard output: one polygon feature per quad (with
      --sections, each followed by its nine sections), written as it goes.
      Each feature has the properties zem, wq and usgs_cell_id (the quad's
      USGS cell id, as on its sheet; a section's is its quad's), section
      with --sections (none on a quad's own feature), and quadrangle with
      --quads (none where the database has no name; standard error counts
      those, and the quads for which the database keeps another cell id
      than the grid's).  Texts are escaped as below, then as JSON or XML
      asks.
        --format geojson  GeoJSON (RFC 7946), the default.
        --format kml      KML 2.2 (Placemark, Polygon, ExtendedData).
        --format csv      zem,wq,section[,quadrangle] and the corners
                          nw_lat,nw_lon,ne_lat,ne_lon,se_lat,se_lon,sw_lat,
                          sw_lon as the quad sheet gives them (decimal
                          degrees, west-positive, on the map datum or the
                          one --point-datum names).
        --codes FIRST-LAST  Only the rectangle from quad FIRST (its
                          north-west quad) to LAST (its south-east one):
                          --codes 100-2249.
        --named           Only the quads the database of --quads (or
                          --names) names.
      GeoJSON and KML are on WGS 84, longitude east-positive (negative
      here), as the formats require: every corner is read on the map datum
      (--map-datum, NAD 1927 unless it says otherwise) and moved to WGS 84
      by PROJ (the same operation as quad --point-datum WGS84, so the
      layer's corners are the sheet's), which picks the most accurate
      operation it has; standard error and the layer (its description, and
      in GeoJSON the members map_datum, datum_operation, datum_accuracy_m)
      name the operation and its accuracy.  Coordinates are written in the
      shortest digits that read back as the same double.

The grid's extent:
  The codes name quads uniquely only in quad rows 1 to 99 and quad columns
  0 to 99: ZEM map codes 100 to 9999; WQ map numbers of block rows 0 to
  49, block columns 1 to 50 and quadrants 1 to 4 (in block row 49 only 1
  and 4); latitudes above 29.875 N up to 42.25 N and longitudes from
  68.25 W up to 80.75 W (a point on an edge belongs to the quad south and
  west of it).  A conversion whose code, number or point lies outside, or
  whose code has a fraction, gives the same values all the same and warns:
  "quadconv: warning: ..." on standard error; in a batch, in the message
  column of its ok row instead (not repeated on standard error).  Longitudes are west-positive: 77 W is
  77, not -77.  A negative longitude is converted as the windows convert
  it, and its warning says so.

Escapes:
  Every value and message quadconv writes (the values above, every CSV
  cell, every message on standard error, quadrangle names included) is
  escaped, so no control character ever reaches the output and each line
  stays one line:
      \\      a backslash
      \0      NUL
      \t \n \r  TAB, LF, CR
      \xHH    any other C0 control and DEL (ESC is \x1B), and any byte
              that is not part of well-formed UTF-8 (HH: upper-case hex)
      \uHHHH  a C1 control, U+0080 to U+009F (NEL is \u0085)
  Everything else, well-formed non-ASCII UTF-8 included ("Ærø"), is written
  as it is.  The escapes are reversible: "\0" is always one NUL (never
  octal), and a backslash always begins one of them.  The only control
  characters quadconv writes itself are the tabs between values and the
  LF at the end of each line (and those of this text).

Options:
  --csv [FILE]      Convert every row of the CSV file FILE, or of standard
                    input without FILE or with "-".
  --quads FILE.mdb  latlong also gives the quadrangle's name, read from the
                    quadrangle database FILE.mdb (table "Quads", fields
                    "Code" and "Quadrangle", index "Code"); the file is read
                    once per run.  A code with no record gives an empty name
                    and a warning on standard error; a point outside the
                    grid's extent gets no name (its code is another quad's
                    or none).  latlong, point, quad and grid only; quad
                    --name searches its names.
  --names           Names as with --quads, from the installed quadrangle
                    database, the one the windows read:
                        @INSTALLED_DATABASE@
                    (built into this program; quadsdb makes one from a CSV
                    list).  When --quads FILE.mdb is given too, FILE.mdb is
                    read instead.  No database there: status 2.
  --decimal         feet and inches print their latitude and longitude as
                    two values in decimal degrees (latitude north, longitude
                    west-positive) in place of the six; a batch gains the
                    columns lat_decimal and lon_decimal, filled for feet and
                    inches rows.  They are the degrees, minutes and seconds
                    shown, read as (degrees + minutes/60) + seconds/3600, with
                    7 decimals, enough to keep the hundredths of a second.
                    Other conversions print as without it.
  --delimiter D     --csv: fields are separated by D, one of "," (the
                    default), ";" or "tab", in the input and the output.
                    With ";" numbers carry a decimal comma (see Batch).
  --bom             --csv: the output starts with a UTF-8 byte order mark,
                    for spreadsheets that need one to read UTF-8.
  --columns lat=COL,lon=COL
                    --csv: the input is a table of points without a
                    conversion column (see Batch).  COL is a header name
                    (any case, blanks around it ignored) or, all digits, a
                    column number from 1; lat and lon may name the same
                    column, whose cells then hold the whole point.
  --map-datum NAD27|NAD83
                    The datum of the user's map, on which the grid is read:
                    NAD27 (the default: the 7.5-minute quads of this grid's
                    era) or NAD83 (later maps).  The map's margin says which.
  --point-datum NAD27|NAD83|WGS84
                    The datum of the latitudes and longitudes given (latlong,
                    point) and asked for (feet, inches); WGS84 for GPS units
                    and web maps.  Default: the map's, and then nothing is
                    shifted.  See "Datums" below.
  --format geojson|kml|csv
                    --csv: the rows as a map layer, GeoJSON (RFC 7946) or
                    KML 2.2, instead of CSV (the default), see Batch.
  --help            Print this text.
  --version         Print the version.

Datums:
  The grid is a graticule read on the datum of the user's map: NAD 1927 on
  the USGS 7.5-minute quads of this grid's era, NAD 1983 on later maps.
  quadconv converts on that datum.  When --point-datum names another one,
  PROJ moves a latlong or point input to the map's datum before the
  conversion, and a feet or inches result from it afterwards; zem and wq
  have no latitude/longitude and are not touched.  PROJ picks the most
  accurate transformation it has for the grid's region (it never uses the
  network); quadconv names it and its stated accuracy once per run on
  standard error ("quadconv: datum: NAD83 to NAD27 by ..., accuracy 14 m,
  not fit for survey work") and, with --csv, in the columns
  datum_operation and datum_accuracy_m ("unknown" when PROJ states none).
  Each names the operation the way the point was moved: a feet or inches
  result goes from the map's datum to the point's, by the inverse of the
  operation a latlong input takes (standard error, in a batch, names the
  latter).  An accuracy coarser than 1 m (or none stated) is said to be
  not fit for survey work: the feet are given to the foot, the shift is
  not.  A shift for which PROJ has only a ballpark offset, which moves no
  point (its database proj.db lacks the datums' transformations), or no
  operation at all, is refused before anything is converted (status 2).
  Debian's proj-data lacks the NADCON grid of the conterminous US,
  us_noaa_conus.tif, so between NAD27 and NAD83 PROJ falls back to two
  Helmert shifts through WGS 84,
      "NAD27 to WGS 84 (4) + Inverse of NAD83 to WGS 84 (1)", 14 m.
  With that grid file in a folder where PROJ looks for grids
  (/usr/share/proj, the folder PROJ_DATA names, or ~/.local/share/proj)
  it uses "NAD27 to NAD83 (1)", accurate to 0.15 m.  When a grid file that
  is not installed would give a more accurate operation, the report on
  standard error names the file and that operation too.  A point outside
  the area where the operation applies is refused.

Batch (--csv):
  Input: CSV with RFC 4180 quoting (a field in double quotes may hold commas;
  a quote inside it is doubled), lines ending in LF, CR LF or a lone CR (a
  mix too; CR LF is one line end), a header row first.  Every further row
  holds a conversion's name and then its fields in the order above.  A
  point row's columns after "point" are the pieces of its one text: they
  are joined back with the commas that split them (trailing empty ones
  left out), so point,41.8778,-77.0806 and point,"41°52'40""N 77°4'50""W"
  both convert; field1 to field6 echo the pieces as read.
  The header is skipped, unless its first column names a conversion: then
  the file has no header and that row is converted too (with a warning),
  or refused as a row when it is not well-formed CSV.
  A record ends with its line: a quoted field cannot hold a line break.
  Line numbers in messages count lines the same way.

  Carried columns: the columns after the fields that the header names are
  copied to the output unchanged (an ID, notes).  The fields run from
  column 2 to the header's last cell among columns 2 to 7 that names a
  field (CODE, SECTION, SOUTH, WEST, LATDEG ... LONSEC, NUMBER, TEXT or
  field1 to field6, any case), and on over unnamed cells up to column 7;
  with no such name they are columns 2 to 7.  So with the header
  "conversion,code,section,south,west,id,notes" feet rows carry id and
  notes (and a latlong row there has too few fields), and a mixed file puts
  its carried columns after the seventh.  A row's columns between its last
  field and the carried ones must be empty, and so must any column the
  header does not name; carried columns end at column 24.  They keep
  their header names, but a name the output has as a column of its own
  (zem, status, message, quadrangle with --quads, ...; any case, blanks
  around it ignored) is written as input_NAME (input_ again while that
  name is taken too), with a warning on standard error, so that no name
  is there twice.

  Output: CSV on standard output, a header and then one row per input row,
  in input order, always with these columns:
      conversion,field1,field2,field3,field4,field5,field6,status,message,
      lat_deg,lat_min,lat_sec,lon_deg,lon_min,lon_sec,
      wq,zem,section,feet_south,feet_west[,quadrangle,usgs_cell_id]
      [,lat_decimal,lon_decimal][,datum_operation,datum_accuracy_m][,CARRIED...]
  (one line; quadrangle and usgs_cell_id only with --quads, lat_decimal and
  lon_decimal only with --decimal, the datum columns only when
  --point-datum differs from --map-datum; then the carried columns under
  their header names, or input_NAME, see above).
  Every cell is escaped as above and then quoted (RFC 4180, quotes doubled)
  when it holds a comma (the delimiter) or a
  quote, so every output row is one line.  The first seven columns repeat
  the input row's columns, empty when the line could not be read as CSV.
  status is "ok" or "refused"; message says what is wrong with a refused
  row, and for an ok one is empty or its extent warning (see above).  Each row fills the result columns of its
  conversion and leaves the others empty: feet and inches lat_deg to
  lon_sec; latlong and point wq, zem, section, feet_south, feet_west (and
  quadrangle and usgs_cell_id, the quad's USGS cell id as on its sheet,
  empty off the grid's extent);
  zem and wq the columns wq and zem.  The datum columns are filled on every
  ok row of feet, inches, latlong and point.

  A table of points (--columns lat=COL,lon=COL) has a header row and no
  conversion column: each row's latitude and longitude cells are read as
  one point, the way "point" reads its text (decimal degrees or DMS, a
  minus sign or W for west, so -77.0806 is west), and converted as latlong.
  Its output repeats every input column under the header's names
  (input_NAME for a name the output has itself, as for carried columns),
  then status, message, wq, zem, section, feet_south, feet_west
  [, quadrangle, usgs_cell_id][, datum_operation, datum_accuracy_m].
  A row is refused without its latitude or longitude cell, with a value
  beyond the header's columns, and for every refusal of the point reader.
  The first row is always the header (a warning says when it reads as a
  point).  A header that lacks a named column, or a file of conversions,
  is unusable (status 2).

  Other delimiters (--delimiter): ";" is what spreadsheets write where the
  comma is the decimal mark, so in a ";" file a comma between two digits
  in a number field, a point's text or a --columns cell reads as the
  decimal point (a point is read too), and the numbers of the result
  columns are written with a decimal comma (50,12).  Echoed and carried
  cells are written as read.  With "," and tab the decimal mark is the
  point.  A point row's pieces are joined with commas in every file.

  A row is refused for a field that is not a number, too few or too many
  fields, an unknown conversion name, unbalanced quotes, an empty line, a
  line longer than 65536 bytes, and every refusal of the windows.  A refused
  row never stops the batch.  Warnings go to standard error with the number
  of their line.  Memory stays the same however many rows there are.

  An input with no line at all (no bytes, or only a byte order mark) gives
  the header and status 0.  Any other input that converts no row says so
  on standard error: "nothing converted: ..." with status 3 when it has no
  row after its header, with status 1 when all its rows were refused.

  Map layers (--format geojson or kml): each output row is one feature,
  its properties the row's cells under the header's names, as texts
  exactly as the CSV row holds them; the exit status is the CSV run's.
  Its point is where the row lies: latlong, point and --columns rows the
  point converted, feet and inches rows the point they give, zem and wq
  rows the centre of the quad their code names (when the codes name it
  uniquely); a refused row has none.  Points are read on the map datum
  and put on WGS 84 by PROJ, as in grid (see Map layers); a point the
  shift cannot take has none, with a warning.  No --bom: the formats
  forbid one.

Exit status:
  0  every conversion (every row) converted, or --csv read an empty input
  1  a conversion (at least one row) was refused
  2  unusable arguments, an unreadable file or database, a datum shift
     PROJ cannot make, or output that could not be written
  3  --csv: the input has no row after its header row, so nothing was
     converted

Examples:
  quadconv feet 1015 5 1000 2000
      41	4	50.12	78	47	56.12
  quadconv inches 1015 5 0.5 1
      41	4	50.12	78	47	56.12
  quadconv feet 1015 5 "" ""
      41	5	00.00	78	47	30.00
  quadconv latlong 41 52 40 77 4 50
      1151	329	8	14171	10591
  quadconv latlong "" "" "" "" "" ""
      172231	34545	3		0
  quadconv zem 0100
      14	0100
  quadconv wq 9152
      9152	2029
  quadconv point 41.8778, -77.0806
      1151	329	8	14163	10603
  quadconv point N41 52 40 W77 4 50
      1151	329	8	14171	10591
  quadconv --decimal feet 1015 5 1000 2000
      41.0805889	78.7989222
  quadconv --quads Quads2.Mdb latlong 41 52 40 77 4 50
  quadconv --names quad 329
  quadconv quad 41077-H1
  quadconv quad --name Jackson Smt
  quadconv --point-datum NAD83 latlong 41 52 40 77 4 50
      1151	329	8	14170	10683
  quadconv --csv points.csv > results.csv
  printf 'conversion,a,b,c,d\nfeet,1015,5,1000,2000\nzem,4512\n' | quadconv --csv
  quadconv --columns lat=lat,lon=lon --csv sites.csv
  quadconv --delimiter ';' --bom --csv punkte.csv > ergebnis.csv
  quadconv --point-datum WGS84 quad --wq 1151
  quadconv --names grid --named --format kml > quads.kml
  quadconv --format geojson --columns lat=lat,lon=lon --csv sites.csv > sites.geojson
)HELP";

/// The whole help, made once.
const std::string& help() {
  static const std::string text = [] {
    std::string t;
    t.append(kHelpHead).append(quadloc::kEnterANumber).append(kHelpMiddle);
    t.append(limitWarningTable("      ")).append(kHelpTail);
    // The path as this build has it, so that the help never sends the user
    // to a database another build would read.
    const std::string_view mark = "@INSTALLED_DATABASE@";
    const std::string_view path = installedQuadDatabasePath();
    if (const std::size_t at = t.find(mark); at != std::string::npos)
      t.replace(at, mark.size(), path.empty() ? std::string_view("(none: this build has no quadrangle lookup)") : path);
    return t;
  }();
  return text;
}

struct Options {
  bool help = false;
  bool version = false;
  bool csv = false;
  bool decimal = false;  ///< --decimal
  std::optional<std::string> csvFile;
  std::optional<std::string> quadsFile;
  bool installedNames = false;  ///< --names
  // The batch's file format (--delimiter, --bom, --columns).
  BatchFormat format;
  bool bom = false;
  std::optional<PointColumns> pointColumns;
  LayerFormat layerFormat = LayerFormat::Csv;  ///< --format
  std::string_view batchOnly;                  // the first of them given, for the message without --csv
  DatumChoice datums;
  std::span<const std::string_view> positional;
};

/// Parses the options before the conversion's name.  Returns false (after
/// saying why) when the arguments cannot be used.
bool parseOptions(std::span<const std::string_view> args, Options& o, Diagnostics& err) {
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      ++i;
    } else if (a == "--version") {
      o.version = true;
      ++i;
    } else if (a == "--decimal") {
      o.decimal = true;
      ++i;
    } else if (a == "--csv") {
      o.csv = true;
      ++i;
      if (i < args.size() && (args[i] == "-" || !args[i].starts_with("-"))) {
        if (args[i] != "-") o.csvFile = std::string(args[i]);
        ++i;
      }
    } else if (a.starts_with("--csv=")) {
      o.csv = true;
      const std::string_view f = a.substr(6);
      if (f.empty()) {
        err.line("--csv= needs a file name (or use --csv alone for standard input)");
        return false;
      }
      if (f != "-") o.csvFile = std::string(f);
      ++i;
    } else if (a == "--quads" || a.starts_with("--quads=")) {
      std::string_view f;
      if (a == "--quads") {
        if (i + 1 >= args.size()) {
          err.line("--quads needs the name of a quadrangle database file");
          return false;
        }
        f = args[i + 1];
        i += 2;
      } else {
        f = a.substr(8);
        ++i;
      }
      if (f.empty()) {
        err.line("--quads needs the name of a quadrangle database file");
        return false;
      }
      o.quadsFile = std::string(f);
    } else if (a == "--names") {
      o.installedNames = true;
      ++i;
    } else if (a == "--bom") {
      o.bom = true;
      if (o.batchOnly.empty()) o.batchOnly = a;
      ++i;
    } else if (a == "--delimiter" || a.starts_with("--delimiter=") || a == "--columns" || a.starts_with("--columns=")) {
      const bool delimiter = a.starts_with("--delimiter");
      const std::string_view name = delimiter ? "--delimiter" : "--columns";
      std::string_view v;
      if (a == name) {
        if (i + 1 >= args.size()) {
          err.line(name, delimiter ? " needs a delimiter: ',', ';' or tab" : " needs lat=COL,lon=COL");
          return false;
        }
        v = args[i + 1];
        i += 2;
      } else {
        v = a.substr(name.size() + 1);
        ++i;
      }
      if (o.batchOnly.empty()) o.batchOnly = name;
      if (delimiter) {
        if (!parseDelimiter(v, o.format.delimiter)) {
          err.line("--delimiter takes ',', ';' or tab, not \"", v, "\"");
          return false;
        }
      } else {
        Outcome<PointColumns> columns = parsePointColumns(v);
        if (!columns.ok()) {
          err.line(refusalText(columns.refusal()));
          return false;
        }
        o.pointColumns = std::move(columns.value());
      }
    } else if (isDatumOption(a)) {
      if (!takeDatumOption(args, i, o.datums, err)) return false;
    } else if (a == "--format" || a.starts_with("--format=")) {
      const bool separate = a == "--format";
      if (separate && i + 1 >= args.size()) {
        err.line("--format needs geojson, kml or csv");
        return false;
      }
      const std::string_view v = separate ? args[i + 1] : a.substr(9);
      i += separate ? 2 : 1;
      const std::optional<LayerFormat> f = parseLayerFormat(v);
      if (!f) {
        err.line("--format takes geojson, kml or csv, not \"", v, "\"");
        return false;
      }
      o.layerFormat = *f;
      if (o.batchOnly.empty()) o.batchOnly = "--format";
    } else if (a == "--") {
      ++i;
      break;
    } else if (a.size() > 1 && a.starts_with("-")) {
      err.line("unknown option \"", a, "\" (see quadconv --help)");
      return false;
    } else {
      break;
    }
  }
  o.positional = args.subspan(i);
  return true;
}

std::string usageOf(const ConversionInfo& conv) {
  std::string s("quadconv ");
  s.append(conv.name);
  for (const FieldInfo& f : conv.fields) s.append(" ").append(f.name);
  return s;
}

/// True when the conversion named first in \p positional takes or gives a
/// latitude/longitude.
bool takesLatLong(std::span<const std::string_view> positional) {
  const ConversionInfo* conv = positional.empty() ? nullptr : findConversion(positional[0]);
  return conv && conv->id != Conversion::Zem && conv->id != Conversion::Wq;
}

/// The way the run's points are moved, for its report: a single feet or
/// inches result goes to the point datum; a batch is reported by the way
/// its inputs go (each row's datum_operation names its own).
DatumStep::Direction reportedDirection(const Options& o) {
  const ConversionInfo* conv = o.csv || o.positional.empty() ? nullptr : findConversion(o.positional[0]);
  return conv && givesLatLong(conv->id) ? DatumStep::Direction::ToPoint : DatumStep::Direction::ToMap;
}

int runSingle(const Options& o, const QuadNameSource* quads, const DatumStep* datum, Streams s, Diagnostics& err) {
  if (o.positional.empty()) {
    err.line("no conversion given (see quadconv --help)");
    return kExitUnusable;
  }
  const ConversionInfo* conv = findConversion(o.positional[0]);
  if (!conv) {
    err.line("unknown conversion \"", o.positional[0], "\": use ", kConversionNames, " (see quadconv --help)");
    return kExitUnusable;
  }
  std::span<const std::string_view> fields = o.positional.subspan(1);
  // point's text may come in pieces, as a shell splits it at blanks.
  std::string pointText;
  std::string_view pointField[1];
  if (conv->id == Conversion::Point && !fields.empty()) {
    joinPointText(fields, ' ', pointText);
    pointField[0] = pointText;
    fields = pointField;
  }
  if (fields.size() != conv->fields.size()) {
    err.line(conv->name, " takes ", std::to_string(conv->fields.size()),
             conv->fields.size() == 1 ? " field, " : " fields, ", std::to_string(fields.size()),
             " given; usage: ", usageOf(*conv), " (options go before the conversion's name)");
    return kExitUnusable;
  }
  RowResult r;
  runConversion(conv->id, fields, r, quads, datum);
  if (o.decimal) addDecimalDegrees(r);
  printWarnings(r, err, "");
  if (!r.accepted) {
    err.line("refused: ", refusalText(r.refusal));
    return kExitRefused;
  }
  OutputBuffer out(s.out, 1 << 12);
  bool first = true;
  const bool decimal = o.decimal && givesLatLong(conv->id);
  for (const Column c : decimal ? decimalColumns() : columnsOf(conv->id)) {
    if (c == Column::Quadrangle && !quads) continue;
    if (!first) out.put('\t');
    first = false;
    putEscaped(out, r.columns[static_cast<std::size_t>(c)]);
  }
  out.put('\n');
  if (!flushedOrSaid(out, err)) return kExitUnusable;
  return kExitConverted;
}

int runCsv(const Options& o, const QuadNameSource* quads, const DatumStep* datum, Streams s, Diagnostics& err) {
  if (!o.positional.empty()) {
    err.line("--csv reads its conversions from the file; \"", o.positional[0],
             "\" is one argument too many (see quadconv --help)");
    return kExitUnusable;
  }
  InputFile file;
  std::unique_ptr<FdSource> fileSource;
  ByteSource* source = &s.in;
  const std::string inputName = o.csvFile ? *o.csvFile : std::string("standard input");
  if (o.csvFile) {
    if (const Outcome<void> opened = file.open(*o.csvFile); !opened.ok()) {
      err.line("cannot read ", *o.csvFile, ": ", refusalText(opened.refusal()));
      return kExitUnusable;
    }
    fileSource = std::make_unique<FdSource>(file.fd());
    source = fileSource.get();
  }

  CsvReader reader(*source);
  reader.setDelimiter(o.format.delimiter);
  OutputBuffer out(s.out);
  Batch batch(out, err, quads, o.format, o.pointColumns, datum);
  batch.setMaxLine(reader.maxLineBytes());
  batch.setDecimal(o.decimal);
  // --format geojson|kml: the rows as features of a layer on WGS 84.
  std::unique_ptr<FeatureWriter> writer;
  std::optional<DatumShift> toWgs84;
  std::unique_ptr<BatchLayer> layer;
  if (o.layerFormat != LayerFormat::Csv) {
    if (o.bom) {
      err.line("--bom is for CSV output: GeoJSON and KML are written without a byte order mark");
      return kExitUnusable;
    }
    const Datum mapDatum = o.datums.map;
    Outcome<DatumShift> made = DatumShift::create(mapDatum, Datum::WGS84);
    if (!made.ok()) {
      err.line("cannot put the batch's points on WGS 84: ", refusalText(made.refusal()));
      return kExitUnusable;
    }
    toWgs84.emplace(std::move(made.value()));
    if (!toWgs84->isIdentity()) {
      std::string said("points shifted from ");
      said.append(datumName(mapDatum)).append(" to WGS84 by ");
      appendOperation(said, *toWgs84);
      err.line(said);
    }
    writer = makeFeatureWriter(o.layerFormat, out);
    layer = std::make_unique<BatchLayer>(*writer, *toWgs84, mapDatum, err);
    batch.setLayer(layer.get());
  }
  // The header is written once the first record says what the columns are.
  bool headerWritten = false;
  const auto writeHeader = [&] {
    if (headerWritten) return;
    headerWritten = true;
    if (o.bom) out.put("\xEF\xBB\xBF");
    batch.header();
  };
  CsvRecord rec;
  bool first = true;
  std::uint64_t headerLine = 0;  // the header's line, 0 when none was read
  for (;;) {
    const CsvReader::Next n = reader.next(rec);
    if (n == CsvReader::Next::End) break;
    if (n == CsvReader::Next::ReadError) {
      writeHeader();
      if (layer) layer->end();
      static_cast<void>(out.flush());  // the read error is what is told
      err.line("error reading ", inputName, ": ", reader.readError(),
               "; the rows after the last one written were not converted");
      return kExitUnusable;
    }
    if (first) {
      first = false;
      const Batch::FirstRow kind = batch.first(rec);
      if (kind == Batch::FirstRow::Unusable) {
        err.line(refusalText(batch.unusable()));
        return kExitUnusable;
      }
      writeHeader();
      if (kind == Batch::FirstRow::Header) {
        headerLine = rec.line;
        continue;
      }
    }
    batch.row(rec);
    if (out.failed()) break;
  }
  writeHeader();
  if (layer) layer->end();
  if (!flushedOrSaid(out, err)) {
    return kExitUnusable;
  }
  // An input with a line but no converted row must not look like success.
  // (An empty input, no byte but perhaps a byte order mark, has no line.)
  if (batch.rows() == 0 && headerLine != 0) {
    err.line("nothing converted: ", inputName, " has no rows after its header row (line ", std::to_string(headerLine),
             o.pointColumns ? "); each row holds a point in its lat and lon columns (see quadconv --help)"
                            : "); each row names a conversion and then its fields (see quadconv --help)");
    return kExitNothingToConvert;
  }
  if (batch.rows() > 0 && batch.converted() == 0) {
    if (batch.rows() == 1) {
      err.line("nothing converted: the one row of ", inputName, " was refused (see its message column)");
    } else {
      err.line("nothing converted: all ", std::to_string(batch.rows()), " rows of ", inputName,
               " were refused (see their message column)");
    }
    return kExitRefused;
  }
  return batch.anyRefused() ? kExitRefused : kExitConverted;
}

}  // namespace

std::string_view helpText() noexcept { return help(); }

std::string limitWarningTable(std::string_view indent) {
  // One line per warning, the conversions that share it (same message,
  // field and limit) named together, in menu order.
  struct Line {
    const FieldInfo* field;
    std::string conversions;
  };
  std::vector<Line> lines;
  std::size_t width = 0;
  for (const ConversionInfo& conv : conversions()) {
    for (const FieldInfo& f : conv.fields) {
      if (!f.rule.limit) continue;
      const auto same = [&f](const Line& l) {
        return l.field->rule.limitWarning == f.rule.limitWarning && l.field->name == f.name &&
               *l.field->rule.limit == *f.rule.limit;
      };
      auto it = std::find_if(lines.begin(), lines.end(), same);
      if (it == lines.end()) {
        lines.push_back({&f, std::string(conv.name)});
        width = std::max(width, f.rule.limitWarning.size() + 2);
      } else {
        it->conversions.append(", ").append(conv.name);
      }
    }
  }
  std::string t;
  for (const Line& l : lines) {
    const std::string_view message = l.field->rule.limitWarning;
    t.append(indent).append("\"").append(message).append("\"");
    t.append(width + 2 - (message.size() + 2), ' ');
    t.append(l.conversions).append(": ").append(l.field->name).append(" above ");
    t.append(numberText(*l.field->rule.limit)).append("\n");
  }
  return t;
}

int runQuadconv(std::span<const std::string_view> args, Streams s) {
  return runQuadconv(args, s, [](const std::string& path) -> QuadNamesOpening {
    if (!quadNamesAvailable())
      return {nullptr, "--quads is not available in this build: it was built without the quadrangle lookup"};
    return openQuadNames(path);
  });
}

int runQuadconv(std::span<const std::string_view> args, Streams s, const QuadNamesOpener& openNames) {
  Diagnostics err(s.err);
  Options o;
  if (!parseOptions(args, o, err)) return kExitUnusable;
  if (o.help || o.version) {
    OutputBuffer out(s.out, 1 << 12);
    if (o.help) out.put(help());
    else out.put(std::string(kProgram) + " " + QUADCONV_VERSION + "\n");
    if (!flushedOrSaid(out, err)) {
      return kExitUnusable;
    }
    return kExitConverted;
  }

  // quad --name searches names, so it reads the installed database when
  // no other is named.
  const bool nameSearch = !o.csv && o.positional.size() > 1 && o.positional[0] == "quad" &&
                          nameSearchQuery(o.positional.subspan(1)).has_value();
  const std::string_view namesAsked = o.installedNames ? "--names" : "quad --name";
  if (nameSearch) o.installedNames = true;
  // --names reads the installed database, unless --quads names a file.
  const bool installed = o.installedNames && !o.quadsFile;
  if (installed) {
    if (installedQuadDatabasePath().empty()) {
      err.line(namesAsked, " is not available in this build: it was built without the quadrangle lookup");
      return kExitUnusable;
    }
    o.quadsFile = std::string(installedQuadDatabasePath());
  }

  if (!o.csv && !o.batchOnly.empty()) {
    err.line(o.batchOnly, " is an option of --csv (see quadconv --help)");
    return kExitUnusable;
  }
  std::unique_ptr<QuadNameSource> quads;
  if (o.quadsFile && !o.csv && !o.positional.empty()) {
    const ConversionInfo* conv = findConversion(o.positional[0]);
    if (conv && conv->id != Conversion::LatLong && conv->id != Conversion::Point) {
      err.line(installed ? "--names" : "--quads", " gives names to latlong, point, quad and grid only");
      return kExitUnusable;
    }
  }
  if (o.quadsFile) {
    QuadNamesOpening opened = openNames(*o.quadsFile);
    if (!opened.names && installed && opened.missing) {
      err.line("no quadrangle database is installed at ", *o.quadsFile,
               "; build one from a CSV list of codes and names with quadsdb (quadsdb LIST.csv ", *o.quadsFile,
               "; see man quadsdb), or name a database with --quads FILE.mdb");
      return kExitUnusable;
    }
    if (!opened.names) {
      err.line(opened.message);
      return kExitUnusable;
    }
    quads = std::move(opened.names);
  }
  if (!o.csv && !o.positional.empty() && o.positional[0] == "quad")
    return runQuadCommand(o.positional.subspan(1), quads.get(), o.datums, s.out, err);
  if (!o.csv && !o.positional.empty() && o.positional[0] == "grid")
    return runGridCommand(o.positional.subspan(1), quads.get(), o.datums, s.out, err);
  // One PROJ operation per run, and none at all unless a shift is asked
  // for a conversion that takes or gives a latitude/longitude.
  std::optional<DatumStep> datum;
  if (o.datums.shiftAsked() && (o.csv || takesLatLong(o.positional))) {
    datum = DatumStep::make(o.datums, err);
    if (!datum) return kExitUnusable;
    err.line("datum: ", datum->report(reportedDirection(o)));
    err.flush();
  }
  const DatumStep* shift = datum ? &*datum : nullptr;
  return o.csv ? runCsv(o, quads.get(), shift, s, err) : runSingle(o, quads.get(), shift, s, err);
}

}  // namespace quadloc::quadconv
