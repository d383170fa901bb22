// quadloc-mdb-reader: reads one table of a Jet (.mdb) file with libmdb and
// writes its columns, index definitions and rows to standard output in the
// framed format of ReaderFormat.hpp.
//
//   quadloc-mdb-reader <path of the .mdb file> <table name>
//       [--order <index> [--equal <field> <key>]]
//
// With --order the rows go out in the order of that index, and with --equal
// only the rows whose field holds the key, with the answer of a Seek "=" of
// the key: the lookup then receives a few rows whatever the table's size.
// Every page, row and index of the table is checked all the same.
//
// The program runs this in a process of its own because libmdb can crash or
// loop on damaged files.  Whatever libmdb prints (on stderr or stdout) is
// captured here and its gist goes into the error record, never to a terminal.
//
// The file is read once into memory and libmdb works on that copy, so a file
// changed during the read cannot mix two versions.  The table comes out
// whole or not at all: our own checks of its pages, rows and indexes, and any
// complaint libmdb prints, turn damage into an error record.
//
// Before libmdb reads a byte of that copy, the reader gives up every right
// it does not need to read memory and reply (Sandbox.hpp): a crafted file
// that turns one of libmdb's faults into code of its own can then open no
// file, start no program and reach no network.

#include "ConverterHeader.hpp"
#include "FrameWriter.hpp"
#include "IndexCheck.hpp"
#include "IndexOrder.hpp"
#include "JetPrecheck.hpp"
#include "MdbHandles.hpp"
#include "ReaderFormat.hpp"
#include "Sandbox.hpp"
#include "Snapshot.hpp"
#include "TableCheck.hpp"
#include "TextValue.hpp"
#include "Utf8.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using quadloc::reader::FrameWriter;
using quadloc::reader_format::ReaderErrorKind;
namespace fmt = quadloc::reader_format;

/// Collects what libmdb writes to fd 1 and fd 2, keeping the first bytes.
class MessageCapture {
 public:
  MessageCapture() {
    // Opened now: once sandboxed the reader can open nothing.
    devNull_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // libmdb never waits on a full pipe: what does not fit (64 KiB) is
    // dropped, and only the first kKeep bytes count anyway.  So no thread
    // has to drain it, and the sandbox has no second thread to cover.
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    readFd_ = fds[0];
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[1]);
    // stdio sizes a stream's buffer from fstat of its descriptor at the
    // first write, which the sandbox does not allow; given one now, stdout
    // is buffered as it would be on this pipe.
    static char stdoutBuffer[4096];  // a pipe's st_blksize; flushed at exit, after main
    std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  ~MessageCapture() { finish(); }

  /// Stops capturing and returns the first line(s) libmdb printed.
  std::string finish() {
    if (readFd_ < 0) return text_;
    std::fflush(stdout);
    std::fflush(stderr);
    if (devNull_ >= 0) {
      ::dup2(devNull_, STDOUT_FILENO);
      ::dup2(devNull_, STDERR_FILENO);
      ::close(devNull_);
      devNull_ = -1;
    } else {
      ::close(STDOUT_FILENO);
      ::close(STDERR_FILENO);
    }
    // Every write end is closed: the pipe gives what it holds, then its end.
    char buf[kKeep];
    while (text_.size() < kKeep) {
      const ssize_t n = ::read(readFd_, buf, kKeep - text_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text_.append(buf, static_cast<std::size_t>(n));
    }
    ::close(readFd_);
    readFd_ = -1;
    return text_;
  }

 private:
  static constexpr std::size_t kKeep = 2048;
  int devNull_ = -1;
  int readFd_ = -1;
  std::string text_;
};

/// Replaces bytes that are not well-formed UTF-8 by U+FFFD, so the stream
/// carries UTF-8 only.
std::string validUtf8(const char* s, std::size_t n) {
  std::string out;
  out.reserve(n);
  quadloc::utf8::appendValid(out, std::string_view(s, n));
  return out;
}

/// The first lines of libmdb's messages, trimmed for a message box.
std::string gist(const std::string& captured) {
  std::string out;
  int lines = 0;
  for (std::size_t i = 0; i < captured.size() && lines < 3;) {
    std::size_t j = captured.find('\n', i);
    if (j == std::string::npos) j = captured.size();
    std::string line = captured.substr(i, j - i);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) {
      if (!out.empty()) out += "; ";
      out += line;
      ++lines;
    }
    i = j + 1;
  }
  if (out.size() > 512) out.resize(512);
  return validUtf8(out.data(), out.size());
}

