/// \file GisModule.cpp
/// \brief quadconv's OGR module: layers written and read through GDAL's C
/// API.  Built as a shared library of its own (quadconv-gis.so) and loaded
/// by gisModule() only for a run that writes or reads a layer.

#include "GisLayers.hpp"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <charconv>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace quadloc::quadconv::gis {

namespace {

// ---- GDAL's messages, kept for the outcome (errors) and the run (warnings)
// rather than printed by GDAL on standard error.

struct Messages {
  // The latest failure overwrites the one before. finish() and next() clear it just before the
  // call they judge, so that an older failure is not taken for that call's.
  std::string lastError;
  std::vector<std::string> warnings;
  std::set<std::string> warned;  // each warning once
};
// Where keepMessage() puts what GDAL says on this thread, as GDAL's stack of error handlers is per
// thread too. Null while no Listening lives; a message arriving then is dropped.
thread_local Messages* tMessages = nullptr;

void CPL_STDCALL keepMessage(CPLErr level, CPLErrorNum, const char* text) {
  if (!tMessages) return;
  const std::string message(text ? text : "");
  // The level is compared by order, so CE_Fatal is kept as an error as well, while debug messages
  // fall through both tests and are lost.
  if (level >= CE_Failure) tMessages->lastError = message;
  else if (level == CE_Warning && tMessages->warned.insert(message).second) tMessages->warnings.push_back(message);
}

/// GDAL's messages go to \p m while it lives.
class Listening {
 public:
  // The target is set before the handler is pushed, so the handler finds it from its first call.
  // The former target is kept, which lets one Listening live inside another.
  explicit Listening(Messages& m) : previous_(tMessages) {
    tMessages = &m;
    CPLPushErrorHandler(keepMessage);
  }
  ~Listening() {
    CPLPopErrorHandler();
    tMessages = previous_;
  }
  // A copy would pop the handler a second time and take away one that somebody else pushed.
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  Messages* previous_;
};

// Each of the module's three functions calls this before it touches a driver; later calls cost no
// more than the flag's test.
void registerOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    // GDAL's own guess of the PROJ data and the network stays off: the
    // datum layer's rule, never the network.
    CPLSetConfigOption("PROJ_NETWORK", "OFF");
  });
}

std::string lastErrorOr(const Messages& m, std::string_view fallback) {
  return m.lastError.empty() ? std::string(fallback) : m.lastError;
}

// ---- Standard output: GDAL's /vsistdout/ handed to the caller's function.

WriteFunction gWrite = nullptr;
// Handed back unchanged as gWrite's first argument. These three are globals because GDAL's
// redirection takes a bare function with no room for an object, so one writer at a time can own
// standard output.
void* gContext = nullptr;
// Stays true from the first failed write until begin() opens another layer on standard output;
// write() and finish() look at it because GDAL need not report the failure itself.
bool gWriteFailed = false;

// Has fwrite's contract: the result counts items, not bytes. For size 1 and count 4096 it returns
// 4096, or 0 once a write has failed. After a failure the caller's function is not called again.
size_t writeToCaller(const void* data, size_t size, size_t count, FILE*) {
  const std::size_t n = size * count;
  if (!gWriteFailed && !gWrite(gContext, static_cast<const char*>(data), n)) gWriteFailed = true;
  return gWriteFailed ? 0 : count;
}

// The caller owns the result and must destroy it. Null when PROJ's database does not give the
// code.
OGRSpatialReferenceH crsOfEpsg(int epsg) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  if (OSRImportFromEPSG(srs, epsg) != OGRERR_NONE) {
    OSRDestroySpatialReference(srs);
    return nullptr;
  }
  // Longitude first, as every feature gives it.
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

OGRFieldType ogrType(LayerProperty::Type t) {
  switch (t) {
    // 32 bits hold every code and distance, and KML's and GPX's writers
    // type only those as numbers.
    case LayerProperty::Type::Integer: return OFTInteger;
    case LayerProperty::Type::Real: return OFTReal;
    case LayerProperty::Type::Text: break;
  }
  return OFTString;
}

