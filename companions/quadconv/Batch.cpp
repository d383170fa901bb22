#include "Batch.hpp"

#include "BatchLayer.hpp"
#include "Numbers.hpp"
#include "Pictures.hpp"
#include "PointText.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace quadloc::quadconv {

namespace {

std::string_view trimmed(std::string_view s) noexcept {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

/// True for a header cell that names a field column: a field's name as
/// --help gives it (CODE, LATDEG, ...) or one of the output's own field1 to
/// field6, so that an output reads back.
bool namesAField(std::string_view cell) {
  const std::string_view name = trimmed(cell);
  for (const ConversionInfo& conv : conversions())
    for (const FieldInfo& f : conv.fields)
      if (sameName(name, f.name)) return true;
  if (name.size() == 6 && sameName(name.substr(0, 5), "field") && name[5] >= '1' &&
      name[5] < static_cast<char>('1' + kMaxFields))
    return true;
  return false;
}

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

/// The decimal commas of [begin, end), those between two digits, made
/// points: what a ';' file's numbers and angles are read with.
void readDecimalCommas(char* begin, char* end) noexcept {
  for (char* p = begin; p < end; ++p)
    if (*p == ',' && p > begin && p + 1 < end && isDigit(p[-1]) && isDigit(p[1])) *p = '.';
}

std::string columnLabel(std::size_t index) { return std::string("column ").append(std::to_string(index + 1)); }

}  // namespace

Outcome<PointColumns> parsePointColumns(std::string_view text) {
  const auto refused = [](std::string why) {
    return Outcome<PointColumns>::refused(RefusalCode::ColumnsOption, std::move(why));
  };
  PointColumns out;
  bool haveLat = false;
  bool haveLon = false;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos)
      return refused(std::string("--columns takes lat=COL,lon=COL; \"").append(part).append("\" has no \"=\""));
    const std::string_view key = trimmed(part.substr(0, eq));
    const std::string_view col = trimmed(part.substr(eq + 1));
    const bool lat = sameName(key, "lat");
    if (!lat && !sameName(key, "lon"))
      return refused(
          std::string("--columns takes lat=COL,lon=COL; \"").append(key).append("\" is neither lat nor lon"));
    if (lat ? haveLat : haveLon)
      return refused(std::string("--columns names ").append(lat ? "lat" : "lon").append(" twice"));
    if (col.empty())
      return refused(
          std::string("--columns: ").append(lat ? "lat" : "lon").append("= needs a column's name or number"));
    (lat ? out.lat : out.lon).assign(col);
    (lat ? haveLat : haveLon) = true;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (!haveLat || !haveLon) return refused("--columns needs both lat=COL and lon=COL");
  return out;
}

bool parseDelimiter(std::string_view text, char& out) noexcept {
  if (text == "," || text == ";") out = text[0];
  else if (text == "\t" || text == "\\t" || sameName(text, "tab")) out = '\t';
  else return false;
  return true;
}

Batch::Batch(OutputBuffer& out, Diagnostics& err, const QuadNameSource* quads, BatchFormat format,
             std::optional<PointColumns> pointColumns, const DatumStep* datum)
    : out_(out), err_(err), quads_(quads), format_(format), pointColumns_(std::move(pointColumns)), datum_(datum) {
  makeNames();
}

// A table of points (--columns) has latlong's columns, the cell id beside
// the name, and then the datum's when a shift is asked.
constexpr Column kPointTableColumns[] = {Column::UsgsCellId, Column::DatumOperation, Column::DatumAccuracy,
                                         Column::UtmDatum,   Column::UtmZone,        Column::UtmBand,
                                         Column::UtmEasting, Column::UtmNorthing,    Column::Mgrs};

/// True for the result columns that hold a number, which a ';' file writes
/// with a decimal comma.
constexpr bool isNumberColumn(Column c) noexcept {
  return c != Column::Quadrangle && c != Column::UsgsCellId && c != Column::DatumOperation && c != Column::UtmDatum &&
         c != Column::UtmBand && c != Column::Mgrs;
}