/// What one column's values need from the reader.
enum class ValueWay {
  Integer,  ///< Byte, Integer, Long Integer: the raw stored value
  Text,     ///< Text: decoded from the stored bytes
  Memo,     ///< Memo: the long value followed, then decoded
  Libmdb,   ///< anything else: libmdb's text of it
};

/// What the program asked for beyond the table itself.
struct Request {
  std::string order;   ///< the index whose order the rows go out in; empty: the table's own
  bool equal = false;  ///< only the rows whose field holds the key
  std::string field;
  std::int32_t key = 0;
};

/// How the rows go out for a Request, once the definitions are read.
struct RowPlan {
  bool hold = false;     ///< the rows are kept and go out at the end, ordered (or not at all)
  bool ordered = false;  ///< the index can order them: an 'O' record is sent
  std::size_t index = 0;
  std::vector<std::size_t> keyColumns;
  std::vector<bool> descending;
  bool equal = false;
  std::size_t field = 0;
  std::int32_t key = 0;
};

/// A stored Byte, Integer or Long Integer (1, 2 or 4 bytes, little-endian):
/// a Byte unsigned, the others signed.
std::int32_t storedInteger(std::span<const unsigned char> stored) {
  std::uint32_t raw = 0;
  for (std::size_t b = 0; b < stored.size(); ++b) raw |= static_cast<std::uint32_t>(stored[b]) << (8 * b);
  if (stored.size() == 1) return static_cast<std::int32_t>(raw & 0xFF);
  if (stored.size() == 2) return static_cast<std::int16_t>(raw);
  return static_cast<std::int32_t>(raw);
}

/// Whether whole-number value \p v of a row on \p page is \p key.  A
/// malformed value counts as holding it: the row's reading refuses it.
bool holdsKey(std::span<const unsigned char> page, const quadloc::reader::ValueSpan& v, int type, std::int32_t key) {
  if (!v.present) return false;
  if (static_cast<int>(v.length) != quadloc::reader::fixedWidth(type)) return true;
  return storedInteger(page.subspan(v.start, v.length)) == key;
}

ValueWay valueWay(int type) {
  switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return ValueWay::Integer;
    case MDB_TEXT: return ValueWay::Text;
    case MDB_MEMO: return ValueWay::Memo;
    default: return ValueWay::Libmdb;
  }
}

class Reader {
 public:
  Reader(int outFd, MessageCapture& capture) : outFd_(outFd), out_(outFd), capture_(capture) { out_.magic(); }

  int fail(ReaderErrorKind kind, std::string detail) {
    const std::string said = gist(capture_.finish());
    if (!said.empty()) detail += " (libmdb: " + said + ")";
    if (detail.size() > fmt::kMaxDetailBytes) detail.resize(fmt::kMaxDetailBytes);
    detail = validUtf8(detail.data(), detail.size());
    // A record half written when the fault was found would make the whole
    // stream malformed and hide this precise report.
    out_.abandon();
    out_.begin(fmt::kTagError);
    out_.u8(static_cast<std::uint8_t>(kind));
    out_.str(detail);
    out_.end();
    out_.flush();
    return 1;
  }

  int damaged(std::string detail) { return fail(ReaderErrorKind::Damaged, std::move(detail)); }
  /// What one of jet/'s checks found: the program is told of damage, and
  /// what was found.
  int damaged(const quadloc::Refusal& found) { return damaged(found.detail); }