/// A number as the batch writes it: a decimal point, or in a ';' file a
/// decimal comma.
std::optional<double> realOf(std::string_view text) {
  // A copy, since the comma is replaced in place: "3,5" is read as 3.5. "1,2,3" becomes "1.2.3",
  // where reading stops at the second point, so it gives none.
  std::string copy(text);
  for (char& c : copy)
    if (c == ',') c = '.';
  double x = 0;
  const char* end = copy.data() + copy.size();
  const auto [at, ec] = std::from_chars(copy.data(), end, x);
  // The whole text must be the number: "12 km" stops after the 2 and gives none, as does an empty
  // text. from_chars does not follow the locale, so the point is the right mark everywhere.
  if (ec != std::errc() || at != end) return std::nullopt;
  return x;
}

// As strict as realOf(): "12.0" stops at the point and gives none, and so does 2147483648, one
// past the largest 32-bit int.
std::optional<int> integerOf(std::string_view text) {
  int x = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, x);
  if (ec != std::errc() || at != end) return std::nullopt;
  return x;
}

// Writes a layer in a fixed order of calls: begin() once, write() per feature, then finish(). The
// fields and the first transaction wait for the first feature that is kept, because its properties
// define them. The handles are members, so a failure at any step can simply return and leave the
// release to the destructor.
class OgrWriter final : public LayerWriter {
 public:
  // Closes what finish() did not. The dataset goes first, because closing may still write through
  // the redirection, which is taken away last.
  ~OgrWriter() override {
    if (dataset_) {
      Listening l(messages_);
      GDALClose(dataset_);
    }
    if (srs_) OSRDestroySpatialReference(srs_);
    if (toStdout_) VSIStdoutSetRedirection(nullptr, nullptr);
  }

