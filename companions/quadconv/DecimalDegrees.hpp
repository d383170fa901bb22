#pragma once
/// \file DecimalDegrees.hpp
/// \brief --decimal: a feet or inches result, the latitude and longitude in
/// degrees, minutes and seconds, also as decimal degrees.
///
/// The decimal degrees are those of the angles as shown, seconds to the
/// hundredth, read as the windows read an angle (Dms::decimalDegrees), so
/// the two outputs name the same point.  Seven decimals (1e-7 degree, about
/// 1 cm) keep the hundredths of a second (2.8e-6 degree): rounded to the
/// hundredth, the seconds read back from them are the seconds shown.

#include "Conversions.hpp"

#include <span>

namespace quadloc::quadconv {

/// Digits after the decimal point of the decimal-degree columns.
inline constexpr int kDecimalDegreesDigits = 7;

/// The columns a feet or inches result prints with --decimal: latitude
/// north, longitude west-positive.
[[nodiscard]] std::span<const Column> decimalColumns() noexcept;

/// True for the conversions whose result is a latitude and longitude.
[[nodiscard]] bool givesLatLong(Conversion id) noexcept;

/// When \p r holds an accepted latitude/longitude result, writes its
/// lat_decimal and lon_decimal columns; otherwise leaves them empty.
void addDecimalDegrees(RowResult& r) noexcept;

}  // namespace quadloc::quadconv