void Batch::makeNames() {
  names_.clear();
  if (pointColumns_) {
    for (const std::string& n : inputNames_) names_.push_back(n);
  } else {
    names_.emplace_back("conversion");
    for (std::size_t i = 1; i <= kMaxFields; ++i)
      names_.push_back(std::string("field").append(1, static_cast<char>('0' + i)));
  }
  names_.emplace_back("status");
  names_.emplace_back("message");
  numberColumn_.fill(false);
  resultCount_ = 0;
  types_.clear();
  const auto result = [&](Column c) {
    if (!shown(c)) return;
    numberColumn_[names_.size()] = isNumberColumn(c);
    types_.resize(names_.size(), LayerProperty::Type::Text);
    types_.push_back(columnType(c));
    names_.emplace_back(columnName(c));
    results_[resultCount_++] = static_cast<std::size_t>(c);
  };
  if (pointColumns_) {
    for (const Column c : columnsOf(Conversion::LatLong)) result(c);
    for (const Column c : kPointTableColumns) result(c);
  } else {
    for (std::size_t c = 0; c < kColumnCount; ++c) result(static_cast<Column>(c));
  }
  resultsInOrder_ = true;
  for (std::size_t r = 0; r < resultCount_; ++r) resultsInOrder_ = resultsInOrder_ && results_[r] == r;
  // Carried input columns come last, after every other column.
  const std::size_t echoed = pointColumns_ ? inputNames_.size() : 0;
  const std::size_t own = names_.size();
  for (const std::size_t i : carried_) names_.push_back(inputNames_[i]);

  // An input column named like one of the output's own would be there
  // twice, and a reader that takes a column or property by its name (GIS
  // tools do, without regard to case) would take the input's value for the
  // result: it is written as input_NAME, and input_ again while that too is
  // taken.
  renamed_.clear();
  const auto taken = [&](std::string_view name, std::size_t from, std::size_t to, std::size_t self) {
    for (std::size_t j = from; j < to; ++j)
      if (j != self && sameName(trimmed(names_[j]), name)) return true;
    return false;
  };
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (k == echoed) k = own;  // past the output's own columns
    if (k >= names_.size()) break;
    if (!taken(trimmed(names_[k]), echoed, own, k)) continue;
    std::string name = std::string("input_").append(trimmed(names_[k]));
    while (taken(name, 0, names_.size(), k)) name.insert(0, "input_");
    renamed_.push_back({std::move(names_[k]), k});
    names_[k] = std::move(name);
  }
}

void Batch::warnRenamed() {
  if (renamed_.empty()) return;
  std::string said(
      "input columns named like the output's own are written as input_NAME, so that no name is there "
      "twice: ");
  for (std::size_t r = 0; r < renamed_.size(); ++r) {
    said.append(r == 0 ? "\"" : ", \"").append(renamed_[r].read).append("\" as \"");
    said.append(names_[renamed_[r].at]).append("\"");
  }
  err_.line("warning: ", where(), said);
}

void Batch::header() {
  if (layer_) {
    layer_->begin(names_, types_);
    return;
  }
  const char d = format_.delimiter;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) out_.put(d);
    writeCsvField(out_, names_[i], d);
  }
  out_.put('\n');
}

Batch::FirstRow Batch::first(const CsvRecord& rec) {
  if (pointColumns_) {
    if (!readPointHeader(rec)) return FirstRow::Unusable;
    makeNames();
    warnRenamed();
    return FirstRow::Header;
  }
  if (rec.problem == RefusalCode::Ok && rec.fieldCount > 0 && findConversion(rec.fields[0])) {
    line_ = rec.line;
    err_.line("warning: ", where(), "the first row names a conversion, so the file has no header row; it is converted");
    return FirstRow::Data;
  }
  if (rec.problem != RefusalCode::Ok && findConversion(rec.firstFieldBeforeFault)) {
    // A row of data all the same: it is refused as any other row that is
    // not well-formed, rather than lost as a header.
    line_ = rec.line;
    err_.line("warning: ", where(),
              "the first row names a conversion, so the file has no header row; it is not well-formed and is refused");
    return FirstRow::Data;
  }
  if (rec.problem != RefusalCode::Ok) {
    line_ = rec.line;
    err_.line("warning: ", where(), "the header row is not well-formed (", refusalWords(rec.problem),
              "); it is skipped");
    return FirstRow::Header;
  }
  readConversionHeader(rec);
  makeNames();
  line_ = rec.line;
  warnRenamed();
  return FirstRow::Header;
}

