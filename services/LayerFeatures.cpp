/*
 * Turns quads, sections and batch rows into labelled, typed features placed on a layer's datum.
 * Points go through positionOf, and a shift that refuses one ends make with the same refusal.
 * GridFeatures and RowFeatures each refill a single feature whose views point into the object's
 * own strings and property storage or into the caller's texts, so those texts must live as long as
 * the feature is read. Column names have to be set before RowFeatures makes a row, or the row gets
 * no properties.
 */
#include "LayerFeatures.hpp"

#include "Numbers.hpp"
#include "QuadSheetText.hpp"

#include <utility>

namespace quadloc {

namespace {

/// \p p, on the map datum, moved by \p shift and written east-positive.
Outcome<LonLat> positionOf(GeoPoint p, const DatumShift& shift) {
  // The shift runs first because it takes the grid's west-positive longitudes; with an identity
  // shift 80.75 W comes out as lon -80.75.
  const Outcome<GeoPoint> moved = shift.forward(p);
  if (!moved.ok()) return moved.refusal();
  // GIS longitudes are east-positive: the grid's west longitudes negated.
  return LonLat{-moved.value().longitude, moved.value().latitude};
}

}  // namespace

LayerCollection layerCollection(std::string name, std::string_view about, const DatumShift& toLayer) {
  LayerCollection c;
  c.name = std::move(name);
  c.description.assign(about).append("Coordinates read on the map datum, ").append(datumLongName(toLayer.from()));
  if (toLayer.isIdentity() && toLayer.to() == Datum::WGS84) {
    c.description.append(", which is WGS 84: not shifted.");
  } else if (toLayer.isIdentity()) {
    // Reached only by an unshifted layer on a datum other than WGS 84, so the description gives
    // that datum's code.
    c.description.append(" (EPSG:").append(std::to_string(datumEpsgCode(toLayer.to()))).append("), as read.");
  } else {
    c.description.append(", and put on ")
        .append(datumLongName(toLayer.to()))
        .append(" by PROJ's operation ")
        .append(operationText(toLayer))
        .append(".");
  }
  c.mapDatum = datumName(toLayer.from());
  c.operation = toLayer.operationName();
  c.accuracyMetres = toLayer.accuracyMetres();
  return c;
}

std::string_view gridLayerAbout(bool sections) noexcept {
  return sections ? "The quads of the 7.5-minute grid and their nine sections (north-west corner 42.25 N, 80.75 W) "
                    "where the map codes name quads uniquely. "
                  : "The quads of the 7.5-minute grid (north-west corner 42.25 N, 80.75 W) where the map codes "
                    "name quads uniquely. ";
}

Outcome<void> GridFeatures::make(const QuadSheet& sheet, int section, std::optional<std::string_view> name,
                                 std::string_view cellId) {
  // Sections count from 1 and the array from 0: section 5 reads sections[4]. Zero takes the whole
  // quad's edges; nothing here checks the upper bound of 9.
  const CellEdges& e = section > 0 ? sheet.sections[static_cast<std::size_t>(section - 1)].edges : sheet.edges;
  // Counter-clockwise from the south-west, as a polygon's outer ring.
  const GeoPoint corners[4] = {{e.south, e.west}, {e.south, e.east}, {e.north, e.east}, {e.north, e.west}};
  LayerGeometry& g = feature_.geometry;
  g.kind = LayerGeometry::Kind::Ring;
  for (std::size_t k = 0; k < 4; ++k) {
    const Outcome<LonLat> p = positionOf(corners[k], shift_);
    // Leaves before the texts are rebuilt, so after a refusal the label and properties are still
    // the previous feature's.
    if (!p.ok()) return p.refusal();
    g.positions[k] = p.value();
  }
  zem_ = std::to_string(sheet.zemCode);
  wq_ = std::to_string(sheet.wqNumber);
  section_ = section > 0 ? std::to_string(section) : std::string();
  label_.assign(zem_);
  if (name) label_.append(" ").append(*name);
  if (section > 0) label_.append(" section ").append(section_);
  using Kind = LayerProperty::Kind;
  using Type = LayerProperty::Type;
  // Ends at 3, 4 or 5 by the options, and the span below covers just those entries.
  std::size_t n = 0;
  properties_[n++] = {"zem", zem_, Kind::Number, Type::Integer};
  properties_[n++] = {"wq", wq_, Kind::Number, Type::Integer};
  properties_[n++] = {"usgs_cell_id", cellId, Kind::Text, Type::Text};
  if (options_.sections)
    properties_[n++] = {"section", section_, section > 0 ? Kind::Number : Kind::Absent, Type::Integer};
  if (options_.names)
    properties_[n++] = {"quadrangle", name.value_or(""), name ? Kind::Text : Kind::Absent, Type::Text};
  feature_.label = label_;
  feature_.properties = std::span<const LayerProperty>(properties_.data(), n);
  return Outcome<void>::success();
}

std::optional<GeoPoint> rowPoint(const std::optional<GeoPoint>& located, std::string_view zemText) {
  if (located) return located;
  if (zemText.empty()) return std::nullopt;
  // A map code's row: the centre of its quad, where the codes name one.
  const std::optional<double> code = numberValue(zemText);
  // A text that is no number, or a code that gives no sheet, means a row without a point, not a
  // refusal.
  if (!code) return std::nullopt;
  const Outcome<QuadSheet> sheet = quadSheetForZem(*code);
  if (!sheet.ok()) return std::nullopt;
  const CellEdges& e = sheet.value().edges;
  // The mean of opposite edges: 42.25 and 42.125 give 42.1875.
  return GeoPoint{(e.north + e.south) / 2, (e.west + e.east) / 2};
}

void RowFeatures::setColumns(std::span<const std::string> names, std::span<const LayerProperty::Type> types) {
  names_ = names;
  types_ = types;
  // Cleared first so that a column from earlier names is not kept. The search skips column 0,
  // whose index stands for none, and the last match wins.
  zemColumn_ = 0;
  for (std::size_t i = 1; i < names.size(); ++i)
    if (names[i] == "zem") zemColumn_ = i;
}

Outcome<void> RowFeatures::make(std::span<const std::string_view> cells, bool converted,
                                const std::optional<GeoPoint>& located) {
  properties_.clear();
  for (std::size_t i = 0; i < cells.size() && i < names_.size(); ++i)
    properties_.push_back(
        {names_[i], cells[i], LayerProperty::Kind::Text, i < types_.size() ? types_[i] : LayerProperty::Type::Text});
  const std::string_view zem = zemColumn_ > 0 && zemColumn_ < cells.size() ? cells[zemColumn_] : std::string_view();
  label_.assign(cells.empty() ? std::string_view() : cells[0]);
  if (!zem.empty()) label_.append(" ").append(zem);
  feature_.label = label_;
  // Taken once the vector is filled, since a push_back may move its storage and leave the span
  // dangling.
  feature_.properties = properties_;
  // Reset before the point is tried, so that an unconverted or refused row does not keep the last
  // row's point.
  feature_.geometry = LayerGeometry{};
  const std::optional<GeoPoint> at = converted ? rowPoint(located, zem) : std::nullopt;
  if (!at) return Outcome<void>::success();
  const Outcome<LonLat> p = positionOf(*at, shift_);
  if (!p.ok()) return p.refusal();
  feature_.geometry.kind = LayerGeometry::Kind::Point;
  feature_.geometry.positions[0] = p.value();
  return Outcome<void>::success();
}

}  // namespace quadloc
