/*
 * Reads tables of a Jet file through a separate reader process and offers them as a recordset with
 * a current index, a cursor and a seek. Opening a database checks the path, the file type and the
 * signature, then keeps only the path and the settings. Each read runs the reader afresh, streams
 * its output into a parser and turns the way the run ended, the exit status and the parser's
 * verdict into one outcome. The recordset never moves rows: order_ holds row numbers, position_
 * points into order_, and changing the index replaces order_. A seek needs a successful setIndex
 * first.
 */
#include "JetDatabase.hpp"

#include "IndexOrder.hpp"
#include "JetFormatFacts.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>

namespace quadloc::db {

namespace {

/// A key column's value as the index orders it.
jet::KeyValue keyOf(const ValueView& v) noexcept {
  return v.kind == ValueKind::Integer ? jet::KeyValue(v.number) : std::nullopt;
}

/// Compares two values of one key column in Jet's index order.  \return <0, 0, >0.
int compareKey(const ValueView& a, const ValueView& b, bool descending) noexcept {
  return jet::compareKey(keyOf(a), keyOf(b), descending);
}

std::string signalName(int sig) {
  const char* name = ::strsignal(sig);
  return "signal " + std::to_string(sig) + (name != nullptr ? std::string(", ") + name : std::string());
}

/// The first line of what the reader wrote on its standard error.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > 300) line.resize(300);
  return isValidUtf8(line) ? line : std::string();
}

/// The kind of an error the reader reports.  Its codes belong to its
/// output format, numbered for good; its wrong use and its own shortages
/// are failures of the reader as a whole.
RefusalCode fromReader(reader_format::ReaderErrorKind kind) {
  using K = reader_format::ReaderErrorKind;
  switch (kind) {
    case K::FileMissing: return RefusalCode::FileMissing;
    case K::NoWorkingFolder: return RefusalCode::WorkingFolderGone;
    case K::NotReadable: return RefusalCode::NotReadable;
    case K::Changing: return RefusalCode::FileChanging;
    case K::FileTooLarge: return RefusalCode::FileTooLarge;
    case K::NotJetFile: return RefusalCode::NotJetFile;
    case K::Damaged: return RefusalCode::Damaged;
    case K::TableMissing: return RefusalCode::TableMissing;
    case K::Usage:
    case K::Internal: break;
  }
  return RefusalCode::ReaderFailed;
}

}  // namespace

Outcome<std::size_t> findIndex(const std::vector<IndexInfo>& indexes, const std::vector<ColumnInfo>& columns,
                               std::string_view name) {
  const auto it =
      std::find_if(indexes.begin(), indexes.end(), [&](const IndexInfo& i) { return jet::sameName(i.name, name); });
  if (it == indexes.end()) return Refusal{RefusalCode::IndexMissing, kNoField, std::string(name)};
  // A foreign-key stub has no keys of its own; it cannot order anything.
  if (it->keys.empty()) return Refusal{RefusalCode::IndexNotSupported, kNoField, it->name};
  for (const IndexKeyInfo& key : it->keys)
    if (!columns[key.column].integer)
      return Refusal{RefusalCode::IndexNotSupported, kNoField, columns[key.column].name};
  return static_cast<std::size_t>(it - indexes.begin());
}

std::optional<std::size_t> findColumn(const std::vector<ColumnInfo>& columns, std::string_view name) noexcept {
  const auto it =
      std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) { return jet::sameName(c.name, name); });
  if (it == columns.end()) return std::nullopt;
  return static_cast<std::size_t>(it - columns.begin());
}

// order_ is sized from data_, not from the moved-from parameter, so data_ must stay declared
// before order_ in the class. Three rows start as 0, 1, 2, the order they arrived in.
Recordset::Recordset(TableData data, std::vector<ReaderNotice> notices)
    : data_(std::move(data)), notices_(std::move(notices)), order_(data_.rowCount()) {
  std::iota(order_.begin(), order_.end(), 0u);
}

