#pragma once
/// \file Options.hpp
/// \brief quadconv's options, read from the arguments before the
/// conversion's or command's name.

#include "Batch.hpp"
#include "DatumStep.hpp"
#include "GisOutput.hpp"
#include "Messages.hpp"
#include "Pictures.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quadloc::quadconv {

/// What the options asked for.
struct Options {
  bool help = false;
  bool version = false;
  bool csv = false;
  bool decimal = false;  ///< --decimal
  std::optional<std::string> csvFile;
  std::optional<std::string> quadsFile;
  bool installedNames = false;  ///< --names
  // The batch's file format (--delimiter, --bom, --columns).
  BatchFormat format;
  bool bom = false;
  std::optional<PointColumns> pointColumns;
  /// --pictures DIR, --picture-format, --feet-per-pixel
  BatchPictureOptions pictures;
  LayerOutput output;          ///< --format, -o FILE, --overwrite
  std::string_view batchOnly;  // the first of them given, for the message without --csv
  DatumChoice datums;
  std::optional<UtmDatum> utm;  ///< --utm [wgs84|nad27]
  bool mgrs = false;            ///< --mgrs
  std::span<const std::string_view> positional;
};

/// Reads the options before the conversion's name into \p o (the rest in
/// o.positional).  Returns false after saying why on \p err when the
/// arguments cannot be used.
[[nodiscard]] bool parseOptions(std::span<const std::string_view> args, Options& o, Diagnostics& err);

}  // namespace quadloc::quadconv
