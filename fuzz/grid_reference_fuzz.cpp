// Grid references on arbitrary bytes (arguments, CSV cells): no crash, and
// no exception out of GeographicLib; a refusal is one of the reader's
// codes; a reference read is a UTM position or MGRS reference of the
// northern zones, and the place it names (on WGS 84, where no PROJ is
// needed) is a finite point north of the equator, or refused with one of
// the codes of a position that names none.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "GridReference.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quadloc::RefusalCode;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quadloc::Outcome<quadloc::GridReferenceText> read = quadloc::readGridReference(text);
  if (!read.ok()) {
    const RefusalCode c = read.code();
    check(c == RefusalCode::NotAGridReference || c == RefusalCode::UtmZoneOutOfRange ||
          c == RefusalCode::GridReferenceSouth);
    check(!quadloc::refusalText(read.refusal()).empty());
    return 0;
  }
  const quadloc::GridReferenceText& r = read.value();
  check(r.utm.zone >= 1 && r.utm.zone <= 60);
  check(r.utm.band >= 'N' && r.utm.band <= 'X' && r.utm.band != 'O');
  if (r.kind == quadloc::GridReferenceText::Kind::Utm) {
    check(std::isfinite(r.utm.metres.easting) && r.utm.metres.easting >= 0);
    check(std::isfinite(r.utm.metres.northing) && r.utm.metres.northing >= 0);
  } else {
    // Zone digits, band, two letters, an even count of digits.
    std::size_t i = 0;
    while (i < r.mgrs.size() && isDigit(r.mgrs[i])) ++i;
    check(i >= 1 && i <= 2 && r.mgrs.size() >= i + 3);
    for (std::size_t k = i; k < i + 3; ++k) check(r.mgrs[k] >= 'A' && r.mgrs[k] <= 'Z');
    for (std::size_t k = i + 3; k < r.mgrs.size(); ++k) check(isDigit(r.mgrs[k]));
    check((r.mgrs.size() - i - 3) % 2 == 0);
  }
  const quadloc::GridReferences onWgs84(quadloc::Datum::WGS84);
  const quadloc::Outcome<quadloc::GeoPoint> at = onWgs84.toMap(r);
  if (!at.ok()) {
    const RefusalCode c = at.code();
    check(c == RefusalCode::UtmPositionInvalid || c == RefusalCode::UtmBandMismatch ||
          c == RefusalCode::MgrsUnreadable);
    return 0;
  }
  check(std::isfinite(at.value().latitude) && std::isfinite(at.value().longitude));
  check(at.value().latitude >= 0 && at.value().latitude <= 90);
  return 0;
}
