/*
 * Writes a quad's facts and corners as tab-separated lines. quadSheetText builds the whole text in
 * one string, handing it to appendCorners once for the quad and once for each section. The first
 * corner that cannot be shifted ends the work, and the partly built text is dropped in favour of
 * the refusal.
 */
#include "QuadSheetText.hpp"

#include "AngleText.hpp"

namespace quadloc {

namespace {

// Indexed together with the corners array in appendCorners, so both must keep this clockwise
// order.
constexpr std::string_view kCornerNames[4] = {"north-west", "north-east", "south-east", "south-west"};

/// Appends the four corner lines of \p e, each after \p lead, moved by
/// \p shift.
Outcome<void> appendCorners(std::string& text, std::string_view lead, const CellEdges& e, const DatumShift& shift) {
  const GeoPoint corners[4] = {{e.north, e.west}, {e.north, e.east}, {e.south, e.east}, {e.south, e.west}};
  for (int k = 0; k < 4; ++k) {
    const Outcome<GeoPoint> moved = shift.forward(corners[k]);
    if (!moved.ok()) return moved.refusal();
    const GeoPoint& p = moved.value();
    // The lead brings its own closing tab, so the corner's name follows it directly.
    text.append(lead).append(kCornerNames[k]).push_back('\t');
    appendDms(text, p.latitude, true);
    text.push_back('\t');
    appendDms(text, p.longitude, false);
    text.push_back('\t');
    appendShortestDecimal(text, p.latitude);
    text.push_back('\t');
    appendShortestDecimal(text, p.longitude);
    text.push_back('\n');
  }
  return Outcome<void>::success();
}

}  // namespace

std::string operationText(const DatumShift& shift) {
  std::string out("\"");
  out.append(shift.operationName()).append("\"");
  if (const std::optional<double> a = shift.accuracyMetres()) {
    out.append(", accuracy ");
    appendShortestDecimal(out, *a);
    out.append(" m");
  } else {
    out.append(", accuracy unknown");
  }
  return out;
}

std::string cornerShiftText(const DatumShift& shift) {
  std::string said("shifted from ");
  said.append(datumName(shift.from())).append(" by ").append(operationText(shift));
  return said;
}

Outcome<std::string> quadSheetText(const QuadSheet& sheet, const SheetFacts& facts, const DatumShift& toCorners) {
  std::string out;
  out.append("zem\t").append(std::to_string(sheet.zemCode));
  // The newline that ends the zem line is written at the head of this one.
  out.append("\nwq\t").append(std::to_string(sheet.wqNumber)).push_back('\n');
  if (facts.name) out.append("quadrangle\t").append(*facts.name).push_back('\n');
  out.append("usgs_cell_id\t").append(facts.cellId).push_back('\n');
  out.append("datum\t").append(datumName(toCorners.to()));
  // On the map's own datum the line stops after the datum's name, with no empty third field.
  if (!toCorners.isIdentity()) out.append("\t").append(cornerShiftText(toCorners));
  out.push_back('\n');
  if (Outcome<void> o = appendCorners(out, "quad\t", sheet.edges, toCorners); !o.ok()) return o.refusal();
  for (const SheetSection& section : sheet.sections) {
    // For section 5 the lead is "section", a tab, "5" and a tab, shared by its four corner lines.
    std::string lead("section\t");
    lead.append(std::to_string(section.number)).push_back('\t');
    if (Outcome<void> o = appendCorners(out, lead, section.edges, toCorners); !o.ok()) return o.refusal();
  }
  return out;
}

}  // namespace quadloc