  // Opens the dataset, then its one layer. A refusal part of the way leaves the handles made so
  // far in the members for the destructor.
  Outcome<void> begin(const LayerRequest& request) {
    // Copied, since write() and makeFields() still ask for the format after this call has
    // returned.
    request_ = request;
    info_ = &gisFormatInfo(request.format);
    Listening l(messages_);
    GDALDriverH driver = GDALGetDriverByName(std::string(info_->driver).c_str());
    if (!driver)
      return Outcome<void>::refused(RefusalCode::LayerNotCreated, "GDAL has no driver " + std::string(info_->driver));
    toStdout_ = request.path.empty();
    if (toStdout_) {
      // The globals are set before the redirection, for GDAL may write as soon as the dataset is
      // created.
      gWrite = request.write;
      gContext = request.context;
      gWriteFailed = false;
      VSIStdoutSetRedirection(writeToCaller, nullptr);
    }
    const std::string path = toStdout_ ? std::string("/vsistdout/") : request.path;
    CPLStringList datasetOptions;
    if (request.format == GisFormat::Kml) {
      // The feature's label is the placemark's name.
      datasetOptions.SetNameValue("NameField", "label");
      // A property of this name, where a feature has one, becomes the placemark's description.
      datasetOptions.SetNameValue("DescriptionField", "kml_description");
    }
    // Without extensions the GPX driver refuses fields that are not among GPX's own elements.
    if (request.format == GisFormat::Gpx) datasetOptions.SetNameValue("GPX_USE_EXTENSIONS", "YES");
    // The zeros are width, height and bands: a vector dataset has no raster.
    dataset_ = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, datasetOptions.List());
    if (!dataset_) return Outcome<void>::refused(RefusalCode::LayerNotCreated, lastErrorOr(messages_, path));
    srs_ = crsOfEpsg(request.epsg);
    if (!srs_) return Outcome<void>::refused(RefusalCode::LayerNotCreated, "EPSG:" + std::to_string(request.epsg));
    CPLStringList layerOptions;
    switch (request.format) {
      case GisFormat::GeoJson:
        // Every digit of the double, as the sheet's corners hold it.
        layerOptions.SetNameValue("SIGNIFICANT_FIGURES", "17");
        layerOptions.SetNameValue("DESCRIPTION", request.description.c_str());
        if (!request.collectionMembers.empty()) {
          // The driver takes the native data into account when the media type says it is GeoJSON,
          // so the two options go together.
          layerOptions.SetNameValue("NATIVE_DATA", request.collectionMembers.c_str());
          layerOptions.SetNameValue("NATIVE_MEDIA_TYPE", "application/vnd.geo+json");
        }
        break;
      case GisFormat::GeoPackage: layerOptions.SetNameValue("DESCRIPTION", request.description.c_str()); break;
      // A polygon fits in one column as WKT; a point gets an X and a Y column instead.
      case GisFormat::Csv: layerOptions.SetNameValue("GEOMETRY", request.polygons ? "AS_WKT" : "AS_XY"); break;
      case GisFormat::Shapefile: layerOptions.SetNameValue("ENCODING", "UTF-8"); break;
      default: break;
    }
    const OGRwkbGeometryType type = request.polygons ? wkbPolygon : wkbPoint;
    // GPX keeps its points in the layer named waypoints.
    const std::string name = request.format == GisFormat::Gpx ? std::string("waypoints") : request.name;
    layer_ = GDALDatasetCreateLayer(dataset_, name.c_str(), srs_, type, layerOptions.List());
    if (!layer_) return Outcome<void>::refused(RefusalCode::LayerNotCreated, lastErrorOr(messages_, name));
    return Outcome<void>::success();
  }

  // Turns a feature into an OGR feature: fields by position, then geometry, then the layer. It
  // returns success for a feature left out for want of a geometry; finish() tells of those in a
  // warning.
  Outcome<void> write(const LayerFeature& f) override {
    Listening l(messages_);
    // Tested before the fields are made, so a feature that is left out does not define the layer's
    // fields.
    if (f.geometry.kind == LayerGeometry::Kind::None && !keepsNoGeometry()) {
      ++withoutGeometry_;
      return Outcome<void>::success();
    }
    if (!fieldsMade_) {
      if (Outcome<void> made = makeFields(f); !made.ok()) return made;
      fieldsMade_ = true;
    }
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer_));
    // labelField_ stays -1 unless makeFields() added a label of its own for KML.
    if (labelField_ >= 0) OGR_F_SetFieldString(feature, labelField_, std::string(f.label).c_str());
    // Values are matched to fields by position, not by name, which is why later features must keep
    // the first one's order. Properties beyond the first feature's count are ignored.
    for (std::size_t i = 0; i < f.properties.size() && i < fieldOf_.size(); ++i) {
      const LayerProperty& p = f.properties[i];
      const int field = fieldOf_[i];
      if (field < 0) continue;
      // An empty number becomes null without counting as mistyped, while an empty text goes on to
      // be stored as an empty string, distinct from null.
      if (p.kind == LayerProperty::Kind::Absent || (p.value.empty() && p.type != LayerProperty::Type::Text)) {
        OGR_F_SetFieldNull(feature, field);
        continue;
      }
      // The type is the first feature's, since the layer's field was made from it.
      switch (types_[i]) {
        case LayerProperty::Type::Integer:
          if (const std::optional<int> v = integerOf(p.value)) {
            OGR_F_SetFieldInteger(feature, field, *v);
          } else {
            OGR_F_SetFieldNull(feature, field);
            ++mistyped_;
          }
          break;
        case LayerProperty::Type::Real:
          if (const std::optional<double> v = realOf(p.value)) {
            OGR_F_SetFieldDouble(feature, field, *v);
          } else {
            OGR_F_SetFieldNull(feature, field);
            ++mistyped_;
          }
          break;
        case LayerProperty::Type::Text:
          // The C API wants a NUL-terminated string; the member buffer keeps its capacity from one
          // feature to the next.
          text_.assign(p.value);
          OGR_F_SetFieldString(feature, field, text_.c_str());
          break;
      }
    }
    const LayerGeometry& g = f.geometry;
    if (g.kind == LayerGeometry::Kind::Point) {
      OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(point, 0, g.positions[0].lon, g.positions[0].lat);
      // "Directly" hands the geometry over to the feature, so it must not be destroyed here. The
      // ring and the polygon below pass on in the same way.
      OGR_F_SetGeometryDirectly(feature, point);
    } else if (g.kind == LayerGeometry::Kind::Ring) {
      OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
      // OGR wants a closed ring: k % 4 gives corners 0, 1, 2, 3 and 0 again.
      for (int k = 0; k < 5; ++k) OGR_G_AddPoint_2D(ring, g.positions[k % 4].lon, g.positions[k % 4].lat);
      OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
      OGR_G_AddGeometryDirectly(polygon, ring);
      OGR_F_SetGeometryDirectly(feature, polygon);
    }
    const OGRErr e = OGR_L_CreateFeature(layer_, feature);
    // The layer does not take over the feature, so it is freed here, before the result is looked
    // at, on failure too.
    OGR_F_Destroy(feature);
    if (e != OGRERR_NONE || gWriteFailed)
      return Outcome<void>::refused(RefusalCode::LayerNotWritten, lastErrorOr(messages_, "a feature"));
    // The counter moves only while a transaction is open. The 20000th feature commits the batch
    // and opens the next one.
    if (transaction_ && ++inTransaction_ == kFeaturesPerTransaction) {
      // Many features to a transaction: a GeoPackage commits each feature
      // alone otherwise, a hundred times slower.
      if (OGR_L_CommitTransaction(layer_) != OGRERR_NONE || OGR_L_StartTransaction(layer_) != OGRERR_NONE)
        return Outcome<void>::refused(RefusalCode::LayerNotWritten, lastErrorOr(messages_, "a transaction"));
      inTransaction_ = 0;
    }
    return Outcome<void>::success();
  }

  // Commits, then closes, and reports what the close ran into. To be called once, as the dataset
  // is gone afterwards.
  Outcome<void> finish() override {
    Listening l(messages_);
    // The features since the last full batch are still uncommitted here; they must be in before
    // the dataset closes.
    if (transaction_ && OGR_L_CommitTransaction(layer_) != OGRERR_NONE)
      return Outcome<void>::refused(RefusalCode::LayerNotWritten, lastErrorOr(messages_, "the last transaction"));
    transaction_ = false;
    if (withoutGeometry_ > 0)
      messages_.warnings.push_back(
          std::to_string(withoutGeometry_) + " feature" + (withoutGeometry_ == 1 ? " has" : "s have") +
          " no geometry and " + (withoutGeometry_ == 1 ? "is" : "are") +
          " not in the file: " + std::string(info_->name) + " cannot hold a feature without one");
    // The outcome of the close is judged by the message it leaves, so an error left from an
    // earlier call must not be there.
    messages_.lastError.clear();
    GDALClose(dataset_);
    // Keeps the destructor from closing it a second time.
    dataset_ = nullptr;
    if (!messages_.lastError.empty() || gWriteFailed)
      return Outcome<void>::refused(RefusalCode::LayerNotWritten, lastErrorOr(messages_, "standard output"));
    return Outcome<void>::success();
  }

  std::uint64_t mistypedValues() const noexcept override { return mistyped_; }

  // The list is emptied but the set of texts already seen is not, so a warning once handed out
  // does not come back in a later call.
  std::vector<std::string> takeWarnings() override { return std::exchange(messages_.warnings, {}); }

 private:
  static constexpr int kFeaturesPerTransaction = 20000;

  /// GPX's waypoints and GDAL's FlatGeobuf writer take no feature without
  /// a geometry.
  [[nodiscard]] bool keepsNoGeometry() const noexcept {
    return request_.format != GisFormat::Gpx && request_.format != GisFormat::FlatGeobuf;
  }

  // Makes the layer's fields from the first kept feature and records, per property, the field's
  // index and type for write() to use.
  Outcome<void> makeFields(const LayerFeature& f) {
    const auto add = [&](std::string_view name, LayerProperty::Type type) -> Outcome<int> {
      OGRFieldDefnH defn = OGR_Fld_Create(std::string(name).c_str(), ogrType(type));
      // A Shapefile's fields have a fixed width: wide enough for a name.
      if (request_.format == GisFormat::Shapefile && type == LayerProperty::Type::Text) OGR_Fld_SetWidth(defn, 254);
      // TRUE lets the driver adapt a field it cannot hold as asked: a Shapefile, for example, cuts
      // names to ten characters.
      const OGRErr e = OGR_L_CreateField(layer_, defn, TRUE);
      OGR_Fld_Destroy(defn);
      if (e != OGRERR_NONE)
        return Outcome<int>::refused(RefusalCode::LayerNotCreated, lastErrorOr(messages_, std::string(name)));
      return OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer_)) - 1;
    };
    bool labelTaken = false;
    for (const LayerProperty& p : f.properties) labelTaken = labelTaken || p.name == "label";
    // begin() told the KML driver to take placemark names from the field "label". When the feature
    // has no such property, one is added and filled from the feature's label; otherwise the
    // property itself serves.
    if (request_.format == GisFormat::Kml && !labelTaken) {
      const Outcome<int> made = add("label", LayerProperty::Type::Text);
      if (!made.ok()) return made.refusal();
      labelField_ = made.value();
    }
    for (const LayerProperty& p : f.properties) {
      // GPX's own elements are texts and numbers of fixed types; a
      // property of another type than theirs goes in as an extension's text.
      const Outcome<int> made = add(p.name, p.type);
      if (!made.ok()) return made.refusal();
      fieldOf_.push_back(made.value());
      types_.push_back(p.type);
    }
    // Opened after the fields exist, so it covers features alone. Where the driver has no
    // transactions this stays false, and write() and finish() skip their commits.
    transaction_ = OGR_L_TestCapability(layer_, OLCTransactions) && OGR_L_StartTransaction(layer_) == OGRERR_NONE;
    return Outcome<void>::success();
  }

  LayerRequest request_;
  const GisFormatInfo* info_ = nullptr;
  Messages messages_;
  GDALDatasetH dataset_ = nullptr;
  OGRLayerH layer_ = nullptr;
  OGRSpatialReferenceH srs_ = nullptr;
  bool toStdout_ = false;
  bool fieldsMade_ = false;
  bool transaction_ = false;
  int inTransaction_ = 0;
  int labelField_ = -1;
  // Runs parallel to types_: entry i of both belongs to property i.
  std::vector<int> fieldOf_;
  std::vector<LayerProperty::Type> types_;
  std::string text_;
  std::uint64_t mistyped_ = 0;
  std::uint64_t withoutGeometry_ = 0;
};

