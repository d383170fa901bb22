/// \file GisFormats.cpp
/// \brief The formats quadconv writes through GDAL (compiled into quadconv
/// and into its GDAL module alike).

#include "FileNames.hpp"
#include "GisLayers.hpp"

#include <array>

namespace quadloc::quadconv {

namespace {

// clang-format off
constexpr std::array<GisFormatInfo, 7> kFormats = {{
    // format               name       driver            extension  text   wgs84  pointsOnly
    {GisFormat::GeoJson,    "geojson", "GeoJSON",        ".geojson", true,  true,  false},
    {GisFormat::Kml,        "kml",     "KML",            ".kml",     true,  true,  false},
    {GisFormat::GeoPackage, "gpkg",    "GPKG",           ".gpkg",    false, false, false},
    {GisFormat::Shapefile,  "shp",     "ESRI Shapefile", ".shp",     false, false, false},
    {GisFormat::FlatGeobuf, "fgb",     "FlatGeobuf",     ".fgb",     false, false, false},
    {GisFormat::Gpx,        "gpx",     "GPX",            ".gpx",     true,  true,  true},
    {GisFormat::Csv,        "csv",     "CSV",            ".csv",     true,  false, false},
}};
// clang-format on

}  // namespace

const GisFormatInfo* gisFormatNamed(std::string_view name) noexcept {
  for (const GisFormatInfo& f : kFormats)
    if (f.name == name) return &f;
  if (name == "json") return &kFormats[0];
  return nullptr;
}

const GisFormatInfo* gisFormatOfPath(std::string_view path) noexcept {
  for (const GisFormatInfo& f : kFormats)
    if (endsWithNoCase(path, f.extension)) return &f;
  if (endsWithNoCase(path, ".json")) return &kFormats[0];
  return nullptr;
}

const GisFormatInfo& gisFormatInfo(GisFormat format) noexcept { return kFormats[static_cast<std::size_t>(format)]; }

std::string_view gisFormatNames() noexcept { return "geojson, kml, gpkg, shp, fgb, gpx or csv"; }

}  // namespace quadloc::quadconv
