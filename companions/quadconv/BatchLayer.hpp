#pragma once
/// \file BatchLayer.hpp
/// \brief --csv with --format or -o naming a map layer's format: the
/// batch's rows as point features of a layer instead of CSV rows, with the
/// same cells as properties, written through GDAL (GisOutput.hpp).
///
/// Each output row becomes the library's feature of a row (LayerFeatures.hpp:
/// RowFeatures): its properties the row's cells, named by the output's
/// header, typed as the result columns are (codes and feet integers,
/// seconds and decimal degrees reals, the input's cells texts as the CSV
/// row holds them); its point where the row lies (the point converted or
/// given, a map code's quad's centre, none for a refused row), put on the
/// layer's datum: WGS 84 where the format requires it, the map datum
/// elsewhere.  A point the shift refuses has no geometry, and a warning
/// says why.

#include "Batch.hpp"
#include "GisOutput.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quadloc::quadconv {

class BatchLayer {
 public:
  /// The layer of \p format into \p output (its file, or \p out), its
  /// points read on \p mapDatum; nullptr after saying why on \p err.
  [[nodiscard]] static std::unique_ptr<BatchLayer> make(const GisFormatInfo& format, const LayerOutput& output,
                                                        Datum mapDatum, OutputBuffer& out, Diagnostics& err);
  BatchLayer(const BatchLayer&) = delete;
  BatchLayer& operator=(const BatchLayer&) = delete;

  /// The collection, with the output's column names and field types
  /// (Batch::columnNames, columnTypes).
  void begin(const std::vector<std::string>& names, const std::vector<LayerProperty::Type>& types);
  /// One row: its cells in header order, its conversion's result, whether
  /// it was converted, and its input line (for a warning).
  void row(const RowCells& cells, const RowResult& result, bool ok, std::uint64_t line);
  /// Ends the layer; false after saying on standard error that it could
  /// not be written.
  bool end();
  /// True once a feature could not be written: the rest are not tried.
  [[nodiscard]] bool failed() const noexcept { return gis_ && !gis_->status().ok(); }

 private:
  BatchLayer(DatumShift shift, std::unique_ptr<FeatureWriter> writer, GisWriter* gis, std::string path,
             Diagnostics& err);
  DatumShift shift_;
  std::unique_ptr<FeatureWriter> writer_;
  GisWriter* gis_;  // writer_ when GDAL writes the layer
  std::string path_;
  Diagnostics& err_;
  RowFeatures features_;
};

}  // namespace quadloc::quadconv
