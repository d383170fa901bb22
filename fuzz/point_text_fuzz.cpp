// The point text reader on arbitrary bytes (clipboard text, arguments, CSV
// cells): no crash; an accepted point has six field texts that read as
// numbers, minutes and seconds below 60, and decimal degrees that are the
// windows' sum of them, within 0 to 90 north and 0 to 180 west; a refusal
// is one sentence of the reader's two kinds, named by its code, and leaves
// the fields empty.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "MapGrid.hpp"
#include "Numbers.hpp"
#include "PointText.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quadloc::Outcome<quadloc::PointFields> read = quadloc::readPointText(text);
  if (!read.ok()) {
    // The code names the sentence, and what was read follows its words.
    const quadloc::Refusal& r = read.refusal();
    const std::string message = quadloc::refusalText(r);
    check(r.code == quadloc::RefusalCode::PointNotConverted
              ? message.starts_with("Not converted: ")
              : r.code == quadloc::RefusalCode::NotAPoint && message.starts_with("Not a point: "));
    check(!r.detail.empty() && message.ends_with(r.detail));
    return 0;
  }
  const quadloc::PointFields& out = read.value();
  double v[6];
  for (int i = 0; i < 6; ++i) {
    const std::optional<double> x = quadloc::numberValue(out.fieldTexts[static_cast<std::size_t>(i)]);
    check(x.has_value() && std::isfinite(*x) && *x >= 0);
    v[i] = *x;
    if (i % 3 != 0) check(*x < 60);
  }
  check(out.latitude == (quadloc::Dms{v[0], v[1], v[2]}.decimalDegrees()));
  check(out.longitude == (quadloc::Dms{v[3], v[4], v[5]}.decimalDegrees()));
  check(out.latitude >= 0 && out.latitude <= 90);
  check(out.longitude >= 0 && out.longitude <= 180);
  return 0;
}