  /// A table the list of tables does not hold.  When libmdb complained
  /// while reading that list (a page of it zeroed, cut off or overwritten),
  /// the list is damaged and the table may be lost in it: saying only that
  /// there is no such table would send the user looking for the wrong fault.
  int tableMissing(const std::string& tableName) {
    if (!capture_.finish().empty())
      return damaged("its list of tables is damaged and holds no table \"" + tableName + "\"");
    return fail(ReaderErrorKind::TableMissing, "it has no table \"" + tableName + "\"");
  }

  int run(const std::string& path, const std::string& tableName, const Request& request) {
    if (path.empty()) return fail(ReaderErrorKind::Usage, "no database path was given");
    if (tableName.empty() || tableName.size() > fmt::kMaxNameBytes)
      return fail(ReaderErrorKind::Usage, "no valid table name was given");
    if (auto problem = snapshot(path)) return *problem;
    if (auto problem = sandbox()) return *problem;
    if (auto problem = precheck()) return *problem;

    quadloc::mdb::File file = quadloc::mdb::File::openBuffer(bytes_.data(), bytes_.size());
    if (!file.isOpen()) return fail(ReaderErrorKind::NotJetFile, "libmdb cannot open it as a Jet database");
    // libmdb parses every table's property block while it reads the catalog
    // and trusts the lengths inside; look at them first.
    std::vector<std::vector<unsigned char>> blocks;
    if (file.tablePropertyBlocks(blocks))
      for (const auto& block : blocks)
        if (const quadloc::Outcome<void> bad = quadloc::reader::checkPropertyBlock(block, layout_.pageSize); !bad.ok())
          return damaged("the properties of a table in its list of tables are damaged: " + bad.refusal().detail);
    if (!file.readTableCatalog()) return damaged("its list of tables cannot be read");
    const std::uint32_t tdef = file.tableDefinitionPage(tableName);
    if (tdef == 0) return tableMissing(tableName);
    const std::string what = "table \"" + tableName + "\"";
    if (const quadloc::Outcome<void> map = quadloc::reader::checkUsageMap(pages(), layout_, tdef, what); !map.ok())
      return damaged(map.refusal());
    const quadloc::Outcome<quadloc::reader::TablePages> table =
        quadloc::reader::checkTablePages(pages(), layout_, tdef, what);
    if (!table.ok()) return damaged(table.refusal());

    bool missing = false;
    quadloc::mdb::Table opened = quadloc::mdb::Table::open(file, tableName, missing);
    if (missing) return tableMissing(tableName);
    if (!opened.isOpen()) return damaged("the definition of " + what + " cannot be read");
    return sendTable(file, opened, tdef, table.value(), what, request);
  }

 private:
  quadloc::reader::PageSource pages() const { return quadloc::reader::PageSource(bytes_.span(), layout_.pageSize); }

  /// The one copy of the file that everything after reads.
  std::optional<int> snapshot(const std::string& path) {
    using quadloc::reader::SnapshotProblem;
    quadloc::reader::Snapshot s = quadloc::reader::takeSnapshot(path);
    switch (s.problem) {
      case SnapshotProblem::None: break;
      case SnapshotProblem::Missing: return fail(ReaderErrorKind::FileMissing, "there is no such file");
      case SnapshotProblem::WorkingDirGone:
        return fail(ReaderErrorKind::NoWorkingFolder, "the working folder it is relative to was deleted");
      case SnapshotProblem::NotReadable: return fail(ReaderErrorKind::NotReadable, "it cannot be opened: " + s.detail);
      case SnapshotProblem::NotRegular: return fail(ReaderErrorKind::NotReadable, "it is not a regular file");
      case SnapshotProblem::TooLarge:
        return fail(ReaderErrorKind::FileTooLarge,
                    "it is larger than the reader's limit of " +
                        std::to_string(quadloc::reader::SnapshotLimits{}.maxBytes >> 20) + " MiB");
      case SnapshotProblem::Changing: return fail(ReaderErrorKind::Changing, "the file changed while it was read");
    }
    bytes_ = std::move(s.bytes);
    return std::nullopt;
  }

