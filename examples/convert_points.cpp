// The worked examples of the conversions, through the installed core's
// public headers: bare values first (what a program computes with), then
// the texts the windows show for the same input.
#include <quadloc/quadloc.hpp>

#include <cstdio>
#include <string>

namespace {

std::string angleText(const quadloc::Dms& a) {
  std::string text = quadloc::numberText(a.degrees);
  text.append(" ").append(quadloc::numberText(a.minutes)).append(" ").append(quadloc::secondsText(a.seconds));
  return text;
}

void printFeet() {
  // 1000 feet south and 2000 feet west of the north-east corner of section
  // 5 of quad 1015.
  const quadloc::LatLongValues v = quadloc::feetToLatLongValues("1015", "5", "1000", "2000");
  if (!v.accepted) {
    std::printf("feet refused: %.*s\n", static_cast<int>(v.message.size()), v.message.data());
    return;
  }
  std::printf("feet 1015 5 1000 2000: %s N, %s W\n", angleText(v.point.latitude).c_str(),
              angleText(v.point.longitude).c_str());
  // The same map distances measured on the paper map: 0.5 and 1 inch.
  const quadloc::LatLongOutcome w = quadloc::inchesToLatLong("1015", "5", "0.5", "1");
  std::printf("inches 1015 5 0.5 1, window texts:");
  for (const std::string& t : w.resultTexts) std::printf(" %s", t.c_str());
  std::printf("\n");
}

void printLatLong() {
  const quadloc::OffsetsValues v = quadloc::latLongToOffsetsValues("41", "52", "40", "77", "4", "50");
  if (!v.accepted) {
    std::printf("latlong refused: %.*s\n", static_cast<int>(v.message.size()), v.message.data());
    return;
  }
  const quadloc::LatLongOffsets& o = v.offsets;
  std::printf("latlong 41 52 40 77 4 50: WQ %s, ZEM %s, section %s, feet south %s, feet west %s\n",
              quadloc::numberText(o.wqNumber).c_str(), quadloc::numberText(o.zemCode).c_str(),
              quadloc::numberText(o.section).c_str(), o.feetSouth ? quadloc::numberText(*o.feetSouth).c_str() : "none",
              quadloc::numberText(o.feetWest).c_str());
  const quadloc::OffsetsOutcome w = quadloc::latLongToOffsets("41", "52", "40", "77", "4", "50");
  std::printf("  window lines: %s | %s | %s | %s | %s\n", w.wqLine.c_str(), w.zemLine.c_str(), w.sectionLine.c_str(),
              w.feetSouthLine.c_str(), w.feetWestLine.c_str());
}

void printMapCodes() {
  const quadloc::MapCodeValues zem = quadloc::convertZemCodeValues("0100");
  std::printf("ZEM 0100: WQ %s\n", quadloc::numberText(zem.wq).c_str());
  const quadloc::MapCodeValues wq = quadloc::convertWqNumberValues("9152");
  std::printf("WQ 9152: ZEM %s\n", quadloc::numberText(wq.zem).c_str());
  const quadloc::MapCodeValues bad = quadloc::convertWqNumberValues("1005");
  std::printf("WQ 1005: %s\n", bad.accepted ? "accepted" : std::string(bad.message).c_str());
  std::printf("  window line: %s\n", quadloc::convertZemCode("0100").resultText.c_str());
  std::printf("zemToWq(4512) %s, wqToZem(22074) %s\n", quadloc::numberText(quadloc::zemToWq(4512)).c_str(),
              quadloc::numberText(quadloc::wqToZem(22074)).c_str());
}

void printPoint() {
  const char* text = "41\u00b052'40\"N 77\u00b04'50\"W";
  const quadloc::PointTextOutcome p = quadloc::readPointText(text);
  if (!p.accepted) {
    std::printf("point refused: %s\n", p.message.c_str());
    return;
  }
  std::printf("point %s: %.7f N %.7f W, fields", text, p.latitude, p.longitude);
  for (const std::string& t : p.fieldTexts) std::printf(" %s", t.c_str());
  const auto& f = p.fieldTexts;
  const quadloc::OffsetsValues v = quadloc::latLongToOffsetsValues(f[0], f[1], f[2], f[3], f[4], f[5]);
  std::printf(" -> ZEM %s, in the extent: %s\n", quadloc::numberText(v.offsets.zemCode).c_str(),
              quadloc::pointInExtent(p.latitude, p.longitude) ? "yes" : "no");
  const quadloc::PointTextOutcome east = quadloc::readPointText("41.8778, 77.0806 E");
  std::printf("point 41.8778, 77.0806 E: %s\n", east.accepted ? "accepted" : "refused");
}

void printSheet() {
  const quadloc::QuadSheetOutcome s = quadloc::quadSheetForZem(329);
  if (!s.accepted) {
    std::printf("quad 329 refused: %s\n", s.message.c_str());
    return;
  }
  const quadloc::QuadSheet& q = s.sheet;
  std::printf("quad %d (WQ %d, row %d, column %d): north %.6f, south %.6f, west %.6f, east %.6f\n", q.zemCode,
              q.wqNumber, q.quadRow, q.quadCol, q.edges.north, q.edges.south, q.edges.west, q.edges.east);
  const quadloc::SheetSection& s8 = q.sections[7];
  std::printf("  section %d: north %.6f, south %.6f, west %.6f, east %.6f\n", s8.number, s8.edges.north, s8.edges.south,
              s8.edges.west, s8.edges.east);
  std::printf("quad 9999 in the extent: %s; quad 10000: %s\n", quadloc::zemInExtent(9999) ? "yes" : "no",
              quadloc::quadSheetForZem(10000).accepted ? "yes" : "no");
}

}  // namespace

int main() {
  printFeet();
  printLatLong();
  printMapCodes();
  printPoint();
  printSheet();
  return 0;
}
