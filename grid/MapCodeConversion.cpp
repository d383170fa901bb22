/*
 * Converts a map code of either numbering scheme to the other and returns both numbers or a
 * refusal. The text functions screen and parse, then pass the number to their OfNumber
 * counterparts, so the numeric checks are shared by both routes.
 */
#include "MapCodeConversion.hpp"

#include <cmath>

#include "MapGrid.hpp"
#include "Numbers.hpp"

namespace quadloc {

namespace {

/// A refusal that puts the focus back on the one field.
Outcome<MapCodeValues> refocused(RefusalCode code) noexcept { return Outcome<MapCodeValues>::refused(code, 0); }

}  // namespace

Outcome<MapCodeValues> convertZemCode(std::string_view text) noexcept {
  const FieldRule& rule = kZemRules[0];
  // Must come before numberValue, which gives no value for an empty text either; blanks alone do
  // end as notANumber.
  if (text.empty()) return refocused(rule.emptyRefusal);
  const std::optional<double> code = numberValue(text);
  if (!code) return refocused(rule.notANumber);
  return convertZemCodeOfNumber(code);
}

Outcome<MapCodeValues> convertZemCodeOfNumber(std::optional<double> code) noexcept {
  if (!code) return refocused(kZemRules[0].emptyRefusal);
  const WqMapNumber wq = zemToWq(*code);
  // A finite code can still overflow, as the WQ number is about five times larger: 1e308 gives
  // infinity.
  if (!std::isfinite(wq)) return refocused(RefusalCode::MapCodeOutOfRange);
  return MapCodeValues{wq, *code};
}

Outcome<MapCodeValues> convertWqNumber(std::string_view text) noexcept {
  const FieldRule& rule = kWqRules[0];
  if (text.empty()) return refocused(rule.emptyRefusal);
  const std::optional<double> w = numberValue(text);
  if (!w) return refocused(rule.notANumber);
  return convertWqNumberOfNumber(w);
}

Outcome<MapCodeValues> convertWqNumberOfNumber(std::optional<double> w) noexcept {
  const FieldRule& rule = kWqRules[0];
  if (!w) return refocused(rule.emptyRefusal);
  // Tested before the digit, so 5 is refused as too small; kWqRules[0] must hold a minimum.
  if (*w < *rule.minimum) return refocused(rule.belowMinimum);
  const double d = lastDigit(*w);
  if (d < 1 || d > 4) return Outcome<MapCodeValues>::refused(RefusalCode::WqInvalidLastDigit);
  // 22074: digit 4, row 22 x 2 + 1 = 45, column 7 x 2 - 2 = 12, so 4512.
  const ZemMapCode code = wqToZem(*w);
  if (!std::isfinite(code)) return refocused(RefusalCode::MapCodeOutOfRange);
  return MapCodeValues{*w, code};
}

}  // namespace quadloc