  /// Loads what reading the copy needs from disk, then gives up every right
  /// that reading it does not need (Sandbox.hpp).  Without the system-call
  /// filter the reader goes on under its limits and says so in a notice.
  std::optional<int> sandbox() {
    namespace rd = quadloc::reader;
    converterHeader_ = rd::converterHeader(bytes_.span());
    converters_.emplace(quadloc::mdb::File::openBuffer(converterHeader_.data(), converterHeader_.size()));
    if (!converters_->isOpen()) return fail(ReaderErrorKind::Internal, "libmdb does not open a header of its format");
    const rd::SandboxOutcome sandboxed = rd::enterSandbox(outFd_, bytes_.size());
    if (sandboxed.gap != rd::FilterGap::None) {
      std::string detail = "no system-call filter: " + sandboxed.detail;
      if (detail.size() > fmt::kMaxDetailBytes) detail.resize(fmt::kMaxDetailBytes);
      out_.begin(fmt::kTagNotice);
      out_.u8(static_cast<std::uint8_t>(fmt::ReaderNoticeKind::NoSystemCallFilter));
      out_.str(validUtf8(detail.data(), detail.size()));
      out_.end();
    }
    rd::afterSandboxEntered();
    return std::nullopt;
  }

  /// Our own look at the copy before libmdb opens it: the Jet signature,
  /// whole pages, and the catalog's own pages.
  std::optional<int> precheck() {
    if (bytes_.empty()) return fail(ReaderErrorKind::NotJetFile, "the file is empty");
    namespace jf = quadloc::jetformat;
    if (bytes_.size() < jf::kJet3PageSize)
      return fail(ReaderErrorKind::NotJetFile, "the file is too short for a Jet database");
    if (!jf::hasJetSignature(bytes_.data()))
      return fail(ReaderErrorKind::NotJetFile, "it does not begin with a Jet database header");
    layout_ = quadloc::reader::jetLayout(bytes_.data()[jf::kVersionOffset]);
    if (bytes_.size() < 3 * layout_.pageSize) return damaged("the file is too short for a Jet database");
    // Jet files are whole pages.  A partial last page means a copy that was
    // cut short, and libmdb loops for ever on some of those.
    if (bytes_.size() % layout_.pageSize != 0) return damaged("the file is cut short in the middle of a page");
    // Page 2 holds the definition of the catalog table itself.
    if (const quadloc::Outcome<void> map = quadloc::reader::checkUsageMap(pages(), layout_, 2, "the catalog");
        !map.ok())
      return damaged(map.refusal());
    if (const auto c = quadloc::reader::checkTablePages(pages(), layout_, 2, "the catalog"); !c.ok())
      return damaged(c.refusal());
    return std::nullopt;
  }

