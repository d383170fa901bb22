/*
 * Settles the format of a layer's output, makes room for its file, and carries features to GDAL's
 * writer. A command first asks layerFormatOf for the format, then has prepareOutputFile clear the
 * path, and then makes a writer, or opens an OutputFile for text that quadconv writes itself.
 * GisWriter fills in its request and creates the module's writer in begin, hands over escaped
 * copies in feature, and finishes in end. Its calls return nothing, so a refusal is kept in
 * status_, which the caller reads after end.
 */
#include "GisOutput.hpp"

#include "AngleText.hpp"
#include "Escape.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace quadloc::quadconv {

namespace {

// Receives what the module's writer produces when the request has no path; begin sets context to
// the GisWriter's OutputBuffer. False tells the writer that the buffer has failed.
bool toOutput(void* context, const char* data, std::size_t size) {
  auto& out = *static_cast<OutputBuffer*>(context);
  out.put(std::string_view(data, size));
  return !out.failed();
}

/// quadconv's escape, and for XML U+FFFE and U+FFFF (well-formed UTF-8,
/// not XML characters) as \uFFFE and \uFFFF.
void escapeInto(std::string& out, std::string_view text, bool xml) {
  out = escape(text);
  if (!xml) return;
  // U+FFFE is EF BF BE and U+FFFF is EF BF BF in UTF-8, so the search is for the two bytes they
  // share and the third one decides. Others with that start, such as U+FFFD (EF BF BD), are passed
  // over. The replacement is plain ASCII, so going on at at + 1 cannot match it again.
  for (std::size_t at = out.find("\xEF\xBF"); at != std::string::npos; at = out.find("\xEF\xBF", at + 1)) {
    if (at + 2 >= out.size() || (out[at + 2] != '\xBE' && out[at + 2] != '\xBF')) continue;
    out.replace(at, 3, out[at + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF");
  }
}

}  // namespace

const GisFormatInfo* layerFormatOf(const LayerOutput& output, GisFormat fallback, Diagnostics& err) {
  const GisFormatInfo* format = nullptr;
  if (output.formatWord) {
    format = gisFormatNamed(*output.formatWord);
    if (!format) {
      err.line("--format takes ", gisFormatNames(), ", not \"", *output.formatWord, "\"");
      return nullptr;
    }
  } else if (output.path) {
    format = gisFormatOfPath(*output.path);
    if (!format) {
      err.line("the format of ", *output.path,
               " is not known by its name: end it in .geojson, .kml, .gpkg, .shp, "
               ".fgb, .gpx or .csv, or say it with --format");
      return nullptr;
    }
  } else {
    format = &gisFormatInfo(fallback);
  }
  // Tested after all three ways of choosing, so a binary format named by --format without -o is
  // refused here too.
  if (!format->text && !output.path) {
    err.line(format->name, " is written to a file, not to standard output: give its name with -o FILE");
    return nullptr;
  }
  return format;
}

bool prepareOutputFile(const LayerOutput& output, Diagnostics& err) {
  if (!output.path) return true;
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as something
  // in the way.
  const std::filesystem::file_status status = std::filesystem::symlink_status(*output.path, ec);
  if (!std::filesystem::exists(status)) return true;
  if (std::filesystem::is_directory(status)) {
    err.line(*output.path, " is a folder: -o names the file to write");
    return false;
  }
  if (!output.overwrite) {
    err.line(*output.path, " exists and is left as it is: give --overwrite to replace it, or another -o FILE");
    return false;
  }
  const Outcome<const gis::Module*> module = gisModule();
  const Outcome<void> removed = module.ok() ? module.value()->remove(*output.path)
                                            : Outcome<void>::refused(RefusalCode::LayerNotCreated, *output.path);
  // A refusal counts only while something is still at the path; if it is gone, there is room for
  // the new file.
  if (!removed.ok() && std::filesystem::exists(*output.path, ec)) {
    err.line("cannot replace ", *output.path, ": ", refusalText(removed.refusal()));
    return false;
  }
  err.line("replacing ", *output.path, " (--overwrite)");
  return true;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

Outcome<void> OutputFile::open(const std::string& path) {
  // O_EXCL makes the call fail if a file has appeared since prepareOutputFile looked, rather than
  // write over it.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) return Outcome<void>::refused(RefusalCode::OutputNotWritten, std::strerror(errno));
  path_ = path;
  // Made only once the file is open, so sink() may be called only after open has succeeded.
  sink_ = std::make_unique<FdSink>(fd_);
  return Outcome<void>::success();
}

bool OutputFile::close(Diagnostics& err) {
  if (fd_ < 0) return true;
  // fd_ is cleared before the close, so the destructor does not close the same descriptor again,
  // even when this close fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) == 0) return true;
  err.line("cannot write ", path_, ": ", std::strerror(errno));
  return false;
}

Datum layerDatum(const GisFormatInfo& format, Datum otherwise) noexcept {
  return format.wgs84 ? Datum::WGS84 : otherwise;
}

std::string layerName(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

gis::LayerRequest layerRequestOf(const GisFormatInfo& format, const LayerOutput& output, Datum datum, bool polygons) {
  gis::LayerRequest request;
  request.format = format.format;
  // A path left empty is what GisWriter::begin takes as the sign to write into the OutputBuffer.
  if (output.path) request.path = *output.path;
  request.epsg = datumEpsgCode(datum);
  request.polygons = polygons;
  return request;
}

std::unique_ptr<FeatureWriter> makeLayerWriter(const GisFormatInfo& format, const LayerOutput& output, Datum datum,
                                               bool polygons, OutputBuffer& out, GisWriter*& gis) {
  // Stays null for quadconv's own KML writer, which has no status() or tell(); callers must test
  // it before use.
  gis = nullptr;
  // GDAL's KML writer gives coordinates 15 significant digits, not the
  // double's own: KML on standard output stays quadconv's, exact.
  if (!output.path && format.format == GisFormat::Kml) return makeKmlWriter(out);
  auto writer = std::make_unique<GisWriter>(layerRequestOf(format, output, datum, polygons), out);
  // Not an owner: the pointer is good only as long as the returned writer lives.
  gis = writer.get();
  return writer;
}

void GisWriter::begin(const LayerCollection& c) {
  request_.name = layerName(c.name);
  request_.description = c.description;
  if (request_.format == GisFormat::GeoJson) {
    // The datum in foreign members of the collection (RFC 7946 section
    // 6.1), which has no properties of its own.
    std::string& m = request_.collectionMembers;
    m.assign("{\"map_datum\":\"");
    appendJsonString(m, c.mapDatum);
    m.append("\",\"datum_operation\":\"");
    appendJsonString(m, c.operation);
    m.append("\",\"datum_accuracy_m\":");
    // An unknown accuracy is written as null, so the member is there in either case and the object
    // stays valid JSON.
    if (c.accuracyMetres) appendShortestDecimal(m, *c.accuracyMetres);
    else m.append("null");
    m.push_back('}');
  }
  if (request_.path.empty()) {
    request_.write = toOutput;
    // The request keeps the buffer's address, so the buffer must outlive the writing.
    request_.context = &out_;
  }
  const Outcome<const gis::Module*> module = gisModule();
  if (!module.ok()) {
    // writer_ stays null after a refusal here or below, which turns feature, end and tell into
    // no-ops; status_ holds the reason.
    status_ = module.refusal();
    return;
  }
  Outcome<std::unique_ptr<gis::LayerWriter>> made = module.value()->create(request_);
  if (!made.ok()) {
    status_ = made.refusal();
    return;
  }
  writer_ = std::move(made.value());
}

void GisWriter::feature(const LayerFeature& f) {
  if (!writer_ || !status_.ok()) return;
  const bool xml = request_.format == GisFormat::Kml || request_.format == GisFormat::Gpx;
  const std::size_t n = f.properties.size();
  // Grown before the loop, so no string moves once a property has been given its text. It never
  // shrinks, which lets later features reuse the strings.
  if (texts_.size() < n) texts_.resize(n);
  properties_.assign(f.properties.begin(), f.properties.end());
  for (std::size_t i = 0; i < n; ++i) {
    // Only text is escaped; values of other types go to the writer as they came.
    if (properties_[i].type != LayerProperty::Type::Text) continue;
    escapeInto(texts_[i], properties_[i].value, xml);
    properties_[i].value = texts_[i];
  }
  escapeInto(label_, f.label, xml);
  LayerFeature escaped{label_, properties_, f.geometry};
  if (Outcome<void> written = writer_->write(escaped); !written.ok()) status_ = std::move(written);
}

void GisWriter::end() {
  if (!writer_) return;
  // finish() runs even after a refused write, because it stands in the initialiser; its own
  // refusal is kept only if there was none before, so the first cause is the one told.
  if (Outcome<void> finished = writer_->finish(); status_.ok() && !finished.ok()) status_ = std::move(finished);
}

void GisWriter::tell(Diagnostics& err) {
  if (!writer_) return;
  for (const std::string& w : writer_->takeWarnings()) err.line("warning: GDAL: ", w);
  if (const std::uint64_t n = writer_->mistypedValues(); n > 0)
    err.line("warning: ", std::to_string(n),
             n == 1 ? " value is not a number of its field's type and is left empty in the layer"
                    : " values are not numbers of their fields' types and are left empty in the layer");
}

}  // namespace quadloc::quadconv
