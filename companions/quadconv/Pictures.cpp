/*
 * Turns quad sheets into SVG, PDF or PNG files: one for a quad command, or one per placed row of a
 * batch. Either way the options are read first, a sheet::SheetDrawing is built, pictureBytes
 * renders it in memory and writePicture stores the finished bytes. The two differ in what a
 * failure costs: runQuadPicture ends with an exit status, while BatchPictures::row refuses that
 * row, or warns and keeps it when its place has no sheet. BatchPictures::open() must succeed
 * before the first row(), because it settles the option conflicts, the folder and the painter that
 * row() counts on.
 */
#include "Pictures.hpp"

#include "Cli.hpp"
#include "FileNames.hpp"
#include "PicturePainter.hpp"
#include "PointText.hpp"
#include "QuadCommand.hpp"
#include "SheetAsked.hpp"
#include "SheetSvg.hpp"
#include "file_output.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quadloc::quadconv {

namespace {

// Views of literals, which last as long as the program, so BatchPictureOptions::given can keep
// one.
constexpr std::string_view kPicture = "--picture";
constexpr std::string_view kPoint = "--point";
constexpr std::string_view kFeetPerPixel = "--feet-per-pixel";
constexpr std::string_view kPictures = "--pictures";
constexpr std::string_view kPictureFormat = "--picture-format";

/// The option named \p name at args[i], as "NAME VALUE" or "NAME=VALUE":
/// its value, \p i moved past it; none when args[i] is not that option.
/// \p missing is set when the option has no value.
std::optional<std::string_view> optionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name, bool& missing) {
  const std::string_view a = args[i];
  if (a == name) {
    // The option is the last argument: an empty view, not none, tells the caller that the name was
    // recognised, and i still moves on. Callers test missing to tell this from an empty value such
    // as "--picture=".
    if (i + 1 >= args.size()) {
      missing = true;
      ++i;
      return std::string_view();
    }
    i += 2;
    return args[i - 1];
  }
  // The '=' must follow the name directly, so --picture matches neither --pictures nor
  // --picture-format. For "--picture=a.svg" the name is 9 characters long, a[9] is '=' and the
  // value starts at 10.
  if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=') {
    ++i;
    return a.substr(name.size() + 1);
  }
  return std::nullopt;
}

/// --feet-per-pixel's value: a positive number.
std::optional<double> scaleOf(std::string_view text, Diagnostics& err) {
  const std::optional<double> v = numberValue(text);
  // Written as !(v > 0) rather than v <= 0 so that a NaN, for which both comparisons are false, is
  // turned away too.
  if (!v || !(*v > 0)) {
    err.line(kFeetPerPixel, " takes the feet of ground a pixel of the PNG shows, a number above 0, not \"", text, "\"");
    return std::nullopt;
  }
  return v;
}

/// The file's bytes of \p drawing in \p format.
Outcome<std::string> pictureBytes(const sheet::SheetDrawing& drawing, PictureFormat format,
                                  std::optional<double> feetPerPixel) {
  // SVG returns before picturePainter() is called, so it works even where the module cannot be
  // loaded. The scale reaches only the PNG painter; callers refuse it for the other formats
  // beforehand.
  if (format == PictureFormat::Svg) return sheet::sheetSvg(drawing);
  const Outcome<const PicturePainter*> painter = picturePainter();
  if (!painter.ok()) return painter.refusal();
  if (format == PictureFormat::Pdf) return painter.value()->pdf(drawing);
  // The windows' screen scale unless one is asked for.
  return painter.value()->png(drawing, feetPerPixel.value_or(sheet::kScreenFeetPerPixel));
}

// With replace false, a file already there comes back as RefusalCode::FileExists, which
// BatchPictures::row words specially.
Outcome<void> writePicture(const std::string& path, const std::string& bytes, bool replace) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return jet::writeFileAtomically(path, std::span<const std::uint8_t>(data, bytes.size()), replace);
}

/// The captions of quad \p zem: its name from \p names, the map datum.
sheet::SheetCaptions captionsOf(double zem, const QuadNameSource* names, Datum map) {
  // The name is looked up by the code's integer text: to_string of the double itself would give
  // "123.000000" instead of "123". A quad without a name is no error; its caption just stays
  // unset.
  sheet::SheetCaptions c;
  c.datum = datumLongName(map);
  if (names) {
    const Outcome<std::string_view> name = names->nameFor(std::to_string(static_cast<long>(zem)));
    if (name.ok()) c.name = name.value();
  }
  return c;
}

}  // namespace

