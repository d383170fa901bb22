#pragma once
/// \file Layers.hpp
/// \brief Map layers written as a stream of features: GeoJSON (RFC 7946)
/// and KML (OGC 2.2).
///
/// A writer is given the collection's description once, then one feature
/// at a time, and writes each as soon as it has it, so a layer of any size
/// takes the same memory.  Coordinates are longitude and latitude in
/// decimal degrees with the longitude east-positive, as both formats
/// require; the writers take them as given (the caller has put them on
/// WGS 84) and write each in the shortest digits that read back as the
/// same double.
///
/// Property values are texts.  Each is first escaped as everything quadconv
/// writes is (Escape.hpp: no control character, bytes that are not UTF-8 as
/// \xHH), then written as a JSON string or as XML character data, so a
/// layer is always well-formed whatever a name or a cell holds.  A property
/// may be marked as a number (its text is then a plain decimal number,
/// written bare in JSON) or as absent (JSON null, no KML Data element).

#include "DatumShift.hpp"
#include "Streams.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

enum class LayerFormat { GeoJson, Kml, Csv };

/// "geojson", "kml" or "csv".
[[nodiscard]] std::optional<LayerFormat> parseLayerFormat(std::string_view name) noexcept;

/// A position as the formats write it: longitude east-positive, latitude.
struct LonLat {
  double lon = 0;
  double lat = 0;
};

/// One property of a feature.
struct LayerProperty {
  enum class Kind { Text, Number, Absent };
  std::string_view name;
  std::string_view value;
  Kind kind = Kind::Text;
};

/// What a feature covers: nothing, a point, or a quadrilateral given by its
/// corners counter-clockwise (south-west, south-east, north-east,
/// north-west); the writer closes the ring.
struct LayerGeometry {
  enum class Kind { None, Point, Ring };
  Kind kind = Kind::None;
  std::array<LonLat, 4> positions{};
};

/// What the collection says about itself.
struct LayerCollection {
  std::string_view name;                 ///< e.g. "quadconv grid"
  std::string_view description;          ///< one sentence or more: what, on which datum, shifted how
  std::string_view mapDatum;             ///< the datum the grid was read on, e.g. "NAD27"
  std::string_view operation;            ///< how the map datum's coordinates were put on WGS 84
  std::optional<double> accuracyMetres;  ///< that operation's accuracy, when known
};

/// Writes one layer.
class FeatureWriter {
 public:
  virtual ~FeatureWriter() = default;
  virtual void begin(const LayerCollection& collection) = 0;
  /// \p label names the feature for a viewer's list (KML's name).
  virtual void feature(std::string_view label, std::span<const LayerProperty> properties,
                       const LayerGeometry& geometry) = 0;
  virtual void end() = 0;
};

/// A writer of \p format (GeoJson or Kml) into \p out.
[[nodiscard]] std::unique_ptr<FeatureWriter> makeFeatureWriter(LayerFormat format, OutputBuffer& out);

/// Appends how \p shift moves points: "\"NAD27 to WGS 84 (4)\", accuracy
/// 10 m" ("accuracy unknown" when PROJ does not state it).
void appendOperation(std::string& out, const DatumShift& shift);

/// Appends the sentence a layer's description ends with: "Coordinates read
/// on the map datum, NAD 1927, and put on WGS 84 by PROJ's operation ...",
/// or that the map datum is WGS 84 itself.
void appendWgs84Sentence(std::string& out, Datum mapDatum, const DatumShift& toWgs84);

/// \p text as the inside of a JSON string: quadconv's escape, then '"' and
/// '\' escaped.  (For the tests as well as the writer.)
void appendJsonString(std::string& out, std::string_view text);

/// \p text as XML character data: quadconv's escape, then & < > " ' as
/// entities, and U+FFFE, U+FFFF (not XML characters) as \uFFFE, \uFFFF.
void appendXmlText(std::string& out, std::string_view text);

}  // namespace quadloc::quadconv