void Batch::readConversionHeader(const CsvRecord& rec) {
  // The fields run to the last header cell among columns 1 to 6 that names
  // a field, and on over unnamed cells; without such a name they are the
  // six columns of latlong.  Every named column after them is carried.
  const std::size_t kept = rec.keptCount();
  std::size_t last = 0;
  for (std::size_t i = 1; i <= kMaxFields && i < kept; ++i)
    if (namesAField(rec.fields[i])) last = i;
  if (last == 0) {
    fieldEnd_ = kMaxFields;
  } else {
    fieldEnd_ = last;
    while (fieldEnd_ < kMaxFields && (fieldEnd_ + 1 >= kept || trimmed(rec.fields[fieldEnd_ + 1]).empty())) ++fieldEnd_;
  }
  inputNames_.assign(kept, std::string());
  for (std::size_t i = 0; i < kept; ++i) inputNames_[i].assign(rec.fields[i]);
  for (std::size_t i = fieldEnd_ + 1; i < kept; ++i) {
    if (trimmed(rec.fields[i]).empty()) continue;
    carried_.push_back(i);
    carriedAt_[i] = true;
  }
  if (rec.nonEmptyBeyondKept) {
    line_ = rec.line;
    err_.line("warning: ", where(), "the header names columns after column ", std::to_string(CsvRecord::kKeptFields),
              "; they are not carried, and a row with a value there is refused");
  }
}

