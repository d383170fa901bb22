/*
 * Locates each feature of a point layer on the quadrangle grid and writes a layer holding the
 * input's fields followed by the results. The options, the input layer, its datum and both datum
 * shifts are settled before the output file is prepared, so a refusal in any of them ends the run
 * before that step. After that a single loop reads a feature, converts its point and fills a
 * property list whose order outputFields has fixed. A refused feature is still written, with its
 * reason as the message, and makes the exit status differ.
 */
#include "LocateCommand.hpp"

#include "AngleText.hpp"
#include "Cli.hpp"
#include "Conversions.hpp"
#include "GisOutput.hpp"
#include "LayerFeatures.hpp"
#include "QuadSheetText.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quadloc::quadconv {

namespace {

constexpr std::string_view kUsage = "usage: quadconv locate IN [-o OUT] [--format FORMAT] [--layer NAME] [--overwrite]";

struct LocateOptions {
  std::string input;
  std::string layer;
  LayerOutput output;
};

// Reads the arguments from left to right into the options, and returns false once it has said what
// is wrong. Options may stand before or after the input, and a repeated option replaces the
// earlier value.
bool parseLocateOptions(std::span<const std::string_view> args, LocateOptions& o, Diagnostics& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool takesValue = a == "-o" || a == "--output" || a == "--format" || a == "--layer";
    // Checked once for all options with a value, so the branches below may read args[i + 1]
    // without a test of their own.
    if (takesValue && i + 1 >= args.size()) {
      err.line(a, " needs a value; ", kUsage);
      return false;
    }
    if (a == "-o" || a == "--output") {
      o.output.path = std::string(args[++i]);
    } else if (a == "--format") {
      // The word is looked up before i moves, so the message can still quote it; it is then stored
      // as text, and layerFormatOf picks the format from it later.
      if (!gisFormatNamed(args[i + 1])) {
        err.line("--format takes ", gisFormatNames(), ", not \"", args[i + 1], "\"");
        return false;
      }
      o.output.formatWord = std::string(args[++i]);
    } else if (a == "--layer") {
      o.layer = std::string(args[++i]);
    } else if (a == "--overwrite") {
      // A lone "-" has size 1 and so is not refused as an option; it goes on to be taken as the
      // input's name.
      o.output.overwrite = true;
    } else if (a.starts_with("-") && a.size() > 1) {
      err.line("locate does not take \"", a, "\"; ", kUsage);
      return false;
    } else if (o.input.empty()) {
      o.input = std::string(a);
    } else {
      err.line("locate reads one layer; \"", a, "\" is one argument too many; ", kUsage);
      return false;
    }
  }
  if (o.input.empty()) {
    err.line("locate needs the layer to read; ", kUsage);
    return false;
  }
  return true;
}

// The columns locate adds to each feature's, in this order (the cell id's
// and the name's between the feet and the status).
constexpr Column kLocated[] = {Column::Wq, Column::Zem, Column::Section, Column::FeetSouth, Column::FeetWest};

