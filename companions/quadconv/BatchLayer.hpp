#pragma once
/// \file BatchLayer.hpp
/// \brief --csv --format geojson|kml: the batch's rows as point features of
/// a map layer instead of CSV rows, with the same cells as properties.
///
/// Each output row becomes the library's feature of a row (LayerFeatures.hpp:
/// RowFeatures): its properties the row's cells, named by the output's
/// header, as texts exactly as the CSV row would hold them; its point where
/// the row lies (the point converted or given, a map code's quad's centre,
/// none for a refused row), put on WGS 84.  A point the shift refuses has
/// no geometry, and a warning says why.

#include "Batch.hpp"
#include "Layers.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace quadloc::quadconv {

class BatchLayer {
 public:
  /// Writes into \p writer; \p toWgs84 moves map-datum points to WGS 84.
  BatchLayer(FeatureWriter& writer, const DatumShift& toWgs84, Diagnostics& err);
  BatchLayer(const BatchLayer&) = delete;
  BatchLayer& operator=(const BatchLayer&) = delete;

  /// The collection, with the output's column names (Batch::columnNames).
  void begin(const std::vector<std::string>& names);
  /// One row: its cells in header order, its conversion's result, whether
  /// it was converted, and its input line (for a warning).
  void row(const RowCells& cells, const RowResult& result, bool ok, std::uint64_t line);
  void end();

 private:
  FeatureWriter& writer_;
  const DatumShift& shift_;
  Diagnostics& err_;
  RowFeatures features_;
};

}  // namespace quadloc::quadconv
