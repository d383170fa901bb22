/*
 * Turns batch rows into point features and passes them one by one to a feature writer, moving
 * points from the map datum to the layer's datum with a single shift built at the start. begin()
 * has to run before the first row(), since it gives the feature builder its columns. end() closes
 * the writer before asking whether writing succeeded.
 */
#include "BatchLayer.hpp"

#include "QuadSheetText.hpp"

#include <optional>
#include <span>
#include <utility>

namespace quadloc::quadconv {

std::unique_ptr<BatchLayer> BatchLayer::make(const GisFormatInfo& format, const LayerOutput& output, Datum mapDatum,
                                             OutputBuffer& out, Diagnostics& err) {
  const Datum target = layerDatum(format, mapDatum);
  Outcome<DatumShift> made = DatumShift::create(mapDatum, target);
  if (!made.ok()) {
    err.line("cannot put the batch's points on ", datumLongName(target), ": ", refusalText(made.refusal()));
    return nullptr;
  }
  if (!made.value().isIdentity())
    err.line("points shifted from ", datumName(mapDatum), " to ", datumName(target), " by ",
             operationText(made.value()));
  GisWriter* gis = nullptr;
  // gis points into the object that writer owns; moving the unique_ptr leaves that object in
  // place, so the pointer stays valid.
  std::unique_ptr<FeatureWriter> writer = makeLayerWriter(format, output, target, false, out, gis);
  return std::unique_ptr<BatchLayer>(
      new BatchLayer(std::move(made.value()), std::move(writer), gis, output.path.value_or(""), err));
}

// features_ takes the member shift_ because the parameter is already moved from, so shift_ must
// stay declared before features_.
BatchLayer::BatchLayer(DatumShift shift, std::unique_ptr<FeatureWriter> writer, GisWriter* gis, std::string path,
                       Diagnostics& err)
    : shift_(std::move(shift)),
      writer_(std::move(writer)),
      gis_(gis),
      path_(std::move(path)),
      err_(err),
      features_(shift_) {}

void BatchLayer::begin(const std::vector<std::string>& names, const std::vector<LayerProperty::Type>& types) {
  features_.setColumns(names, types);
  writer_->begin(layerCollection("quadconv batch",
                                 "The rows of a quadconv batch, each at the point it converts or gives. ", shift_));
}

void BatchLayer::row(const RowCells& cells, const RowResult& result, bool ok, std::uint64_t line) {
  const std::optional<GeoPoint> located =
      result.located ? std::optional<GeoPoint>(GeoPoint{result.latitude, result.longitude}) : std::nullopt;
  const Outcome<void> made = features_.make(std::span(cells.text.data(), cells.count), ok, located);
  // A refused shift costs only the geometry: the feature is still written below.
  if (!made.ok())
    err_.line("warning: line ", std::to_string(line), ": the row's point cannot be put on ", datumLongName(shift_.to()),
              " (", refusalText(made.refusal()), "); its feature has no geometry");
  writer_->feature(features_.feature());
}

bool BatchLayer::end() {
  writer_->end();
  // Without a GDAL writer there is no status to ask; output failures then surface when the caller
  // flushes its buffer.
  if (!gis_) return true;
  gis_->tell(err_);
  if (gis_->status().ok()) return true;
  err_.line("cannot write the layer", path_.empty() ? std::string() : " " + path_, ": ",
            refusalText(gis_->status().refusal()));
  return false;
}

}  // namespace quadloc::quadconv
