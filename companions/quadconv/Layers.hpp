#pragma once
/// \file Layers.hpp
/// \brief Map layers written as a stream of features: GeoJSON (RFC 7946)
/// and KML (OGC 2.2) on standard output.  What each feature holds is the
/// library's (LayerFeatures.hpp); this writes it.  Files, and the other
/// formats, are written by GDAL (GisOutput.hpp).
///
/// A writer is given the collection once, then one feature at a time, and
/// writes each as soon as it has it, so a layer of any size takes the same
/// memory.  Coordinates are written as given, each in the shortest digits
/// that read back as the same double.
///
/// Property values are texts.  Each is first escaped as everything quadconv
/// writes is (Escape.hpp: no control character, bytes that are not UTF-8 as
/// \xHH), then written as a JSON string or as XML character data, so a
/// layer is always well-formed whatever a name or a cell holds.  A number
/// property is written bare in JSON, an absent one as JSON null and as no
/// KML Data element.

#include "LayerFeatures.hpp"
#include "Streams.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// The formats quadconv writes itself, to standard output; every other
/// layer GDAL writes (GisOutput.hpp).
enum class LayerFormat { GeoJson, Kml };

/// Writes one layer.
class FeatureWriter {
 public:
  virtual ~FeatureWriter() = default;
  virtual void begin(const LayerCollection& collection) = 0;
  virtual void feature(const LayerFeature& feature) = 0;
  virtual void end() = 0;
};

/// A writer of \p format (GeoJson or Kml) into \p out.
[[nodiscard]] std::unique_ptr<FeatureWriter> makeFeatureWriter(LayerFormat format, OutputBuffer& out);

/// \p text as the inside of a JSON string: quadconv's escape, then '"' and
/// '\' escaped.  (For the tests as well as the writer.)
void appendJsonString(std::string& out, std::string_view text);

/// \p text as XML character data: quadconv's escape, then & < > " ' as
/// entities, and U+FFFE, U+FFFF (not XML characters) as \uFFFE, \uFFFF.
void appendXmlText(std::string& out, std::string_view text);

}  // namespace quadloc::quadconv
