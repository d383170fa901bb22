#pragma once
/// \file DatumStep.hpp
/// \brief --map-datum and --point-datum: the datum the user's map is drawn
/// on (the grid is read on it) and the datum points are given or asked for
/// on, and the one PROJ operation of a run between them.

#include "DatumShift.hpp"
#include "LatLongToOffsets.hpp"
#include "Messages.hpp"
#include "OffsetsToLatLong.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// The two datums a run was asked for.
struct DatumChoice {
  Datum map = Datum::NAD27;    ///< --map-datum: NAD27 or NAD83
  std::optional<Datum> point;  ///< --point-datum; none: the map's
  [[nodiscard]] Datum pointDatum() const noexcept { return point.value_or(map); }
  /// True when points are on another datum than the map.
  [[nodiscard]] bool shiftAsked() const noexcept { return pointDatum() != map; }
};

/// True when \p arg is --map-datum or --point-datum (with or without "=").
[[nodiscard]] bool isDatumOption(std::string_view arg) noexcept;

/// Reads the datum option at args[i] (and its value) into \p choice and
/// moves \p i past it.  Returns false after saying why on \p err.
[[nodiscard]] bool takeDatumOption(std::span<const std::string_view> args, std::size_t& i, DatumChoice& choice,
                                   Diagnostics& err);

/// The accuracy, in metres, that survey work asks of a shift: the feet are
/// given to the foot, and a shift much coarser than that moves the point
/// by more than the figures suggest.
inline constexpr double kSurveyAccuracyMetres = 1;

/// The shift of one run, from the point datum to the map datum: made once,
/// used for every row.
class DatumStep {
 public:
  /// Which way a point is moved: a latlong or point input from the point
  /// datum to the map's (PROJ's operation), a feet or inches result from
  /// the map datum to the point's (its inverse).
  enum class Direction { ToMap, ToPoint };

  /// The operation for \p choice (which asks for a shift).  Says why not on
  /// \p err and gives none when PROJ has none.
  [[nodiscard]] static std::optional<DatumStep> make(const DatumChoice& choice, Diagnostics& err,
                                                     const DatumShiftOptions& options = {});

  /// "NAD83 to NAD27 by <operation>, accuracy 0.15 m" in \p d, its datums
  /// and PROJ's name of the operation run that way; "accuracy 14 m, not
  /// fit for survey work" (or "accuracy unknown, so ...") when coarser than
  /// kSurveyAccuracyMetres; then the grid files of a better operation that
  /// are not installed, when PROJ knows one.
  [[nodiscard]] const std::string& report(Direction d) const noexcept {
    return d == Direction::ToMap ? toMapReport_ : toPointReport_;
  }
  /// The batch's cells: the name of the operation run in \p d and its
  /// accuracy in metres ("unknown" when PROJ does not state it).
  [[nodiscard]] std::string_view operationName(Direction d) const noexcept {
    return d == Direction::ToMap ? shift_.operationName() : shift_.inverseOperationName();
  }
  [[nodiscard]] std::string_view accuracyText() const noexcept { return accuracy_; }
  [[nodiscard]] const DatumShift& shift() const noexcept { return shift_; }

  /// latlong's six field texts, read as the window reads them, moved to
  /// the map datum and written as the latitude and longitude degree texts
  /// (minutes and seconds "0") of \p shifted: the shortest decimal texts
  /// that read back as the same doubles, so latlong's arithmetic runs on
  /// exactly the shifted point.
  enum class Fields { Shifted, NotNumbers };
  struct ShiftedFields {
    std::array<std::string_view, 6> texts;
    std::array<char, 32> latitude;
    std::array<char, 32> longitude;
  };
  /// NotNumbers leaves the refusal to latlong itself; refused for a point
  /// the shift cannot move (outside the operation's area, PROJ's own error).
  [[nodiscard]] Outcome<Fields> toMap(std::span<const std::string_view> fields, ShiftedFields& shifted) const;

  /// A result on the map datum moved to the point datum, in the windows'
  /// whole degrees and minutes and seconds to the hundredth.
  [[nodiscard]] Outcome<LatLongPoint> toPoint(const LatLongPoint& point) const;

 private:
  explicit DatumStep(DatumShift shift, std::string accuracy)
      : shift_(std::move(shift)), accuracy_(std::move(accuracy)) {}
  [[nodiscard]] std::string reportOf(Direction d) const;

  DatumShift shift_;
  std::string accuracy_;
  std::string toMapReport_;
  std::string toPointReport_;
};

}  // namespace quadloc::quadconv
