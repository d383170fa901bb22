// The five conversions on arbitrary field texts (the input split at '\n'
// into up to six fields): no crash; accepted values are written as plain,
// finite texts; a refusal carries one of the input rules' codes and its
// words; and on points inside the
// grid, placing a point and walking back from its section corner agree to
// within a few feet.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "Numbers.hpp"
#include "OffsetsToLatLong.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Digits, sign and point; never inf or nan.
bool plain(std::string_view t) {
  if (t.find("inf") != std::string_view::npos || t.find("nan") != std::string_view::npos) return false;
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  return true;
}

/// A refusal of the conversions: one of the input rules' codes, worded by
/// the table (every code but Ok has words).
bool knownRefusal(const quadloc::Refusal& r) {
  using quadloc::RefusalCode;
  constexpr RefusalCode fixed[] = {
      RefusalCode::ZemMissing,
      RefusalCode::WqFourDigitMinimum,
      RefusalCode::WqInvalidLastDigit,
      RefusalCode::ZemNotANumber,
      RefusalCode::WqNotANumber,
      RefusalCode::MapCodeOutOfRange,
      RefusalCode::CodeAndSectionMissing,
      RefusalCode::CodeMissing,
      RefusalCode::SectionMissing,
      RefusalCode::LatLongOutOfRange,
      RefusalCode::OffsetsOutOfRange,
  };
  bool known = false;
  for (RefusalCode f : fixed) known = known || r.code == f;
  constexpr std::string_view suffix = " must be a number.";
  static const std::string_view fields[] = {"ZEM Map #",         "Section #",         "Feet South",
                                            "Feet West",         "Inches South",      "Inches West",
                                            "Latitude Degrees",  "Latitude Minutes",  "Latitude Seconds",
                                            "Longitude Degrees", "Longitude Minutes", "Longitude Seconds"};
  const std::string m = quadloc::refusalText(r);
  for (std::string_view f : fields) {
    if (m.size() == f.size() + suffix.size() && m.substr(0, f.size()) == f && m.substr(f.size()) == suffix)
      known = true;
  }
  return known && !m.empty() && r.detail.empty();
}

void checkMapCode(const quadloc::Outcome<quadloc::MapCodeValues>& o, bool fromZem) {
  if (!o.ok()) {
    check(knownRefusal(o.refusal()));
    return;
  }
  check(plain(quadloc::numberText(fromZem ? o.value().wq : o.value().zem)));
}

void checkLatLong(const quadloc::Outcome<quadloc::LatLongValues>& o) {
  if (!o.ok()) {
    check(knownRefusal(o.refusal()));
    return;
  }
  const quadloc::LatLongPoint& p = o.value().point;
  for (const quadloc::Dms& a : {p.latitude, p.longitude}) {
    for (const std::string& t : {quadloc::numberText(a.degrees), quadloc::numberText(a.minutes)})
      check(!t.empty() && plain(t));
    check(plain(quadloc::secondsText(a.seconds)));
  }
}

double dms(double d, double m, double s) { return quadloc::Dms{d, m, s}.decimalDegrees(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> f;
  std::string cur;
  for (std::size_t i = 0; i < size && f.size() < 6; ++i) {
    if (data[i] == '\n') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  if (f.size() < 6) f.push_back(cur);
  while (f.size() < 6) f.emplace_back();

  checkMapCode(quadloc::convertZemCode(f[0]), true);
  checkMapCode(quadloc::convertWqNumber(f[0]), false);
  checkLatLong(quadloc::feetToLatLong(f[0], f[1], f[2], f[3]));
  checkLatLong(quadloc::inchesToLatLong(f[0], f[1], f[2], f[3]));

  const quadloc::Outcome<quadloc::LatLongOffsets> placed =
      quadloc::latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
  if (!placed.ok()) {
    check(knownRefusal(placed.refusal()));
    return 0;
  }
  const quadloc::LatLongOffsets& o = placed.value();
  const std::string zemText = quadloc::numberText(o.zemCode);
  check(plain(quadloc::numberText(o.wqNumber)) && plain(zemText) && !zemText.empty() &&
        (!o.feetSouth || plain(quadloc::numberText(*o.feetSouth))) && plain(quadloc::numberText(o.feetWest)) &&
        plain(quadloc::numberText(o.section)));

  // The program's own round trip, on points of the grid's quad rows 1 to 20.
  // An empty angle field counts as "0", by the same rule the conversion reads.
  const auto value = [&f](std::size_t i) {
    return *quadloc::numberValue(quadloc::filledText(quadloc::kLatLongRules[i], f[i]));
  };
  const double lat = dms(value(0), value(1), value(2));
  const double lon = dms(value(3), value(4), value(5));
  if (lat > 39.751 && lat < 42.249 && lon > 74.501 && lon < 80.749 && o.feetSouth) {
    const quadloc::Outcome<quadloc::LatLongValues> back = quadloc::feetToLatLong(
        zemText, quadloc::numberText(o.section), quadloc::numberText(*o.feetSouth), quadloc::numberText(o.feetWest));
    check(back.ok());
    const quadloc::LatLongPoint& p = back.value().point;
    const double feetPerDegree = 60 / 7.5 * 22.77 * 2000;
    check(std::abs(p.latitude.decimalDegrees() - lat) * feetPerDegree <= 3);
    check(std::abs(p.longitude.decimalDegrees() - lon) * feetPerDegree * std::cos(lat * 0.01745329) <= 3);
  }
  return 0;
}
