/*
 * Finds the quad for a code, then draws it alone or with a point that must lie in that same quad.
 */
#include "SheetAsked.hpp"

#include <string>

#include "Numbers.hpp"

namespace quadloc::sheet {

Outcome<SheetDrawing> drawAsked(double zem, const std::array<std::string_view, 6>* point,
                                const SheetCaptions& captions) {
  // Done before the point is read, so when both are bad the code's refusal is the one returned.
  const Outcome<QuadSheet> quad = quadSheetForZem(zem);
  if (!quad.ok()) return quad.refusal();
  if (!point) return drawQuad(quad.value(), captions);
  const std::array<std::string_view, 6>& f = *point;
  const Outcome<LatLongOffsets> at = latLongToOffsets(f[0], f[1], f[2], f[3], f[4], f[5]);
  if (!at.ok()) return at.refusal();
  // A point on another sheet would be drawn off this one's page.
  if (at.value().zemCode != quad.value().zemCode) {
    return Outcome<SheetDrawing>::refused(RefusalCode::SheetPointElsewhere,
                                          "the point " + numberText(at.value().latitude) + " N " +
                                              numberText(at.value().longitude) + " W lies in ZEM map code " +
                                              numberText(at.value().zemCode) + ", not in " +
                                              std::to_string(quad.value().zemCode));
  }
  // drawPlaced looks the quad up again from the point's own code, which the check above has made
  // equal to the asked one.
  return drawPlaced(at.value(), captions);
}

}  // namespace quadloc::sheet
