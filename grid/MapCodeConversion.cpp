#include "MapCodeConversion.hpp"

#include <cmath>

#include "MapGrid.hpp"
#include "Numbers.hpp"

namespace quadloc {

namespace {

constexpr std::string_view kWqLabel = "WQ Code: ";
constexpr std::string_view kZemLabel = "          ZEM Code: ";

MapCodeOutcome refuse(std::string_view message, bool refocus) {
  return MapCodeOutcome{false, {}, std::string(message), refocus};
}

MapCodeOutcome accept(std::string_view wqText, std::string_view zemText) {
  std::string line;
  line.reserve(kWqLabel.size() + wqText.size() + kZemLabel.size() + zemText.size());
  line.append(kWqLabel).append(wqText).append(kZemLabel).append(zemText);
  return MapCodeOutcome{true, std::move(line), {}, false};
}

}  // namespace

MapCodeOutcome convertZemCode(std::string_view text) {
  if (text.empty()) return refuse(kZemMustBeEntered, true);
  const std::optional<double> code = numberValue(text);
  if (!code) return refuse(kZemNotANumber, true);
  const WqMapNumber wq = zemToWq(*code);
  if (!std::isfinite(wq)) return refuse(kMapCodeOutOfRange, true);
  return accept(numberText(wq), text);
}

MapCodeOutcome convertWqNumber(std::string_view text) {
  if (text.empty()) return refuse(kWqFourDigitMinimum, true);
  const std::optional<double> w = numberValue(text);
  if (!w) return refuse(kWqNotANumber, true);
  if (*w < 1000) return refuse(kWqFourDigitMinimum, true);
  const double d = lastDigit(*w);
  if (d < 1 || d > 4) return refuse(kWqInvalidLastDigit, false);
  const ZemMapCode code = wqToZem(*w);
  if (!std::isfinite(code)) return refuse(kMapCodeOutOfRange, true);
  return accept(text, numberText(code));
}

}  // namespace quadloc
