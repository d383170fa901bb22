#include "QuadCommand.hpp"

#include "AngleText.hpp"
#include "Cli.hpp"
#include "Escape.hpp"
#include "Layers.hpp"
#include "Numbers.hpp"
#include "QuadSheet.hpp"

#include <optional>

namespace quadloc::quadconv {

namespace {

constexpr std::string_view kUsage = "usage: quadconv quad CODE, or quadconv quad --wq NUMBER";

constexpr std::string_view kCornerNames[4] = {"north-west", "north-east", "south-east", "south-west"};

/// Appends the four corner lines of \p e, each after \p lead, moved by
/// \p shift.  False (with why) when a corner cannot be moved.
bool appendCorners(std::string& text, std::string_view lead, const CellEdges& e, const DatumShift& shift,
                   std::string& why) {
  const GeoPoint corners[4] = {{e.north, e.west}, {e.north, e.east}, {e.south, e.east}, {e.south, e.west}};
  for (int k = 0; k < 4; ++k) {
    const ShiftOutcome moved = shift.forward(corners[k]);
    if (!moved.ok) {
      why = moved.message;
      return false;
    }
    text.append(lead).append(kCornerNames[k]).push_back('\t');
    appendDms(text, moved.point.latitude, true);
    text.push_back('\t');
    appendDms(text, moved.point.longitude, false);
    text.push_back('\t');
    appendDecimal(text, moved.point.latitude);
    text.push_back('\t');
    appendDecimal(text, moved.point.longitude);
    text.push_back('\n');
  }
  return true;
}

}  // namespace

int runQuadCommand(std::span<const std::string_view> args, const QuadNameSource* names, const DatumChoice& datums,
                   ByteSink& sink, Diagnostics& err) {
  bool byWq = false;
  std::string_view text;
  if (args.size() == 1 && args[0].starts_with("--wq=")) {
    byWq = true;
    text = args[0].substr(5);
  } else if (args.size() == 2 && args[0] == "--wq") {
    byWq = true;
    text = args[1];
  } else if (args.size() == 1 && !args[0].starts_with("--")) {
    text = args[0];
  } else {
    err.line("quad takes one ZEM map code, or --wq and one WQ map number; ", kUsage);
    return kExitUnusable;
  }
  const std::string_view what = byWq ? "WQ map number" : "ZEM map code";
  const std::optional<double> value = numberValue(text);
  if (!value) {
    err.line("refused: the ", what, " \"", text, "\" is not a number");
    return kExitRefused;
  }
  const QuadSheetOutcome o = byWq ? quadSheetForWq(*value) : quadSheetForZem(*value);
  if (!o.accepted) {
    err.line("refused: ", o.message);
    return kExitRefused;
  }
  const QuadSheet& s = o.sheet;
  std::string out;
  const std::string zem = std::to_string(s.zemCode);
  out.append("zem\t").append(zem).append("\nwq\t").append(std::to_string(s.wqNumber)).push_back('\n');
  if (names) {
    std::string name, why;
    if (!names->nameFor(zem, name, why)) {
      name.clear();
      err.line("warning: ", why);
    }
    out.append("quadrangle\t");
    appendEscaped(out, name);
    out.push_back('\n');
    // The cell id that quadsdb keeps beside the name, when the database has
    // the field; empty for a quad without one.
    if (names->hasCellIds()) {
      std::string cellId;
      (void)names->cellIdFor(zem, cellId);
      out.append("usgs_cell_id\t");
      appendEscaped(out, cellId);
      out.push_back('\n');
    }
  }
  // The corners on the point datum: identity, without PROJ, unless
  // --point-datum names another datum than the map's.
  const DatumShiftCreation made = DatumShift::create(datums.map, datums.pointDatum());
  if (!made.shift) {
    err.line("cannot put the corners on ", datumLongName(datums.pointDatum()), ": ", made.message);
    return kExitUnusable;
  }
  const DatumShift& shift = *made.shift;
  out.append("datum\t").append(datumName(datums.pointDatum()));
  if (!shift.isIdentity()) {
    std::string said("shifted from ");
    said.append(datumName(datums.map)).append(" by ");
    appendOperation(said, shift);
    out.append("\t").append(said);
    err.line("corners ", said);
  }
  out.push_back('\n');
  std::string why;
  bool moved = appendCorners(out, "quad\t", s.edges, shift, why);
  for (const SheetSection& section : s.sections) {
    std::string lead("section\t");
    lead.append(std::to_string(section.number)).push_back('\t');
    moved = moved && appendCorners(out, lead, section.edges, shift, why);
  }
  if (!moved) {
    err.line("refused: the corners of ZEM map code ", zem, " cannot be put on ", datumLongName(datums.pointDatum()),
             ": ", why);
    return kExitRefused;
  }
  OutputBuffer buffer(sink, 1 << 12);
  buffer.put(out);
  if (!buffer.flush()) {
    err.line("cannot write the output: ", buffer.error());
    return kExitUnusable;
  }
  return kExitConverted;
}

}  // namespace quadloc::quadconv