/// A progress bar on a terminal, redrawn at most ten times a second.
class Progress {
 public:
  Progress(ByteSink* sink, std::int64_t total) : sink_(sink), total_(total) {}
  // Called for every feature, so the cheap test comes first: the clock is read once in 1024
  // features, and the bar is redrawn if 100 ms have passed since the last time. A null sink turns
  // the bar off.
  void step(std::uint64_t done) {
    if (!sink_ || (done & 1023) != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::string bar("\rquadconv: locate: ");
    bar.append(std::to_string(done));
    if (total_ > 0) {
      const std::uint64_t total = static_cast<std::uint64_t>(total_);
      // With 5120 of 20000 features done, 5120 * 30 / 20000 gives 7 marks and 23 spaces. The limit
      // of 30 matters when a layer holds more features than it announced: without it the unsigned
      // 30 - filled would wrap to a huge count.
      const std::uint64_t filled = std::min<std::uint64_t>(30, done * 30 / total);
      bar.append(" of ").append(std::to_string(total)).append(" [");
      bar.append(filled, '#').append(30 - filled, ' ').append("]");
    }
    bar.append(" features");
    static_cast<void>(sink_->write(bar.data(), bar.size()));
    drawn_ = true;
  }
  void done() {
    // If no bar was drawn nothing is sent, so a short run leaves no control sequence on the error
    // stream. Otherwise the line is cleared for the messages that follow.
    if (!drawn_) return;
    static_cast<void>(sink_->write("\r\x1B[K", 4));
  }

 private:
  ByteSink* sink_;
  std::int64_t total_;
  std::chrono::steady_clock::time_point last_{};
  bool drawn_ = false;
};

/// The output's fields: the input's (an input field named like one of
/// ours as input_NAME, as a batch writes it), then ours.
struct OutputFields {
  std::vector<std::string> names;
  std::vector<LayerProperty::Type> types;
  std::size_t inputCount = 0;
  std::vector<std::string> renamed;  // "NAME as input_NAME"
};

// Folds the letters A to Z and compares other bytes exactly, so names that differ just in the case
// of an accented letter count as different.
bool sameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Collects our own fields first, because the input's names have to be checked against them, but
// puts them after the input's in the result. The order of the add calls is the order in which
// runLocateCommand fills the values, so a column added, removed or moved here needs the same
// change in its loop.
OutputFields outputFields(const gis::LayerInfo& info, bool names, bool shifted, const ReferenceColumns& references) {
  OutputFields f;
  std::vector<std::string> ours;
  std::vector<LayerProperty::Type> ourTypes;
  const auto add = [&](Column c) {
    ours.emplace_back(columnName(c));
    ourTypes.push_back(columnType(c));
  };
  for (const Column c : kLocated) add(c);
  add(Column::UsgsCellId);
  if (names) add(Column::Quadrangle);
  ours.emplace_back("status");
  ourTypes.push_back(LayerProperty::Type::Text);
  ours.emplace_back("message");
  ourTypes.push_back(LayerProperty::Type::Text);
  if (shifted) {
    add(Column::DatumOperation);
    add(Column::DatumAccuracy);
  }
  if (references.utm)
    for (const Column c : utmColumns()) add(c);
  if (references.mgrs) add(Column::Mgrs);
  for (const gis::ReadField& field : info.fields) {
    std::string name = field.name;
    // A name is taken if it is one of ours or was already given to an earlier input field. With
    // input fields input_wq and WQ, the first stays, while WQ clashes with our wq, becomes
    // input_WQ, clashes again with the first, and ends as input_input_WQ. Each pass makes the name
    // longer, so the loop ends.
    const auto taken = [&](std::string_view n) {
      for (const std::string& o : ours)
        if (sameNameNoCase(o, n)) return true;
      for (const std::string& o : f.names)
        if (sameNameNoCase(o, n)) return true;
      return false;
    };
    while (taken(name)) name.insert(0, "input_");
    if (name != field.name) f.renamed.push_back("\"" + field.name + "\" as \"" + name + "\"");
    f.names.push_back(std::move(name));
    f.types.push_back(field.type);
  }
  // The index of the first field of ours: the loop copies input values below it and writes results
  // from it on.
  f.inputCount = f.names.size();
  f.names.insert(f.names.end(), ours.begin(), ours.end());
  f.types.insert(f.types.end(), ourTypes.begin(), ourTypes.end());
  return f;
}

}  // namespace

