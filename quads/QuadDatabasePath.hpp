#pragma once
/// \file QuadDatabasePath.hpp
/// \brief The one fixed place of the quadrangle database.

#include <string_view>

#include "QuadDatabasePathConfig.hpp"

namespace quadloc {

/// Path of the quadrangle database.  On Windows the drive-letter path the
/// database has always had; elsewhere the path chosen at build time with the
/// CMake cache variable QUADLOC_QUAD_DATABASE (default
/// <install prefix>/share/quadloc/Quads2.Mdb, where cmake --install and the
/// Debian package put the database built from a CSV list).  It is not a
/// runtime setting.
#ifdef _WIN32
inline constexpr std::string_view kQuadDatabasePath = "C:\\Program Files\\Velkor\\Quads2.Mdb";
#else
inline constexpr std::string_view kQuadDatabasePath = QUADLOC_QUAD_DATABASE_PATH;
#endif

}  // namespace quadloc
