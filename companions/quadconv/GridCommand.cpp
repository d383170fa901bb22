#include "GridCommand.hpp"

#include "AngleText.hpp"
#include "Cli.hpp"
#include "Csv.hpp"
#include "DatumShift.hpp"
#include "Layers.hpp"
#include "Numbers.hpp"
#include "QuadSheet.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

constexpr std::string_view kUsage =
    "usage: quadconv grid [--sections] [--format geojson|kml|csv] [--codes FIRST-LAST] [--named]";

struct GridOptions {
  bool sections = false;
  bool named = false;
  LayerFormat format = LayerFormat::GeoJson;
  int firstRow = kSheetFirstQuadRow, lastRow = kSheetLastQuadRow;
  int firstCol = kSheetFirstQuadCol, lastCol = kSheetLastQuadCol;
};

/// The value of "--name VALUE" or "--name=VALUE" at args[i]; advances i.
std::optional<std::string_view> optionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name) {
  const std::string_view a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) return std::nullopt;
    i += 2;
    return args[i - 1];
  }
  i += 1;
  return a.substr(name.size() + 1);
}

bool isOption(std::string_view a, std::string_view name) {
  return a == name || (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=');
}

/// "FIRST-LAST": the north-west and south-east quads of a rectangle.
bool parseCodes(std::string_view text, GridOptions& o, Diagnostics& err) {
  const std::size_t dash = text.find('-', 1);
  const std::string_view parts[2] = {text.substr(0, dash),
                                     dash == std::string_view::npos ? std::string_view() : text.substr(dash + 1)};
  QuadSheet corners[2];
  for (int k = 0; k < 2; ++k) {
    const std::optional<double> v = numberValue(parts[k]);
    if (dash == std::string_view::npos || !v) {
      err.line("--codes takes FIRST-LAST, two ZEM map codes such as 100-2249; \"", text, "\" is not that");
      return false;
    }
    const Outcome<QuadSheet> sheet = quadSheetForZem(*v);
    if (!sheet.ok()) {
      err.line("--codes: ", refusalText(sheet.refusal()));
      return false;
    }
    corners[k] = sheet.value();
  }
  if (corners[0].quadRow > corners[1].quadRow || corners[0].quadCol > corners[1].quadCol) {
    err.line("--codes FIRST-LAST: FIRST is the rectangle's north-west quad and LAST its south-east one; ",
             std::to_string(corners[0].zemCode), " lies south or east of ", std::to_string(corners[1].zemCode));
    return false;
  }
  o.firstRow = corners[0].quadRow;
  o.lastRow = corners[1].quadRow;
  o.firstCol = corners[0].quadCol;
  o.lastCol = corners[1].quadCol;
  return true;
}

bool parseGridOptions(std::span<const std::string_view> args, GridOptions& o, Diagnostics& err) {
  for (std::size_t i = 0; i < args.size();) {
    const std::string_view a = args[i];
    if (a == "--sections") {
      o.sections = true;
      ++i;
    } else if (a == "--named") {
      o.named = true;
      ++i;
    } else if (isOption(a, "--format")) {
      const std::optional<std::string_view> v = optionValue(args, i, "--format");
      const std::optional<LayerFormat> f = v ? parseLayerFormat(*v) : std::nullopt;
      if (!f) {
        err.line("--format takes geojson, kml or csv; ", kUsage);
        return false;
      }
      o.format = *f;
    } else if (isOption(a, "--codes")) {
      const std::optional<std::string_view> v = optionValue(args, i, "--codes");
      if (!v) {
        err.line("--codes needs FIRST-LAST; ", kUsage);
        return false;
      }
      if (!parseCodes(*v, o, err)) return false;
    } else {
      err.line("grid does not take \"", a, "\"; ", kUsage);
      return false;
    }
  }
  return true;
}

/// The corners of one cell on the layer's datum, counter-clockwise from
/// the south-west: the order a polygon's outer ring takes.
struct CellCorners {
  std::array<GeoPoint, 4> points;
};

class GridLayer {
 public:
  GridLayer(const GridOptions& o, const QuadNameSource* names, const DatumShift& shift, OutputBuffer& out)
      : o_(o), names_(names), shift_(shift), out_(out) {
    if (o.format != LayerFormat::Csv) writer_ = makeFeatureWriter(o.format, out);
  }

  void begin(const DatumChoice& datums) {
    if (!writer_) {
      out_.put(names_ ? "zem,wq,section,quadrangle" : "zem,wq,section");
      out_.put(",nw_lat,nw_lon,ne_lat,ne_lon,se_lat,se_lon,sw_lat,sw_lon\n");
      return;
    }
    description_.assign(o_.sections ? "The quads of the 7.5-minute grid and their nine sections"
                                    : "The quads of the 7.5-minute grid");
    description_.append(" (north-west corner 42.25 N, 80.75 W) where the map codes name quads uniquely. ");
    appendWgs84Sentence(description_, datums.map, shift_);
    LayerCollection c;
    c.name = o_.sections ? "quadconv grid sections" : "quadconv grid";
    c.description = description_;
    c.mapDatum = datumName(datums.map);
    c.operation = shift_.operationName();
    c.accuracyMetres = shift_.accuracyMetres();
    writer_->begin(c);
  }

  /// Writes the quad and, with --sections, its sections.  False (with why)
  /// when a corner could not be shifted.
  bool quad(const QuadSheet& sheet, std::string& why) {
    zem_ = std::to_string(sheet.zemCode);
    wq_ = std::to_string(sheet.wqNumber);
    bool named = false;
    if (names_) {
      std::string ignored;
      named = names_->nameFor(zem_, name_, ignored);
      if (!named) name_.clear();
    }
    if (o_.named && !named) return true;
    ++written_;
    if (names_ && !named) ++unnamed_;
    // Only the layers carry the cell id; the CSV table keeps its columns.
    if (writer_) {
      CellIdOutcome id = cellIdOf(sheet.zemCode, zem_, names_);
      cellId_ = std::move(id.cellId);
      if (id.disagrees()) ++otherCellIds_;
    }
    if (!cell(sheet.edges, 0, named, why)) return false;
    if (o_.sections)
      for (const SheetSection& s : sheet.sections)
        if (!cell(s.edges, s.number, named, why)) return false;
    return true;
  }

  void end() {
    if (writer_) writer_->end();
  }

  [[nodiscard]] std::uint64_t written() const noexcept { return written_; }
  [[nodiscard]] std::uint64_t unnamed() const noexcept { return unnamed_; }
  /// Quads whose cell id in the database is not the grid's.
  [[nodiscard]] std::uint64_t otherCellIds() const noexcept { return otherCellIds_; }

 private:
  bool shifted(const CellEdges& e, CellCorners& c, std::string& why) const {
    const GeoPoint raw[4] = {{e.south, e.west}, {e.south, e.east}, {e.north, e.east}, {e.north, e.west}};
    for (int k = 0; k < 4; ++k) {
      const Outcome<GeoPoint> s = shift_.forward(raw[k]);
      if (!s.ok()) {
        why = refusalText(s.refusal());
        return false;
      }
      c.points[k] = s.value();
    }
    return true;
  }

  bool cell(const CellEdges& e, int section, bool named, std::string& why) {
    CellCorners c;
    if (!shifted(e, c, why)) {
      why.insert(0, "ZEM map code " + zem_ + (section ? " section " + std::to_string(section) : "") + ": ");
      return false;
    }
    section_ = section ? std::to_string(section) : std::string();
    if (!writer_) {
      csvRow(c);
      return true;
    }
    label_.assign(zem_);
    if (named) label_.append(" ").append(name_);
    if (section) label_.append(" section ").append(section_);
    // The same properties on every feature of a layer, so a reader sees
    // one set of fields: section only with --sections (none on the quads'
    // own features), quadrangle only with a database (none where it has no
    // name).
    using Kind = LayerProperty::Kind;
    std::array<LayerProperty, 5> props;
    std::size_t n = 0;
    props[n++] = {"zem", zem_, Kind::Number};
    props[n++] = {"wq", wq_, Kind::Number};
    props[n++] = {"usgs_cell_id", cellId_, Kind::Text};
    if (o_.sections) props[n++] = {"section", section_, section ? Kind::Number : Kind::Absent};
    if (names_) props[n++] = {"quadrangle", name_, named ? Kind::Text : Kind::Absent};
    LayerGeometry g;
    g.kind = LayerGeometry::Kind::Ring;
    // GIS longitudes are east-positive: the grid's west longitudes negated.
    for (int k = 0; k < 4; ++k) g.positions[k] = {-c.points[k].longitude, c.points[k].latitude};
    writer_->feature(label_, std::span<const LayerProperty>(props.data(), n), g);
    return true;
  }

  void csvRow(const CellCorners& c) {
    row_.assign(zem_).append(",").append(wq_).append(",").append(section_);
    if (names_) {
      row_.push_back(',');
      out_.put(row_);
      writeCsvField(out_, name_);
      row_.clear();
    }
    // North-west, north-east, south-east, south-west, as the sheet lists them.
    for (const int k : {3, 2, 1, 0}) {
      row_.push_back(',');
      appendDecimal(row_, c.points[k].latitude);
      row_.push_back(',');
      appendDecimal(row_, c.points[k].longitude);
    }
    row_.push_back('\n');
    out_.put(row_);
  }

  const GridOptions& o_;
  const QuadNameSource* names_;
  const DatumShift& shift_;
  OutputBuffer& out_;
  std::unique_ptr<FeatureWriter> writer_;
  std::string description_, zem_, wq_, cellId_, section_, name_, label_, row_;
  std::uint64_t written_ = 0, unnamed_ = 0, otherCellIds_ = 0;
};

}  // namespace

