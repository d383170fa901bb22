#include "MapCodeConversion.hpp"

#include <array>
#include <cmath>

#include "MapGrid.hpp"
#include "Numbers.hpp"
#include "ResultLabels.hpp"

namespace quadloc {

namespace {

MapCodeValues refuse(std::string_view message, bool refocus) noexcept { return {false, message, refocus, 0, 0}; }

MapCodeOutcome outcomeOf(const MapCodeValues& v, std::string_view wqText, std::string_view zemText) {
  if (!v.accepted) return MapCodeOutcome{false, {}, std::string(v.message), v.refocus};
  return MapCodeOutcome{true, mapCodeLine(wqText, zemText), {}, false};
}

}  // namespace

MapCodeValues convertZemCodeValues(std::string_view text) noexcept {
  const FieldRule& rule = kZemRules[0];
  if (text.empty()) return refuse(rule.emptyRefusal, true);
  const std::optional<double> code = numberValue(text);
  if (!code) return refuse(rule.notANumber, true);
  return zemCodeValues(code);
}

MapCodeValues zemCodeValues(std::optional<double> code) noexcept {
  if (!code) return refuse(kZemRules[0].emptyRefusal, true);
  const WqMapNumber wq = zemToWq(*code);
  if (!std::isfinite(wq)) return refuse(kMapCodeOutOfRange, true);
  return {true, {}, false, wq, *code};
}

MapCodeValues convertWqNumberValues(std::string_view text) noexcept {
  const FieldRule& rule = kWqRules[0];
  if (text.empty()) return refuse(rule.emptyRefusal, true);
  const std::optional<double> w = numberValue(text);
  if (!w) return refuse(rule.notANumber, true);
  return wqNumberValues(w);
}

MapCodeValues wqNumberValues(std::optional<double> w) noexcept {
  const FieldRule& rule = kWqRules[0];
  if (!w) return refuse(rule.emptyRefusal, true);
  if (*w < *rule.minimum) return refuse(rule.belowMinimum, true);
  const double d = lastDigit(*w);
  if (d < 1 || d > 4) return refuse(kWqInvalidLastDigit, false);
  const ZemMapCode code = wqToZem(*w);
  if (!std::isfinite(code)) return refuse(kMapCodeOutOfRange, true);
  return {true, {}, false, *w, code};
}

MapCodeOutcome convertZemCode(std::string_view text) {
  const MapCodeValues v = convertZemCodeValues(text);
  std::array<char, kNumberTextMax> wq;  // only what is written is read
  const char* end = v.accepted ? writeNumberText(wq.data(), v.wq) : wq.data();
  return outcomeOf(v, std::string_view(wq.data(), static_cast<std::size_t>(end - wq.data())), text);
}

MapCodeOutcome convertWqNumber(std::string_view text) {
  const MapCodeValues v = convertWqNumberValues(text);
  std::array<char, kNumberTextMax> zem;  // only what is written is read
  const char* end = v.accepted ? writeNumberText(zem.data(), v.zem) : zem.data();
  return outcomeOf(v, text, std::string_view(zem.data(), static_cast<std::size_t>(end - zem.data())));
}

}  // namespace quadloc
