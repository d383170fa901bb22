/*
 * Keeps one table row per datum and answers from it: parsing searches the rows by short name,
 * while the other lookups index the table by the enumerator's value, so the rows must stand in the
 * enum's order.
 */
#include "Datum.hpp"

namespace quadloc {

namespace {

struct DatumInfo {
  Datum datum;
  std::string_view name;
  std::string_view longName;
  int epsg;
};

// clang-format off
constexpr DatumInfo kDatums[] = {
    {Datum::NAD27, "NAD27", "NAD 1927", 4267},
    {Datum::NAD83, "NAD83", "NAD 1983", 4269},
    {Datum::WGS84, "WGS84", "WGS 84",   4326},
};
// clang-format on

const DatumInfo& infoOf(Datum d) noexcept { return kDatums[static_cast<int>(d)]; }

// Only a is folded to upper case, so b must already be upper case: "wgs84" against "WGS84"
// matches, the two swapped do not.
bool sameIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Datum> parseDatum(std::string_view text) noexcept {
  for (const DatumInfo& d : kDatums)
    if (sameIgnoringCase(text, d.name)) return d.datum;
  return std::nullopt;
}

std::string_view datumName(Datum d) noexcept { return infoOf(d).name; }
std::string_view datumLongName(Datum d) noexcept { return infoOf(d).longName; }
int datumEpsgCode(Datum d) noexcept { return infoOf(d).epsg; }

}  // namespace quadloc