// Only the ending counts, so a bare ".svg" passes as well; takeBatchPictureOption relies on this
// to check a format word.
std::optional<PictureFormat> pictureFormatOfPath(std::string_view path) noexcept {
  if (endsWithNoCase(path, ".svg")) return PictureFormat::Svg;
  if (endsWithNoCase(path, ".pdf")) return PictureFormat::Pdf;
  if (endsWithNoCase(path, ".png")) return PictureFormat::Png;
  return std::nullopt;
}

bool takeQuadPictureOptions(std::span<const std::string_view> positional, QuadPictureOptions& o, Diagnostics& err) {
  if (positional.empty() || positional[0] != "quad") return true;
  // rest keeps the word quad in front, whereas runQuadPicture expects only the arguments after it.
  o.rest.push_back(positional[0]);
  std::size_t i = 1;
  while (i < positional.size()) {
    bool missing = false;
    std::string_view name;
    std::optional<std::string_view> v;
    // Stops at the first name that matches, leaving it in name for the messages and comparisons
    // below. When none matches, optionValue has not moved i, so the argument is passed on to rest.
    for (const std::string_view n : {kPicture, kPoint, kFeetPerPixel}) {
      v = optionValue(positional, i, n, missing);
      name = n;
      if (v) break;
    }
    if (!v) {
      o.rest.push_back(positional[i++]);
      continue;
    }
    if (missing || v->empty()) {
      err.line(name, name == kPicture ? " needs a file name ending in .svg, .pdf or .png"
                     : name == kPoint ? " needs the point, one text such as \"41 52 40 N, 77 4 50 W\""
                                      : " needs the feet of ground a pixel of the PNG shows");
      return false;
    }
    // An option given twice overwrites its earlier value, so the last one counts.
    if (name == kPicture) o.file = std::string(*v);
    else if (name == kPoint) o.point = std::string(*v);
    else if (!(o.feetPerPixel = scaleOf(*v, err))) return false;
  }
  // Checked after the loop because the options may come in any order, --point before --picture for
  // instance.
  if (!o.file && (o.point || o.feetPerPixel)) {
    err.line(o.point ? kPoint : kFeetPerPixel, " is an option of quad --picture (see quadconv --help)");
    return false;
  }
  if (o.file) {
    // runQuadPicture dereferences the format of this same path without a test, so an unknown
    // ending has to be stopped here.
    const std::optional<PictureFormat> f = pictureFormatOfPath(*o.file);
    if (!f) {
      err.line("--picture \"", *o.file, "\": the file's name must end in .svg, .pdf or .png, which says its format");
      return false;
    }
    if (o.feetPerPixel && *f != PictureFormat::Png) {
      err.line(kFeetPerPixel, " is the scale of a PNG; an SVG or a PDF is the page itself, at 1:72,000");
      return false;
    }
  }
  return true;
}

int runQuadPicture(std::span<const std::string_view> quadArgs, const QuadPictureOptions& o, const QuadNameSource* names,
                   const DatumChoice& datums, Diagnostics& err) {
  // A name search can find several quads. A bare --name without text yields no query here and gets
  // its usage message from runQuadCommand below.
  if (nameSearchQuery(quadArgs)) {
    err.line("--picture draws one quad: give its ZEM map code, USGS cell id or --wq NUMBER, not --name");
    return kExitUnusable;
  }
  // The quad as quad names it, its refusals and warnings in quad's words;
  // its sheet's text is not wanted (the corners on the map datum: nothing
  // to shift).
  StringSink discarded;
  const int status = runQuadCommand(quadArgs, names, DatumChoice{datums.map, std::nullopt}, discarded, err);
  if (status != kExitConverted) return status;
  // runQuadCommand gives back only a status, so the arguments are resolved a second time; a cell
  // id or WQ number comes out as the ZEM code that the drawing needs.
  const std::optional<double> zem = numberValue(quadCommandCode(quadArgs).value_or(std::string()));
  if (!zem) return kExitRefused;  // quad has said why

  // fields holds views, not text, so point and shifted are declared outside the block that fills
  // them and stay alive until drawAsked has run.
  std::optional<PointFields> point;
  std::optional<DatumStep> step;
  DatumStep::ShiftedFields shifted;
  std::array<std::string_view, 6> fields;
  if (o.point) {
    Outcome<PointFields> read = readPointText(*o.point);
    if (!read.ok()) {
      err.line("refused: --point: ", refusalText(read.refusal()));
      return kExitRefused;
    }
    point = std::move(read.value());
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = point->fieldTexts[i];
    if (datums.shiftAsked()) {
      // A datum step that cannot be made is kExitUnusable, a fault of the setup; a point that
      // cannot be read or moved is kExitRefused.
      Outcome<DatumStep> made = DatumStep::make(datums);
      if (!made.ok()) {
        err.line("datum: cannot shift from ", datumName(datums.pointDatum()), " to ", datumName(datums.map), ": ",
                 refusalText(made.refusal()));
        return kExitUnusable;
      }
      step.emplace(std::move(made.value()));
      err.line("datum: ", step->report(DatumStep::Direction::ToMap));
      const Outcome<DatumStep::Fields> moved = step->toMap(fields, shifted);
      if (!moved.ok()) {
        err.line("refused: --point: ", refusalText(moved.refusal()));
        return kExitRefused;
      }
      // For any other result the texts as read stay in fields.
      if (moved.value() == DatumStep::Fields::Shifted) fields = shifted.texts;
    }
  }
  const Outcome<sheet::SheetDrawing> drawing =
      sheet::drawAsked(*zem, point ? &fields : nullptr, captionsOf(*zem, names, datums.map));
  if (!drawing.ok()) {
    err.line("refused: ", refusalText(drawing.refusal()));
    return kExitRefused;
  }
  // Needs o as takeQuadPictureOptions accepted it, with a file whose ending is known.
  const PictureFormat format = *pictureFormatOfPath(*o.file);
  const Outcome<std::string> bytes = pictureBytes(drawing.value(), format, o.feetPerPixel);
  if (!bytes.ok()) {
    err.line("cannot draw ", *o.file, ": ", refusalText(bytes.refusal()));
    return kExitUnusable;
  }
  // The bytes are complete before the path is touched, so a drawing that fails leaves an existing
  // file as it was.
  if (const Outcome<void> w = writePicture(*o.file, bytes.value(), true); !w.ok()) {
    err.line("cannot write ", *o.file, ": ", refusalText(w.refusal()));
    return kExitUnusable;
  }
  return kExitConverted;
}