  int sendTable(quadloc::mdb::File& file, quadloc::mdb::Table& table, std::uint32_t tdef,
                const quadloc::reader::TablePages& layout, const std::string& what, const Request& request) {
    namespace rd = quadloc::reader;
    const std::vector<rd::ColumnShape> columns = table.columns();
    if (columns.empty() || columns.size() > fmt::kMaxColumns)
      return damaged(what + " has an impossible number of columns");
    const unsigned varColumns = table.varColumnCount();
    if (const quadloc::Outcome<void> bad =
            rd::checkColumns(columns, varColumns, what, rd::storedColumns(pages(), layout_, tdef));
        !bad.ok())
      return damaged(bad.refusal());
    const auto indexes = table.indexes();
    if (indexes.size() > fmt::kMaxIndexes) return damaged(what + " has an impossible number of indexes");

    // The names as sent: the program finds an index and a field by these.
    std::vector<std::string> columnNames;
    std::vector<std::string> indexNames;
    out_.begin(fmt::kTagColumns);
    out_.u16(static_cast<std::uint16_t>(columns.size()));
    for (const auto& c : columns) {
      std::string name = validUtf8(c.name.data(), c.name.size());
      if (name.empty() || name.size() > fmt::kMaxNameBytes)
        return damaged("a column of " + what + " has no valid name");
      out_.str(name);
      out_.u8(static_cast<std::uint8_t>(c.type));
      columnNames.push_back(std::move(name));
    }
    out_.end();

    // Indexes over whole numbers are checked against the rows once all are read.
    struct Checked {
      rd::IndexShape shape;
      std::vector<std::size_t> columns;
    };
    std::vector<Checked> checked;
    for (const auto& idx : indexes) {
      std::string name = validUtf8(idx.name.data(), idx.name.size());
      if (name.empty() || name.size() > fmt::kMaxNameBytes || idx.keys.size() > fmt::kMaxIndexKeys)
        return damaged("an index of " + what + " is malformed");
      out_.begin(fmt::kTagIndex);
      out_.str(name);
      indexNames.push_back(name);
      out_.u8(static_cast<std::uint8_t>(idx.kind));
      out_.u8(static_cast<std::uint8_t>(idx.flags));
      out_.u8(static_cast<std::uint8_t>(idx.keys.size()));
      Checked c{{name, idx.rootPage, {}, (idx.flags & 0x02) != 0}, {}};
      for (const auto& key : idx.keys) {
        if (key.columnNumber < 1 || static_cast<std::size_t>(key.columnNumber) > columns.size())
          return damaged("index \"" + name + "\" names a column that does not exist");
        const std::size_t column = static_cast<std::size_t>(key.columnNumber - 1);
        out_.u16(static_cast<std::uint16_t>(column));
        out_.u8(key.descending ? fmt::kOrderDescending : fmt::kOrderAscending);
        c.shape.keys.push_back({columns[column].type, key.descending});
        c.columns.push_back(column);
      }
      out_.end();
      // A foreign-key stub has no tree of its own.
      if (idx.keys.empty()) continue;
      if (rd::canCheckIndex(c.shape.keys)) {
        if (std::none_of(checked.begin(), checked.end(),
                         [&](const Checked& o) { return o.shape.rootPage == idx.rootPage; }))
          checked.push_back(std::move(c));
      } else if (const quadloc::Outcome<void> bad = rd::checkIndexRoot(pages(), tdef, c.shape, what); !bad.ok()) {
        return damaged(bad.refusal());
      }
    }

    const RowPlan plan = planRows(request, columns, indexes, columnNames, indexNames);
    if (plan.ordered) {
      out_.begin(fmt::kTagOrder);
      out_.u16(static_cast<std::uint16_t>(plan.index));
      out_.u8(plan.equal ? fmt::kRowsEqual : fmt::kRowsAll);
      if (plan.equal) {
        out_.u16(static_cast<std::uint16_t>(plan.field));
        out_.i32(plan.key);
      }
      out_.end();
    }
    if (plan.hold && !out_.hold(plan.ordered && !plan.equal ? layout.rows.size() : 0)) return 1;
    // The ordering index's key values and the places of the rows kept.
    std::vector<quadloc::jet::KeyValue> heldKeys;
    std::vector<quadloc::jet::RowLocation> heldPlaces;
    bool seekFound = false;

    std::vector<ValueWay> way(columns.size());
    std::vector<std::vector<char>> buffers(columns.size());
    std::vector<int> lengths(columns.size(), 0);
    const std::size_t bindSize = file.bindSize();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      way[i] = valueWay(columns[i].type);
      if (way[i] != ValueWay::Libmdb) continue;
      buffers[i].assign(bindSize + 1, '\0');
      table.bind(i, buffers[i].data(), &lengths[i]);
    }

