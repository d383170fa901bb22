#pragma once
/// \file GisLayers.hpp
/// \brief Map layers written and read through GDAL/OGR: the formats, and
/// the interface of quadconv's OGR module.
///
/// GDAL and the hundred-odd libraries it brings are loaded only when a run
/// writes or reads a layer: the module (GisModule.cpp, the one file linked
/// to GDAL) is a shared library of ours that gisModule() opens with dlopen
/// on first use, as the datum layer opens PROJ.  Its side of this interface
/// is plain GDAL glue; what a feature holds (LayerFeatures.hpp), how texts
/// are escaped and what a message says stay in quadconv.

#include "Datum.hpp"
#include "LayerFeatures.hpp"
#include "Outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

/// The formats quadconv writes a layer in.
enum class GisFormat { GeoJson, Kml, GeoPackage, Shapefile, FlatGeobuf, Gpx, Csv };

/// What quadconv knows of a format.
struct GisFormatInfo {
  GisFormat format;
  std::string_view name;       ///< --format's word: "gpkg"
  std::string_view driver;     ///< GDAL's driver: "GPKG"
  std::string_view extension;  ///< the file name's ending: ".gpkg"
  bool text;                   ///< may be written to standard output
  bool wgs84;                  ///< the format's coordinates are WGS 84 by definition
  bool pointsOnly;             ///< holds points only (GPX's waypoints)
};

/// The format named \p name by --format ("geojson", "kml", "gpkg", "shp",
/// "fgb", "gpx", "csv").
[[nodiscard]] const GisFormatInfo* gisFormatNamed(std::string_view name) noexcept;
/// The format a file name's ending names (any case), or none.
[[nodiscard]] const GisFormatInfo* gisFormatOfPath(std::string_view path) noexcept;
[[nodiscard]] const GisFormatInfo& gisFormatInfo(GisFormat format) noexcept;
/// "geojson, kml, gpkg, shp, fgb, gpx or csv", for messages.
[[nodiscard]] std::string_view gisFormatNames() noexcept;

namespace gis {

/// Receives what GDAL writes to standard output; false when it cannot be
/// written.
using WriteFunction = bool (*)(void* context, const char* data, std::size_t size);

/// The layer to create.
struct LayerRequest {
  GisFormat format = GisFormat::GeoJson;
  /// The file; empty: standard output, through \p write.
  std::string path;
  WriteFunction write = nullptr;
  void* context = nullptr;
  std::string name;         ///< the layer's name, without blanks
  std::string description;  ///< what it holds and on which datum
  int epsg = 4326;          ///< the CRS of the coordinates given
  bool polygons = false;    ///< polygons (a ring each) or points
  /// GeoJSON: extra members of the FeatureCollection, as a JSON object's
  /// text ("{...}"); empty for none.
  std::string collectionMembers;
};

/// Writes one layer.  Its fields are made from the first feature's
/// properties, in their order and types; every later feature has the same
/// (LayerFeatures.hpp).  Texts are written as given: the caller escapes.
class LayerWriter {
 public:
  virtual ~LayerWriter() = default;
  [[nodiscard]] virtual Outcome<void> write(const LayerFeature& feature) = 0;
  /// Writes what is left and closes the file.
  [[nodiscard]] virtual Outcome<void> finish() = 0;
  /// The values that did not read as their field's type (left empty).
  [[nodiscard]] virtual std::uint64_t mistypedValues() const noexcept = 0;
  /// What GDAL warned of so far, once each; emptied by the call.
  [[nodiscard]] virtual std::vector<std::string> takeWarnings() = 0;
};

/// A field of a layer read.
struct ReadField {
  std::string name;
  LayerProperty::Type type = LayerProperty::Type::Text;
};

/// What a layer read says of itself.
struct LayerInfo {
  std::string name;
  std::string driver;  ///< GDAL's driver that read it
  std::vector<ReadField> fields;
  /// The datum of the layer's geographic CRS when it is one of the three
  /// quadconv moves between; none when the layer has no CRS or another.
  std::optional<Datum> datum;
  bool hasCrs = false;
  std::string crsName;                   ///< the CRS as GDAL names it, for messages
  std::int64_t featureCount = -1;        ///< -1 when not known without reading
  std::vector<std::string> otherLayers;  ///< the file's other layers
};

/// One feature read.
struct ReadFeature {
  std::vector<std::string> values;  ///< per field, as GDAL writes it as text
  std::vector<char> present;        ///< per field: set and not null
  enum class Shape { None, Point, Other } shape = Shape::None;
  std::string shapeName;  ///< GDAL's name of the geometry's type ("LineString")
  /// Shape::Point: the point on the layer's geographic CRS, longitude
  /// east-positive, unless \p problem says why it could not be taken there.
  double lon = 0;
  double lat = 0;
  std::string problem;
};

/// Reads one layer, feature by feature.
class LayerReader {
 public:
  virtual ~LayerReader() = default;
  [[nodiscard]] virtual const LayerInfo& info() const noexcept = 0;
  /// The next feature; false at the end.
  [[nodiscard]] virtual bool next(ReadFeature& feature) = 0;
};

/// The module's functions (Outcome is [[nodiscard]] itself).
struct Module {
  Outcome<std::unique_ptr<LayerWriter>> (*create)(const LayerRequest& request);
  /// Opens \p path and its layer \p layer (empty: the first).
  Outcome<std::unique_ptr<LayerReader>> (*open)(const std::string& path, const std::string& layer);
  /// Deletes the dataset at \p path as its driver does (a Shapefile's
  /// files with it).
  Outcome<void> (*remove)(const std::string& path);
};

}  // namespace gis

/// The module, loaded the first time it is asked for; refused with
/// GisUnavailable (the detail what dlopen said) when it cannot be.
[[nodiscard]] Outcome<const gis::Module*> gisModule();

}  // namespace quadloc::quadconv

/// The module's one entry, looked up by name.
extern "C" const quadloc::quadconv::gis::Module* quadconv_gis_module();
