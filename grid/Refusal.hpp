#pragma once
/// \file Refusal.hpp
/// \brief Why a step of the project gave no value: the one list of refusal
/// codes every layer speaks, the record that carries one, and the one
/// table that gives each code its words.  Outcome.hpp pairs it with a value.
///
/// A refusal is data: a code, the input field it names and what was found.
/// Nothing finds a refusal's kind by reading its text; the text is made
/// from the code, at the edge where a person reads it (refusalText here,
/// messageFor for the quadrangle database's sentence).
///
/// How a layer adopts it:
/// - return Outcome<T> (or Outcome<void>) from Outcome.hpp, refused with a
///   code of this list: `return Outcome<T>::refused(RefusalCode::X, detail)`;
/// - a kind of failure the layer tells apart gets a code of its own here,
///   appended in the block of its layer, and a row in kRefusalWords (the
///   static_assert below fails until the row is there);
/// - detail holds what was found, never the code's own words: the value
///   read, the path, what PROJ or the system said.  The row's DetailUse
///   says where refusalText puts it;
/// - a caller tests outcome.ok() and refusal().code, never the text.
///
/// The first codes are the Python module's statuses, with their numbers
/// (0 is no refusal): those numbers are part of the module's interface, so
/// codes are only ever appended after them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quadloc {