    const rd::PageSource source = pages();
    std::vector<rd::ValueSpan> spans;
    // For each checked index, row by row, its key columns' values.
    std::vector<std::vector<std::optional<std::int32_t>>> keys(checked.size());
    for (std::size_t k = 0; k < checked.size(); ++k) keys[k].reserve(layout.rows.size() * checked[k].columns.size());
    std::vector<std::optional<std::int32_t>> integers(columns.size());
    std::string text;
    std::vector<unsigned char> longValue;
    std::size_t next = 0;
    table.rewind();
    while (table.fetch()) {
      // libmdb must reach the very rows our reading of the pages found, in
      // the same order; a row it passes over or makes up is damage.
      if (next >= layout.rows.size()) return damaged("libmdb read more rows of " + what + " than its pages hold");
      const rd::RowSlot& slot = layout.rows[next];
      if (table.currentPage() != slot.page || table.currentRow() != slot.slot)
        return damaged("libmdb read row " + std::to_string(table.currentRow()) + " on page " +
                       std::to_string(table.currentPage()) + " of " + what + " where row " + std::to_string(slot.slot) +
                       " on page " + std::to_string(slot.page) + " comes next");
      const auto page = source.page(slot.page);
      if (const quadloc::Outcome<void> bad = rd::crackRow(page, layout_, slot, columns, varColumns, spans, what);
          !bad.ok())
        return damaged(bad.refusal());

      // A row that does not go out (under --equal, one whose field does not
      // hold the key) is read and checked all the same; only its record is
      // not built.
      const bool send =
          !plan.hold ||
          (plan.ordered && (!plan.equal || holdsKey(page, spans[plan.field], columns[plan.field].type, plan.key)));
      if (send) {
        out_.begin(fmt::kTagRow);
        out_.u32(slot.page);
        out_.u32(slot.slot);
      }
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const rd::ValueSpan& v = spans[i];
        integers[i].reset();
        // libmdb must find each value where we found it.
        int libStart = 0;
        int libLength = 0;
        table.currentValue(i, libStart, libLength);
        const bool libHas = libLength != 0;
        if (columns[i].type != MDB_BOOL &&
            (libHas != (v.present && v.length != 0) || (libHas && (libStart != v.start || libLength != v.length))))
          return damaged("libmdb and the row's own layout disagree on the value of \"" + columns[i].name +
                         "\" in row " + std::to_string(slot.slot) + " on page " + std::to_string(slot.page) + " of " +
                         what);
        if (way[i] == ValueWay::Libmdb) {
          if (!send) continue;
          const int n = lengths[i];
          if (n <= 0) {
            out_.u8(fmt::kValueNull);
            continue;
          }
          const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(n), bindSize);
          out_.u8(fmt::kValueText);
          out_.str(validUtf8(buffers[i].data(), strnlen(buffers[i].data(), len)));
          continue;
        }
        if (!v.present) {
          if (send) out_.u8(fmt::kValueNull);
          continue;
        }
        const auto stored = page.subspan(v.start, v.length);
        if (way[i] == ValueWay::Integer) {
          if (static_cast<int>(v.length) != rd::fixedWidth(columns[i].type))
            return damaged("a row of " + what + " holds a malformed number");
          const std::int32_t value = storedInteger(stored);
          integers[i] = value;
          if (send) {
            out_.u8(fmt::kValueInteger);
            out_.i32(value);
          }
          continue;
        }
        std::span<const unsigned char> bytes = stored;
        if (way[i] == ValueWay::Memo) {
          if (const quadloc::Outcome<void> bad = rd::readLongValue(source, layout_, stored, longValue); !bad.ok())
            return damaged(bad.refusal().detail + " (\"" + columns[i].name + "\", row " + std::to_string(slot.slot) +
                           " on page " + std::to_string(slot.page) + " of " + what + ")");
          bytes = longValue;
        } else if (static_cast<int>(bytes.size()) > columns[i].size) {
          return damaged("a value of \"" + columns[i].name + "\" in " + what + " is longer than its field");
        }
        text.clear();
        if (layout_.jet3) {
          text = file.textFromCodePage(bytes.data(), bytes.size());
        } else if (const quadloc::Outcome<void> bad = rd::jet4TextToUtf8(bytes, text); !bad.ok()) {
          return damaged(bad.refusal().detail + " (\"" + columns[i].name + "\", row " + std::to_string(slot.slot) +
                         " on page " + std::to_string(slot.page) + " of " + what + ")");
        }
        // Decoded by iconv from UTF-16 or the code page: UTF-8 already.
        if (send) {
          out_.u8(fmt::kValueText);
          out_.str(text);
        }
      }
      if (send) out_.end();
      for (std::size_t k = 0; k < checked.size(); ++k)
        for (const std::size_t col : checked[k].columns) keys[k].push_back(integers[col]);
      if (plan.hold) {
        if (plan.equal && integers[plan.keyColumns.front()] == plan.key) seekFound = true;
        if (send) {
          for (const std::size_t col : plan.keyColumns) heldKeys.push_back(integers[col]);
          heldPlaces.push_back({slot.page, slot.slot});
        }
      }
      ++next;
    }
    if (next != layout.rows.size())
      return damaged("libmdb stopped after " + std::to_string(next) + " of the " + std::to_string(layout.rows.size()) +
                     " rows of " + what);

    // Rows sent in an index's order, all of them: the check of that index
    // finds their entries in order too and need not sort them.
    std::vector<std::uint32_t> order;
    if (plan.ordered) order = quadloc::jet::indexOrder(heldKeys, plan.descending, heldPlaces);
    for (std::size_t k = 0; k < checked.size(); ++k) {
      const bool sameIndex = plan.ordered && !plan.equal && checked[k].shape.rootPage == indexes[plan.index].rootPage &&
                             checked[k].columns == plan.keyColumns;
      if (const quadloc::Outcome<void> bad =
              rd::checkIndex(source, layout_, tdef, checked[k].shape, layout.rows, keys[k], what,
                             sameIndex ? std::span<const std::uint32_t>(order) : std::span<const std::uint32_t>());
          !bad.ok())
        return damaged(bad.refusal());
    }

    // Whatever libmdb said along the way means it did not read everything
    // as it is: a shorter or garbled table must not pass for the real one.
    if (!capture_.finish().empty()) return damaged("libmdb reported trouble while reading " + what);

    std::size_t sent = next;
    if (plan.hold) {
      if (!out_.writeHeld(order)) return 1;
      sent = order.size();
      if (plan.ordered && plan.equal) {
        out_.begin(fmt::kTagSeek);
        out_.u8(seekFound ? 1 : 0);
        out_.end();
      }
    }
    out_.begin(fmt::kTagEnd);
    out_.u32(static_cast<std::uint32_t>(sent));
    out_.end();
    if (!out_.flush()) return 1;
    return 0;
  }

  /// The index and field of \p request found by the rules the program finds
  /// them by (ReaderFormat.hpp), in the names as sent.
  static RowPlan planRows(const Request& request, const std::vector<quadloc::reader::ColumnShape>& columns,
                          const std::vector<quadloc::mdb::IndexDefinition>& indexes,
                          const std::vector<std::string>& columnNames, const std::vector<std::string>& indexNames) {
    RowPlan plan;
    if (request.order.empty()) return plan;
    plan.hold = true;
    const auto named = std::find_if(indexNames.begin(), indexNames.end(),
                                    [&](const std::string& n) { return quadloc::jet::sameName(n, request.order); });
    if (named == indexNames.end()) return plan;
    plan.index = static_cast<std::size_t>(named - indexNames.begin());
    const auto& keys = indexes[plan.index].keys;
    if (keys.empty()) return plan;
    for (const auto& key : keys) {
      const std::size_t column = static_cast<std::size_t>(key.columnNumber - 1);
      if (!quadloc::jet::isWholeNumberType(static_cast<unsigned>(columns[column].type))) return plan;
      plan.keyColumns.push_back(column);
      plan.descending.push_back(key.descending);
    }
    if (request.equal) {
      const auto field = std::find_if(columnNames.begin(), columnNames.end(),
                                      [&](const std::string& n) { return quadloc::jet::sameName(n, request.field); });
      if (field == columnNames.end()) return plan;
      plan.field = static_cast<std::size_t>(field - columnNames.begin());
      if (!quadloc::jet::isWholeNumberType(static_cast<unsigned>(columns[plan.field].type))) return plan;
      plan.equal = true;
      plan.key = request.key;
    }
    plan.ordered = true;
    return plan;
  }

  int outFd_;
  FrameWriter out_;
  MessageCapture& capture_;
  quadloc::reader::FileBytes bytes_;
  quadloc::reader::JetLayout layout_{};
  /// libmdb open on a header of our own for the file's text converters,
  /// for as long as the reader runs (ConverterHeader.hpp).
  std::vector<unsigned char> converterHeader_;
  std::optional<quadloc::mdb::File> converters_;
};

