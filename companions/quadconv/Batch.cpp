#include "Batch.hpp"

#include "DecimalDegrees.hpp"

#include <array>
#include <string_view>

namespace quadloc::quadconv {

void Batch::header() {
  out_.put("conversion");
  for (std::size_t i = 1; i <= kMaxFields; ++i) {
    out_.put(",field");
    out_.put(static_cast<char>('0' + i));
  }
  out_.put(",status,message");
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    if (!shown(static_cast<Column>(c))) continue;
    out_.put(',');
    out_.put(columnName(static_cast<Column>(c)));
  }
  out_.put('\n');
}

bool Batch::isHeader(const CsvRecord& rec) {
  if (rec.problem == CsvProblem::None && rec.fieldCount > 0 && findConversion(rec.fields[0])) {
    line_ = rec.line;
    err_.line("warning: ", where(), "the first row names a conversion, so the file has no header row; it is converted");
    return false;
  }
  if (rec.problem != CsvProblem::None) {
    line_ = rec.line;
    err_.line("warning: ", where(), "the header row is not well-formed (", describe(rec.problem), "); it is skipped");
  }
  return true;
}

void Batch::row(const CsvRecord& rec) {
  result_.clear();
  line_ = rec.line;
  ++rows_;
  if (rec.problem != CsvProblem::None) {
    message_.assign(where()).append(describe(rec.problem));
    if (rec.problem == CsvProblem::TooLong)
      message_.append(" (over ").append(std::to_string(maxLine_)).append(" bytes)");
    write(rec, false);
    return;
  }
  const std::string_view name = rec.fields[0];
  const ConversionInfo* conv = findConversion(name);
  if (!conv) {
    if (name.empty()) message_.assign("no conversion name in the first column: use ").append(kConversionNames);
    else message_.assign("unknown conversion \"").append(name).append("\": use ").append(kConversionNames);
    write(rec, false);
    return;
  }
  const std::size_t want = conv->fields.size();
  const std::size_t given = rec.fieldCount - 1;
  if (given < want) {
    countMessage("too few fields", *conv, given);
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
      countMessage("too many fields", *conv, given);
      write(rec, false);
      return;
    }
  }
  convert(rec, conv->id, std::span<const std::string_view>(rec.fields.data() + 1, want));
}

void Batch::convert(const CsvRecord& rec, Conversion id, std::span<const std::string_view> fields) {
  runConversion(id, fields, result_, quads_);
  if (decimal_) addDecimalDegrees(result_);
  if (result_.warningCount > 0 || !result_.quadWarning.empty() || !result_.extentWarning.empty())
    printWarnings(result_, err_, where());
  if (!result_.accepted) message_.assign(result_.message);
  write(rec, result_.accepted);
}

// A point's text may hold commas, so the row's columns after "point" are
// its pieces: they are joined back with the commas that split them.
void Batch::point(const CsvRecord& rec) {
  const ConversionInfo& conv = infoOf(Conversion::Point);
  if (rec.nonEmptyBeyondKept) {
    countMessage("too many fields", conv, rec.fieldCount - 1);
    write(rec, false);
    return;
  }
  joinPointText(std::span<const std::string_view>(rec.fields.data() + 1, rec.keptCount() - 1), ',', pointText_);
  const std::string_view text[1] = {pointText_};
  convert(rec, Conversion::Point, text);
}

bool Batch::shown(Column c) const noexcept {
  if (c == Column::Quadrangle) return quads_ != nullptr;
  if (c == Column::LatDecimal || c == Column::LonDecimal) return decimal_;
  return true;
}

const std::string& Batch::where() {
  if (whereLine_ != line_) {
    whereLine_ = line_;
    where_.assign("line ").append(std::to_string(line_)).append(": ");
  }
  return where_;
}

void Batch::countMessage(std::string_view what, const ConversionInfo& conv, std::size_t given) {
  message_.assign(what)
      .append(": ")
      .append(conv.name)
      .append(" takes ")
      .append(std::to_string(conv.fields.size()))
      .append(" (")
      .append(fieldList(conv))
      .append("), the row has ")
      .append(std::to_string(given));
}

void Batch::write(const CsvRecord& rec, bool ok) {
  if (ok) ++converted_;
  else anyRefused_ = true;
  const std::size_t echoed = rec.keptCount() < kMaxFields + 1 ? rec.keptCount() : kMaxFields + 1;
  // The row's cells, in order; empty views for empty cells.
  std::array<std::string_view, kMaxFields + 3 + kColumnCount> cells{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kMaxFields + 1; ++i) cells[n++] = i < echoed ? rec.fields[i] : std::string_view();
  cells[n++] = ok ? std::string_view("ok") : std::string_view("refused");
  // An ok row's message is its extent warning, if any.
  cells[n++] = ok ? std::string_view(result_.extentWarning) : std::string_view(message_);
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    if (!shown(static_cast<Column>(c))) continue;
    cells[n++] = ok ? result_.columns[c] : std::string_view();
  }
  // Each cell escaped and quoted at its longest, the commas and the LF.
  std::size_t most = n + 1;
  for (std::size_t i = 0; i < n; ++i) most += csvCellBound(cells[i].size());
  if (char* p = out_.reserve(most)) {
    p = writeCsvCell(p, cells[0]);
    for (std::size_t i = 1; i < n; ++i) {
      *p++ = ',';
      if (!cells[i].empty()) p = writeCsvCell(p, cells[i]);
    }
    *p++ = '\n';
    out_.commit(p);
    return;
  }
  // A row too long for the buffer: cell by cell.
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out_.put(',');
    writeCsvField(out_, cells[i]);
  }
  out_.put('\n');
}

}  // namespace quadloc::quadconv
