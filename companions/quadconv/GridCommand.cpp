/*
 * Writes a rectangle of quads, and on request their nine sections each, as a polygon layer or a
 * CSV table. runGridCommand reads the options, settles format and datum shift, and only then
 * touches the output file. It walks the rows and columns and gives each sheet to GridLayer, which
 * has GridFeatures build one feature at a time and sends it to a FeatureWriter or a CSV row.
 * GridLayer also counts the quads for the closing warnings. At the end the layer is ended, the
 * buffer flushed and the file closed, in that order, and a failure in any of them makes the run
 * unusable.
 */
#include "GridCommand.hpp"

#include "AngleText.hpp"
#include "Cli.hpp"
#include "Csv.hpp"
#include "DatumShift.hpp"
#include "GisOutput.hpp"
#include "LayerFeatures.hpp"
#include "Layers.hpp"
#include "Numbers.hpp"
#include "QuadSheet.hpp"
#include "QuadSheetText.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

constexpr std::string_view kUsage =
    "usage: quadconv grid [--sections] [--format FORMAT] [--codes FIRST-LAST] [--named] [-o FILE [--overwrite]]";

struct GridOptions {
  bool sections = false;
  bool named = false;
  LayerOutput output;
  // Not set by parseGridOptions: runGridCommand fills it from layerFormatOf, and GridLayer's
  // constructor needs it set.
  const GisFormatInfo* format = nullptr;
  // Both ends are included; without --codes the range is the whole grid.
  int firstRow = kSheetFirstQuadRow, lastRow = kSheetLastQuadRow;
  int firstCol = kSheetFirstQuadCol, lastCol = kSheetLastQuadCol;
};

/// The value of "--name VALUE" or "--name=VALUE" at args[i]; advances i.
std::optional<std::string_view> optionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name) {
  const std::string_view a = args[i];
  if (a == name) {
    // i stays where it is when the value is missing, so a caller must stop then, or its loop would
    // not end.
    if (i + 1 >= args.size()) return std::nullopt;
    i += 2;
    return args[i - 1];
  }
  // Relies on isOption having matched the name and the "=". For "--format=kml" the name has 8
  // characters, so the value starts at 9 and is "kml"; "--format=" gives an empty value.
  i += 1;
  return a.substr(name.size() + 1);
}