int runLocateCommand(std::span<const std::string_view> args, const QuadNameSource* names, const DatumChoice& datums,
                     ByteSink& sink, ByteSink& errSink, Diagnostics& err, bool progress,
                     const ReferenceColumns& references) {
  LocateOptions o;
  if (!parseLocateOptions(args, o, err)) return kExitUnusable;
  const GisFormatInfo* format = layerFormatOf(o.output, GisFormat::GeoPackage, err);
  if (!format) return kExitUnusable;
  // --overwrite deletes the file first: never the layer being read.
  std::error_code same;
  // An output that does not exist yet makes equivalent set the error code and return false instead
  // of throwing, so a new file passes. Comparing files and not names also finds the same file
  // under another path.
  if (o.output.path && std::filesystem::equivalent(o.input, *o.output.path, same)) {
    err.line(*o.output.path, " is the layer read: write the located layer into another file");
    return kExitUnusable;
  }

  const Outcome<const gis::Module*> module = gisModule();
  if (!module.ok()) {
    err.line("cannot read ", o.input, ": ", refusalText(module.refusal()));
    return kExitUnusable;
  }
  Outcome<std::unique_ptr<gis::LayerReader>> opened = module.value()->open(o.input, o.layer);
  if (!opened.ok()) {
    err.line("cannot read ", o.input, ": ", refusalText(opened.refusal()));
    return kExitUnusable;
  }
  gis::LayerReader& reader = *opened.value();
  const gis::LayerInfo& info = reader.info();
  // Said just when the user named no layer, since then the choice among several was not theirs.
  if (!info.otherLayers.empty() && o.layer.empty()) {
    std::string others;
    for (const std::string& l : info.otherLayers) others.append(others.empty() ? "" : ", ").append(l);
    err.line("reading the layer ", info.name, " of ", o.input, " (its others: ", others, "; --layer NAME reads one)");
  }

  // The points' datum: the layer's CRS's, or --point-datum's for a layer
  // without a CRS (a CSV table); never a guess.
  Datum pointDatum = Datum::WGS84;
  if (info.datum) {
    pointDatum = *info.datum;
    // --point-datum may confirm the datum of the layer's CRS but not override it; a contradiction
    // ends the run.
    if (datums.point && *datums.point != pointDatum) {
      err.line(o.input, " is on ", datumLongName(pointDatum), " (", info.crsName, "), not on ",
               datumLongName(*datums.point), " as --point-datum says");
      return kExitUnusable;
    }
  } else if (info.hasCrs) {
    // Here --point-datum is no way out: the layer does have a CRS, and declaring another datum
    // would contradict it.
    err.line(o.input, "'s CRS, ", info.crsName,
             ", is on none of the datums quadconv moves points from: NAD 1927, NAD 1983, WGS 84");
    return kExitUnusable;
  } else if (datums.point) {
    pointDatum = *datums.point;
  } else {
    err.line(o.input, " does not say its CRS: give the datum of its points with --point-datum NAD27|NAD83|WGS84");
    return kExitUnusable;
  }
  const DatumChoice choice{datums.map, pointDatum};
  std::optional<DatumStep> step;
  if (choice.shiftAsked()) {
    Outcome<DatumStep> made = DatumStep::make(choice);
    if (!made.ok()) {
      err.line("datum: cannot shift from ", datumName(pointDatum), " to ", datumName(datums.map), ": ",
               refusalText(made.refusal()));
      return kExitUnusable;
    }
    step.emplace(std::move(made.value()));
    err.line("datum: ", step->report(DatumStep::Direction::ToMap));
  }
  // Each feature's point on the output's datum, moved from the input's.
  const Datum outDatum = layerDatum(*format, datums.map);
  // This shift is separate from step above: step takes a point to the map datum to find its place
  // on the grid, while this one gives the geometry to be written, whose datum depends on the
  // output format.
  Outcome<DatumShift> toOutput = DatumShift::create(pointDatum, outDatum);
  if (!toOutput.ok()) {
    err.line("cannot put the points on ", datumLongName(outDatum), ": ", refusalText(toOutput.refusal()));
    return kExitUnusable;
  }

  const OutputFields fields = outputFields(info, names != nullptr, step.has_value(), references);
  if (!fields.renamed.empty()) {
    std::string list;
    for (const std::string& r : fields.renamed) list.append(list.empty() ? "" : ", ").append(r);
    err.line("warning: input fields named like the output's own are written as input_NAME: ", list);
  }
  if (!prepareOutputFile(o.output, err)) return kExitUnusable;
  OutputBuffer out(sink);
  GisWriter writer(layerRequestOf(*format, o.output, outDatum, false), out);
  std::string about("The features of ");
  about.append(info.name).append(" located on the 7.5-minute grid. ");
  writer.begin(layerCollection("quadconv locate", about, toOutput.value()));

  // The list is built once and reused for every feature. Names and types stay as set here, and the
  // loop changes values, and for input fields also the kind, so each of our fields must be
  // assigned again for every feature or it would keep the one before's.
  std::vector<LayerProperty> properties(fields.names.size());
  for (std::size_t i = 0; i < properties.size(); ++i)
    properties[i] = {fields.names[i], {}, LayerProperty::Kind::Text, fields.types[i]};
  gis::ReadFeature in;
  RowResult r;
  std::string pointText, lat, lon, message;
  CellIdCheck cellId;
  std::uint64_t features = 0, located = 0;
  // A negative count means the number is not known, and the bar then shows just the features done.
  // Known counts up to 10000 get no bar.
  Progress bar(progress && (info.featureCount < 0 || info.featureCount > 10000) ? &errSink : nullptr,
               info.featureCount);
  err.flush();  // what was said comes before the bar
  // Stops at the first failure of the writer, so the rest of a large layer is not converted for
  // nothing.
  while (writer.status().ok() && reader.next(in)) {
    ++features;
    bar.step(features);
    for (std::size_t i = 0; i < fields.inputCount; ++i) {
      properties[i].value = in.values[i];
      properties[i].kind = in.present[i] ? LayerProperty::Kind::Text : LayerProperty::Kind::Absent;
    }
    // What it is located as, or why not.
    Refusal why;
    bool ok = false;
    // Cleared so that no column or warning of the previous feature remains in this one's.
    r = RowResult{};
    LayerGeometry geometry;
    if (in.shape == gis::ReadFeature::Shape::None) {
      why = {RefusalCode::FeatureNoGeometry};
    } else if (in.shape == gis::ReadFeature::Shape::Other) {
      why = {RefusalCode::FeatureNotAPoint, kNoField, in.shapeName};
    } else if (!in.problem.empty()) {
      why = {RefusalCode::PointNotTaken, kNoField, in.problem};
    } else {
      // As `point` reads a text: shortest decimals, a minus sign for west.
      lat.clear();
      lon.clear();
      appendShortestDecimal(lat, in.lat);
      appendShortestDecimal(lon, in.lon);
      pointText.assign(lat).append(", ").append(lon);
      const std::string_view field[1] = {pointText};
      runConversion(Conversion::Point, field, r, names, step ? &*step : nullptr);
      ok = r.accepted;
      if (!ok) why = r.refusal;
      if (ok && references.references) addGridReferences(r, *references.references, references.utm, references.mgrs);
      // GeoPoint takes longitude positive to the west while layers have it positive to the east,
      // so the sign is turned going in and again coming out: -105.5 goes in as 105.5. The test
      // does not look at ok, so a point the conversion refused still gets its geometry.
      if (const Outcome<GeoPoint> moved = toOutput.value().forward({in.lat, -in.lon}); moved.ok()) {
        geometry.kind = LayerGeometry::Kind::Point;
        geometry.positions[0] = {-moved.value().longitude, moved.value().latitude};
      }
    }
    // From here k walks our fields in the order of outputFields. With 3 input fields the five
    // located columns take 3 to 7 and the cell id 8; with names the quadrangle takes 9, status 10
    // and message 11, without them status is 9. Optional columns follow under the same conditions
    // as there.
    std::size_t k = fields.inputCount;
    for (const Column c : kLocated) properties[k++].value = ok ? r.columns[static_cast<std::size_t>(c)] : "";
    cellId = CellIdCheck{};
    // The cell id is looked up for an accepted point without an extent warning whose zem reads as
    // a number; otherwise the fresh CellIdCheck leaves its default.
    if (ok && r.extentWarning.empty()) {
      const std::string_view zem = r.columns[static_cast<std::size_t>(Column::Zem)];
      if (const std::optional<double> code = numberValue(zem)) {
        cellId = cellIdOf(*code, zem, names);
        if (cellId.disagrees())
          err.line("warning: feature ", std::to_string(features), ": ", cellIdDisagreementText(zem, cellId));
      }
    }
    properties[k++].value = cellId.cellId;
    if (names) properties[k++].value = ok ? r.columns[static_cast<std::size_t>(Column::Quadrangle)] : "";
    properties[k++].value = ok ? "ok" : "refused";
    // An accepted feature can carry up to three warnings, joined by "; ", and a refused one has
    // just its refusal.
    message = ok ? r.extentWarning : refusalText(why);
    if (ok && !r.quadWarning.empty()) message.append(message.empty() ? "" : "; ").append(r.quadWarning);
    if (ok && !r.referenceWarning.empty()) message.append(message.empty() ? "" : "; ").append(r.referenceWarning);
    properties[k++].value = message;
    if (step) {
      properties[k++].value = ok ? r.columns[static_cast<std::size_t>(Column::DatumOperation)] : "";
      properties[k++].value = ok ? r.columns[static_cast<std::size_t>(Column::DatumAccuracy)] : "";
    }
    const auto reference = [&](Column c) { properties[k++].value = ok ? r.columns[static_cast<std::size_t>(c)] : ""; };
    if (references.utm)
      for (const Column c : utmColumns()) reference(c);
    if (references.mgrs) reference(Column::Mgrs);
    if (ok) ++located;
    std::string label = std::to_string(features);
    writer.feature(LayerFeature{label, properties, geometry});
  }
  bar.done();
  writer.end();
  writer.tell(err);
  // Flushed before the writer's status is looked at, so what was buffered goes out even when the
  // writer has failed.
  const bool flushed = flushedOrSaid(out, err);
  if (!writer.status().ok()) {
    err.line("cannot write the layer", o.output.path ? " " + *o.output.path : std::string(), ": ",
             refusalText(writer.status().refusal()));
    return kExitUnusable;
  }
  if (!flushed) return kExitUnusable;
  if (features > located)
    err.line(std::to_string(features - located), " of the ", std::to_string(features),
             " features could not be located (see their status and message)");
  // An empty layer has 0 features and 0 located, and so counts as converted.
  return features == located ? kExitConverted : kExitRefused;
}

}  // namespace quadloc::quadconv
