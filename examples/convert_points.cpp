// The worked examples of the conversions, through the installed core's
// public headers: each entry gives its values (or a refusal with its code),
// and the program writes them as it likes, here with the core's numberText
// and secondsText.
#include <quadloc/quadloc.hpp>

#include <cstdio>
#include <string>

namespace {

// Joins degrees, minutes and seconds with single spaces and no hemisphere letter, so the caller's
// format must add N or W. 41, 52 and 40 come out as the three parts of one angle, the seconds
// worded by secondsText.
std::string angleText(const quadloc::Dms& a) {
  std::string text = quadloc::numberText(a.degrees);
  text.append(" ").append(quadloc::numberText(a.minutes)).append(" ").append(quadloc::secondsText(a.seconds));
  return text;
}

/// "refused (<code's name>): <its text>".
std::string refusedText(const quadloc::Refusal& r) {
  std::string text("refused (");
  text.append(quadloc::refusalName(r.code)).append("): ").append(quadloc::refusalText(r));
  return text;
}

// Tests ok() before touching value(), and a refusal ends up as one line of output. The strings
// behind c_str() are temporaries that live until printf returns, so the pointers must not be kept
// beyond the call.
void printLatLong(const char* what, const quadloc::Outcome<quadloc::LatLongValues>& o) {
  if (!o.ok()) {
    std::printf("%s: %s\n", what, refusedText(o.refusal()).c_str());
    return;
  }
  std::printf("%s: %s N, %s W\n", what, angleText(o.value().point.latitude).c_str(),
              angleText(o.value().point.longitude).c_str());
}

void printFeet() {
  // 1000 feet south and 2000 feet west of the north-east corner of section
  // 5 of quad 1015, then the same distances measured on the paper map.
  printLatLong("feet 1015 5 1000 2000", quadloc::feetToLatLong("1015", "5", "1000", "2000"));
  // On the map an inch stands for 2000 feet, so 0.5 and 1 inch are the 1000 and 2000 feet of the
  // call above.
  printLatLong("inches 1015 5 0.5 1", quadloc::inchesToLatLong("1015", "5", "0.5", "1"));
  printLatLong("feet of numbers 1015 5 1000 2000", quadloc::feetToLatLongOfNumbers(1015, 5, 1000, 2000));
  // An empty text stands for a section left out. printLatLong takes either outcome, so a refusal
  // here does not stop the run.
  printLatLong("feet 1015, no section", quadloc::feetToLatLong("1015", "", "0", "0"));
}

// feetSouth may be empty, so it is tested before being dereferenced and printed as "none"; the
// other values are passed to numberText directly.
void printOffsets(const char* what, const quadloc::Outcome<quadloc::LatLongOffsets>& v) {
  if (!v.ok()) {
    std::printf("%s: %s\n", what, refusedText(v.refusal()).c_str());
    return;
  }
  const quadloc::LatLongOffsets& o = v.value();
  std::printf("%s: WQ %s, ZEM %s, section %s, feet south %s, feet west %s\n", what,
              quadloc::numberText(o.wqNumber).c_str(), quadloc::numberText(o.zemCode).c_str(),
              quadloc::numberText(o.section).c_str(), o.feetSouth ? quadloc::numberText(*o.feetSouth).c_str() : "none",
              quadloc::numberText(o.feetWest).c_str());
}

// Overloads the two-argument printer by taking no arguments. The six values are latitude then
// longitude, each as degrees, minutes and seconds: 41 + 52/60 + 40/3600 = 41.877778 north and 77 +
// 4/60 + 50/3600 = 77.080556 west.
void printLatLong() {
  printOffsets("latlong 41 52 40 77 4 50", quadloc::latLongToOffsets("41", "52", "40", "77", "4", "50"));
  printOffsets("latlong of numbers 41 52 40 77 4 50", quadloc::latLongToOffsetsOfNumbers(41, 52, 40, 77, 4, 50));
  // The minutes hold a letter o in place of a zero, so the text is not a number.
  printOffsets("latlong 41 5o 40 77 4 50", quadloc::latLongToOffsets("41", "5o", "40", "77", "4", "50"));
}

void printMapCodes() {
  // value() is read with no ok() test here and for 9152, so both literals must stay codes that
  // convert. The quotes also keep the leading zero.
  const auto zem = quadloc::convertZemCode("0100");
  std::printf("ZEM 0100: WQ %s\n", quadloc::numberText(zem.value().wq).c_str());
  const auto wq = quadloc::convertWqNumber("9152");
  std::printf("WQ 9152: ZEM %s\n", quadloc::numberText(wq.value().zem).c_str());
  const auto bad = quadloc::convertWqNumberOfNumber(1005);
  std::printf("WQ 1005: %s\n", bad.ok() ? "accepted" : refusedText(bad.refusal()).c_str());
  std::printf("zemToWq(4512) %s, wqToZem(22074) %s\n", quadloc::numberText(quadloc::zemToWq(4512)).c_str(),
              quadloc::numberText(quadloc::wqToZem(22074)).c_str());
}

void printPoint() {
  const char* text = "41\u00b052'40\"N 77\u00b04'50\"W";
  const auto p = quadloc::readPointText(text);
  if (!p.ok()) {
    std::printf("point %s\n", refusedText(p.refusal()).c_str());
    return;
  }
  const quadloc::PointFields& f = p.value();
  // Leaves the output line open; the loop and the later printf with the map code complete it.
  std::printf("point %s: %.7f N %.7f W, fields", text, f.latitude, f.longitude);
  for (const std::string& t : f.fieldTexts) std::printf(" %s", t.c_str());
  const auto& t = f.fieldTexts;
  // fieldTexts holds the six texts in the argument order of latLongToOffsets, so a point read as
  // one text can go straight into the conversion.
  const auto v = quadloc::latLongToOffsets(t[0], t[1], t[2], t[3], t[4], t[5]);
  std::printf(" -> ZEM %s, in the extent: %s\n", quadloc::numberText(v.value().zemCode).c_str(),
              quadloc::pointInExtent(f.latitude, f.longitude) ? "yes" : "no");
  const auto east = quadloc::readPointText("41.8778, 77.0806 E");
  std::printf("point 41.8778, 77.0806 E: %s\n", east.ok() ? "accepted" : refusedText(east.refusal()).c_str());
}

void printSheet() {
  const auto s = quadloc::quadSheetForZem(329);
  // Returning here also skips the extent and cell id examples below.
  if (!s.ok()) {
    std::printf("quad 329 %s\n", refusedText(s.refusal()).c_str());
    return;
  }
  const quadloc::QuadSheet& q = s.value();
  std::printf("quad %d (WQ %d, row %d, column %d): north %.6f, south %.6f, west %.6f, east %.6f\n", q.zemCode,
              q.wqNumber, q.quadRow, q.quadCol, q.edges.north, q.edges.south, q.edges.west, q.edges.east);
  // The array counts from zero, so index 7 is the eighth entry; the number printed comes from the
  // entry itself.
  const quadloc::SheetSection& s8 = q.sections[7];
  std::printf("  section %d: north %.6f, south %.6f, west %.6f, east %.6f\n", s8.number, s8.edges.north, s8.edges.south,
              s8.edges.west, s8.edges.east);
  const auto outside = quadloc::quadSheetForZem(10000);
  std::printf("quad 9999 in the extent: %s; quad 10000: %s\n", quadloc::zemInExtent(9999) ? "yes" : "no",
              outside.ok() ? "a sheet" : refusedText(outside.refusal()).c_str());
  const auto id = quadloc::cellIdOfZem(329);
  std::printf("quad 329's USGS cell id: %s\n", id.ok() ? id.value().c_str() : refusedText(id.refusal()).c_str());
}

}  // namespace

// Refusals are printed as results and do not change the exit status.
int main() {
  printFeet();
  printLatLong();
  printMapCodes();
  printPoint();
  printSheet();
  return 0;
}
