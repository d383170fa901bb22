/*
 * Turns the degree, minute and second texts already in a row's columns back into numbers and
 * writes each angle as one decimal-degree text. The conversion must have filled the row first,
 * since the texts, not the unrounded result, are the input.
 */
#include "DecimalDegrees.hpp"

#include "Numbers.hpp"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <utility>

namespace quadloc::quadconv {

namespace {

constexpr Column kDecimalColumns[] = {Column::LatDecimal, Column::LonDecimal};

std::string_view& col(RowResult& r, Column c) { return r.columns[static_cast<std::size_t>(c)]; }

/// The angle whose three texts are in columns \p first and the two after.
std::optional<double> shownAngle(RowResult& r, Column first) {
  // Relies on Column listing degrees, minutes and seconds next to each other; one text that is no
  // number gives up the whole angle.
  double v[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<double> x = numberValue(r.columns[static_cast<std::size_t>(first) + i]);
    if (!x) return std::nullopt;
    v[i] = *x;
  }
  return Dms{v[0], v[1], v[2]}.decimalDegrees();
}

}  // namespace

std::span<const Column> decimalColumns() noexcept { return kDecimalColumns; }

bool givesLatLong(Conversion id) noexcept { return id == Conversion::Feet || id == Conversion::Inches; }

void addDecimalDegrees(RowResult& r) noexcept {
  if (!r.accepted || col(r, Column::LatDeg).empty()) return;
  const std::optional<double> lat = shownAngle(r, Column::LatDeg);
  const std::optional<double> lon = shownAngle(r, Column::LonDeg);
  if (!lat || !lon) return;
  // Both texts lie back to back in the row's own buffer, without terminators: 42 30 0 gives
  // "42.5000000", and the longitude starts right after it.
  char* next = r.decimalTexts.data();
  char* const end = next + r.decimalTexts.size();
  for (const auto& [c, x] : {std::pair{Column::LatDecimal, *lat}, std::pair{Column::LonDecimal, *lon}}) {
    const std::to_chars_result w = std::to_chars(next, end, x, std::chars_format::fixed, kDecimalDegreesDigits);
    if (w.ec != std::errc()) return;
    col(r, c) = std::string_view(next, static_cast<std::size_t>(w.ptr - next));
    next = w.ptr;
  }
}

}  // namespace quadloc::quadconv