// The new order is built in a local vector, so a refusal leaves the current index, order and
// position as they were.
Outcome<void> Recordset::setIndex(std::string_view name) {
  const Outcome<std::size_t> found = findIndex(data_.indexes(), data_.columns(), name);
  if (!found.ok()) return found.refusal();
  const IndexInfo& index = data_.indexes()[found.value()];
  std::vector<std::uint32_t> order(data_.rowCount());
  std::iota(order.begin(), order.end(), 0u);
  // Rows the reader sent in this index's order (which the parser checked)
  // are in it already.
  if (!data_.order() || data_.order()->index != found.value()) {
    const TableData& d = data_;
    // The first key column that differs decides; equal keys fall back to page, then slot.
    // Ascending keys 5, null, 5 on pages 3, 7, 2 give the order 1, 2, 0: the null row first, then
    // page 2 before page 3.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      for (const IndexKeyInfo& key : index.keys) {
        const int c = compareKey(d.value(a, key.column), d.value(b, key.column), key.descending);
        if (c != 0) return c < 0;
      }
      if (d.page(a) != d.page(b)) return d.page(a) < d.page(b);
      return d.slot(a) < d.slot(b);
    });
  }
  order_ = std::move(order);
  current_ = found.value();
  indexName_ = index.name;
  position_ = 0;
  return Outcome<void>::success();
}

Outcome<ValueView> Recordset::field(std::string_view name) const {
  const std::optional<std::size_t> at = findColumn(data_.columns(), name);
  if (!at) return Refusal{RefusalCode::FieldMissing, kNoField, std::string(name)};
  if (eof()) return Refusal{RefusalCode::NoCurrentRecord};
  return data_.value(order_[position_], *at);
}

bool Recordset::hasField(std::string_view name) const noexcept { return column(name) != nullptr; }

const ColumnInfo* Recordset::column(std::string_view name) const noexcept {
  const std::optional<std::size_t> at = findColumn(data_.columns(), name);
  return at ? &data_.columns()[*at] : nullptr;
}

std::string fieldTypeName(std::uint8_t type) { return reader_format::fieldTypeName(type); }

// Moving off the last record succeeds: with three records, position_ goes from 2 to 3 and eof()
// turns true. Only the next call is refused.
Outcome<void> Recordset::moveNext() {
  if (eof()) return Outcome<void>::refused(RefusalCode::NoCurrentRecord);
  ++position_;
  return Outcome<void>::success();
}

Outcome<void> Recordset::seek(SeekComparison comparison, std::int32_t key) {
  if (current_ == kNoIndex) return Outcome<void>::refused(RefusalCode::NoCurrentIndex);
  (void)comparison;  // only Equal exists
  const std::optional<RowOrder>& read = data_.order();
  const bool oneKey = read && read->equal;
  // A recordset read for one key cannot tell whether another key exists, so another key or another
  // index is refused rather than answered with a false no match.
  if (oneKey && (current_ != read->index || key != read->key))
    return Outcome<void>::refused(RefusalCode::IndexNotSupported, "the records read are those of " +
                                                                      data_.columns()[read->column].name + " " +
                                                                      std::to_string(read->key) + " alone");
  const IndexKeyInfo first = data_.indexes()[current_].keys.front();
  const ValueView wanted{ValueKind::Integer, key, {}};
  // order_ is sorted by the first key column, so the matches are one run.
  const auto at = std::lower_bound(order_.begin(), order_.end(), wanted, [&](std::uint32_t row, const ValueView& k) {
    return compareKey(data_.value(row, first.column), k, first.descending) < 0;
  });
  // The search gives the first row not ordered before the key, which may hold a different one, so
  // equality is tested too. With ascending keys 3, 5, 5, 8, seeking 5 stops at position 1; seeking
  // 6 stops at the 8, fails this test and sets position_ to 4, which is EOF.
  const bool found = at != order_.end() && compareKey(data_.value(*at, first.column), wanted, first.descending) == 0;
  // For a one-key recordset the reader's own answer sets noMatch_, while position_ still comes
  // from the rows held here.
  noMatch_ = oneKey ? !read->seekFound : !found;
  position_ = found ? static_cast<std::size_t>(at - order_.begin()) : order_.size();
  return Outcome<void>::success();
}

