#pragma once
/// \file BatchLayer.hpp
/// \brief --csv --format geojson|kml: the batch's rows as point features of
/// a map layer instead of CSV rows, with the same cells as properties.
///
/// Each output row becomes one feature whose properties are the row's
/// cells, named by the output's header, as texts exactly as the CSV row
/// would hold them.  Its point is where the row lies:
///   - latlong and point rows (and a table of points): the point converted;
///   - feet and inches rows: the latitude and longitude they give;
///   - zem and wq rows: the centre of the quad their code names, when the
///     codes name it uniquely (no point otherwise);
///   - refused rows: no point.
/// Points are read on the map datum and put on WGS 84 (DatumShift), as the
/// formats require; a point the shift refuses has no geometry, and a
/// warning says why.

#include "Batch.hpp"
#include "DatumShift.hpp"
#include "Layers.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

class BatchLayer {
 public:
  /// Writes into \p writer; \p toWgs84 moves map-datum points to WGS 84.
  BatchLayer(FeatureWriter& writer, const DatumShift& toWgs84, Datum mapDatum, Diagnostics& err);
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
  Datum mapDatum_;
  Diagnostics& err_;
  const std::vector<std::string>* names_ = nullptr;
  std::size_t zemColumn_ = 0;  // 0: none (column 0 is never the code)
  std::string description_, label_;
  std::vector<LayerProperty> properties_;
};

}  // namespace quadloc::quadconv