bool Batch::readPointHeader(const CsvRecord& rec) {
  line_ = rec.line;
  if (rec.problem != RefusalCode::Ok) {
    refusal_.code = RefusalCode::HeaderNotWellFormed;
    refusal_.detail.assign(where())
        .append("the header row is not well-formed (")
        .append(refusalWords(rec.problem))
        .append("), so --columns cannot find its columns");
    return false;
  }
  const std::size_t kept = rec.keptCount();
  const std::string_view firstCell = trimmed(rec.fields[0]);
  if (sameName(firstCell, "conversion") || findConversion(firstCell)) {
    refusal_.code = RefusalCode::HeaderIsData;
    refusal_.detail.assign(where())
        .append("--columns converts a table of points, but the first column is \"")
        .append(rec.fields[0])
        .append("\", a file of conversions: leave --columns out for it");
    return false;
  }
  if (rec.nonEmptyBeyondKept) {
    refusal_.code = RefusalCode::HeaderIsData;
    refusal_.detail.assign(where())
        .append("the header has more than ")
        .append(std::to_string(CsvRecord::kKeptFields))
        .append(" columns, more than --columns can carry");
    return false;
  }
  inputNames_.assign(kept, std::string());
  for (std::size_t i = 0; i < kept; ++i) inputNames_[i].assign(rec.fields[i]);
  const auto find = [&](std::string_view key, const std::string& col, std::size_t& at) {
    refusal_.code = RefusalCode::ColumnNotFound;
    if (std::all_of(col.begin(), col.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      std::size_t n = 0;
      const auto [end, ec] = std::from_chars(col.data(), col.data() + col.size(), n);
      if (ec != std::errc() || end != col.data() + col.size() || n == 0 || n > kept) {
        refusal_.detail.assign("--columns: ")
            .append(key)
            .append("=")
            .append(col)
            .append(": the header has columns 1 to ")
            .append(std::to_string(kept));
        return false;
      }
      at = n - 1;
      return true;
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i < kept; ++i) {
      if (!sameName(trimmed(rec.fields[i]), col)) continue;
      if (found++ == 0) at = i;
    }
    if (found == 1) return true;
    refusal_.detail.assign("--columns: ").append(key).append("=").append(col).append(": ");
    if (found > 1) {
      refusal_.detail.append("the header has ")
          .append(std::to_string(found))
          .append(" columns of that name; give its number");
    } else {
      refusal_.detail.append("the header has no column of that name (its columns: ");
      for (std::size_t i = 0; i < kept; ++i) {
        if (i > 0) refusal_.detail.append(", ");
        refusal_.detail.append("\"").append(rec.fields[i]).append("\"");
      }
      refusal_.detail.append(")");
    }
    return false;
  };
  if (!find("lat", pointColumns_->lat, latColumn_) || !find("lon", pointColumns_->lon, lonColumn_)) return false;
  // A first row that reads as a point is probably not a header: say so
  // rather than lose it without a word.
  if (latColumn_ != lonColumn_) {
    pointText_.assign(rec.fields[latColumn_]).append(", ").append(rec.fields[lonColumn_]);
    if (readPointText(pointText_).ok())
      err_.line("warning: ", where(),
                "the first row reads as a point, but --columns takes the first row as the header; it is not converted");
  }
  return true;
}

void Batch::row(const CsvRecord& rec) {
  // result_ is not cleared here: runConversion starts each result afresh,
  // and a row refused before it reads nothing of result_.
  line_ = rec.line;
  ++rows_;
  if (rec.problem != RefusalCode::Ok) {
    refusal_.code = RefusalCode::RowNotWellFormed;
    refusal_.detail.assign(where()).append(refusalWords(rec.problem));
    if (rec.problem == RefusalCode::CsvLineTooLong)
      refusal_.detail.append(" (over ").append(std::to_string(maxLine_)).append(" bytes)");
    write(rec, false);
    return;
  }
  if (pointColumns_) rowOfPoint(rec);
  else rowOfConversion(rec);
}

bool Batch::refuseUnnamed(const CsvRecord& rec, std::size_t from) {
  for (std::size_t i = from; i < rec.keptCount(); ++i) {
    if (rec.fields[i].empty() || carriedAt_[i]) continue;
    refusal_.code = RefusalCode::RowUnnamedValue;
    refusal_.detail.assign("a value in ").append(columnLabel(i));
    if (pointColumns_)
      refusal_.detail.append(", beyond the header's ").append(std::to_string(inputNames_.size())).append(" columns");
    else refusal_.detail.append(", which the header does not name (only named columns after the fields are carried)");
    write(rec, false);
    return true;
  }
  if (rec.nonEmptyBeyondKept) {
    refusal_.code = RefusalCode::RowUnnamedValue;
    refusal_.detail.assign("a value after ")
        .append(columnLabel(CsvRecord::kKeptFields - 1))
        .append(", which is as far as a row's columns are carried");
    write(rec, false);
    return true;
  }
  return false;
}

[[gnu::always_inline]] inline void Batch::rowOfConversion(const CsvRecord& rec) {
  const std::string_view name = rec.fields[0];
  const ConversionInfo* conv = findConversion(name);
  if (!conv) {
    refusal_.code = name.empty() ? RefusalCode::RowNoConversion : RefusalCode::RowUnknownConversion;
    if (name.empty()) refusal_.detail.assign(refusalWords(refusal_.code)).append(": use ").append(kConversionNames);
    else refusal_.detail.assign("unknown conversion \"").append(name).append("\": use ").append(kConversionNames);
    write(rec, false);
    return;
  }
  const std::size_t want = conv->fields.size();
  if (carried_.empty()) {
    const std::size_t given = rec.fieldCount - 1;
    if (given < want) {
      countMessage(RefusalCode::RowTooFewFields, *conv, given);
      write(rec, false);
      return;
    }
    if (conv->id == Conversion::Point) {
      point(rec);
      return;
    }
    if (given > want) {
      bool extra = rec.nonEmptyBeyondKept;
      for (std::size_t i = want + 1; i < rec.keptCount(); ++i) extra = extra || !rec.fields[i].empty();
      if (extra) {
        countMessage(RefusalCode::RowTooManyFields, *conv, given);
        write(rec, false);
        return;
      }
    }
  } else {
    // The fields end where the header says; the named columns after them
    // are carried.
    const std::size_t given = std::min(rec.fieldCount - 1, fieldEnd_);
    if (given < want) {
      countMessage(RefusalCode::RowTooFewFields, *conv, given);
      refusal_.detail.append(" (the header gives the fields columns 2 to ")
          .append(std::to_string(fieldEnd_ + 1))
          .append(" and carries the named columns after them)");
      write(rec, false);
      return;
    }
    if (conv->id == Conversion::Point) {
      point(rec);
      return;
    }
    std::size_t last = 0;
    for (std::size_t i = want + 1; i <= fieldEnd_ && i < rec.keptCount(); ++i)
      if (!rec.fields[i].empty()) last = i;
    if (last > 0) {
      countMessage(RefusalCode::RowTooManyFields, *conv, last);
      write(rec, false);
      return;
    }
    if (refuseUnnamed(rec, fieldEnd_ + 1)) return;
  }
  const std::span<const std::string_view> fields = format_.decimalComma()
                                                       ? fieldTexts(*conv, rec.fields.data() + 1)
                                                       : std::span<const std::string_view>(rec.fields.data() + 1, want);
  convert(rec, conv->id, fields);
}

[[gnu::always_inline]] inline void Batch::convert(const CsvRecord& rec, Conversion id,
                                                  std::span<const std::string_view> fields) {
  runConversion(id, fields, result_, quads_, datum_, references_);
  if (decimal_) addDecimalDegrees(result_);
  if (utm_ || mgrs_) addGridReferences(result_, *references_, utm_, mgrs_);
  if (result_.referenceShift && result_.referenceShift != toldReferenceShift_ &&
      !result_.referenceShift->isIdentity()) {
    toldReferenceShift_ = result_.referenceShift;
    err_.line("datum: ", referenceShiftText(*result_.referenceShift));
  }
  if (quads_ && result_.accepted && (id == Conversion::LatLong || id == Conversion::Point)) takeCellId();
  // An extent warning goes in the row's message cell only: a file of points
  // off the grid would otherwise repeat it on standard error for every row.
  if (result_.warningCount > 0 || !result_.quadWarning.empty() || !result_.referenceWarning.empty())
    printWarnings(result_, err_, where(), false);
  if (!result_.accepted) refuseAs(result_.refusal);
  write(rec, result_.accepted);
}

// Beside the name: the cell id of the row's quad, none off the grid (where
// the code may name another quad, as the name is not given there either).
void Batch::takeCellId() {
  std::string_view& column = result_.columns[static_cast<std::size_t>(Column::UsgsCellId)];
  column = {};
  if (!result_.extentWarning.empty()) return;
  const std::string_view zem = result_.columns[static_cast<std::size_t>(Column::Zem)];
  const std::optional<double> code = numberValue(zem);
  if (!code) return;
  CellIdCheck id = cellIdOf(*code, zem, quads_);
  if (id.disagrees()) err_.line("warning: ", where(), cellIdDisagreementText(zem, id));
  result_.cellId = std::move(id.cellId);
  column = result_.cellId;
}

// A point's text may hold commas, so the row's columns after "point" (up to
// the carried ones) are its pieces: they are joined back with commas (which
// the point reader takes between the two angles in every file).
void Batch::point(const CsvRecord& rec) {
  const ConversionInfo& conv = infoOf(Conversion::Point);
  std::size_t end = rec.keptCount();
  if (carried_.empty()) {
    if (rec.nonEmptyBeyondKept) {
      countMessage(RefusalCode::RowTooManyFields, conv, rec.fieldCount - 1);
      write(rec, false);
      return;
    }
  } else {
    end = std::min(end, fieldEnd_ + 1);
    if (refuseUnnamed(rec, fieldEnd_ + 1)) return;
  }
  const std::span<const std::string_view> pieces(rec.fields.data() + 1, end - 1);
  joinPointText(pieces, ',', pointText_);
  if (format_.decimalComma()) {
    // Within each piece: the commas joining them stay.
    std::size_t at = 0;
    for (const std::string_view piece : pieces) {
      if (at + piece.size() > pointText_.size()) break;
      readDecimalCommas(pointText_.data() + at, pointText_.data() + at + piece.size());
      at += piece.size() + 1;
    }
  }
  const std::string_view text[1] = {pointText_};
  convert(rec, Conversion::Point, text);
}

std::span<const std::string_view> Batch::fieldTexts(const ConversionInfo& conv, const std::string_view* fields) {
  const std::size_t n = conv.fields.size();
  for (std::size_t i = 0; i < n; ++i) {
    fieldViews_[i] = fields[i];
    if (conv.fields[i].rule.notANumber == RefusalCode::Ok || fields[i].find(',') == std::string_view::npos) continue;
    fieldCopies_[i].assign(fields[i]);
    readDecimalCommas(fieldCopies_[i].data(), fieldCopies_[i].data() + fieldCopies_[i].size());
    fieldViews_[i] = fieldCopies_[i];
  }
  return {fieldViews_.data(), n};
}

void Batch::rowOfPoint(const CsvRecord& rec) {
  if (refuseUnnamed(rec, inputNames_.size())) return;
  for (const std::size_t at : {latColumn_, lonColumn_}) {
    const std::string_view what = at == latColumn_ ? "latitude" : "longitude";
    refusal_.code = RefusalCode::RowMissingPointCell;
    if (at >= rec.fieldCount) {
      refusal_.detail.assign("the row has no ").append(columnLabel(at)).append(" (").append(what).append(")");
      write(rec, false);
      return;
    }
    if (trimmed(rec.fields[at]).empty()) {
      refusal_.detail.assign("no ").append(what).append(" in ").append(columnLabel(at));
      refusal_.detail.append(" (\"").append(inputNames_[at]).append("\")");
      write(rec, false);
      return;
    }
  }
  pointText_.assign(rec.fields[latColumn_]);
  if (lonColumn_ != latColumn_) pointText_.append(", ").append(rec.fields[lonColumn_]);
  if (format_.decimalComma()) {
    // Each cell's decimal commas, not the comma put between them.
    const std::size_t latSize = rec.fields[latColumn_].size();
    readDecimalCommas(pointText_.data(), pointText_.data() + latSize);
    if (lonColumn_ != latColumn_)
      readDecimalCommas(pointText_.data() + latSize + 2, pointText_.data() + pointText_.size());
  }
  const Outcome<PointFields> point = readPointText(pointText_);
  if (!point.ok()) {
    refuseAs(point.refusal());
    write(rec, false);
    return;
  }
  for (std::size_t i = 0; i < kMaxFields; ++i) fieldViews_[i] = point.value().fieldTexts[i];
  convert(rec, Conversion::LatLong, std::span<const std::string_view>(fieldViews_.data(), kMaxFields));
}

bool Batch::shown(Column c) const noexcept {
  if (c == Column::Quadrangle || c == Column::UsgsCellId) return quads_ != nullptr;
  if (c == Column::LatDecimal || c == Column::LonDecimal) return decimal_;
  if (c == Column::DatumOperation || c == Column::DatumAccuracy) return datum_ != nullptr;
  if (c == Column::UtmDatum || c == Column::UtmZone || c == Column::UtmBand || c == Column::UtmEasting ||
      c == Column::UtmNorthing)
    return utm_;
  if (c == Column::Mgrs) return mgrs_;
  return true;
}

const std::string& Batch::where() {
  if (whereLine_ != line_) {
    whereLine_ = line_;
    where_.assign("line ").append(std::to_string(line_)).append(": ");
  }
  return where_;
}

void Batch::refuseAs(const Refusal& why) {
  refusal_.code = why.code;
  refusal_.field = why.field;
  refusal_.detail.assign(why.detail);
}

void Batch::countMessage(RefusalCode code, const ConversionInfo& conv, std::size_t given) {
  refusal_.code = code;
  refusal_.detail.assign(refusalWords(code))
      .append(": ")
      .append(conv.name)
      .append(" takes ")
      .append(std::to_string(conv.fields.size()))
      .append(" (")
      .append(fieldList(conv))
      .append("), the row has ")
      .append(std::to_string(given));
}

// Every row has at most these cells: the echo (or a table's 24 columns),
// status and message, the result columns and the carried columns.
static_assert(CsvRecord::kKeptFields + 2 + kColumnCount + CsvRecord::kKeptFields <= RowCells::kMax);

void Batch::cellsOf(const CsvRecord& rec, bool ok) {
  // A local index and pointer: stores of views through the member would
  // make the compiler reload its count after each one.
  std::string_view* const t = cells_.text.data();
  std::size_t n = 0;
  const std::size_t kept = rec.keptCount();
  if (pointColumns_) {
    for (std::size_t i = 0; i < inputNames_.size(); ++i) t[n++] = i < kept ? rec.fields[i] : std::string_view();
  } else {
    const std::size_t echoed = std::min(kept, fieldEnd_ + 1);
    for (std::size_t i = 0; i < kMaxFields + 1; ++i) t[i] = i < echoed ? rec.fields[i] : std::string_view();
    n = kMaxFields + 1;
  }
  t[n++] = ok ? std::string_view("ok") : std::string_view("refused");
  // An ok row's message is its extent warning, if any.
  if (!ok) message_ = refusalText(refusal_);
  t[n++] = ok ? std::string_view(result_.extentWarning) : std::string_view(message_);
  const std::size_t results = resultCount_;  // a local, for the same reason
  if (!ok) {
    for (std::size_t r = 0; r < results; ++r) t[n + r] = std::string_view();
  } else if (resultsInOrder_) {
    std::copy_n(result_.columns.data(), results, t + n);  // one block copy
  } else {
    for (std::size_t r = 0; r < results; ++r) t[n + r] = result_.columns[results_[r]];
  }
  n += results;
  // Carried input columns come last, after every other column.
  for (const std::size_t i : carried_) t[n++] = i < kept ? rec.fields[i] : std::string_view();
  cells_.count = n;
}

void Batch::write(const CsvRecord& rec, bool ok) {
  if (ok && pictures_) {
    cellsOf(rec, true);  // the picture is named by the row's id cell
    ok = pictures_->row(names_, cells_, result_, line_, refusal_);
  }
  if (ok) ++converted_;
  else anyRefused_ = true;
  cellsOf(rec, ok);
  if (layer_) {
    layer_->row(cells_, result_, ok, line_);
    return;
  }
  const std::size_t n = cells_.count;
  const auto& cells = cells_.text;
  const char d = format_.delimiter;
  const bool decimalComma = format_.decimalComma();
  // Each cell escaped and quoted at its longest, the delimiters and the LF:
  // the bound is affine in a cell's size, so it is taken of the sizes' sum.
  static_assert(csvCellBound(1) - csvCellBound(0) == kMaxEscapeGrowth);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < n; ++i) bytes += cells[i].size();
  const std::size_t most = kMaxEscapeGrowth * bytes + n * csvCellBound(0) + n + 1;
  if (char* p = out_.reserve(most)) {
    if (d == ',') {
      p = writeCsvCell(p, cells[0]);
      for (std::size_t i = 1; i < n; ++i) {
        *p++ = ',';
        if (!cells[i].empty()) p = writeCsvCell(p, cells[i]);
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) *p++ = d;
        char* const start = p;
        if (!cells[i].empty()) p = writeCsvCell(p, cells[i], d);
        if (decimalComma && numberColumn_[i]) std::replace(start, p, '.', ',');
      }
    }
    *p++ = '\n';
    out_.commit(p);
    return;
  }
  // A row too long for the buffer: cell by cell.
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out_.put(d);
    if (decimalComma && numberColumn_[i]) {
      std::string number(cells[i]);
      std::replace(number.begin(), number.end(), '.', ',');
      writeCsvField(out_, number, d);
    } else {
      writeCsvField(out_, cells[i], d);
    }
  }
  out_.put('\n');
}

}  // namespace quadloc::quadconv