Outcome<ParsedOutput> Database::read(std::string_view table, const ReadRequest& request,
                                     ReaderOutputParser& parser) const {
  const std::string reader = settings_.readerPath.empty() ? readerBesideProgram() : settings_.readerPath;
  std::vector<std::string> args{path_, std::string(table)};
  // An equal request counts only together with an order: when order is empty, field and key are
  // not sent and the whole table is asked for.
  if (!request.order.empty()) {
    args.insert(args.end(), {"--order", request.order});
    if (request.equal) args.insert(args.end(), {"--equal", request.field, std::to_string(request.key)});
  }
  // The parser is fed while the reader runs, so each call needs a fresh one, and its verdict is
  // asked for only after the run has ended by a normal exit.
  const Outcome<ReaderRun> ran = runReaderProcess(reader, args, settings_.limits,
                                                  [&](std::span<const unsigned char> piece) { parser.feed(piece); });
  if (!ran.ok())
    return Refusal{
        RefusalCode::ReaderNotStarted, kNoField,
        reader.empty() ? std::string("no reader program was found") : reader + ": " + refusalText(ran.refusal())};
  const ReaderRun& run = ran.value();
  // How the run ended is judged before the parser's verdict: a reader cut short can leave partial
  // output, which would otherwise be reported as malformed and hide the cause.
  switch (run.end) {
    case RunEnd::TimedOut: {
      const auto ms = settings_.limits.timeLimit.count();
      // Whole seconds are shown as such: 30000 ms becomes 30 s, while 1500 ms stays 1500 ms.
      const std::string limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
      return Refusal{RefusalCode::ReaderTimedOut, kNoField, "it did not finish within " + limit};
    }
    case RunEnd::OutputTooLarge:
      return Refusal{
          RefusalCode::TableTooLarge, kNoField,
          "more than " + std::to_string(settings_.limits.maxOutputBytes >> 20) + " MiB of data, the reader's limit"};
    case RunEnd::Signalled: {
      // A reader its sandbox stopped (SIGSYS: a system call the filter does
      // not allow) crashed like any other: the file made it do what reading
      // a file never needs.
      std::string detail = signalName(run.signal);
      if (const std::string said = firstLine(run.errorOutput); !said.empty()) detail += "; " + said;
      return Refusal{RefusalCode::ReaderCrashed, kNoField, detail};
    }
    case RunEnd::Exited: break;
  }

  ParsedOutput parsed = parser.finish();
  switch (parsed.status()) {
    case ParsedOutput::Status::ReaderError: return Refusal{fromReader(parsed.errorKind()), kNoField, parsed.detail()};
    case ParsedOutput::Status::Table:
      if (run.exitCode != 0)
        return Refusal{RefusalCode::ReaderFailed, kNoField, "it exited with status " + std::to_string(run.exitCode)};
      return parsed;
    case ParsedOutput::Status::TooLarge: return Refusal{RefusalCode::TableTooLarge, kNoField, parsed.detail()};
    case ParsedOutput::Status::Malformed: break;
  }
  // Output that cannot be parsed is blamed on the failed exit when there was one; ReaderBadOutput
  // is left for a reader that exited with 0.
  if (run.exitCode != 0) {
    std::string detail = "it exited with status " + std::to_string(run.exitCode);
    if (const std::string said = firstLine(run.errorOutput); !said.empty()) detail += "; " + said;
    return Refusal{RefusalCode::ReaderFailed, kNoField, detail};
  }
  return Refusal{RefusalCode::ReaderBadOutput, kNoField, parsed.detail()};
}

namespace {

/// The parser's limits for a run under \p settings: never more bytes than
/// the runner lets the reader write.
ParseLimits parseLimitsOf(const EngineSettings& settings) {
  ParseLimits limits = settings.parseLimits;
  limits.maxBytes = std::min(limits.maxBytes, settings.limits.maxOutputBytes);
  return limits;
}

}  // namespace

