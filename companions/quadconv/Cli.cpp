#include "Cli.hpp"

#include "Batch.hpp"
#include "BatchLayer.hpp"
#include "Conversions.hpp"
#include "Csv.hpp"
#include "DatumStep.hpp"
#include "Escape.hpp"
#include "GisOutput.hpp"
#include "GridCommand.hpp"
#include "LocateCommand.hpp"
#include "Manual.hpp"
#include "Messages.hpp"
#include "Options.hpp"
#include "Pictures.hpp"
#include "QuadCommand.hpp"
#include "QuadNames.hpp"
#include "QuadSheetText.hpp"

#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#ifndef QUADCONV_VERSION
#error "QUADCONV_VERSION must be defined by the build"
#endif

namespace quadloc::quadconv {

namespace {

std::string usageOf(const ConversionInfo& conv) {
  std::string s("quadconv ");
  s.append(conv.name);
  for (const FieldInfo& f : conv.fields) s.append(" ").append(f.name);
  return s;
}

/// True when the conversion named first in \p positional takes or gives a
/// latitude/longitude.
bool takesLatLong(std::span<const std::string_view> positional) {
  const ConversionInfo* conv = positional.empty() ? nullptr : findConversion(positional[0]);
  return conv && conv->id != Conversion::Zem && conv->id != Conversion::Wq;
}

/// The way the run's points are moved, for its report: a single feet or
/// inches result goes to the point datum; a batch is reported by the way
/// its inputs go (each row's datum_operation names its own).
DatumStep::Direction reportedDirection(const Options& o) {
  const ConversionInfo* conv = o.csv || o.positional.empty() ? nullptr : findConversion(o.positional[0]);
  return conv && givesLatLong(conv->id) ? DatumStep::Direction::ToPoint : DatumStep::Direction::ToMap;
}

/// The fields of a single conversion: those given after its name, or
/// point's one text, which may come in pieces as a shell splits it at blanks.
struct SingleFields {
  SingleFields(const Options& o, const ConversionInfo& conv) : fields(o.positional.subspan(1)) {
    if (conv.id == Conversion::Point && !fields.empty()) {
      joinPointText(fields, ' ', pointText);
      pointField[0] = pointText;
      fields = pointField;
    }
  }
  SingleFields(const SingleFields&) = delete;
  SingleFields& operator=(const SingleFields&) = delete;

