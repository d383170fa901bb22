#pragma once
/// \file Conversions.hpp
/// \brief The five conversions of quadconv, one per input window, each taking
/// the window's fields as typed texts in the order the window shows them,
/// and point: latlong on a point written as one text (PointText.hpp).
///
/// Nothing is computed here: each conversion applies the windows' number
/// check and limit warnings (the core's input rules) and hands the texts to
/// the core's field-text entry behind the window's "OK" (feetToLatLong,
/// latLongToOffsets, ...), which gives values.  The result columns are
/// those values written by the core's numberText and secondsText, without
/// labels, in the reading order of the results window.

#include "AngleText.hpp"
#include "CellId.hpp"
#include "DatumStep.hpp"
#include "GridReference.hpp"
#include "InputRules.hpp"
#include "LatLongToOffsets.hpp"
#include "LayerFeatures.hpp"
#include "MapCodeConversion.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"
#include "PointText.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

enum class Conversion { Feet, Inches, LatLong, Zem, Wq, Point };

/// One input field of a conversion.
struct FieldInfo {
  std::string_view name;         ///< as on the command line: CODE, SECTION, ...
  std::string_view description;  ///< for --help
  /// The window's rules: a number greater than rule.limit brings
  /// rule.limitWarning (to stderr); it refuses nothing.
  const FieldRule& rule;
};

/// One conversion: its name, its fields in window order, what it gives.
struct ConversionInfo {
  Conversion id;
  std::string_view name;
  std::span<const FieldInfo> fields;
  std::string_view summary;  ///< for --help
};

/// The five conversions, in the order of the main menu, then point.
[[nodiscard]] std::span<const ConversionInfo> conversions() noexcept;

/// The conversion named \p name exactly (feet, inches, latlong, zem, wq,
/// point).
[[nodiscard]] const ConversionInfo* findConversion(std::string_view name) noexcept;

/// The conv of \p id.
[[nodiscard]] const ConversionInfo& infoOf(Conversion id) noexcept;

/// The most fields any conversion takes (latlong's six).
inline constexpr std::size_t kMaxFields = 6;

/// The result columns of every conversion, in one fixed order: a batch of
/// mixed conversions writes them all, each row filling its own.
enum class Column : std::size_t {
  LatDeg,
  LatMin,
  LatSec,
  LonDeg,
  LonMin,
  LonSec,  // feet, inches
  Wq,
  Zem,  // latlong, point, zem, wq
  Section,
  FeetSouth,
  FeetWest,    // latlong, point
  Quadrangle,  // latlong, point with --quads
  UsgsCellId,  // latlong and point rows of a batch with --quads (the grid's id, CellId.hpp)
  LatDecimal,
  LonDecimal,  // feet, inches with --decimal (addDecimalDegrees)
  DatumOperation,
  DatumAccuracy,  // every latitude/longitude conversion when a datum shift is asked
  UtmDatum,
  UtmZone,
  UtmBand,
  UtmEasting,
  UtmNorthing,  // --utm: every row with a point (addGridReferences)
  Mgrs,         // --mgrs: the same rows
  Count
};
inline constexpr std::size_t kColumnCount = static_cast<std::size_t>(Column::Count);

/// Header names of the result columns, in Column order.
[[nodiscard]] std::string_view columnName(Column c) noexcept;

/// The field type a map layer gives result column \p c.
[[nodiscard]] LayerProperty::Type columnType(Column c) noexcept;

/// The result columns \p id fills, in the order the single-shot output
/// prints them (the reading order of its results window).
[[nodiscard]] std::span<const Column> columnsOf(Conversion id) noexcept;

/// A limit warning raised by one field.
struct Warning {
  std::string_view message;  ///< the window's text, e.g. "Code May Only be Five Digits Long!"
  std::string_view field;    ///< the field's name
};

