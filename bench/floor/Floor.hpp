#pragma once
/// \file Floor.hpp
/// \brief The floor the conversion benchmarks compare against: each
/// conversion's arithmetic by the core's own functions on numbers, with its
/// fields read by std::from_chars and its results written by std::to_chars,
/// and nothing else (no entry rules beyond "is it a number", no messages,
/// no exact 15-digit writing; whole results written as integers).

#include <array>
#include <cstddef>
#include <string_view>

namespace floorbench {

/// The result cells of a batch row, in quadconv's column order: lat_deg,
/// lat_min, lat_sec, lon_deg, lon_min, lon_sec, wq, zem, section,
/// feet_south, feet_west.
using Cells = std::array<std::string_view, 11>;

/// Room a conversion writes its cells into.
inline constexpr std::size_t kRoom = 11 * 400;

/// The five conversions on their fields (4, 4, 6, 1 and 1 texts), writing
/// the cells' texts into \p room.  False when a field is not a number (or,
/// for wq, below 1000 or with a last digit that is not a quadrant).
bool feet(const std::string_view* fields, char* room, Cells& cells);
bool inches(const std::string_view* fields, char* room, Cells& cells);
bool latLong(const std::string_view* fields, char* room, Cells& cells);
bool zem(const std::string_view* fields, char* room, Cells& cells);
bool wq(const std::string_view* fields, char* room, Cells& cells);

/// The conversion named \p name (feet, inches, latlong, zem, wq); false for
/// another name.
bool convert(std::string_view name, const std::string_view* fields, char* room, Cells& cells);

}  // namespace floorbench
