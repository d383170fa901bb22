#include "BatchLayer.hpp"

#include "AngleText.hpp"
#include "Numbers.hpp"
#include "QuadSheet.hpp"

#include <optional>

namespace quadloc::quadconv {

BatchLayer::BatchLayer(FeatureWriter& writer, const DatumShift& toWgs84, Datum mapDatum, Diagnostics& err)
    : writer_(writer), shift_(toWgs84), mapDatum_(mapDatum), err_(err) {}

void BatchLayer::begin(const std::vector<std::string>& names) {
  names_ = &names;
  for (std::size_t i = 1; i < names.size(); ++i)
    if (names[i] == columnName(Column::Zem)) zemColumn_ = i;
  description_.assign("The rows of a quadconv batch, each at the point it converts or gives. ");
  appendWgs84Sentence(description_, mapDatum_, shift_);
  LayerCollection c;
  c.name = "quadconv batch";
  c.description = description_;
  c.mapDatum = datumName(mapDatum_);
  c.operation = shift_.operationName();
  c.accuracyMetres = shift_.accuracyMetres();
  writer_.begin(c);
}

void BatchLayer::row(const RowCells& cells, const RowResult& result, bool ok, std::uint64_t line) {
  properties_.clear();
  for (std::size_t i = 0; i < cells.count && i < names_->size(); ++i)
    properties_.push_back({(*names_)[i], cells.text[i], LayerProperty::Kind::Text});
  const std::string_view zem = zemColumn_ < cells.count ? cells.text[zemColumn_] : std::string_view();
  label_.assign(cells.count > 0 ? cells.text[0] : std::string_view());
  if (!zem.empty()) label_.append(" ").append(zem);

  LayerGeometry g;
  std::optional<GeoPoint> at;
  if (ok && result.located) {
    at = GeoPoint{result.latitude, result.longitude};
  } else if (ok && !zem.empty()) {
    // A map code's row: the centre of its quad, where the codes name one.
    if (const std::optional<double> code = numberValue(zem)) {
      const Outcome<QuadSheet> sheet = quadSheetForZem(*code);
      if (sheet.ok()) {
        const CellEdges& e = sheet.value().edges;
        at = GeoPoint{(e.north + e.south) / 2, (e.west + e.east) / 2};
      }
    }
  }
  if (at) {
    const Outcome<GeoPoint> s = shift_.forward(*at);
    if (s.ok()) {
      g.kind = LayerGeometry::Kind::Point;
      // GIS longitudes are east-positive: the grid's west longitudes negated.
      g.positions[0] = {-s.value().longitude, s.value().latitude};
    } else {
      err_.line("warning: line ", std::to_string(line), ": the row's point cannot be put on WGS 84 (",
                refusalText(s.refusal()), "); its feature has no geometry");
    }
  }
  writer_.feature(label_, properties_, g);
}

void BatchLayer::end() { writer_.end(); }

}  // namespace quadloc::quadconv