/// Every refusal of the project, by layer.
enum class RefusalCode : std::uint8_t {
  // ---- The Python module's statuses, numbers fixed (0 to 35). -------------
  Ok = 0,  ///< no refusal: a value stands (a per-element status of 0)
  // The input rules of the five conversions (InputRules.hpp).
  CodeAndSectionMissing,
  CodeMissing,
  SectionMissing,
  FeetSouthNotANumber,
  FeetWestNotANumber,
  InchesSouthNotANumber,
  InchesWestNotANumber,
  LatLongOutOfRange,
  LatDegreesNotANumber,
  LatMinutesNotANumber,
  LatSecondsNotANumber,
  LonDegreesNotANumber,
  LonMinutesNotANumber,
  LonSecondsNotANumber,
  OffsetsOutOfRange,
  ZemMissing,
  MapCodeOutOfRange,
  WqFourDigitMinimum,
  WqInvalidLastDigit,
  PointUnreadable,  ///< the module's cells that read as no point (readPointText refused)
  NoSheet,          ///< the module's codes that have no quad sheet
  NotAValidQuad,    ///< no record with the code in the quadrangle database
  DatabaseUnreadable,
  KeyNotWhole,    ///< a lookup key that is not a whole number; the detail is the key's text
  KeyOutOfRange,  ///< a whole key outside the 32-bit range; the detail is the key's text
  CodeNotANumber,
  SectionNotANumber,
  ZemNotANumber,
  WqNotANumber,
  NoNameOffGrid,
  NoCellId,       ///< the code names no quad of the grid's extent
  NotACellId,     ///< the text is not written as a cell id
  CellIdOffGrid,  ///< a cell id of a quad outside the extent
  NoWordsToFind,  ///< a name search with no letter or digit
  NoQuadFound,    ///< no name of the database matches
  // ---- The point reader (PointText.hpp); the detail is the sentence after the words.
  NotAPoint,          ///< not one latitude and one longitude
  PointNotConverted,  ///< a point, but south or east of the grid's half of the world
  // ---- A quad's sheet (QuadSheet.hpp); the detail names the value given.
  SheetQuadOutside,
  SheetZemNotWhole,
  SheetZemOutside,
  SheetWqNotWhole,
  SheetWqNotAQuadrant,
  SheetWqOutside,
  // ---- The picture of a quad's sheet (sheet/, quadconv --picture).
  SheetPointElsewhere,  ///< a point given with a quad it does not lie in
  PainterUnavailable,   ///< Qt's painter of the sheet (quadconv's module) could not be loaded
  // ---- The quadrangle database and its lookup (quads/); messageFor puts
  // each in the database's sentence.  Some are told as another (toldAs).
  FileMissing,        ///< no file at the path
  WorkingFolderGone,  ///< a relative path, and the working folder it starts from was deleted
  NotReadable,        ///< the file exists but cannot be read (or is not a regular file)
  FileChanging,       ///< the file changed while it was read (a copy still going on)
  FileTooLarge,       ///< the file is larger than the reader takes in
  NotJetFile,         ///< the file is not a Jet database
  Damaged,            ///< a Jet file that cannot be read as one
  TableMissing,       ///< no table of that name
  IndexMissing,       ///< no index of that name on the table
  FieldMissing,       ///< no field of that name in the table
  IndexNotSupported,  ///< the index has a key column that is not a whole number
  TableTooLarge,      ///< the table is larger than the reader's limits
  CodeFieldMissing,   ///< table "Quads" has no field "Code"
  NameFieldMissing,   ///< table "Quads" has no field "Quadrangle"
  CodeFieldType,      ///< "Code" is not a whole-number field; the detail is its type's name
  NameFieldType,      ///< "Quadrangle" is neither text nor memo; the detail is its type's name
  NoCurrentIndex,     ///< Seek without a current index
  NoCurrentRecord,    ///< at EOF: no record to read or move from
  ReaderNotStarted,   ///< the reader program could not be started
  ReaderCrashed,      ///< the reader died of a signal
  ReaderTimedOut,     ///< the reader did not finish within the time limit
  ReaderFailed,       ///< the reader exited with a failure it did not explain
  ReaderBadOutput,    ///< the reader's output was malformed
  // ---- The reader's own structural checks of a Jet file (quads/reader);
  // each is told as Damaged.  The detail is what the check found.
  JetBadHeader,
  JetBadUsageMap,
  JetBadPropertyBlock,
  JetBadTablePage,
  JetBadColumns,
  JetBadRow,
  JetBadIndex,
  JetBadText,
  JetBadLongValue,
  // ---- The datum shift (datum/); the detail is PROJ's own account.
  DatumProjMissing,       ///< PROJ's library, or a function of it, cannot be loaded
  DatumNoContext,         ///< PROJ could not start
  DatumNoDatabase,        ///< PROJ's database proj.db is not found or not opened
  DatumUnknownDatum,      ///< the database lacks a datum's coordinate system
  DatumOnlyBallpark,      ///< PROJ offers only a ballpark offset, which moves no point
  DatumNoOperation,       ///< no operation PROJ can run here
  DatumNotPrepared,       ///< PROJ could not prepare the operation chosen
  DatumPointNotFinite,    ///< a point to move that is not finite
  DatumPointOutsideArea,  ///< a point outside the operation's area of use
  DatumPointNotMoved,     ///< PROJ could not move the point (outside a grid)
  // ---- Reading CSV (common/CsvReader.hpp): a line that is no record.
  CsvEmptyLine,
  CsvUnclosedQuote,
  CsvQuoteInUnquotedField,
  CsvTextAfterClosingQuote,
  CsvLineTooLong,
  CsvReadFailed,  ///< the source could not be read; the detail is the system's reason
  // ---- quadconv's batch and its streams (companions/quadconv).
  NotANumberField,  ///< the windows' number check: "Enter a number"; the detail is the field's name
  WrongFieldCount,  ///< a conversion given another number of fields than it takes
  RowNoConversion,  ///< a row whose first column names no conversion
  RowUnknownConversion,
  RowTooFewFields,
  RowTooManyFields,
  RowUnnamedValue,      ///< a value in a column the header does not name
  RowMissingPointCell,  ///< a row of a table of points without its latitude or longitude
  RowNotWellFormed,     ///< a line the CSV reader refused (the detail says how)
  HeaderNotWellFormed,
  HeaderIsData,      ///< a header the batch cannot use: it names conversions, or is too wide
  ColumnsOption,     ///< --columns that cannot be read
  ColumnNotFound,    ///< --columns names no column of the header, or one twice
  InputNotOpened,    ///< an input file that cannot be opened
  InputNotRead,      ///< an input that cannot be read
  OutputNotWritten,  ///< an output that cannot be written
  NamesUnavailable,  ///< a name search in a build without the quadrangle lookup
  // ---- quadconv's map layers through GDAL (GisLayers.hpp); the detail is
  // what GDAL said.
  GisUnavailable,     ///< GDAL (quadconv's module linked to it) could not be loaded
  LayerNotCreated,    ///< an output layer GDAL could not create
  LayerNotWritten,    ///< a feature or a layer GDAL could not write
  LayerNotOpened,     ///< an input GDAL could not open as a layer
  FeatureNoGeometry,  ///< a feature read without a geometry
  FeatureNotAPoint,   ///< a feature read whose geometry is not a point (the detail its type)
  PointNotTaken,      ///< a point PROJ could not take from its layer's CRS to latitude/longitude
  // ---- Starting a child process (common/ChildProcess.hpp).
  ProcessNoProgram,
  ProcessNoPipe,
  ProcessNotPrepared,
  ProcessSpawnFailed,
  ProcessWaitFailed,
  ProcessStatusLost,
  // ---- Writing a quadrangle database (companions/quadsdb).
  WriterNameTooLong,
  WriterNameBeyondBmp,
  WriterCellIdTooLong,
  WriterCellIdBeyondBmp,
  WriterTooManyRows,
  FileExists,          ///< the target exists and is not to be replaced
  FileIsFolder,        ///< the target is a folder
  FileNotCreated,      ///< no file could be made in the target's folder
  FileNotWrittenOut,   ///< the new file could not be written or flushed
  FileNotMoved,        ///< the new file could not be moved to the target
  ListRecordRefused,   ///< a record of a quadrangle list that is not stored
  ListHeaderUnusable,  ///< a list whose header (its first line) cannot be used
  // Warnings of quadsdb on a list it still stores (CsvProblem).
  ListCornerNotChecked,  ///< a stated south-east corner that is not two numbers
  ListCornerElsewhere,   ///< a stated corner that is not the quad's
  ListCellIdElsewhere,   ///< a stated cell id that is not the quad's
  // ---- Grid references, UTM and MGRS (services/GridReference.hpp); the
  // detail names what was read.
  NotAGridReference,   ///< a text not written as a UTM position or an MGRS reference
  UtmZoneOutOfRange,   ///< a UTM zone that is not 1 to 60, or not one of the datum's
  UtmBandMismatch,     ///< a latitude band letter that is not the band of the position's latitude
  UtmPositionInvalid,  ///< an easting or northing outside a UTM zone's
  MgrsUnreadable,      ///< an MGRS reference that cannot be read
  GridReferenceSouth,  ///< a position south of the equator, where the grid has no quad
  UtmNotComputed,      ///< a point that has no UTM position (the library's account)
  Count
};

