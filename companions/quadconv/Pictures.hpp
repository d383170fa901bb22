#pragma once
/// \file Pictures.hpp
/// \brief quadconv's pictures of a quad's sheet (sheet/): quad CODE
/// --picture FILE [--point TEXT] [--feet-per-pixel N], and a batch's
/// --pictures DIR, one sheet per converted row.
///
/// The format is the file's ending: .svg is written by the Qt-free writer
/// (SheetSvg.hpp); .png and .pdf by Qt's painter, in the picture module
/// that PicturePainter.hpp loads on first use.  Files are put in place
/// whole (writeFileAtomically): a failure leaves nothing behind.  quad
/// --picture replaces the file it names; a batch's picture never replaces
/// a file, and its row is refused instead (its message says why).

#include "Batch.hpp"
#include "DatumStep.hpp"
#include "Messages.hpp"
#include "SheetDrawing.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::quadconv {

enum class PictureFormat { Svg, Pdf, Png };

/// The format a file name's ending names (".svg", ".pdf", ".png", any
/// case), or none.
[[nodiscard]] std::optional<PictureFormat> pictureFormatOfPath(std::string_view path) noexcept;

/// The picture options of quad, taken from its arguments.
struct QuadPictureOptions {
  std::optional<std::string> file;     ///< --picture FILE
  std::optional<std::string> point;    ///< --point TEXT
  std::optional<double> feetPerPixel;  ///< --feet-per-pixel N (PNG only)
  /// quad's other arguments, in order.
  std::vector<std::string_view> rest;
};

/// Reads --picture, --point and --feet-per-pixel (each also as
/// --NAME=VALUE) from \p positional when it is a quad command ("quad" and
/// its arguments) into \p o, the word quad and the other arguments into
/// o.rest.  Returns false after saying why on \p err when they cannot be
/// used; true, with nothing taken, for any other command.
[[nodiscard]] bool takeQuadPictureOptions(std::span<const std::string_view> positional, QuadPictureOptions& o,
                                          Diagnostics& err);

/// quad with --picture: the sheet of the quad that \p quadArgs (the
/// arguments after "quad", as runQuadCommand takes them) name, with the
/// point of --point, drawn into o.file.  The point is read on the point
/// datum of \p datums and moved to the map datum first; the name is \p
/// names' (none without).  Standard output stays empty.  The exit status.
[[nodiscard]] int runQuadPicture(std::span<const std::string_view> quadArgs, const QuadPictureOptions& o,
                                 const QuadNameSource* names, const DatumChoice& datums, Diagnostics& err);

/// --pictures DIR [--picture-format svg|pdf|png] [--feet-per-pixel N].
struct BatchPictureOptions {
  std::optional<std::string> folder;
  PictureFormat format = PictureFormat::Svg;
  std::optional<double> feetPerPixel;
  /// The first of the options given, for the message without --csv.
  std::string_view given;
};

/// What takeBatchPictureOption made of an argument.
enum class OptionTaken { No, Yes, Unusable };

/// Reads the batch's picture option at args[i] (and its value) into \p o
/// and moves \p i past it; No for another argument, Unusable after saying
/// why on \p err.
[[nodiscard]] OptionTaken takeBatchPictureOption(std::span<const std::string_view> args, std::size_t& i,
                                                 BatchPictureOptions& o, Diagnostics& err);

/// The batch's pictures: one sheet per converted row, written into the
/// folder as its row is written.
class BatchPictures {
 public:
  BatchPictures(const BatchPictureOptions& options, const QuadNameSource* names, Datum mapDatum, Diagnostics& err);
  BatchPictures(const BatchPictures&) = delete;
  BatchPictures& operator=(const BatchPictures&) = delete;

  /// Makes the folder when it does not exist, and loads the painter a PNG
  /// or PDF needs.  False after saying why on standard error.
  [[nodiscard]] bool open();

  /// The picture of one converted row, whose output cells (in the order of
  /// \p names, the output's header) are \p cells and whose conversion
  /// gave \p result; \p line is its input line.  The file is named by the
  /// row's "id" column when the output has one and the row fills it, else
  /// "line-N".  False, with \p why set, when the picture could not be
  /// written: the row is then refused.  A row whose place has no sheet
  /// (outside the part of the grid where the codes name quads uniquely)
  /// gets none, and a warning.
  [[nodiscard]] bool row(const std::vector<std::string>& names, const RowCells& cells, const RowResult& result,
                         std::uint64_t line, Refusal& why);

  [[nodiscard]] std::uint64_t written() const noexcept { return written_; }

 private:
  BatchPictureOptions options_;
  const QuadNameSource* names_;
  Datum mapDatum_;
  Diagnostics& err_;
  std::optional<std::optional<std::size_t>> idColumn_;  // found once: the output's "id" column, if any
  std::uint64_t written_ = 0;
};

}  // namespace quadloc::quadconv
