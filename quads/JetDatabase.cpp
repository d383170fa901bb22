#include "JetDatabase.hpp"

#include "JetFormatFacts.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

namespace quadloc::db {

namespace {

bool sameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

/// Compares two values of one key column in Jet's index order: ascending
/// puts nulls first, descending puts them last.  \return <0, 0, >0.
int compareKey(const ValueView& a, const ValueView& b, bool descending) noexcept {
  const bool an = a.kind == ValueKind::Null;
  const bool bn = b.kind == ValueKind::Null;
  if (an || bn) {
    if (an && bn) return 0;
    const int nullFirst = an ? -1 : 1;
    return descending ? -nullFirst : nullFirst;
  }
  if (a.number == b.number) return 0;
  const int less = a.number < b.number ? -1 : 1;
  return descending ? -less : less;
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
DbErrorKind fromReader(reader_format::ReaderErrorKind kind) {
  using K = reader_format::ReaderErrorKind;
  switch (kind) {
    case K::FileMissing: return DbErrorKind::FileMissing;
    case K::NoWorkingFolder: return DbErrorKind::WorkingFolderGone;
    case K::NotReadable: return DbErrorKind::NotReadable;
    case K::Changing: return DbErrorKind::FileChanging;
    case K::FileTooLarge: return DbErrorKind::FileTooLarge;
    case K::NotJetFile: return DbErrorKind::NotJetFile;
    case K::Damaged: return DbErrorKind::Damaged;
    case K::TableMissing: return DbErrorKind::TableMissing;
    case K::Usage:
    case K::Internal: break;
  }
  return DbErrorKind::ReaderFailed;
}

}  // namespace

Recordset::Recordset(TableData data, std::vector<ReaderNotice> notices)
    : data_(std::move(data)), notices_(std::move(notices)), order_(data_.rowCount()) {
  std::iota(order_.begin(), order_.end(), 0u);
}

DbStatus Recordset::setIndex(std::string_view name) {
  const auto& all = data_.indexes();
  const auto it = std::find_if(all.begin(), all.end(), [&](const IndexInfo& i) { return sameName(i.name, name); });
  if (it == all.end()) return DbStatus::failed(DbErrorKind::IndexMissing, std::string(name));
  // A foreign-key stub has no keys of its own; it cannot order anything.
  if (it->keys.empty()) return DbStatus::failed(DbErrorKind::IndexNotSupported, it->name);
  for (const IndexKeyInfo& key : it->keys)
    if (!data_.columns()[key.column].integer)
      return DbStatus::failed(DbErrorKind::IndexNotSupported, data_.columns()[key.column].name);

  std::vector<std::uint32_t> order(data_.rowCount());
  std::iota(order.begin(), order.end(), 0u);
  const TableData& d = data_;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (const IndexKeyInfo& key : it->keys) {
      const int c = compareKey(d.value(a, key.column), d.value(b, key.column), key.descending);
      if (c != 0) return c < 0;
    }
    if (d.page(a) != d.page(b)) return d.page(a) < d.page(b);
    return d.slot(a) < d.slot(b);
  });
  order_ = std::move(order);
  current_ = static_cast<std::size_t>(it - all.begin());
  indexName_ = it->name;
  position_ = 0;
  return DbStatus::success();
}

DbResult<ValueView> Recordset::field(std::string_view name) const {
  const auto& cols = data_.columns();
  const auto it = std::find_if(cols.begin(), cols.end(), [&](const ColumnInfo& c) { return sameName(c.name, name); });
  if (it == cols.end()) return DbError{DbErrorKind::FieldMissing, std::string(name)};
  if (eof()) return DbError{DbErrorKind::NoCurrentRecord, {}};
  return data_.value(order_[position_], static_cast<std::size_t>(it - cols.begin()));
}

bool Recordset::hasField(std::string_view name) const noexcept { return column(name) != nullptr; }

const ColumnInfo* Recordset::column(std::string_view name) const noexcept {
  const auto& cols = data_.columns();
  const auto it = std::find_if(cols.begin(), cols.end(), [&](const ColumnInfo& c) { return sameName(c.name, name); });
  return it == cols.end() ? nullptr : &*it;
}

std::string fieldTypeName(std::uint8_t type) { return reader_format::fieldTypeName(type); }

DbStatus Recordset::moveNext() {
  if (eof()) return DbStatus::failed(DbErrorKind::NoCurrentRecord);
  ++position_;
  return DbStatus::success();
}