OptionTaken takeBatchPictureOption(std::span<const std::string_view> args, std::size_t& i, BatchPictureOptions& o,
                                   Diagnostics& err) {
  bool missing = false;
  if (const std::optional<std::string_view> v = optionValue(args, i, kPictures, missing)) {
    if (missing || v->empty()) {
      err.line(kPictures, " needs the folder the pictures go into");
      return OptionTaken::Unusable;
    }
    o.folder = std::string(*v);
    // given keeps the first picture option seen, while a repeated option's value is replaced by
    // the later one.
    if (o.given.empty()) o.given = kPictures;
    return OptionTaken::Yes;
  }
  if (const std::optional<std::string_view> v = optionValue(args, i, kPictureFormat, missing)) {
    // The word is tested as an ending: "pdf" becomes ".pdf". The search for a dot below keeps out
    // values such as "a.pdf", which would otherwise pass by their own ending.
    const std::optional<PictureFormat> f = pictureFormatOfPath(std::string(".").append(*v));
    if (missing || !f || v->find('.') != std::string_view::npos) {
      err.line(kPictureFormat, " takes svg, pdf or png, not \"", *v, "\"");
      return OptionTaken::Unusable;
    }
    o.format = *f;
    if (o.given.empty()) o.given = kPictureFormat;
    return OptionTaken::Yes;
  }
  if (const std::optional<std::string_view> v = optionValue(args, i, kFeetPerPixel, missing)) {
    if (missing) {
      err.line(kFeetPerPixel, " needs the feet of ground a pixel of the PNG shows");
      return OptionTaken::Unusable;
    }
    o.feetPerPixel = scaleOf(*v, err);
    if (o.given.empty()) o.given = kFeetPerPixel;
    return o.feetPerPixel ? OptionTaken::Yes : OptionTaken::Unusable;
  }
  return OptionTaken::No;
}

// The options are copied, but names and err are only referred to and must outlive this object;
// names may be null, which leaves the captions without a quad name.
BatchPictures::BatchPictures(const BatchPictureOptions& options, const QuadNameSource* names, Datum mapDatum,
                             Diagnostics& err)
    : options_(options), names_(names), mapDatum_(mapDatum), err_(err) {}

bool BatchPictures::open() {
  const std::string& folder = *options_.folder;
  // Tested here and not while reading options, since --picture-format may follow --feet-per-pixel;
  // and before mkdir, so that unusable options create no folder. options_.folder must be set.
  if (options_.feetPerPixel && options_.format != PictureFormat::Png) {
    err_.line(kFeetPerPixel, " is the scale of a PNG: give --picture-format png with it");
    return false;
  }
  // mkdir makes only the last folder of the path, so its parents must exist. EEXIST is also what a
  // plain file of that name gives, hence the is_directory test below.
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    err_.line("cannot make the pictures' folder ", folder, ": ", std::strerror(errno));
    return false;
  }
  std::error_code failed;
  if (!std::filesystem::is_directory(folder, failed)) {
    err_.line("--pictures ", folder, " is not a folder");
    return false;
  }
  // Loading the painter now stops the batch once, before any row, instead of refusing every row.
  // picturePainter() keeps its result, so later calls load nothing.
  if (options_.format != PictureFormat::Svg) {
    const Outcome<const PicturePainter*> painter = picturePainter();
    if (!painter.ok()) {
      err_.line("cannot draw the pictures: ", refusalText(painter.refusal()));
      return false;
    }
  }
  return true;
}