// On refusal the writer is destroyed on return, which closes whatever begin() had opened.
Outcome<std::unique_ptr<LayerWriter>> createLayer(const LayerRequest& request) {
  registerOnce();
  auto writer = std::make_unique<OgrWriter>();
  if (Outcome<void> begun = writer->begin(request); !begun.ok()) return begun.refusal();
  return std::unique_ptr<LayerWriter>(std::move(writer));
}

// ---- Reading a point layer.

/// The datum of \p geographic when it is one of the three.
std::optional<Datum> datumOf(OGRSpatialReferenceH geographic) {
  // Compares the CRS with each datum's own geographic one: NAD27 is 4267, NAD83 is 4269 and WGS 84
  // is 4326. The first match wins.
  for (const Datum d : {Datum::NAD27, Datum::NAD83, Datum::WGS84}) {
    OGRSpatialReferenceH known = crsOfEpsg(d == Datum::NAD27 ? 4267 : d == Datum::NAD83 ? 4269 : 4326);
    // A CRS that could not be made counts as no match, and the search goes on.
    const bool same = known && OSRIsSameGeogCS(geographic, known);
    if (known) OSRDestroySpatialReference(known);
    if (same) return d;
  }
  return std::nullopt;
}

// Reads one layer: open() picks it and fills the info once, then next() walks its features until
// it returns false. The layer handle belongs to the dataset and is not freed by itself; the
// geographic CRS and the transformation are the reader's own.
class OgrReader final : public LayerReader {
 public:
  ~OgrReader() override {
    if (toGeographic_) OCTDestroyCoordinateTransformation(toGeographic_);
    if (geographic_) OSRDestroySpatialReference(geographic_);
    if (dataset_) GDALClose(dataset_);
  }