// Success does not prove that the rows are ordered. It is also the answer when the index is
// missing or unusable, or the key's field is missing or not a whole number, so the caller must
// check those definitions itself.
Outcome<void> readAsAsked(const TableData& head, const ReadRequest& request) {
  if (request.order.empty() || head.order()) return Outcome<void>::success();
  if (!findIndex(head.indexes(), head.columns(), request.order).ok()) return Outcome<void>::success();
  if (request.equal) {
    const std::optional<std::size_t> field = findColumn(head.columns(), request.field);
    if (!field || !head.columns()[*field].integer) return Outcome<void>::success();
  }
  return Outcome<void>::refused(RefusalCode::ReaderBadOutput, "the rows did not come in the order asked for");
}

Outcome<Recordset> Database::openRecordset(std::string_view table, RecordsetType type,
                                           const ReadRequest& request) const {
  (void)type;  // only Table exists
  ReaderOutputParser parser(parseLimitsOf(settings_));
  Outcome<ParsedOutput> parsed = read(table, request, parser);
  if (!parsed.ok()) return parsed.refusal();
  return Recordset(parsed.value().takeData(), parsed.value().takeNotices());
}

Outcome<void> Database::readRows(std::string_view table, const ReadRequest& request, RowSink& sink) const {
  ParseLimits limits = parseLimitsOf(settings_);
  // Nothing is kept of the rows here: the sink keeps what it keeps.
  limits.maxValues = std::numeric_limits<std::size_t>::max();
  ReaderOutputParser parser(limits, &sink);
  Outcome<ParsedOutput> parsed = read(table, request, parser);
  // Rows may have reached the sink before a refusal, so what it gathered counts only when this
  // returns success.
  if (!parsed.ok()) return parsed.refusal();
  return Outcome<void>::success();
}

Outcome<Database> Workspace::openDatabase(const std::string& path) const {
  if (path.empty()) return Refusal{RefusalCode::FileMissing};
  // A relative path is followed from the working folder, here and in the
  // reader (which starts in the same folder), however deep that folder is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  // The open flags matter for paths that are not plain files: O_NONBLOCK keeps the open from
  // waiting on a FIFO without a writer, and O_NOCTTY keeps a terminal from becoming the
  // controlling one. O_CLOEXEC closes the descriptor in any program started meanwhile.
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) {
      struct stat here {};
      // A process can stay in a folder that has been removed; its link count is then 0, and a
      // relative path fails because the folder is gone, not just the file.
      if (path.front() != '/' && ::stat(".", &here) == 0 && here.st_nlink == 0)
        return Refusal{RefusalCode::WorkingFolderGone};
      return Refusal{RefusalCode::FileMissing};
    }
    return Refusal{RefusalCode::NotReadable, kNoField, std::strerror(e)};
  }
  struct stat st {};
  unsigned char head[jetformat::kSignatureBytes] = {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ssize_t got = 0;
  if (regular) {
    got = ::pread(fd, head, sizeof head, 0);
    if (got < 0) {
      const int e = errno;
      ::close(fd);
      return Refusal{RefusalCode::NotReadable, kNoField, std::strerror(e)};
    }
  }
  ::close(fd);
  if (!regular) return Refusal{RefusalCode::NotReadable, kNoField, "it is not a regular file"};
  if (got == 0) return Refusal{RefusalCode::NotJetFile, kNoField, "the file is empty"};
  // A file shorter than the signature fails on its length alone, so the zero bytes left in head
  // are never compared.
  const bool jet = got == static_cast<ssize_t>(sizeof head) && jetformat::hasJetSignature(head);
  if (!jet) return Refusal{RefusalCode::NotJetFile, kNoField, "it does not begin with a Jet database header"};
  // The descriptor is already closed: the database holds only the path, which each read hands to
  // the reader, so the file may have changed since this check.
  return Database(path, settings_);
}

}  // namespace quadloc::db