bool isOption(std::string_view a, std::string_view name) {
  // The character after the name must be "=", so "--formats" is not taken for "--format".
  return a == name || (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=');
}

/// "FIRST-LAST": the north-west and south-east quads of a rectangle.
bool parseCodes(std::string_view text, GridOptions& o, Diagnostics& err) {
  // The search starts at 1 so that a leading minus belongs to the first number. "100-2249" splits
  // at 3 into "100" and "2249".
  const std::size_t dash = text.find('-', 1);
  const std::string_view parts[2] = {text.substr(0, dash),
                                     dash == std::string_view::npos ? std::string_view() : text.substr(dash + 1)};
  QuadSheet corners[2];
  for (int k = 0; k < 2; ++k) {
    const std::optional<double> v = numberValue(parts[k]);
    // Without a dash the first part is the whole text and may well be a number, so the missing
    // dash is tested on its own.
    if (dash == std::string_view::npos || !v) {
      err.line("--codes takes FIRST-LAST, two ZEM map codes such as 100-2249; \"", text, "\" is not that");
      return false;
    }
    const Outcome<QuadSheet> sheet = quadSheetForZem(*v);
    if (!sheet.ok()) {
      err.line("--codes: ", refusalText(sheet.refusal()));
      return false;
    }
    corners[k] = sheet.value();
  }
  // The corners are compared by row and column, not by code: rows count southward and columns
  // eastward. Equal ones pass, so giving the same code twice selects a single quad.
  if (corners[0].quadRow > corners[1].quadRow || corners[0].quadCol > corners[1].quadCol) {
    err.line("--codes FIRST-LAST: FIRST is the rectangle's north-west quad and LAST its south-east one; ",
             std::to_string(corners[0].zemCode), " lies south or east of ", std::to_string(corners[1].zemCode));
    return false;
  }
  // Set only after every check has passed, so a refused text leaves the range as it was.
  o.firstRow = corners[0].quadRow;
  o.lastRow = corners[1].quadRow;
  o.firstCol = corners[0].quadCol;
  o.lastCol = corners[1].quadCol;
  return true;
}

bool parseGridOptions(std::span<const std::string_view> args, GridOptions& o, Diagnostics& err) {
  // Each branch moves i past what it used, by one or two arguments. An option given again replaces
  // its earlier value.
  for (std::size_t i = 0; i < args.size();) {
    const std::string_view a = args[i];
    if (a == "--sections") {
      o.sections = true;
      ++i;
    } else if (a == "--named") {
      o.named = true;
      ++i;
    } else if (isOption(a, "--format")) {
      const std::optional<std::string_view> v = optionValue(args, i, "--format");
      if (!v || !gisFormatNamed(*v)) {
        err.line("--format takes ", gisFormatNames(), "; ", kUsage);
        return false;
      }
      o.output.formatWord = std::string(*v);
    } else if (a == "-o" || isOption(a, "--output")) {
      const std::optional<std::string_view> v =
          a == "-o" ? optionValue(args, i, "-o") : optionValue(args, i, "--output");
      if (!v || v->empty()) {
        err.line(a, " needs the name of the file to write; ", kUsage);
        return false;
      }
      o.output.path = std::string(*v);
    } else if (a == "--overwrite") {
      o.output.overwrite = true;
      ++i;
    } else if (isOption(a, "--codes")) {
      const std::optional<std::string_view> v = optionValue(args, i, "--codes");
      if (!v) {
        err.line("--codes needs FIRST-LAST; ", kUsage);
        return false;
      }
      if (!parseCodes(*v, o, err)) return false;
    } else {
      err.line("grid does not take \"", a, "\"; ", kUsage);
      return false;
    }
  }
  return true;
}

// Writes the quads as a layer or as a CSV table. writer_ is null for CSV; gis_ is null for CSV and
// also for quadconv's own KML, whose failures show only in the output buffer. The options, the
// shift and the buffer are held by reference and must outlive the object. Call begin once, quad
// for each sheet, then end.
class GridLayer {
 public:
  GridLayer(const GridOptions& o, const QuadNameSource* names, const DatumShift& shift, OutputBuffer& out)
      : o_(o), names_(names), shift_(shift), out_(out), features_({o.sections, names != nullptr}, shift) {
    if (o.format->format != GisFormat::Csv) writer_ = makeLayerWriter(*o.format, o.output, shift.to(), true, out, gis_);
  }

  void begin() {
    if (!writer_) {
      // These columns must match what csvRow writes: the section column is there even without
      // --sections, the quadrangle column only with a source of names.
      out_.put(names_ ? "zem,wq,section,quadrangle" : "zem,wq,section");
      out_.put(",nw_lat,nw_lon,ne_lat,ne_lon,se_lat,se_lon,sw_lat,sw_lon\n");
      return;
    }
    writer_->begin(
        layerCollection(o_.sections ? "quadconv grid sections" : "quadconv grid", gridLayerAbout(o_.sections), shift_));
  }

  /// Writes the quad and, with --sections, its sections.  Refused with the
  /// shift's refusal when a corner could not be shifted; \p section then
  /// says which cell.
  Outcome<void> quad(const QuadSheet& sheet, int& section) {
    const std::string zem = std::to_string(sheet.zemCode);
    std::optional<std::string_view> name;
    if (names_) {
      const Outcome<std::string_view> found = names_->nameFor(zem);
      if (found.ok()) name = found.value();
    }
    // Returns before anything is counted, so with --named written_ holds only the quads that have
    // a name and unnamed_ stays 0.
    if (o_.named && !name) return Outcome<void>::success();
    ++written_;
    if (names_ && !name) ++unnamed_;
    // Only the layers carry the cell id; the CSV table keeps its columns.
    if (writer_) {
      CellIdCheck id = cellIdOf(sheet.zemCode, zem, names_);
      cellId_ = std::move(id.cellId);
      if (id.disagrees()) ++otherCellIds_;
    }
    // The caller's variable is the loop counter: 0 is the quad itself, 1 to 9 its sections. A
    // refusal leaves it at the cell that failed; after success it is one past the last, 1 or 10,
    // and says nothing.
    for (section = 0; section <= (o_.sections ? 9 : 0); ++section) {
      if (Outcome<void> made = features_.make(sheet, section, name, cellId_); !made.ok()) return made;
      // A failed write is not returned from here; it shows in failed() or in the buffer, which the
      // caller's loops test before the next quad.
      if (writer_) writer_->feature(features_.feature());
      else csvRow(features_.feature(), name);
    }
    return Outcome<void>::success();
  }

  /// Ends the layer; refused when it could not be written.
  Outcome<void> end(Diagnostics& err) {
    if (!writer_) return Outcome<void>::success();
    writer_->end();
    // Without a GisWriter there is no status to ask; a failed write comes to light when the caller
    // flushes the buffer.
    if (!gis_) return Outcome<void>::success();
    gis_->tell(err);
    return gis_->status();
  }
  [[nodiscard]] bool failed() const noexcept { return gis_ && !gis_->status().ok(); }

  [[nodiscard]] std::uint64_t written() const noexcept { return written_; }
  [[nodiscard]] std::uint64_t unnamed() const noexcept { return unnamed_; }
  /// Quads whose cell id in the database is not the grid's.
  [[nodiscard]] std::uint64_t otherCellIds() const noexcept { return otherCellIds_; }

 private:
  void csvRow(const LayerFeature& f, std::optional<std::string_view> name) {
    // zem, wq and section are the feature's first properties, and a quad's
    // own feature (absent section) leaves its cell empty.
    row_.assign(f.properties[0].value).append(",").append(f.properties[1].value).append(",");
    // The property at index 3 is read only with --sections; otherwise the cell stays empty between
    // its commas.
    if (o_.sections) row_.append(f.properties[3].value);
    if (names_) {
      row_.push_back(',');
      // The name goes straight to out_, so the start of the row must be put there first; row_ is
      // then cleared, or that start would be written twice.
      out_.put(row_);
      writeCsvField(out_, name.value_or(""));
      row_.clear();
    }
    // North-west, north-east, south-east, south-west, as the sheet lists
    // them; the grid's west longitudes, the features' negated back.
    for (const int k : {3, 2, 1, 0}) {
      // The positions run counter-clockwise from the south-west corner (0 south-west, 1
      // south-east, 2 north-east, 3 north-west), so reading them backwards gives the table's
      // order.
      const LonLat& p = f.geometry.positions[static_cast<std::size_t>(k)];
      row_.push_back(',');
      appendShortestDecimal(row_, p.lat);
      row_.push_back(',');
      // A feature's longitude of -105.5 becomes 105.5 in the table.
      appendShortestDecimal(row_, -p.lon);
    }
    row_.push_back('\n');
    out_.put(row_);
  }

  const GridOptions& o_;
  const QuadNameSource* names_;
  const DatumShift& shift_;
  OutputBuffer& out_;
  GridFeatures features_;
  std::unique_ptr<FeatureWriter> writer_;
  GisWriter* gis_ = nullptr;  // writer_ when GDAL writes the layer
  std::string cellId_, row_;
  std::uint64_t written_ = 0, unnamed_ = 0, otherCellIds_ = 0;
};

}  // namespace

