#pragma once
/// \file LayerFeatures.hpp
/// \brief What the grid's quads and sections, and the points a batch of
/// conversions converts or gives, are as the features of a map layer: a
/// label, typed properties and a geometry on the layer's datum.  Writing a
/// layer in a format (GeoJSON, KML, CSV) is the writer's; this says what
/// each feature holds, the same in every format and every face.
///
/// Positions are as GIS formats take them: longitude east-positive (the
/// grid's west longitudes negated, exactly), then latitude, in decimal
/// degrees, put on the layer's datum by the DatumShift given (PROJ; WGS 84
/// for GeoJSON and KML, which require it).  Property values are the texts
/// as they are (names as a database holds them): a writer escapes them as
/// its format and its face ask.

#include "DatumShift.hpp"
#include "QuadSheet.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc {

/// A position as the formats write it: longitude east-positive, latitude.
struct LonLat {
  double lon = 0;
  double lat = 0;
};

/// One property of a feature.
struct LayerProperty {
  enum class Kind { Text, Number, Absent };
  /// The type of the layer's field: a GIS format stores the value as an
  /// integer, a real or a text (its text is a plain decimal number for the
  /// first two, or empty for none).  The same for a field in every feature
  /// of a layer, so a writer may make its fields from the first feature.
  enum class Type { Text, Integer, Real };
  std::string_view name;
  std::string_view value;
  /// Number: value is a plain decimal number (bare in JSON); Absent: the
  /// feature has the property but no value (JSON null, no KML Data).
  Kind kind = Kind::Text;
  Type type = Type::Text;
};

/// What a feature covers: nothing, a point, or a quadrilateral given by its
/// corners counter-clockwise (south-west, south-east, north-east,
/// north-west), the order a polygon's outer ring takes; a writer closes it.
struct LayerGeometry {
  enum class Kind { None, Point, Ring };
  Kind kind = Kind::None;
  std::array<LonLat, 4> positions{};
};

/// One feature.  Its views are valid until the next feature is made.
struct LayerFeature {
  std::string_view label;  ///< for a viewer's list (KML's name)
  std::span<const LayerProperty> properties;
  LayerGeometry geometry;
};

/// What a layer says about itself.
struct LayerCollection {
  std::string name;                      ///< e.g. "quadconv grid"
  std::string description;               ///< what it holds, on which datum, shifted how
  std::string mapDatum;                  ///< the datum the grid was read on, e.g. "NAD27"
  std::string operation;                 ///< how the map datum's coordinates were put on the layer's
  std::optional<double> accuracyMetres;  ///< that operation's accuracy, when known
};

/// The collection named \p name whose features are \p about (one sentence
/// or more, ending in a blank), read on the map datum \p toLayer starts
/// from and put on the layer's datum by it: its description ends
/// "Coordinates read on the map datum, NAD 1927, and put on WGS 84 by
/// PROJ's operation ...", or says that the map datum is WGS 84 itself, or
/// that the layer is on the map datum as read ("... NAD 1927 (EPSG:4267),
/// as read.").
[[nodiscard]] LayerCollection layerCollection(std::string name, std::string_view about, const DatumShift& toLayer);

/// What a layer of the grid holds, for layerCollection: its quads, or its
/// quads and their nine sections.
[[nodiscard]] std::string_view gridLayerAbout(bool sections) noexcept;

/// The grid's quads (and sections) as polygon features, one at a time.
class GridFeatures {
 public:
  struct Options {
    bool sections = false;  ///< the layer holds sections: every feature has the property "section"
    bool names = false;     ///< the layer has names: every feature has the property "quadrangle"
  };
  /// Features whose corners \p toLayer moves from the map datum.
  GridFeatures(Options options, const DatumShift& toLayer) : options_(options), shift_(toLayer) {}

  /// The feature of \p sheet's quad (\p section 0) or of its section 1 to
  /// 9: label "CODE[ NAME][ section N]"; properties zem, wq (integers),
  /// usgs_cell_id \p cellId, then section (an integer; absent on a quad's own
  /// feature) and quadrangle (\p name; absent without one) as the options
  /// say, so that every feature of a layer has the same fields.  Refused
  /// with the shift's refusal when a corner cannot be moved.
  [[nodiscard]] Outcome<void> make(const QuadSheet& sheet, int section, std::optional<std::string_view> name,
                                   std::string_view cellId);
  /// The last feature made.
  [[nodiscard]] const LayerFeature& feature() const noexcept { return feature_; }

 private:
  Options options_;
  const DatumShift& shift_;
  std::string zem_, wq_, section_, label_;
  std::array<LayerProperty, 5> properties_{};
  LayerFeature feature_;
};

/// The point of a batch's converted row: \p located, the point it converts
/// or gives (latitude north, longitude west, on the map datum); or, for a
/// map code's row (\p zemText, the row's ZEM map code), the centre of the
/// quad the code names uniquely; none otherwise.
[[nodiscard]] std::optional<GeoPoint> rowPoint(const std::optional<GeoPoint>& located, std::string_view zemText);

/// The rows of a batch of conversions as point features, one at a time,
/// each with the row's cells as text properties named by the output's
/// columns.
class RowFeatures {
 public:
  /// Features whose points \p toLayer moves from the map datum.
  explicit RowFeatures(const DatumShift& toLayer) : shift_(toLayer) {}

  /// The output's column names, which name the properties, and their
  /// field types (Text where \p types has none); the column "zem" (not the
  /// first) holds a row's ZEM map code.  They must outlive the features.
  void setColumns(std::span<const std::string> names, std::span<const LayerProperty::Type> types = {});

  /// The feature of a row whose cells are \p cells, in the columns' order:
  /// label "FIRST-CELL[ ZEM]", the cells as properties, and at
  /// rowPoint(located, zem) when \p converted.  Refused with the shift's
  /// refusal when that point cannot be put on the layer's datum; feature()
  /// is then the row's without a geometry.
  [[nodiscard]] Outcome<void> make(std::span<const std::string_view> cells, bool converted,
                                   const std::optional<GeoPoint>& located);
  /// The last feature made.
  [[nodiscard]] const LayerFeature& feature() const noexcept { return feature_; }

 private:
  const DatumShift& shift_;
  std::span<const std::string> names_;
  std::span<const LayerProperty::Type> types_;
  std::size_t zemColumn_ = 0;  // 0: none (column 0 is never the code)
  std::string label_;
  std::vector<LayerProperty> properties_;
  LayerFeature feature_;
};

}  // namespace quadloc
