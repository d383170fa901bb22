#include "BatchLayer.hpp"

#include <optional>
#include <span>

namespace quadloc::quadconv {

BatchLayer::BatchLayer(FeatureWriter& writer, const DatumShift& toWgs84, Diagnostics& err)
    : writer_(writer), shift_(toWgs84), err_(err), features_(toWgs84) {}

void BatchLayer::begin(const std::vector<std::string>& names) {
  features_.setColumns(names);
  writer_.begin(layerCollection("quadconv batch",
                                "The rows of a quadconv batch, each at the point it converts or gives. ", shift_));
}

void BatchLayer::row(const RowCells& cells, const RowResult& result, bool ok, std::uint64_t line) {
  const std::optional<GeoPoint> located =
      result.located ? std::optional<GeoPoint>(GeoPoint{result.latitude, result.longitude}) : std::nullopt;
  const Outcome<void> made = features_.make(std::span(cells.text.data(), cells.count), ok, located);
  if (!made.ok())
    err_.line("warning: line ", std::to_string(line), ": the row's point cannot be put on WGS 84 (",
              refusalText(made.refusal()), "); its feature has no geometry");
  writer_.feature(features_.feature());
}

void BatchLayer::end() { writer_.end(); }

}  // namespace quadloc::quadconv
