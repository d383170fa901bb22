#pragma once
/// \file Layers.hpp
/// \brief KML (OGC 2.2) written by quadconv itself as a stream of features,
/// on standard output: GDAL's KML writer gives coordinates only 15
/// significant digits, this one the exact doubles.  What each feature holds
/// is the library's (LayerFeatures.hpp); every other layer, and KML files,
/// GDAL writes (GisOutput.hpp).
///
/// A writer is given the collection once, then one feature at a time, and
/// writes each as soon as it has it, so a layer of any size takes the same
/// memory.  Coordinates are written as given, each in the shortest digits
/// that read back as the same double.
///
/// Property values are texts.  Each is first escaped as everything quadconv
/// writes is (Escape.hpp: no control character, bytes that are not UTF-8 as
/// \xHH), then written as XML character data, so a layer is always
/// well-formed whatever a name or a cell holds.  An absent property has no
/// Data element.

#include "LayerFeatures.hpp"
#include "Streams.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// Writes one layer.
class FeatureWriter {
 public:
  virtual ~FeatureWriter() = default;
  virtual void begin(const LayerCollection& collection) = 0;
  virtual void feature(const LayerFeature& feature) = 0;
  virtual void end() = 0;
};

/// quadconv's KML writer into \p out.
[[nodiscard]] std::unique_ptr<FeatureWriter> makeKmlWriter(OutputBuffer& out);

/// \p text as the inside of a JSON string: quadconv's escape, then '"' and
/// '\' escaped (the GeoJSON collection's members GisWriter gives GDAL).
void appendJsonString(std::string& out, std::string_view text);

/// \p text as XML character data: quadconv's escape, then & < > " ' as
/// entities, and U+FFFE, U+FFFF (not XML characters) as \uFFFE, \uFFFF.
void appendXmlText(std::string& out, std::string_view text);

}  // namespace quadloc::quadconv
