#include "QuadCommand.hpp"

#include "CellId.hpp"
#include "Cli.hpp"
#include "Escape.hpp"
#include "GridExtent.hpp"
#include "Numbers.hpp"
#include "QuadNames.hpp"
#include "QuadSheet.hpp"
#include "QuadSheetText.hpp"

#include <optional>

namespace quadloc::quadconv {

namespace {

constexpr std::string_view kUsage =
    "usage: quadconv quad CODE, quadconv quad CELL-ID, quadconv quad --wq NUMBER, or quadconv quad --name TEXT";

/// Writes the whole output at once; the exit status.
int written(const std::string& out, ByteSink& sink, Diagnostics& err) {
  OutputBuffer buffer(sink, 1 << 12);
  buffer.put(out);
  if (!flushedOrSaid(buffer, err)) {
    return kExitUnusable;
  }
  return kExitConverted;
}

std::string_view trimmedBlanks(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

/// The ZEM map code of the quad that \p text names: a number, or else a
/// USGS cell id (refused as zemOfCellId refuses it).
Outcome<ZemMapCode> codeValueOf(std::string_view text) {
  if (const std::optional<double> value = numberValue(text)) return *value;
  return zemOfCellId(trimmedBlanks(text));
}

/// The same, none (with the refusal said) when it is neither, or an id of a
/// quad off the grid.
std::optional<double> codeOfText(std::string_view text, Diagnostics& err) {
  const Outcome<ZemMapCode> zem = codeValueOf(text);
  if (zem.ok()) return zem.value();
  if (zem.code() == RefusalCode::CellIdOffGrid) {
    err.line("refused: the USGS cell id \"", text,
             "\" names a quad outside the part of the grid where the codes name quads uniquely (latitudes above ",
             numberText(kExtentSouthLat), " N up to ", numberText(kExtentNorthLat), " N, longitudes from ",
             numberText(kExtentEastLon), " W up to ", numberText(kExtentWestLon), " W)");
  } else {
    err.line("refused: \"", text,
             "\" is neither a ZEM map code nor a USGS cell id (five digits, a dash, a row letter A to H and a "
             "column digit 1 to 8, such as 41077-H1)");
  }
  return std::nullopt;
}

/// quad --name: one line per quad found, ZEM map code, cell id, name and
/// how the name matched.
int runNameSearch(std::string_view query, const QuadNameSource* names, ByteSink& sink, Diagnostics& err) {
  if (!names) {
    err.line("quad --name searches the names of a database: give one with --quads FILE.mdb or --names");
    return kExitUnusable;
  }
  const Outcome<std::vector<FoundQuad>> o = searchQuadNames(*names, query);
  if (!o.ok()) {
    // The query is quoted, in quadconv's own words.
    if (o.code() == RefusalCode::NoWordsToFind) {
      err.line("refused: the name \"", query, "\" holds no letter or digit to search for");
      return kExitRefused;
    }
    if (o.code() == RefusalCode::NoQuadFound) {
      err.line("refused: no quad in the database has a name like \"", query,
               "\" (the same words, their beginning, or nearly the same words)");
      return kExitRefused;
    }
    // NamesUnavailable: without the lookup, or ICU's library not loaded.
    if (!o.refusal().detail.empty()) err.line("quad --name cannot compare names: ", o.refusal().detail);
    else err.line("quad --name is not available in this build: it was built without the quadrangle lookup");
    return kExitUnusable;
  }
  std::string out;
  for (const FoundQuad& q : o.value()) {
    const std::string zem = std::to_string(q.code);
    const CellIdCheck id = cellIdOf(q.code, zem, names);
    if (id.disagrees()) err.line("warning: ", cellIdDisagreementText(zem, id));
    out.append(zem).push_back('\t');
    out.append(id.cellId).push_back('\t');
    appendEscaped(out, q.name);
    out.push_back('\t');
    out.append(q.match).push_back('\n');
  }
  return written(out, sink, err);
}

/// The one quad that quad's arguments name: a code or cell id, or a WQ map
/// number's text; none when they are not of that form.
struct QuadAsked {
  bool byWq = false;
  std::string_view text;
};

std::optional<QuadAsked> quadAsked(std::span<const std::string_view> args) {
  if (args.size() == 1 && args[0].starts_with("--wq=")) return QuadAsked{true, args[0].substr(5)};
  if (args.size() == 2 && args[0] == "--wq") return QuadAsked{true, args[1]};
  if (args.size() == 1 && !args[0].starts_with("--")) return QuadAsked{false, args[0]};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> quadCommandCode(std::span<const std::string_view> args) {
  if (nameSearchQuery(args)) return std::nullopt;
  const std::optional<QuadAsked> asked = quadAsked(args);
  if (!asked) return std::string();
  std::optional<double> value;
  if (asked->byWq) {
    value = numberValue(asked->text);
  } else if (const Outcome<ZemMapCode> code = codeValueOf(asked->text); code.ok()) {
    value = code.value();
  }
  if (!value) return std::string();
  const Outcome<QuadSheet> sheet = asked->byWq ? quadSheetForWq(*value) : quadSheetForZem(*value);
  return sheet.ok() ? std::to_string(sheet.value().zemCode) : std::string();
}

std::optional<std::string> nameSearchQuery(std::span<const std::string_view> args) {
  if (args.empty()) return std::nullopt;
  std::string_view first = args[0];
  std::span<const std::string_view> rest = args.subspan(1);
  if (first.starts_with("--name=")) {
    first.remove_prefix(7);
  } else if (first == "--name" && !rest.empty()) {
    first = rest[0];
    rest = rest.subspan(1);
  } else {
    return std::nullopt;
  }
  // The shell splits a name at its blanks; the pieces are joined again.
  std::string query(first);
  for (const std::string_view piece : rest) query.append(" ").append(piece);
  return query;
}

int runQuadCommand(std::span<const std::string_view> args, const QuadNameSource* names, const DatumChoice& datums,
                   ByteSink& sink, Diagnostics& err, const ReferenceColumns& centre) {
  if (!args.empty() && (args[0] == "--name" || args[0].starts_with("--name="))) {
    const std::optional<std::string> query = nameSearchQuery(args);
    if (!query) {
      err.line("quad --name needs the name to look for; ", kUsage);
      return kExitUnusable;
    }
    return runNameSearch(*query, names, sink, err);
  }
  const std::optional<QuadAsked> asked = quadAsked(args);
  if (!asked) {
    err.line("quad takes one ZEM map code or USGS cell id, --wq and one WQ map number, or --name and a name; ", kUsage);
    return kExitUnusable;
  }
  const auto [byWq, text] = *asked;
  const std::optional<double> value = byWq ? numberValue(text) : codeOfText(text, err);
  if (!value) {
    if (byWq) err.line("refused: the WQ map number \"", text, "\" is not a number");
    return kExitRefused;
  }
  const Outcome<QuadSheet> o = byWq ? quadSheetForWq(*value) : quadSheetForZem(*value);
  if (!o.ok()) {
    err.line("refused: ", refusalText(o.refusal()));
    return kExitRefused;
  }
  const QuadSheet& s = o.value();
  const std::string zem = std::to_string(s.zemCode);
  SheetFacts facts;
  std::string name;
  if (names) {
    const Outcome<std::string_view> found = names->nameFor(zem);
    if (found.ok()) appendEscaped(name, found.value());
    else err.line("warning: ", names->refusalMessage(found.refusal()));
    facts.name = name;
  }
  // Every quad with a sheet has a cell id by the grid; a database's own is
  // only compared with it.
  const CellIdCheck id = cellIdOf(s.zemCode, zem, names);
  if (id.disagrees()) err.line("warning: ", cellIdDisagreementText(zem, id));
  facts.cellId = id.cellId;
  // The corners on the point datum: identity, without PROJ, unless
  // --point-datum names another datum than the map's.
  const Outcome<DatumShift> made = DatumShift::create(datums.map, datums.pointDatum());
  if (!made.ok()) {
    err.line("cannot put the corners on ", datumLongName(datums.pointDatum()), ": ", refusalText(made.refusal()));
    return kExitUnusable;
  }
  if (!made.value().isIdentity()) err.line("corners ", cornerShiftText(made.value()));
  const Outcome<std::string> out = quadSheetText(s, facts, made.value());
  if (!out.ok()) {
    err.line("refused: the corners of ZEM map code ", zem, " cannot be put on ", datumLongName(datums.pointDatum()),
             ": ", refusalText(out.refusal()));
    return kExitRefused;
  }
  if (!centre.references || (!centre.utm && !centre.mgrs)) return written(out.value(), sink, err);
  // The centre's references, as a batch's zem row has them.
  RowResult r;
  r.accepted = true;
  r.columns[static_cast<std::size_t>(Column::Zem)] = zem;
  addGridReferences(r, *centre.references, centre.utm, centre.mgrs);
  if (!r.referenceWarning.empty()) {
    err.line("refused: the centre of ZEM map code ", zem, " has no grid reference: ", r.referenceWarning);
    return kExitRefused;
  }
  std::string sheet = out.value();
  if (centre.utm) {
    sheet.append("utm\tcentre");
    for (const Column c : utmColumns()) sheet.append("\t").append(r.columns[static_cast<std::size_t>(c)]);
    sheet.append("\n");
  }
  if (centre.mgrs) sheet.append("mgrs\tcentre\t").append(r.mgrs).append("\n");
  return written(sheet, sink, err);
}

}  // namespace quadloc::quadconv