  std::span<const std::string_view> fields;
  std::string pointText;
  std::string_view pointField[1];
};

/// The ZEM map code a single conversion or quad will ask the names of, as
/// it will ask: then that code's records alone are read.  Empty when it
/// will ask for none; none for a run that asks for many (a batch, grid,
/// quad --name).  Found without the datum step: a shift into another quad
/// reads that quad's records in their turn.
std::optional<std::string> oneCodeAsked(const Options& o) {
  if (o.csv || o.positional.empty() || o.positional[0] == "grid" || o.positional[0] == "locate") return std::nullopt;
  if (o.positional[0] == "quad") return quadCommandCode(o.positional.subspan(1));
  const ConversionInfo* conv = findConversion(o.positional[0]);
  if (!conv) return std::string();
  const SingleFields f(o, *conv);
  RowResult r;
  runConversion(conv->id, f.fields, r);
  return std::string(r.accepted ? r.columns[static_cast<std::size_t>(Column::Zem)] : std::string_view());
}

int runSingle(const Options& o, const QuadNameSource* quads, const DatumStep* datum, const GridReferences& references,
              Streams s, Diagnostics& err) {
  if (o.positional.empty()) {
    err.line("no conversion given (see quadconv --help)");
    return kExitUnusable;
  }
  const ConversionInfo* conv = findConversion(o.positional[0]);
  if (!conv) {
    err.line("unknown conversion \"", o.positional[0], "\": use ", kConversionNames, " (see quadconv --help)");
    return kExitUnusable;
  }
  const SingleFields given(o, *conv);
  const std::span<const std::string_view> fields = given.fields;
  if (fields.size() != conv->fields.size()) {
    err.line(conv->name, " takes ", std::to_string(conv->fields.size()),
             conv->fields.size() == 1 ? " field, " : " fields, ", std::to_string(fields.size()),
             " given; usage: ", usageOf(*conv), " (options go before the conversion's name)");
    return kExitUnusable;
  }
  RowResult r;
  runConversion(conv->id, fields, r, quads, datum, &references);
  if (o.decimal) addDecimalDegrees(r);
  addGridReferences(r, references, o.utm.has_value(), o.mgrs);
  if (r.referenceShift && !r.referenceShift->isIdentity()) err.line("datum: ", referenceShiftText(*r.referenceShift));
  printWarnings(r, err, "");
  if (!r.accepted) {
    err.line("refused: ", refusalText(r.refusal));
    return kExitRefused;
  }
  OutputBuffer out(s.out, 1 << 12);
  bool first = true;
  const bool decimal = o.decimal && givesLatLong(conv->id);
  for (const Column c : decimal ? decimalColumns() : columnsOf(conv->id)) {
    if (c == Column::Quadrangle && !quads) continue;
    if (!first) out.put('\t');
    first = false;
    putEscaped(out, r.columns[static_cast<std::size_t>(c)]);
  }
  // --utm and --mgrs: their columns after the conversion's own.
  const auto more = [&](Column c) {
    out.put('\t');
    putEscaped(out, r.columns[static_cast<std::size_t>(c)]);
  };
  if (o.utm)
    for (const Column c : utmColumns()) more(c);
  if (o.mgrs) more(Column::Mgrs);
  out.put('\n');
  if (!flushedOrSaid(out, err)) return kExitUnusable;
  return kExitConverted;
}

int runCsv(const Options& o, const QuadNameSource* quads, const DatumStep* datum, const GridReferences& references,
           Streams s, Diagnostics& err) {
  if (!o.positional.empty()) {
    err.line("--csv reads its conversions from the file; \"", o.positional[0],
             "\" is one argument too many (see quadconv --help)");
    return kExitUnusable;
  }
  InputFile file;
  std::unique_ptr<FdSource> fileSource;
  ByteSource* source = &s.in;
  const std::string inputName = o.csvFile ? *o.csvFile : std::string("standard input");
  if (o.csvFile) {
    if (const Outcome<void> opened = file.open(*o.csvFile); !opened.ok()) {
      err.line("cannot read ", *o.csvFile, ": ", refusalText(opened.refusal()));
      return kExitUnusable;
    }
    fileSource = std::make_unique<FdSource>(file.fd());
    source = fileSource.get();
  }

  // --pictures DIR: a sheet per converted row, as its row is written.
  BatchPictures pictures(o.pictures, quads, o.datums.map, err);
  if (o.pictures.folder && !pictures.open()) return kExitUnusable;
  CsvReader reader(*source);
  reader.setDelimiter(o.format.delimiter);
  // --format or -o FILE: CSV (the default) or a map layer's format.
  const GisFormatInfo* layerFormat = layerFormatOf(o.output, GisFormat::Csv, err);
  if (!layerFormat || !prepareOutputFile(o.output, err)) return kExitUnusable;
  const bool csvOut = layerFormat->format == GisFormat::Csv;
  OutputFile outFile;
  if (o.output.path && csvOut) {
    if (const Outcome<void> opened = outFile.open(*o.output.path); !opened.ok()) {
      err.line("cannot write ", *o.output.path, ": ", refusalText(opened.refusal()));
      return kExitUnusable;
    }
  }
  OutputBuffer out(outFile.isOpen() ? outFile.sink() : s.out);
  Batch batch(out, err, quads, o.format, o.pointColumns, datum);
  if (o.pictures.folder) batch.setPictures(&pictures);
  batch.setMaxLine(reader.maxLineBytes());
  batch.setDecimal(o.decimal);
  batch.setGridReferences(&references, o.utm.has_value(), o.mgrs);
  // A map layer: the rows as its features (BatchLayer.hpp).
  std::unique_ptr<BatchLayer> layer;
  if (!csvOut) {
    if (o.bom) {
      err.line("--bom is for CSV output: map layers are written without a byte order mark");
      return kExitUnusable;
    }
    layer = BatchLayer::make(*layerFormat, o.output, o.datums.map, out, err);
    if (!layer) return kExitUnusable;
    batch.setLayer(layer.get());
  }
  // The header is written once the first record says what the columns are.
  bool headerWritten = false;
  const auto writeHeader = [&] {
    if (headerWritten) return;
    headerWritten = true;
    if (o.bom) out.put("\xEF\xBB\xBF");
    batch.header();
  };
  CsvRecord rec;
  bool first = true;
  std::uint64_t headerLine = 0;  // the header's line, 0 when none was read
  for (;;) {
    const CsvReader::Next n = reader.next(rec);
    if (n == CsvReader::Next::End) break;
    if (n == CsvReader::Next::ReadError) {
      writeHeader();
      if (layer) static_cast<void>(layer->end());
      static_cast<void>(out.flush());  // the read error is what is told
      err.line("error reading ", inputName, ": ", reader.readError(),
               "; the rows after the last one written were not converted");
      return kExitUnusable;
    }
    if (first) {
      first = false;
      const Batch::FirstRow kind = batch.first(rec);
      if (kind == Batch::FirstRow::Unusable) {
        err.line(refusalText(batch.unusable()));
        return kExitUnusable;
      }
      writeHeader();
      if (kind == Batch::FirstRow::Header) {
        headerLine = rec.line;
        continue;
      }
    }
    batch.row(rec);
    if (out.failed() || (layer && layer->failed())) break;
  }
  writeHeader();
  const bool layerWritten = !layer || layer->end();
  if (!flushedOrSaid(out, err) || !layerWritten || !outFile.close(err)) {
    return kExitUnusable;
  }
  // An input with a line but no converted row must not look like success.
  // (An empty input, no byte but perhaps a byte order mark, has no line.)
  if (batch.rows() == 0 && headerLine != 0) {
    err.line("nothing converted: ", inputName, " has no rows after its header row (line ", std::to_string(headerLine),
             o.pointColumns ? "); each row holds a point in its lat and lon columns (see quadconv --help)"
                            : "); each row names a conversion and then its fields (see quadconv --help)");
    return kExitNothingToConvert;
  }
  if (batch.rows() > 0 && batch.converted() == 0) {
    if (batch.rows() == 1) {
      err.line("nothing converted: the one row of ", inputName, " was refused (see its message column)");
    } else {
      err.line("nothing converted: all ", std::to_string(batch.rows()), " rows of ", inputName,
               " were refused (see their message column)");
    }
    return kExitRefused;
  }
  return batch.anyRefused() ? kExitRefused : kExitConverted;
}

/// The help: the manual's text, then this build's own database path.
const std::string& help() {
  static const std::string text = [] {
    std::string t(manualText());
    const std::string_view path = installedQuadDatabasePath();
    t.append("\nThe installed quadrangle database that --names reads, built into this program:\n    ");
    t.append(path.empty() ? std::string_view("(none: this build has no quadrangle lookup)") : path).append("\n");
    return t;
  }();
  return text;
}

}  // namespace

std::string_view helpText() noexcept { return help(); }

namespace {

using OneCodeOpener = Outcome<std::unique_ptr<QuadNameSource>> (*)(const std::string& path, std::string_view code);

/// The program; \p openOne, when given, opens the names of a run that asks
/// for one code.
int run(std::span<const std::string_view> args, Streams s, const QuadNamesOpener& openNames, OneCodeOpener openOne) {
  Diagnostics err(s.err);
  Options o;
  if (!parseOptions(args, o, err)) return kExitUnusable;
  // quad's picture options are its own; the rest is quad as ever.
  QuadPictureOptions picture;
  if (!takeQuadPictureOptions(o.positional, picture, err)) return kExitUnusable;
  if (picture.file) o.positional = picture.rest;
  if (o.help || o.version) {
    OutputBuffer out(s.out, 1 << 12);
    if (o.help) out.put(help());
    else out.put(std::string(kProgram) + " " + QUADCONV_VERSION + "\n");
    if (!flushedOrSaid(out, err)) {
      return kExitUnusable;
    }
    return kExitConverted;
  }

  // quad --name searches names, so it reads the installed database when
  // no other is named.
  const bool nameSearch = !o.csv && o.positional.size() > 1 && o.positional[0] == "quad" &&
                          nameSearchQuery(o.positional.subspan(1)).has_value();
  const std::string_view namesAsked = o.installedNames ? "--names" : "quad --name";
  if (nameSearch) o.installedNames = true;
  // --names reads the installed database, unless --quads names a file.
  const bool installed = o.installedNames && !o.quadsFile;
  if (installed) {
    if (installedQuadDatabasePath().empty()) {
      err.line(namesAsked, " is not available in this build: it was built without the quadrangle lookup");
      return kExitUnusable;
    }
    o.quadsFile = std::string(installedQuadDatabasePath());
  }

  if (!o.csv && !o.batchOnly.empty()) {
    err.line(o.batchOnly, " is an option of --csv (see quadconv --help)");
    return kExitUnusable;
  }
  std::unique_ptr<QuadNameSource> quads;
  if (o.quadsFile && !o.csv && !o.positional.empty()) {
    const ConversionInfo* conv = findConversion(o.positional[0]);
    if (conv && conv->id != Conversion::LatLong && conv->id != Conversion::Point) {
      err.line(installed ? "--names" : "--quads", " gives names to latlong, point, quad and grid only");
      return kExitUnusable;
    }
  }
  if (o.quadsFile) {
    const std::optional<std::string> oneCode = openOne ? oneCodeAsked(o) : std::nullopt;
    Outcome<std::unique_ptr<QuadNameSource>> opened =
        oneCode ? openOne(*o.quadsFile, *oneCode) : openNames(*o.quadsFile);
    if (!opened.ok() && installed && opened.code() == RefusalCode::FileMissing) {
      err.line("no quadrangle database is installed at ", *o.quadsFile,
               "; build one from a CSV list of codes and names with quadsdb (quadsdb LIST.csv ", *o.quadsFile,
               "; see man quadsdb), or name a database with --quads FILE.mdb");
      return kExitUnusable;
    }
    if (!opened.ok()) {
      err.line(openingRefusalText(opened.refusal(), *o.quadsFile));
      return kExitUnusable;
    }
    quads = std::move(opened.value());
  }
  // Shifts and projections made only when a point needs them.
  const GridReferences references(o.datums.map, o.utm.value_or(UtmDatum::WGS84));
  if (!o.csv && picture.file) return runQuadPicture(o.positional.subspan(1), picture, quads.get(), o.datums, err);
  if (!o.csv && !o.positional.empty() && o.positional[0] == "locate")
    return runLocateCommand(o.positional.subspan(1), quads.get(), o.datums, s.out, s.err, err,
                            dynamic_cast<FdSink*>(&s.err) && isatty(STDERR_FILENO),
                            {&references, o.utm.has_value(), o.mgrs});
  if (!o.csv && !o.positional.empty() && o.positional[0] == "quad")
    return runQuadCommand(o.positional.subspan(1), quads.get(), o.datums, s.out, err,
                          {&references, o.utm.has_value(), o.mgrs});
  if (!o.csv && !o.positional.empty() && o.positional[0] == "grid" && (o.utm || o.mgrs)) {
    err.line(o.utm ? "--utm" : "--mgrs",
             " gives conversions, batches, quad and locate their grid references, not grid");
    return kExitUnusable;
  }
  if (!o.csv && !o.positional.empty() && o.positional[0] == "grid")
    return runGridCommand(o.positional.subspan(1), quads.get(), o.datums, s.out, err);
  // One PROJ operation per run, and none at all unless a shift is asked
  // for a conversion that takes or gives a latitude/longitude.
  std::optional<DatumStep> datum;
  if (o.datums.shiftAsked() && (o.csv || takesLatLong(o.positional))) {
    Outcome<DatumStep> made = DatumStep::make(o.datums);
    if (!made.ok()) {
      err.line("datum: cannot shift from ", datumName(o.datums.pointDatum()), " to ", datumName(o.datums.map), ": ",
               refusalText(made.refusal()));
      return kExitUnusable;
    }
    datum.emplace(std::move(made.value()));
    err.line("datum: ", datum->report(reportedDirection(o)));
    err.flush();
  }
  const DatumStep* shift = datum ? &*datum : nullptr;
  return o.csv ? runCsv(o, quads.get(), shift, references, s, err)
               : runSingle(o, quads.get(), shift, references, s, err);
}

}  // namespace

int runQuadconv(std::span<const std::string_view> args, Streams s) {
  return run(args, s, openQuadNames, openQuadNamesOf);
}

int runQuadconv(std::span<const std::string_view> args, Streams s, const QuadNamesOpener& openNames) {
  return run(args, s, openNames, nullptr);
}

}  // namespace quadloc::quadconv