int runGridCommand(std::span<const std::string_view> args, const QuadNameSource* names, const DatumChoice& datums,
                   ByteSink& sink, Diagnostics& err) {
  GridOptions o;
  if (!parseGridOptions(args, o, err)) return kExitUnusable;
  if (o.named && !names) {
    err.line("grid --named writes only the quads a database names: give one with --quads FILE.mdb or --names");
    return kExitUnusable;
  }
  o.format = layerFormatOf(o.output, GisFormat::GeoJson, err);
  if (!o.format) return kExitUnusable;
  // Refused before prepareOutputFile, so that a format which cannot hold the grid does not cost
  // the user an existing file.
  if (o.format->pointsOnly) {
    err.line(o.format->name,
             " holds points, and the grid's quads are polygons: write them as geojson, kml, gpkg, "
             "shp, fgb or csv");
    return kExitUnusable;
  }
  // The formats' own datum for GeoJSON and KML; CSV as the quad sheet, and
  // the other formats on the same datum, which they name.
  const Datum asSheet = datums.point.value_or(datums.map);
  // Without a point datum a CSV table has the map datum on both sides of the shift.
  const Datum target = o.format->format == GisFormat::Csv ? asSheet : layerDatum(*o.format, asSheet);
  const Outcome<DatumShift> made = DatumShift::create(datums.map, target);
  if (!made.ok()) {
    err.line("cannot put the grid's corners on ", datumLongName(target), ": ", refusalText(made.refusal()));
    return kExitUnusable;
  }
  // Said on err, since the layer itself may be going to standard output.
  if (!made.value().isIdentity()) {
    std::string said;
    said.append("corners shifted from ").append(datumName(datums.map)).append(" to ").append(datumName(target));
    said.append(" by ").append(operationText(made.value()));
    err.line(said);
  }

  // Comes after the checks of options, format and datum, because with --overwrite it deletes the
  // old file.
  if (!prepareOutputFile(o.output, err)) return kExitUnusable;
  // CSV is quadconv's own writing, into the file when there is one; GDAL
  // writes the other formats' files itself.
  OutputFile file;
  if (o.output.path && o.format->format == GisFormat::Csv) {
    if (const Outcome<void> opened = file.open(*o.output.path); !opened.ok()) {
      err.line("cannot write ", *o.output.path, ": ", refusalText(opened.refusal()));
      return kExitUnusable;
    }
  }
  // file, out and layer are declared in this order because each writes into the one before it and
  // must be destroyed first. When GDAL writes a file itself, the layer does not pass through out.
  OutputBuffer out(file.isOpen() ? file.sink() : sink);
  GridLayer layer(o, names, made.value(), out);
  layer.begin();
  // Both limits are inclusive. The tests of out and layer end the walk at the first failed write;
  // the cause is told after the loops.
  for (int r = o.firstRow; r <= o.lastRow && !out.failed() && !layer.failed(); ++r) {
    for (int c = o.firstCol; c <= o.lastCol && !out.failed() && !layer.failed(); ++c) {
      const Outcome<QuadSheet> sheet = quadSheetAt(r, c);
      // A place in the grid for which there is no sheet is skipped and is no error, so a rectangle
      // can give fewer quads than rows times columns.
      if (!sheet.ok()) continue;
      int section = 0;
      const Outcome<void> written = layer.quad(sheet.value(), section);
      if (written.ok()) continue;
      static_cast<void>(out.flush());  // the corner is what is told
      std::string cell("ZEM map code ");
      cell.append(std::to_string(sheet.value().zemCode));
      // Section 0 is the quad's own outline, so the map code alone names it.
      if (section > 0) cell.append(" section ").append(std::to_string(section));
      err.line("cannot put a corner on ", datumLongName(target), ": ", cell, ": ", refusalText(written.refusal()),
               "; the layer written is incomplete");
      return kExitUnusable;
    }
  }
  // Must come before the flush: ending the layer can still put text into out.
  const Outcome<void> ended = layer.end(err);
  // Looked at before ended, since a failed output can also be why GDAL's writer refused; only the
  // output's failure is then told.
  if (!flushedOrSaid(out, err)) {
    return kExitUnusable;
  }
  if (!ended.ok()) {
    err.line("cannot write the layer", o.output.path ? " " + *o.output.path : std::string(), ": ",
             refusalText(ended.refusal()));
    return kExitUnusable;
  }
  // The system may report a write error only at the close, so success waits for it. For any format
  // but CSV to a file nothing was opened and this is true at once.
  if (!file.close(err)) return kExitUnusable;
  // The warnings from here on come only once the layer is complete, and they do not change the
  // exit status.
  if (layer.otherCellIds() > 0)
    err.line("warning: the database keeps another USGS cell id than the grid's for ",
             std::to_string(layer.otherCellIds()), " of the ", std::to_string(layer.written()),
             " quads written; the layer has the grid's (quadconv quad CODE names both)");
  if (layer.unnamed() > 0)
    err.line("warning: ", std::to_string(layer.unnamed()), " of the ", std::to_string(layer.written()),
             " quads written have no name in the database");
  return kExitConverted;
}

}  // namespace quadloc::quadconv