/// libmdb reads these variables; none of them may steer what this reader
/// opens ($MDBPATH) or prints ($MDBOPTS).
void dropLibmdbEnvironment() {
  std::vector<std::string> names;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, "MDB", 3) == 0) {
      const char* eq = std::strchr(*e, '=');
      names.emplace_back(*e, eq == nullptr ? std::strlen(*e) : static_cast<std::size_t>(eq - *e));
    }
  }
  for (const auto& n : names) ::unsetenv(n.c_str());
}

}  // namespace

namespace {

/// The arguments after the path and the table: none, --order INDEX, or
/// --order INDEX --equal FIELD KEY with KEY a 32-bit whole number in digits.
bool readRequest(int argc, char** argv, Request& request) {
  if (argc == 3) return true;
  if ((argc != 5 && argc != 8) || std::string_view(argv[3]) != "--order" || *argv[4] == '\0') return false;
  request.order = argv[4];
  if (argc == 5) return true;
  if (std::string_view(argv[5]) != "--equal" || *argv[6] == '\0') return false;
  request.equal = true;
  request.field = argv[6];
  const std::string_view key(argv[7]);
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), request.key);
  return error == std::errc() && end == key.data() + key.size() && !key.empty() && key.front() != '+';
}

// For a person who runs the helper by hand: plain text, not a frame.
constexpr std::string_view kHelpText =
    "usage: quadloc-mdb-reader MDB-FILE TABLE [--order INDEX [--equal FIELD KEY]]\n"
    "Reads one table of a Jet (Access) database for quadloc, which starts it for\n"
    "each quadrangle name lookup and reads its output, a framed binary form meant\n"
    "for quadloc alone.  It only reads the file, sandboxed.  Not meant to be run by\n"
    "hand; see quadloc-mdb-reader(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    return std::fwrite(kHelpText.data(), 1, kHelpText.size(), stdout) == kHelpText.size() && std::fflush(stdout) == 0
               ? 0
               : 1;
  }
  // Only what the program meant to give: a descriptor it left open by
  // mistake (without close-on-exec) is none of the reader's business, and
  // the sandbox lets the reader read and write every descriptor it holds.
  ::closefrom(3);
  // A crash on a damaged file should leave no core file behind.
  struct rlimit noCore {
    0, 0
  };
  ::setrlimit(RLIMIT_CORE, &noCore);
  dropLibmdbEnvironment();
  // The tables of rows, keys and index entries come and go in turn; from
  // one heap they reuse each other's pages instead of each faulting in
  // fresh ones, which costs more than the work on a few thousand rows.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);

  // Our records go to a private copy of stdout; fd 1 and fd 2 then belong
  // to libmdb's chatter, which is captured.
  const int outFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (outFd < 0) return 2;
  MessageCapture capture;
  Reader reader(outFd, capture);
  Request request;
  if (!readRequest(argc, argv, request))
    return reader.fail(ReaderErrorKind::Usage,
                       "usage: quadloc-mdb-reader <.mdb path> <table> [--order <index> [--equal <field> <key>]]");
  return reader.run(argv[1], argv[2], request);
}