  Outcome<void> open(const std::string& path, const std::string& layerName) {
    Listening l(messages_);
    CPLStringList options;
    // Lowered for the test of the ending alone; the file is opened under the path as given.
    std::string lower(path);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.ends_with(".csv")) {
      // A table of points: its latitude and longitude columns, kept as
      // fields too.
      options.AddString("X_POSSIBLE_NAMES=lon,long,longitude,lng,x");
      options.AddString("Y_POSSIBLE_NAMES=lat,latitude,y");
      options.AddString("KEEP_GEOM_COLUMNS=YES");
    }
    dataset_ = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options.List(), nullptr);
    if (!dataset_) {
      VSIStatBufL stat;
      // Looked up just to word the fallback; GDAL's own message, when there is one, is preferred.
      const bool exists = VSIStatL(path.c_str(), &stat) == 0;
      return Outcome<void>::refused(
          RefusalCode::LayerNotOpened,
          lastErrorOr(messages_, path + (exists ? ": GDAL reads no vector layer in it" : ": no such file")));
    }
    const int layers = GDALDatasetGetLayerCount(dataset_);
    for (int i = 0; i < layers && !layer_; ++i) {
      OGRLayerH candidate = GDALDatasetGetLayer(dataset_, i);
      const std::string name = OGR_L_GetName(candidate);
      // With no name given, takes the first layer that is not known to be empty, or the last if
      // all are: counts 0, 0, 5 give the third, and 0, 0 the second. FALSE asks for no costly
      // count, so -1 (unknown) passes as not empty. With a name, the match is exact and
      // case-sensitive.
      if (layerName.empty() ? OGR_L_GetFeatureCount(candidate, FALSE) != 0 || i + 1 == layers : name == layerName)
        layer_ = candidate;
    }
    if (!layer_)
      return Outcome<void>::refused(RefusalCode::LayerNotOpened,
                                    layerName.empty() ? path + " has no layer" : path + " has no layer " + layerName);
    info_.name = OGR_L_GetName(layer_);
    info_.driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset_));
    for (int i = 0; i < layers; ++i) {
      OGRLayerH other = GDALDatasetGetLayer(dataset_, i);
      if (other != layer_) info_.otherLayers.emplace_back(OGR_L_GetName(other));
    }
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer_);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
      OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i);
      const OGRFieldType t = OGR_Fld_GetType(field);
      // Dates, lists and other types are read as text.
      const LayerProperty::Type type = t == OFTInteger || t == OFTInteger64 ? LayerProperty::Type::Integer
                                       : t == OFTReal                       ? LayerProperty::Type::Real
                                                                            : LayerProperty::Type::Text;
      info_.fields.push_back({OGR_Fld_GetNameRef(field), type});
    }
    info_.featureCount = OGR_L_GetFeatureCount(layer_, FALSE);
    // This handle stays the layer's property, hence the clones below. A layer without a CRS gets
    // no transformation, and next() gives its coordinates as they stand.
    if (OGRSpatialReferenceH crs = OGR_L_GetSpatialRef(layer_)) {
      info_.hasCrs = true;
      const char* name = OSRGetName(crs);
      info_.crsName = name ? name : "";
      geographic_ = OSRCloneGeogCS(crs);
      if (geographic_) {
        OSRSetAxisMappingStrategy(geographic_, OAMS_TRADITIONAL_GIS_ORDER);
        info_.datum = datumOf(geographic_);
        // A clone, so that setting the axis order does not alter the layer's own CRS. Both ends
        // are longitude first, as next() passes x and y.
        OGRSpatialReferenceH source = OSRClone(crs);
        OSRSetAxisMappingStrategy(source, OAMS_TRADITIONAL_GIS_ORDER);
        toGeographic_ = OCTNewCoordinateTransformation(source, geographic_);
        OSRDestroySpatialReference(source);
      }
    }
    return Outcome<void>::success();
  }

  const LayerInfo& info() const noexcept override { return info_; }

  // Fills the caller's feature, which may be used again for every call: flags, shape, shape name
  // and problem are set afresh. The position is set for points alone, so lon and lat mean nothing
  // with another shape.
  bool next(ReadFeature& f) override {
    Listening l(messages_);
    OGRFeatureH feature = OGR_L_GetNextFeature(layer_);
    if (!feature) return false;
    const std::size_t n = info_.fields.size();
    f.values.resize(n);
    f.present.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const int field = static_cast<int>(i);
      if (!OGR_F_IsFieldSetAndNotNull(feature, field)) {
        f.values[i].clear();
        continue;
      }
      f.present[i] = 1;
      // Copied at once, because GDAL returns a buffer of its own that does not outlive the
      // feature.
      f.values[i].assign(OGR_F_GetFieldAsString(feature, field));
    }
    f.problem.clear();
    f.shapeName.clear();
    OGRGeometryH g = OGR_F_GetGeometryRef(feature);
    // Tested before the type, so an empty point counts as having no geometry.
    if (!g || OGR_G_IsEmpty(g)) {
      f.shape = ReadFeature::Shape::None;
    } else if (wkbFlatten(OGR_G_GetGeometryType(g)) != wkbPoint) {
      // The type was flattened for the test, so a point with a height still counts as a point. A
      // multipoint lands here even when it holds a single one.
      f.shape = ReadFeature::Shape::Other;
      f.shapeName = OGRGeometryTypeToName(OGR_G_GetGeometryType(g));
    } else {
      f.shape = ReadFeature::Shape::Point;
      double x = OGR_G_GetX(g, 0), y = OGR_G_GetY(g, 0);
      // Cleared so that the problem reported is this point's and not an earlier feature's.
      messages_.lastError.clear();
      if (toGeographic_ && !OCTTransform(toGeographic_, 1, &x, &y, nullptr))
        f.problem = lastErrorOr(messages_, "PROJ could not transform it");
      // Set even when the transformation failed, so the problem must be looked at before these are
      // used.
      f.lon = x;
      f.lat = y;
    }
    // The geometry belongs to the feature, so this comes after its last use.
    OGR_F_Destroy(feature);
    return true;
  }

 private:
  Messages messages_;
  GDALDatasetH dataset_ = nullptr;
  OGRLayerH layer_ = nullptr;
  OGRSpatialReferenceH geographic_ = nullptr;
  OGRCoordinateTransformationH toGeographic_ = nullptr;
  LayerInfo info_;
};