namespace {

bool sameNoCase(std::string_view a, std::string_view b) noexcept {
  // With equal lengths, one text ending in the other means that they are the same.
  return a.size() == b.size() && endsWithNoCase(a, b);
}

/// A file name made of a row's id: none when it would name another place
/// (a folder in it, "." or "..") or holds what a file name should not.
bool usableFileName(std::string_view id) noexcept {
  if (id.empty() || id.size() > 200 || id == "." || id == ".." || id.front() == '-') return false;
  // The cast matters: where char is signed, bytes from 0x80 up are negative and would count as
  // control characters, refusing UTF-8 ids.
  for (const char c : id)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

bool BatchPictures::row(const std::vector<std::string>& names, const RowCells& cells, const RowResult& result,
                        std::uint64_t line, Refusal& why) {
  // The outer optional says whether the header was searched, the inner one whether it has an "id"
  // column. The search runs on the first call only, so every call must pass the same names; the
  // first matching column wins.
  if (!idColumn_) {
    idColumn_.emplace();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (sameNoCase(names[i], "id")) {
        *idColumn_ = i;
        break;
      }
  }
  const std::string where = "line " + std::to_string(line) + ": ";
  // The point of the row where it has one, else its quad (a map code's).
  Outcome<sheet::SheetDrawing> drawing = Outcome<sheet::SheetDrawing>::refused(RefusalCode::NoSheet);
  if (result.located) {
    const Outcome<LatLongOffsets> at = latLongToOffsetsOfNumbers(result.latitude, 0, 0, result.longitude, 0, 0);
    if (!at.ok()) return true;  // cannot be: the row converted it
    drawing = sheet::drawPlaced(at.value(), captionsOf(at.value().zemCode, names_, mapDatum_));
  } else if (const std::optional<double> zem = numberValue(result.columns[static_cast<std::size_t>(Column::Zem)])) {
    drawing = sheet::drawAsked(*zem, nullptr, captionsOf(*zem, names_, mapDatum_));
  } else {
    return true;  // no place: no picture
  }
  if (!drawing.ok()) {
    // The row itself converted, so it is kept: true is returned, and written_ does not count it.
    err_.line("warning: ", where, "no picture: ", refusalText(drawing.refusal()));
    return true;
  }
  std::string_view id;
  // A row may have fewer cells than the header; its id then stays empty, as does one of blanks
  // only, and the file is named by line, such as "line-12".
  if (*idColumn_ && **idColumn_ < cells.count) id = cells.text[**idColumn_];
  while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
  std::string file = id.empty() ? "line-" + std::to_string(line) : std::string(id);
  // Filled in ahead for the failures below; why has a meaning only when false is returned.
  why.field = kNoField;
  why.code = RefusalCode::OutputNotWritten;
  // An empty id is let through because the "line-N" name has already taken its place.
  if (!id.empty() && !usableFileName(id)) {
    why.detail.assign("the picture was not written: the id \"")
        .append(id)
        .append(
            "\" cannot name a file (no '/', control character or leading '-', not \".\" or \"..\", at most "
            "200 bytes)");
    return false;
  }
  // The ending is added whatever the id holds: "a.svg" becomes "a.svg.svg".
  file.append(options_.format == PictureFormat::Svg ? ".svg" : options_.format == PictureFormat::Pdf ? ".pdf" : ".png");
  // Joining with an absolute path would drop the folder; usableFileName has ruled that out by
  // refusing '/'.
  const std::string path = (std::filesystem::path(*options_.folder) / file).string();
  const Outcome<std::string> bytes = pictureBytes(drawing.value(), options_.format, options_.feetPerPixel);
  if (!bytes.ok()) {
    why.detail.assign("the picture ").append(path).append(" was not drawn: ").append(refusalText(bytes.refusal()));
    return false;
  }
  // Without replacing, a second row with the same id is refused, as is a row whose picture an
  // earlier run left in the folder.
  const Outcome<void> w = writePicture(path, bytes.value(), false);
  if (!w.ok()) {
    why.detail.assign("the picture ").append(path).append(" was not written: ");
    if (w.code() == RefusalCode::FileExists) {
      why.detail.append("a file of that name exists, and a picture never replaces one");
    } else {
      why.detail.append(refusalText(w.refusal()));
    }
    return false;
  }
  ++written_;
  return true;
}

}  // namespace quadloc::quadconv
