#pragma once
/// \file DatumStep.hpp
/// \brief The datum the user's map is drawn on (the grid is read on it), the
/// datum points are given or asked for on, and the one PROJ operation
/// between them that every point of a run takes.

#include "DatumShift.hpp"
#include "LatLongToOffsets.hpp"
#include "OffsetsToLatLong.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quadloc {

/// The two datums a run was asked for.
struct DatumChoice {
  Datum map = Datum::NAD27;    ///< the map's: NAD27 or NAD83
  std::optional<Datum> point;  ///< the points'; none: the map's
  [[nodiscard]] Datum pointDatum() const noexcept { return point.value_or(map); }
  /// True when points are on another datum than the map.
  [[nodiscard]] bool shiftAsked() const noexcept { return pointDatum() != map; }
};

/// The accuracy, in metres, that survey work asks of a shift: the feet are
/// given to the foot, and a shift much coarser than that moves the point
/// by more than the figures suggest.
inline constexpr double kSurveyAccuracyMetres = 1;

/// The shift from the point datum to the map datum: made once, used for
/// every point.
class DatumStep {
 public:
  /// Which way a point is moved: a latitude/longitude input from the point
  /// datum to the map's (PROJ's operation), a feet or inches result from
  /// the map datum to the point's (its inverse).
  enum class Direction { ToMap, ToPoint };

  /// The operation for \p choice (which asks for a shift); refused with
  /// DatumShift::create's refusal when PROJ has none.
  [[nodiscard]] static Outcome<DatumStep> make(const DatumChoice& choice, const DatumShiftOptions& options = {});

  /// "NAD83 to NAD27 by <operation>, accuracy 0.15 m": the datums and
  /// PROJ's name of the operation run in \p d; "accuracy 14 m, not fit for
  /// survey work" (or "accuracy unknown, so ...") when coarser than
  /// kSurveyAccuracyMetres; then the grid files of a better operation that
  /// are not installed, when PROJ knows one.
  [[nodiscard]] const std::string& report(Direction d) const noexcept {
    return d == Direction::ToMap ? toMapReport_ : toPointReport_;
  }
  /// The name of the operation run in \p d.
  [[nodiscard]] std::string_view operationName(Direction d) const noexcept {
    return d == Direction::ToMap ? shift_.operationName() : shift_.inverseOperationName();
  }
  /// Its accuracy in metres as a number's text, "unknown" when PROJ does
  /// not state it.
  [[nodiscard]] std::string_view accuracyText() const noexcept { return accuracy_; }
  [[nodiscard]] const DatumShift& shift() const noexcept { return shift_; }

  /// latLongToOffsets's six field texts, read as the window reads them,
  /// moved to the map datum and written as the latitude and longitude
  /// degree texts (minutes and seconds "0") of \p shifted: the shortest
  /// decimal texts that read back as the same doubles, so latLongToOffsets
  /// runs on exactly the shifted point.
  enum class Fields { Shifted, NotNumbers };
  struct ShiftedFields {
    std::array<std::string_view, 6> texts;
    std::array<char, 32> latitude;
    std::array<char, 32> longitude;
  };
  /// NotNumbers leaves the refusal to latLongToOffsets itself; refused for
  /// a point the shift cannot move (outside the operation's area, PROJ's
  /// own error), a negative longitude told that longitudes here are
  /// west-positive.
  [[nodiscard]] Outcome<Fields> toMap(std::span<const std::string_view> fields, ShiftedFields& shifted) const;

  /// A result on the map datum moved to the point datum, in the windows'
  /// whole degrees and minutes and seconds to the hundredth.
  [[nodiscard]] Outcome<LatLongPoint> toPoint(const LatLongPoint& point) const;
  /// feetToLatLong's or inchesToLatLong's values with their point moved to
  /// the point datum; the code as it was read.
  [[nodiscard]] Outcome<LatLongValues> toPoint(const LatLongValues& values) const;

  /// latLongToOffsets of a point given on the point datum as the window's
  /// six field texts: moved to the map datum (toMap), then placed, as
  /// quadconv places it.  Texts that are not numbers reach
  /// latLongToOffsets's own refusal unshifted.
  [[nodiscard]] Outcome<LatLongOffsets> latLongToOffsets(std::span<const std::string_view> fields) const;
  /// The same on numbers already read (latLongToOffsetsOfNumbers): a
  /// missing part is refused by it, unshifted; the moved point is placed
  /// as its decimal degrees, minutes and seconds 0, exactly the point
  /// latLongToOffsets reads from toMap's texts.
  [[nodiscard]] Outcome<LatLongOffsets> latLongToOffsetsOfNumbers(
      std::optional<double> latDegrees, std::optional<double> latMinutes, std::optional<double> latSeconds,
      std::optional<double> lonDegrees, std::optional<double> lonMinutes, std::optional<double> lonSeconds) const;

 private:
  explicit DatumStep(DatumShift shift, std::string accuracy)
      : shift_(std::move(shift)), accuracy_(std::move(accuracy)) {}
  [[nodiscard]] std::string reportOf(Direction d) const;
  [[nodiscard]] Outcome<GeoPoint> forwardOrWhy(GeoPoint given) const;

  DatumShift shift_;
  std::string accuracy_;
  std::string toMapReport_;
  std::string toPointReport_;
};

}  // namespace quadloc