/// The number of codes.
inline constexpr std::size_t kRefusalCodeCount = static_cast<std::size_t>(RefusalCode::Count);

/// The codes the Python module gives as a per-element status: Ok to
/// NoQuadFound, with these numbers.
inline constexpr std::size_t kPythonStatusCount = static_cast<std::size_t>(RefusalCode::NoQuadFound) + 1;
static_assert(kPythonStatusCount == 36, "the Python module's status numbers are fixed");

/// No input field: a refusal of the whole call.
inline constexpr int kNoField = -1;

/// One refusal.
struct Refusal {
  RefusalCode code = RefusalCode::Ok;
  /// The input field the refusal names, the one to focus afterwards: its
  /// place among the entry's parameters, from 0; kNoField for none.
  int field = kNoField;
  /// What was found, for the person told: the value read, a path, what a
  /// library said.  Empty when the code's words say everything.
  std::string detail = {};
};

/// Where refusalText puts a refusal's detail.
enum class DetailUse : std::uint8_t {
  Dropped,        ///< the words alone
  InParentheses,  ///< the words, then " (detail)" when there is one
  Framed,         ///< with a detail: before + detail + after; without: the words
  Whole,          ///< the detail is the whole text (a library's sentence); the words when there is none
};

/// The words of one code.
struct RefusalWords {
  RefusalCode code;
  /// A short fixed name in lower-case words ("code missing", "not a Jet
  /// file"), for reports that count refusals by kind; upper-cased with '_'
  /// for blanks it is the Python module's name of a status (CODE_MISSING).
  std::string_view name;
  /// The text of the refusal without a detail.  For the quadrangle
  /// database's codes, the clause messageFor puts in its sentence.
  std::string_view words;
  DetailUse detail = DetailUse::Dropped;
  /// With DetailUse::Framed: the text before and after the detail.
  std::string_view before = {};
  std::string_view after = {};
};

/// Pieces several rows share.
inline constexpr std::string_view kOutsideUniqueZem =
    " is outside the part of the grid where the codes name quads uniquely: ZEM map codes 100 to 9999 "
    "(quad rows 1 to 99, quad columns 0 to 99)";
inline constexpr std::string_view kOutsideUniqueWq =
    " is outside the part of the grid where the codes name quads uniquely: block rows 0 to 49 and "
    "block columns 1 to 50, without the south half of block row 49 (quad row 100)";