int runGridCommand(std::span<const std::string_view> args, const QuadNameSource* names, const DatumChoice& datums,
                   ByteSink& sink, Diagnostics& err) {
  GridOptions o;
  if (!parseGridOptions(args, o, err)) return kExitUnusable;
  if (o.named && !names) {
    err.line("grid --named writes only the quads a database names: give one with --quads FILE.mdb or --names");
    return kExitUnusable;
  }
  // The formats' own datum for GeoJSON and KML; CSV as the quad sheet.
  const Datum target = o.format == LayerFormat::Csv ? datums.point.value_or(datums.map) : Datum::WGS84;
  const Outcome<DatumShift> made = DatumShift::create(datums.map, target);
  if (!made.ok()) {
    err.line("cannot put the grid's corners on ", datumLongName(target), ": ", refusalText(made.refusal()));
    return kExitUnusable;
  }
  if (!made.value().isIdentity()) {
    std::string said;
    said.append("corners shifted from ").append(datumName(datums.map)).append(" to ").append(datumName(target));
    said.append(" by ");
    appendOperation(said, made.value());
    err.line(said);
  }

  OutputBuffer out(sink);
  GridLayer layer(o, names, made.value(), out);
  layer.begin(datums);
  std::string why;
  for (int r = o.firstRow; r <= o.lastRow && !out.failed(); ++r) {
    for (int c = o.firstCol; c <= o.lastCol && !out.failed(); ++c) {
      const Outcome<QuadSheet> sheet = quadSheetAt(r, c);
      if (!sheet.ok() || layer.quad(sheet.value(), why)) continue;
      static_cast<void>(out.flush());  // the corner is what is told
      err.line("cannot put a corner on ", datumLongName(target), ": ", why, "; the layer written is incomplete");
      return kExitUnusable;
    }
  }
  layer.end();
  if (!flushedOrSaid(out, err)) {
    return kExitUnusable;
  }
  if (layer.otherCellIds() > 0)
    err.line("warning: the database keeps another USGS cell id than the grid's for ",
             std::to_string(layer.otherCellIds()), " of the ", std::to_string(layer.written()),
             " quads written; the layer has the grid's (quadconv quad CODE names both)");
  if (layer.unnamed() > 0)
    err.line("warning: ", std::to_string(layer.unnamed()), " of the ", std::to_string(layer.written()),
             " quads written have no name in the database");
  return kExitConverted;
}

}  // namespace quadloc::quadconv
