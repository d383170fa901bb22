#pragma once
/// \file GisOutput.hpp
/// \brief A layer's output: its format from --format or the file's name,
/// the file (-o FILE) or standard output, and the writer through GDAL.
///
/// An existing file is never replaced unless --overwrite says so: then the
/// old dataset is deleted as its driver deletes it (a Shapefile's side
/// files with it) before the new one is written.  A format GDAL writes only
/// to a file (GeoPackage, Shapefile, FlatGeobuf) needs -o.

#include "GisLayers.hpp"
#include "Layers.hpp"
#include "Messages.hpp"
#include "Streams.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

/// Where a layer goes.
struct LayerOutput {
  std::optional<std::string> path;  ///< -o FILE; none: standard output
  bool overwrite = false;           ///< --overwrite
  std::optional<std::string> formatWord;
};

/// The format of \p output: --format's word, or else the file's ending, or
/// else \p fallback.  Says why on \p err and gives none when the word is
/// not a format, the file's ending names none, or a binary format has no
/// file.
[[nodiscard]] const GisFormatInfo* layerFormatOf(const LayerOutput& output, GisFormat fallback, Diagnostics& err);

/// Makes room for the file of \p output: nothing to do for standard output
/// or a new file; an existing one is refused without --overwrite, and
/// deleted with it (said on \p err).  False after saying why.
[[nodiscard]] bool prepareOutputFile(const LayerOutput& output, Diagnostics& err);

/// The file of -o for a format quadconv writes itself (CSV), created new
/// (prepareOutputFile made room).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
  /// Refused with OutputNotWritten, the detail the system's reason.
  [[nodiscard]] Outcome<void> open(const std::string& path);
  [[nodiscard]] bool isOpen() const noexcept { return fd_ >= 0; }
  [[nodiscard]] ByteSink& sink() noexcept { return *sink_; }
  /// Closes the file; false after saying on \p err that it could not be.
  [[nodiscard]] bool close(Diagnostics& err);

 private:
  int fd_ = -1;
  std::string path_;
  std::unique_ptr<FdSink> sink_;
};

/// A FeatureWriter through GDAL: texts escaped as everything quadconv
/// writes (Escape.hpp; for KML and GPX also U+FFFE and U+FFFF, which XML
/// cannot hold), the collection's datum members in GeoJSON.  The first
/// refusal stops it; status() gives it after end().
class GisWriter final : public FeatureWriter {
 public:
  /// Into \p request's file, or into \p out when it names none.
  GisWriter(gis::LayerRequest request, OutputBuffer& out) : request_(std::move(request)), out_(out) {}
  void begin(const LayerCollection& collection) override;
  void feature(const LayerFeature& feature) override;
  void end() override;
  [[nodiscard]] const Outcome<void>& status() const noexcept { return status_; }
  /// Tells GDAL's warnings and the values not of their field's type on
  /// \p err.
  void tell(Diagnostics& err);

 private:
  gis::LayerRequest request_;
  OutputBuffer& out_;
  std::unique_ptr<gis::LayerWriter> writer_;
  Outcome<void> status_ = Outcome<void>::success();
  std::vector<std::string> texts_;
  std::vector<LayerProperty> properties_;
  std::string label_;
};

/// The request of a layer of \p format into \p output's file (or standard
/// output), its coordinates on \p datum, polygons or points.
[[nodiscard]] gis::LayerRequest layerRequestOf(const GisFormatInfo& format, const LayerOutput& output, Datum datum,
                                               bool polygons);

/// The datum a layer of \p format is written on: WGS 84 where the format
/// requires it, \p otherwise elsewhere.
[[nodiscard]] Datum layerDatum(const GisFormatInfo& format, Datum otherwise) noexcept;

/// The layer's writer: quadconv's own KML writer (Layers.hpp) for KML on
/// standard output, GDAL's (a GisWriter, also given in \p gis) for every
/// file and the other formats.
[[nodiscard]] std::unique_ptr<FeatureWriter> makeLayerWriter(const GisFormatInfo& format, const LayerOutput& output,
                                                             Datum datum, bool polygons, OutputBuffer& out,
                                                             GisWriter*& gis);

/// The output's name without blanks, for the layer: "quadconv_grid".
[[nodiscard]] std::string layerName(std::string_view name);

}  // namespace quadloc::quadconv
