// The five conversions on arbitrary field texts (the input split at '\n'
// into up to six fields): no crash; accepted texts are plain and finite; a
// refusal carries one of the program's messages; and on points inside the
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

// Digits, sign, point, and the labels' own letters; never inf or nan.
bool plain(std::string_view t) {
  if (t.find("inf") != std::string_view::npos || t.find("nan") != std::string_view::npos) return false;
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  return true;
}

bool endsPlain(std::string_view line, std::string_view label) {
  return line.substr(0, label.size()) == label && plain(line.substr(label.size()));
}

bool knownMessage(std::string_view m) {
  static const std::string_view fixed[] = {quadloc::kZemMustBeEntered,
                                           quadloc::kWqFourDigitMinimum,
                                           quadloc::kWqInvalidLastDigit,
                                           quadloc::kZemNotANumber,
                                           quadloc::kWqNotANumber,
                                           quadloc::kMapCodeOutOfRange,
                                           quadloc::kCodeAndSectionMustBeEntered,
                                           quadloc::kCodeMustBeEntered,
                                           quadloc::kSectionMustBeEntered,
                                           quadloc::kLatLongOutOfRange,
                                           quadloc::kOffsetsOutOfRange};
  for (std::string_view f : fixed) {
    if (m == f) return true;
  }
  constexpr std::string_view suffix = " must be a number.";
  static const std::string_view fields[] = {"ZEM Map #",         "Section #",         "Feet South",
                                            "Feet West",         "Inches South",      "Inches West",
                                            "Latitude Degrees",  "Latitude Minutes",  "Latitude Seconds",
                                            "Longitude Degrees", "Longitude Minutes", "Longitude Seconds"};
  for (std::string_view f : fields) {
    if (m.size() == f.size() + suffix.size() && m.substr(0, f.size()) == f && m.substr(f.size()) == suffix) return true;
  }
  return false;
}

void checkMapCode(const quadloc::MapCodeOutcome& o, std::string_view typed, bool typedFirst) {
  if (!o.accepted) {
    check(knownMessage(o.message));
    return;
  }
  const std::string_view line = o.resultText;
  constexpr std::string_view wq = "WQ Code: ";
  constexpr std::string_view zem = "          ZEM Code: ";
  check(line.substr(0, wq.size()) == wq);
  const std::size_t at = line.find(zem, wq.size() + (typedFirst ? typed.size() : 0));
  check(at != std::string_view::npos);
  const std::string_view computed = typedFirst ? line.substr(at + zem.size()) : line.substr(wq.size(), at - wq.size());
  check(plain(computed));
}

void checkLatLong(const quadloc::LatLongOutcome& o) {
  if (!o.accepted) {
    check(knownMessage(o.message));
    return;
  }
  for (const std::string& t : o.resultTexts) check(!t.empty() && plain(t));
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

  checkMapCode(quadloc::convertZemCode(f[0]), f[0], false);
  checkMapCode(quadloc::convertWqNumber(f[0]), f[0], true);
  checkLatLong(quadloc::feetToLatLong(f[0], f[1], f[2], f[3]));
  checkLatLong(quadloc::inchesToLatLong(f[0], f[1], f[2], f[3]));

  const quadloc::OffsetsOutcome o = quadloc::latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
  if (!o.accepted) {
    check(knownMessage(o.message));
    return 0;
  }
  check(endsPlain(o.wqLine, "WQ Map Number: ") && endsPlain(o.zemLine, "ZEM Map Code: ") &&
        endsPlain(o.feetSouthLine, "Feet South: ") && endsPlain(o.feetWestLine, "Feet West: ") &&
        endsPlain(o.sectionLine, "Section #: ") && plain(o.zemCodeText) && !o.zemCodeText.empty());

  // The program's own round trip, on points of the grid's quad rows 1 to 20.
  // An empty angle field counts as "0", by the same rule the conversion reads.
  const auto value = [&f](std::size_t i) {
    return *quadloc::numberValue(quadloc::filledText(quadloc::kLatLongRules[i], f[i]));
  };
  const double lat = dms(value(0), value(1), value(2));
  const double lon = dms(value(3), value(4), value(5));
  if (lat > 39.751 && lat < 42.249 && lon > 74.501 && lon < 80.749 && o.offsets.feetSouth) {
    const quadloc::LatLongOutcome back =
        quadloc::feetToLatLong(o.zemCodeText, quadloc::numberText(o.offsets.section),
                               quadloc::numberText(*o.offsets.feetSouth), quadloc::numberText(o.offsets.feetWest));
    check(back.accepted);
    const double feetPerDegree = 60 / 7.5 * 22.77 * 2000;
    check(std::abs(back.latitude.decimalDegrees() - lat) * feetPerDegree <= 3);
    check(std::abs(back.longitude.decimalDegrees() - lon) * feetPerDegree * std::cos(lat * 0.01745329) <= 3);
  }
  return 0;
}