DbStatus Recordset::seek(SeekComparison comparison, std::int32_t key) {
  if (current_ == kNoIndex) return DbStatus::failed(DbErrorKind::NoCurrentIndex);
  (void)comparison;  // only Equal exists
  const IndexKeyInfo first = data_.indexes()[current_].keys.front();
  const ValueView wanted{ValueKind::Integer, key, {}};
  // order_ is sorted by the first key column, so the matches are one run.
  const auto at = std::lower_bound(order_.begin(), order_.end(), wanted, [&](std::uint32_t row, const ValueView& k) {
    return compareKey(data_.value(row, first.column), k, first.descending) < 0;
  });
  const bool found = at != order_.end() && compareKey(data_.value(*at, first.column), wanted, first.descending) == 0;
  noMatch_ = !found;
  position_ = found ? static_cast<std::size_t>(at - order_.begin()) : order_.size();
  return DbStatus::success();
}

DbResult<Recordset> Database::openRecordset(std::string_view table, RecordsetType type) const {
  (void)type;  // only Table exists
  const std::string reader = settings_.readerPath.empty() ? readerBesideProgram() : settings_.readerPath;
  ReaderRun run = runReaderProcess(reader, {path_, std::string(table)}, settings_.limits);
  switch (run.end) {
    case RunEnd::NotStarted:
      return DbError{DbErrorKind::ReaderNotStarted, reader.empty() ? run.problem : reader + ": " + run.problem};
    case RunEnd::TimedOut: {
      const auto ms = settings_.limits.timeLimit.count();
      const std::string limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
      return DbError{DbErrorKind::ReaderTimedOut, "it did not finish within " + limit};
    }
    case RunEnd::OutputTooLarge:
      return DbError{DbErrorKind::TableTooLarge, "more than " + std::to_string(settings_.limits.maxOutputBytes >> 20) +
                                                     " MiB of data, the reader's limit"};
    case RunEnd::Signalled: {
      // A reader its sandbox stopped (SIGSYS: a system call the filter does
      // not allow) crashed like any other: the file made it do what reading
      // a file never needs.
      std::string detail = signalName(run.signal);
      if (const std::string said = firstLine(run.errorOutput); !said.empty()) detail += "; " + said;
      return DbError{DbErrorKind::ReaderCrashed, detail};
    }
    case RunEnd::Exited: break;
  }

  ParseLimits parseLimits = settings_.parseLimits;
  parseLimits.maxBytes = std::min(parseLimits.maxBytes, settings_.limits.maxOutputBytes);
  ParsedOutput parsed = parseReaderOutput(run.output, parseLimits);
  switch (parsed.status()) {
    case ParsedOutput::Status::ReaderError: return DbError{fromReader(parsed.errorKind()), parsed.detail()};
    case ParsedOutput::Status::Table:
      if (run.exitCode != 0)
        return DbError{DbErrorKind::ReaderFailed, "it exited with status " + std::to_string(run.exitCode)};
      return Recordset(parsed.takeData(), parsed.takeNotices());
    case ParsedOutput::Status::TooLarge: return DbError{DbErrorKind::TableTooLarge, parsed.detail()};
    case ParsedOutput::Status::Malformed: break;
  }
  if (run.exitCode != 0) {
    std::string detail = "it exited with status " + std::to_string(run.exitCode);
    if (const std::string said = firstLine(run.errorOutput); !said.empty()) detail += "; " + said;
    return DbError{DbErrorKind::ReaderFailed, detail};
  }
  return DbError{DbErrorKind::ReaderBadOutput, parsed.detail()};
}

DbResult<Database> Workspace::openDatabase(const std::string& path) const {
  if (path.empty()) return DbError{DbErrorKind::FileMissing, {}};
  // A relative path is followed from the working folder, here and in the
  // reader (which starts in the same folder), however deep that folder is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) {
      struct stat here {};
      if (path.front() != '/' && ::stat(".", &here) == 0 && here.st_nlink == 0)
        return DbError{DbErrorKind::WorkingFolderGone, {}};
      return DbError{DbErrorKind::FileMissing, {}};
    }
    return DbError{DbErrorKind::NotReadable, std::strerror(e)};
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
      return DbError{DbErrorKind::NotReadable, std::strerror(e)};
    }
  }
  ::close(fd);
  if (!regular) return DbError{DbErrorKind::NotReadable, "it is not a regular file"};
  if (got == 0) return DbError{DbErrorKind::NotJetFile, "the file is empty"};
  const bool jet = got == static_cast<ssize_t>(sizeof head) && jetformat::hasJetSignature(head);
  if (!jet) return DbError{DbErrorKind::NotJetFile, "it does not begin with a Jet database header"};
  return Database(path, settings_);
}

}  // namespace quadloc::db