Outcome<std::unique_ptr<LayerReader>> openLayer(const std::string& path, const std::string& layer) {
  registerOnce();
  auto reader = std::make_unique<OgrReader>();
  if (Outcome<void> opened = reader->open(path, layer); !opened.ok()) return opened.refusal();
  return std::unique_ptr<LayerReader>(std::move(reader));
}

// Lets the driver that recognizes the dataset delete it, since it knows the files that go
// together. When none does, or its deletion fails, the one file is removed plainly. A path where
// nothing exists is refused.
Outcome<void> removeDataset(const std::string& path) {
  registerOnce();
  Messages m;
  Listening l(m);
  GDALDriverH driver = GDALIdentifyDriver(path.c_str(), nullptr);
  if (driver && GDALDeleteDataset(driver, path.c_str()) == CE_None) return Outcome<void>::success();
  if (std::remove(path.c_str()) == 0) return Outcome<void>::success();
  return Outcome<void>::refused(RefusalCode::LayerNotCreated, lastErrorOr(m, path + " could not be removed"));
}

// Filled by position, so the order must stay that of Module's members: create, open, remove.
const Module kModule = {createLayer, openLayer, removeDataset};

}  // namespace

}  // namespace quadloc::quadconv::gis

// C linkage keeps the name unmangled, so that dlsym finds it as gisModule()'s loader spells it.
// The table is static and stays valid as long as the module is loaded.
extern "C" const quadloc::quadconv::gis::Module* quadconv_gis_module() { return &quadloc::quadconv::gis::kModule; }