/// The one table of the codes' words, in code order (checked below).
// clang-format off
inline constexpr std::array<RefusalWords, kRefusalCodeCount> kRefusalWords = {{
    {RefusalCode::Ok, "ok", ""},
    // The input rules: the windows' own texts, and ours where a window lets
    // no such text through.
    {RefusalCode::CodeAndSectionMissing, "code and section missing", "ZEM Map Number and Section Number Must Be Entered"},
    {RefusalCode::CodeMissing, "code missing", "ZEM Map Number Must Be Entered"},
    {RefusalCode::SectionMissing, "section missing", "Section Number Must Be Entered"},
    {RefusalCode::FeetSouthNotANumber, "feet south not a number", "Feet South must be a number."},
    {RefusalCode::FeetWestNotANumber, "feet west not a number", "Feet West must be a number."},
    {RefusalCode::InchesSouthNotANumber, "inches south not a number", "Inches South must be a number."},
    {RefusalCode::InchesWestNotANumber, "inches west not a number", "Inches West must be a number."},
    {RefusalCode::LatLongOutOfRange, "latlong out of range",
     "The numbers entered are too large to convert to a latitude and longitude."},
    {RefusalCode::LatDegreesNotANumber, "lat degrees not a number", "Latitude Degrees must be a number."},
    {RefusalCode::LatMinutesNotANumber, "lat minutes not a number", "Latitude Minutes must be a number."},
    {RefusalCode::LatSecondsNotANumber, "lat seconds not a number", "Latitude Seconds must be a number."},
    {RefusalCode::LonDegreesNotANumber, "lon degrees not a number", "Longitude Degrees must be a number."},
    {RefusalCode::LonMinutesNotANumber, "lon minutes not a number", "Longitude Minutes must be a number."},
    {RefusalCode::LonSecondsNotANumber, "lon seconds not a number", "Longitude Seconds must be a number."},
    {RefusalCode::OffsetsOutOfRange, "offsets out of range", "The latitude and longitude are too large to convert."},
    {RefusalCode::ZemMissing, "zem missing", "ZEM Map Code Must Be Entered!"},
    {RefusalCode::MapCodeOutOfRange, "map code out of range", "The map code is too large to convert."},
    {RefusalCode::WqFourDigitMinimum, "wq four digit minimum", "Re-Enter (4 Digit Minimum)"},
    {RefusalCode::WqInvalidLastDigit, "wq invalid last digit", "Re-Enter (Invalid Last Digit)"},
    {RefusalCode::PointUnreadable, "point unreadable",
     "The text does not read as one latitude north and one longitude west."},
    {RefusalCode::NoSheet, "no sheet",
     "The code names no quad of the grid: ZEM map codes are whole numbers from 100 to 9999."},
    {RefusalCode::NotAValidQuad, "not a valid quad", "Not a Valid KV Quad!", DetailUse::InParentheses},
    {RefusalCode::DatabaseUnreadable, "database unreadable",
     "The quadrangle database could not be read (the result's message says why)."},
    {RefusalCode::KeyNotWhole, "key not whole", "The map code is not a whole number.", DetailUse::Framed,
     "the map code ", " is not a whole number"},
    {RefusalCode::KeyOutOfRange, "key out of range", "The map code does not fit in a 32-bit code.", DetailUse::Framed,
     "the map code ", " does not fit in a 32-bit code"},
    {RefusalCode::CodeNotANumber, "code not a number", "ZEM Map # must be a number."},
    {RefusalCode::SectionNotANumber, "section not a number", "Section # must be a number."},
    {RefusalCode::ZemNotANumber, "zem not a number", "ZEM Map Code must be a number."},
    {RefusalCode::WqNotANumber, "wq not a number", "WQ Map Code must be a number."},
    {RefusalCode::NoNameOffGrid, "no name off grid",
     "No name: the point lies outside the grid and its ZEM map code names another quad or none."},
    {RefusalCode::NoCellId, "no cell id",
     "The code names no quad of the grid, so it has no USGS cell id: ZEM map codes are whole numbers from 100 to "
     "9999."},
    {RefusalCode::NotACellId, "not a cell id",
     "The text is not a USGS cell id: five digits, a dash, a row letter A to H and a column digit 1 to 8, such as "
     "41077-H1."},
    {RefusalCode::CellIdOffGrid, "cell id off grid",
     "The USGS cell id names a quad outside the part of the grid where the codes name quads (ZEM map codes 100 to "
     "9999)."},
    {RefusalCode::NoWordsToFind, "no words to find", "The name holds no letter or digit to search for."},
    {RefusalCode::NoQuadFound, "no quad found",
     "No quad in the database has a name like this one (the same words, their beginning, or nearly the same "
     "words)."},
    // The point reader.
    {RefusalCode::NotAPoint, "not a point", "Not a point.", DetailUse::Framed, "Not a point: "},
    {RefusalCode::PointNotConverted, "point not converted", "Not converted.", DetailUse::Framed, "Not converted: "},
    // A quad's sheet: the value given, then why it has none.
    {RefusalCode::SheetQuadOutside, "sheet quad outside",
     "The quad is outside the part of the grid where the codes name quads uniquely.", DetailUse::Framed, "",
     kOutsideUniqueZem},
    {RefusalCode::SheetZemNotWhole, "sheet zem not whole",
     "The ZEM map code is not a whole number, so it names no quad.", DetailUse::Framed, "ZEM map code ",
     " is not a whole number, so it names no quad"},
    {RefusalCode::SheetZemOutside, "sheet zem outside",
     "The ZEM map code is outside the part of the grid where the codes name quads uniquely.", DetailUse::Framed,
     "ZEM map code ", kOutsideUniqueZem},
    {RefusalCode::SheetWqNotWhole, "sheet wq not whole",
     "The WQ map number is not a whole number, so it names no quad.", DetailUse::Framed, "WQ map number ",
     " is not a whole number, so it names no quad"},
    {RefusalCode::SheetWqNotAQuadrant, "sheet wq not a quadrant",
     "The WQ map number names no quad: its last digit is not a quadrant (1 to 4).", DetailUse::Framed,
     "WQ map number ", ", is not a quadrant (1 to 4)"},
    {RefusalCode::SheetWqOutside, "sheet wq outside",
     "The WQ map number is outside the part of the grid where the codes name quads uniquely.", DetailUse::Framed,
     "WQ map number ", kOutsideUniqueWq},
    // The picture of a sheet: the detail names the point and both quads, or
    // what dlopen said.
    {RefusalCode::SheetPointElsewhere, "sheet point elsewhere", "The point does not lie in the quad asked for.",
     DetailUse::Whole},
    {RefusalCode::PainterUnavailable, "painter unavailable", "Qt's painter of the sheet could not be loaded",
     DetailUse::InParentheses},
    // The quadrangle database: the clauses of its sentence (messageFor,
    // which words a kind told as another, toldAs, by that one's row).
    {RefusalCode::FileMissing, "file missing", "there is no such file"},
    {RefusalCode::WorkingFolderGone, "working folder gone",
     "the path is relative and the working folder it starts from was deleted"},
    {RefusalCode::NotReadable, "not readable", "the file cannot be opened for reading", DetailUse::InParentheses},
    {RefusalCode::FileChanging, "file changing", "the file changed while it was read; try again when the copy is complete"},
    {RefusalCode::FileTooLarge, "file too large", "the file is too large for the database reader", DetailUse::InParentheses},
    {RefusalCode::NotJetFile, "not a Jet file", "it is not a Jet (Access) database file, or it is damaged",
     DetailUse::InParentheses},
    {RefusalCode::Damaged, "damaged", "it is a Jet file that cannot be read as one", DetailUse::InParentheses},
    {RefusalCode::TableMissing, "table missing", "it has no table \"Quads\""},
    {RefusalCode::IndexMissing, "index missing", "its table \"Quads\" has no index \"Code\""},
    {RefusalCode::FieldMissing, "field missing", "the table has no field of that name", DetailUse::InParentheses},
    {RefusalCode::IndexNotSupported, "index not over whole numbers",
     "the index \"Code\" of its table \"Quads\" is not over a whole-number field"},
    {RefusalCode::TableTooLarge, "table too large", "its table \"Quads\" is too large", DetailUse::InParentheses},
    {RefusalCode::CodeFieldMissing, "field Code missing", "its table \"Quads\" has no field \"Code\""},
    {RefusalCode::NameFieldMissing, "field Quadrangle missing", "its table \"Quads\" has no field \"Quadrangle\""},
    {RefusalCode::CodeFieldType, "field Code not whole numbers",
     "the field \"Code\" of its table \"Quads\" is not a whole number", DetailUse::Framed,
     "the field \"Code\" of its table \"Quads\" is of type ", ", not a whole number"},
    {RefusalCode::NameFieldType, "field Quadrangle not text",
     "the field \"Quadrangle\" of its table \"Quads\" is not text or memo", DetailUse::Framed,
     "the field \"Quadrangle\" of its table \"Quads\" is of type ", ", not text or memo"},
    {RefusalCode::NoCurrentIndex, "no current index", "a seek was asked without a current index"},
    {RefusalCode::NoCurrentRecord, "no current record", "a record was asked for past the last one"},
    {RefusalCode::ReaderNotStarted, "reader not started", "the database reader program could not be started",
     DetailUse::InParentheses},
    {RefusalCode::ReaderCrashed, "reader crashed", "the database reader stopped unexpectedly", DetailUse::InParentheses},
    {RefusalCode::ReaderTimedOut, "reader timed out", "the database reader took too long and was stopped",
     DetailUse::InParentheses},
    {RefusalCode::ReaderFailed, "reader failed", "the database reader failed", DetailUse::InParentheses},
    {RefusalCode::ReaderBadOutput, "reader gave bad output", "the database reader gave output that makes no sense",
     DetailUse::InParentheses},
    // The reader's structural checks: told as a damaged file, with what
    // the check found.
    {RefusalCode::JetBadHeader, "bad header", "the file's header is damaged", DetailUse::Whole},
    {RefusalCode::JetBadUsageMap, "bad usage map", "a usage map is damaged", DetailUse::Whole},
    {RefusalCode::JetBadPropertyBlock, "bad property block", "a block of properties is damaged", DetailUse::Whole},
    {RefusalCode::JetBadTablePage, "bad table page", "a table's definition is damaged", DetailUse::Whole},
    {RefusalCode::JetBadColumns, "bad columns", "a table's columns are damaged", DetailUse::Whole},
    {RefusalCode::JetBadRow, "bad row", "a row is damaged", DetailUse::Whole},
    {RefusalCode::JetBadIndex, "bad index", "an index is damaged", DetailUse::Whole},
    {RefusalCode::JetBadText, "bad text", "a stored text is damaged", DetailUse::Whole},
    {RefusalCode::JetBadLongValue, "bad long value", "a long value is damaged", DetailUse::Whole},
    // The datum shift: PROJ's account, or these words without one.
    {RefusalCode::DatumProjMissing, "proj missing", "PROJ's library could not be loaded", DetailUse::Whole},
    {RefusalCode::DatumNoContext, "proj no context", "PROJ could not start (no context)", DetailUse::Whole},
    {RefusalCode::DatumNoDatabase, "proj no database", "PROJ's database proj.db was not found", DetailUse::Whole},
    {RefusalCode::DatumUnknownDatum, "proj unknown datum", "PROJ does not know a datum's coordinate system",
     DetailUse::Whole},
    {RefusalCode::DatumOnlyBallpark, "proj only ballpark",
     "PROJ offers only a ballpark offset between the datums, which moves no point", DetailUse::Whole},
    {RefusalCode::DatumNoOperation, "proj no operation", "PROJ has no operation between the datums it can run here",
     DetailUse::Whole},
    {RefusalCode::DatumNotPrepared, "proj not prepared", "PROJ could not prepare the operation", DetailUse::Whole},
    {RefusalCode::DatumPointNotFinite, "point not finite", "datum shift: the point is not finite", DetailUse::Whole},
    {RefusalCode::DatumPointOutsideArea, "point outside area",
     "datum shift: the point is outside the operation's area of use", DetailUse::Whole},
    {RefusalCode::DatumPointNotMoved, "point not moved", "datum shift: the operation cannot move the point",
     DetailUse::Whole},
    // Reading CSV: a reader's own account of the line (quadsdb's) replaces
    // the words.
    {RefusalCode::CsvEmptyLine, "empty line", "empty line", DetailUse::Whole},
    {RefusalCode::CsvUnclosedQuote, "unclosed quote",
     "unbalanced quotes: a quoted field is not closed before the end of the line", DetailUse::Whole},
    {RefusalCode::CsvQuoteInUnquotedField, "quote in unquoted field",
     "unbalanced quotes: a quote inside a field that does not start with one", DetailUse::Whole},
    {RefusalCode::CsvTextAfterClosingQuote, "text after closing quote",
     "unbalanced quotes: text after the closing quote of a field", DetailUse::Whole},
    {RefusalCode::CsvLineTooLong, "line too long", "line too long", DetailUse::Whole},
    {RefusalCode::CsvReadFailed, "read failed", "the input could not be read", DetailUse::Whole},
    // quadconv's batch and streams.  Most of their texts quote the row, so
    // the detail is the whole sentence.
    {RefusalCode::NotANumberField, "enter a number", "Enter a number", DetailUse::Framed, "Enter a number: "},
    {RefusalCode::WrongFieldCount, "wrong field count", "wrong number of fields"},
    {RefusalCode::RowNoConversion, "no conversion", "no conversion name in the first column", DetailUse::Whole},
    {RefusalCode::RowUnknownConversion, "unknown conversion", "unknown conversion", DetailUse::Whole},
    {RefusalCode::RowTooFewFields, "too few fields", "too few fields", DetailUse::Whole},
    {RefusalCode::RowTooManyFields, "too many fields", "too many fields", DetailUse::Whole},
    {RefusalCode::RowUnnamedValue, "unnamed value", "a value in a column the header does not name",
     DetailUse::Whole},
    {RefusalCode::RowMissingPointCell, "missing point cell", "the row has no latitude or longitude",
     DetailUse::Whole},
    {RefusalCode::RowNotWellFormed, "row not well formed", "the row is not well-formed CSV", DetailUse::Whole},
    {RefusalCode::HeaderNotWellFormed, "header not well formed", "the header row is not well-formed",
     DetailUse::Whole},
    {RefusalCode::HeaderIsData, "header not usable", "the header row cannot be used", DetailUse::Whole},
    {RefusalCode::ColumnsOption, "columns option", "--columns takes lat=COL,lon=COL", DetailUse::Whole},
    {RefusalCode::ColumnNotFound, "column not found", "--columns names no column of the header", DetailUse::Whole},
    {RefusalCode::InputNotOpened, "input not opened", "the input could not be opened", DetailUse::Whole},
    {RefusalCode::InputNotRead, "input not read", "the input could not be read", DetailUse::Whole},
    {RefusalCode::OutputNotWritten, "output not written", "the output could not be written", DetailUse::Whole},
    {RefusalCode::NamesUnavailable, "names unavailable", "this build has no quadrangle lookup"},
    // quadconv's map layers through GDAL.
    {RefusalCode::GisUnavailable, "gis unavailable", "GDAL could not be loaded", DetailUse::InParentheses},
    {RefusalCode::LayerNotCreated, "layer not created", "the layer could not be created", DetailUse::InParentheses},
    {RefusalCode::LayerNotWritten, "layer not written", "the layer could not be written", DetailUse::InParentheses},
    {RefusalCode::LayerNotOpened, "layer not opened", "the layer could not be read", DetailUse::InParentheses},
    {RefusalCode::FeatureNoGeometry, "no geometry", "the feature has no geometry"},
    {RefusalCode::FeatureNotAPoint, "not a point feature", "the feature is not a point", DetailUse::Framed,
     "the feature is not a point but a ", ""},
    {RefusalCode::PointNotTaken, "point not taken", "the point could not be taken from its layer's CRS",
     DetailUse::InParentheses},
    // Starting a child process.
    {RefusalCode::ProcessNoProgram, "no program", "no program was given"},
    {RefusalCode::ProcessNoPipe, "no pipe", "no pipe could be made", DetailUse::Framed, "no pipe could be made: "},
    {RefusalCode::ProcessNotPrepared, "process not prepared", "the process could not be prepared"},
    {RefusalCode::ProcessSpawnFailed, "spawn failed", "the program could not be started", DetailUse::Whole},
    {RefusalCode::ProcessWaitFailed, "wait failed", "waiting for the program failed", DetailUse::Framed,
     "waiting for the program failed: "},
    {RefusalCode::ProcessStatusLost, "exit status lost", "the program's exit status was lost"},
    // Writing a quadrangle database; the detail names the row or the path.
    {RefusalCode::WriterNameTooLong, "name too long", "name longer than 255 characters", DetailUse::Framed, "",
     ": name longer than 255 characters"},
    {RefusalCode::WriterNameBeyondBmp, "name beyond U+FFFF", "name has a character beyond U+FFFF", DetailUse::Framed,
     "", ": name has a character beyond U+FFFF"},
    {RefusalCode::WriterCellIdTooLong, "cell id too long", "USGS cell id longer than 8 characters", DetailUse::Framed,
     "", ": USGS cell id longer than 8 characters"},
    {RefusalCode::WriterCellIdBeyondBmp, "cell id beyond U+FFFF", "USGS cell id has a character beyond U+FFFF",
     DetailUse::Framed, "", ": USGS cell id has a character beyond U+FFFF"},
    {RefusalCode::WriterTooManyRows, "too many rows", "too many rows: the table's page map does not fit one page"},
    {RefusalCode::FileExists, "file exists", "the file already exists; use --force to replace it", DetailUse::Framed,
     "\"", "\" already exists; use --force to replace it"},
    {RefusalCode::FileIsFolder, "file is a folder", "the file is a folder", DetailUse::Framed, "\"", "\" is a folder"},
    {RefusalCode::FileNotCreated, "file not created", "the file could not be created", DetailUse::Whole},
    {RefusalCode::FileNotWrittenOut, "file not written", "the file could not be written", DetailUse::Whole},
    {RefusalCode::FileNotMoved, "file not moved", "the new file could not be moved into place", DetailUse::Whole},
    {RefusalCode::ListRecordRefused, "record refused", "the record cannot be stored", DetailUse::Whole},
    {RefusalCode::ListHeaderUnusable, "header unusable", "the list's header cannot be used", DetailUse::Whole},
    {RefusalCode::ListCornerNotChecked, "corner not checked", "a stated corner is not two numbers", DetailUse::Whole},
    {RefusalCode::ListCornerElsewhere, "corner elsewhere", "a stated corner is not the quad's", DetailUse::Whole},
    {RefusalCode::ListCellIdElsewhere, "cell id elsewhere", "a stated cell id is not the quad's", DetailUse::Whole},
    // Grid references: what was read, then why it names no place here.
    {RefusalCode::NotAGridReference, "not a grid reference",
     "The text is not a UTM position (zone and band, easting, northing: 18T 339474 4638281) or an MGRS reference "
     "(18TUN3947438281).", DetailUse::Framed, "Not a UTM position or MGRS reference: "},
    {RefusalCode::UtmZoneOutOfRange, "utm zone out of range", "The UTM zone is not one of the datum's.",
     DetailUse::Framed, "UTM zone "},
    {RefusalCode::UtmBandMismatch, "utm band mismatch",
     "The latitude band letter is not the band of the position's latitude.", DetailUse::Whole},
    {RefusalCode::UtmPositionInvalid, "utm position invalid", "The easting or northing is outside the UTM zone.",
     DetailUse::Whole},
    {RefusalCode::MgrsUnreadable, "mgrs unreadable", "The MGRS reference cannot be read.", DetailUse::Framed,
     "The MGRS reference cannot be read: "},
    {RefusalCode::GridReferenceSouth, "grid reference south",
     "The position lies south of the equator, where the grid has no quad.", DetailUse::Framed, "",
     " lies south of the equator, where the grid has no quad"},
    {RefusalCode::UtmNotComputed, "utm not computed", "The point has no UTM position.", DetailUse::Framed,
     "No UTM position: "},
}};
// clang-format on

/// True when every row of kRefusalWords stands at its code's place.
[[nodiscard]] consteval bool wordsInCodeOrder() {
  for (std::size_t i = 0; i < kRefusalWords.size(); ++i)
    if (static_cast<std::size_t>(kRefusalWords[i].code) != i || kRefusalWords[i].name.empty()) return false;
  return true;
}
static_assert(wordsInCodeOrder(), "kRefusalWords needs one row per code, in code order");

/// The row of \p code.
[[nodiscard]] constexpr const RefusalWords& wordsOf(RefusalCode code) noexcept {
  const auto i = static_cast<std::size_t>(code);
  return kRefusalWords[i < kRefusalWords.size() ? i : 0];
}

/// The code's words alone (refusalText of a refusal without a detail).
[[nodiscard]] constexpr std::string_view refusalWords(RefusalCode code) noexcept { return wordsOf(code).words; }

/// A short fixed name of \p code (RefusalWords::name).
[[nodiscard]] constexpr std::string_view refusalName(RefusalCode code) noexcept { return wordsOf(code).name; }

/// The text of \p refusal for the person told: its code's words with its
/// detail where the code's row puts it.
[[nodiscard]] std::string refusalText(const Refusal& refusal);

}  // namespace quadloc