/// The outcome of one conversion.  Meant to be reused from row to row: its
/// strings keep their capacity, and the result columns are written into a
/// buffer of its own, so a row allocates nothing.
struct RowResult {
  bool accepted = false;
  /// When refused: why (refusalText words it for the user).
  Refusal refusal;
  /// When accepted: the texts of the columns of columnsOf(); others empty.
  /// They point into this record (numbers it wrote) or into the fields given
  /// (the code or number as typed), until the next conversion.
  std::array<std::string_view, kColumnCount> columns{};
  /// Limit warnings, in field order.  A conversion has at most two limits.
  std::array<Warning, 2> warnings{};
  std::size_t warningCount = 0;
  /// When the quadrangle name was asked for and not found: why (a warning;
  /// the row is still accepted with an empty name).
  std::string quadWarning;
  /// When the code, number or point converted lies outside the part of the
  /// grid where the codes name quads uniquely: why its result names no quad
  /// (a warning; the row is still accepted with its numbers).
  std::string extentWarning;
  /// When accepted and the conversion places a point (latlong and point:
  /// the point converted; feet and inches: the point they give): where, in
  /// decimal degrees on the map datum, latitude north- and longitude
  /// west-positive.  For the map layers of a batch.
  bool located = false;
  double latitude = 0;
  double longitude = 0;
  /// When accepted with a latitude and longitude result (feet, inches): the
  /// point the columns show, on the point datum (for --decimal).
  LatLongPoint shown;

  /// What the columns point into: the numbers a conversion writes (at most
  /// six), and the quadrangle's name.
  std::array<char, 6 * kNumberTextMax> numberTexts;
  std::string quadName;
  /// What the cell id column points into (a batch's, Batch.cpp).
  std::string cellId;
  /// What the decimal-degree columns point into (addDecimalDegrees).
  std::array<char, 2 * kDecimalDegreesTextMax> decimalTexts;
  /// When the row's point has no UTM position or MGRS reference: why (a
  /// warning; the row stands with those columns empty).
  std::string referenceWarning;
  /// When point read a UTM position or MGRS reference: the shift that put
  /// it on the map datum (its inverse), for the run's report.
  const DatumShift* referenceShift = nullptr;
  /// What the UTM and MGRS columns point into (addGridReferences).
  std::array<char, 2 * kMetresTextMax + 8> referenceTexts;
  std::string mgrs;
  std::string referenceAccuracy;  ///< the datum_accuracy_m of a row read from a grid reference
  /// A latlong or point row's point as given on another datum than the
  /// map's, or a grid reference's on its own (addGridReferences).
  std::optional<GivenPoint> given;

  void clear() noexcept;
  void refuse(const Refusal& why);
};

/// Where latlong finds the quadrangle's name for a ZEM map code: read once
/// per run, asked once per row.
class QuadNameSource {
 public:
  virtual ~QuadNameSource() = default;
  /// The name for the code whose text is \p zemCodeText (the hidden field
  /// of the results window), valid while the source lives.  Refused with
  /// NotAValidQuad when no record has the code (the detail says which), or
  /// with the lookup's KeyNotWhole or KeyOutOfRange for a text that cannot
  /// be a code.
  [[nodiscard]] virtual Outcome<std::string_view> nameFor(std::string_view zemCodeText) const = 0;
  /// How a refusal of nameFor reads: its refusalText, or the database's
  /// sentence naming the file for the lookup's own codes.
  [[nodiscard]] virtual std::string refusalMessage(const Refusal& refusal) const { return refusalText(refusal); }
  /// True when the database keeps USGS cell ids (a text field "UsgsCellId").
  [[nodiscard]] virtual bool hasCellIds() const noexcept { return false; }
  /// The USGS cell id ("42080-B1") kept with the record whose name nameFor
  /// gives.  Refused with NotAValidQuad when the code has no record, with
  /// NoCellId when its record keeps none.
  [[nodiscard]] virtual Outcome<std::string_view> cellIdFor(std::string_view zemCodeText) const {
    (void)zemCodeText;
    return Outcome<std::string_view>::refused(RefusalCode::NoCellId);
  }
  /// One code and its name, as namedCodes lists them.
  struct CodeName {
    std::int32_t code = 0;
    std::string_view name;  ///< valid while the source lives
  };
  /// Every code the source names, with its name (the record nameFor gives),
  /// by code: what quad --name searches.  Empty for a source that cannot
  /// list its names.
  [[nodiscard]] virtual std::vector<CodeName> namedCodes() const { return {}; }
};

/// The cell id of ZEM map code \p zem (its text \p zemText, as \p names is
/// asked), checked against the one \p names keeps, if any (CellId.hpp's
/// checkCellId: the grid's is the one given).
[[nodiscard]] CellIdCheck cellIdOf(double zem, std::string_view zemText, const QuadNameSource* names);

/// Runs conversion \p id on \p fields (exactly infoOf(id).fields.size()
/// texts, as typed).  \p quads, when given, adds the quadrangle's name to a
/// latlong or point result.  point reads its one text with readPointText
/// and converts the six field texts read exactly as latlong does; a text
/// that is not a point is refused with the reader's message.
///
/// With \p references, point also reads a UTM position or an MGRS reference
/// (GridReference.hpp's readGridReference, when the text is no latitude and
/// longitude): the point it names, put on the map datum by \p references,
/// is converted as latlong converts a point on the map datum.
void runConversion(Conversion id, std::span<const std::string_view> fields, RowResult& out,
                   const QuadNameSource* quads = nullptr, const DatumStep* datum = nullptr,
                   const GridReferences* references = nullptr);

/// The columns --utm adds, in order: utm_datum, utm_zone, utm_band,
/// utm_easting, utm_northing.
[[nodiscard]] std::span<const Column> utmColumns() noexcept;

/// --utm, --mgrs: when \p r holds an accepted row with a point (rowPoint's:
/// the point converted or given, or the quad's centre for a map code), writes
/// its UTM columns (\p utm) and its mgrs column (\p mgrs), to the metre for
/// MGRS and the millimetre for eastings and northings; a point without them
/// leaves them empty with a referenceWarning.
void addGridReferences(RowResult& r, const GridReferences& references, bool utm, bool mgrs);

/// --utm and --mgrs as a command takes them: the run's grid references and
/// the columns asked for.
struct ReferenceColumns {
  const GridReferences* references = nullptr;
  bool utm = false;
  bool mgrs = false;
};

/// How point's grid references came to the map datum by \p toReference's
/// inverse, for standard error: "grid references on WGS84 put on NAD27 by
/// "Inverse of NAD27 to WGS 84 (4)", accuracy 10 m".
[[nodiscard]] std::string referenceShiftText(const DatumShift& toReference);

/// --decimal: the columns a feet or inches result prints instead of its six
/// (latitude north, longitude west-positive), and in a batch besides them.
[[nodiscard]] std::span<const Column> decimalColumns() noexcept;

/// True for the conversions whose result is a latitude and longitude.
[[nodiscard]] bool givesLatLong(Conversion id) noexcept;

/// When \p r holds an accepted latitude/longitude result, writes its
/// lat_decimal and lon_decimal columns: the angles as shown, in decimal
/// degrees (AngleText.hpp's shownDecimalDegrees, kDecimalDegreesDigits
/// decimals); otherwise leaves them empty.
void addDecimalDegrees(RowResult& r) noexcept;

/// point's one text from the pieces it was given in: \p pieces joined with
/// \p separator (a blank for arguments, a comma for the columns of a CSV
/// row, which is what split them), trailing empty pieces (a spreadsheet's
/// padding) left out.  Written into \p text.
void joinPointText(std::span<const std::string_view> pieces, char separator, std::string& text);

}  // namespace quadloc::quadconv
