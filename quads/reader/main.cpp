// quadloc-mdb-reader: reads one table of a Jet (.mdb) file with libmdb and
// writes its columns, index definitions and rows to standard output in the
// framed format of ReaderFormat.hpp.
//
//   quadloc-mdb-reader <absolute path of the .mdb file> <table name>
//
// The program runs this in a process of its own because libmdb can crash or
// loop on damaged files.  Whatever libmdb prints (on stderr or stdout) is
// captured here and its gist goes into the error record, never to a terminal.

#include "FrameWriter.hpp"
#include "JetPrecheck.hpp"
#include "MdbHandles.hpp"
#include "ReaderFormat.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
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
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[1]);
    // A thread drains the pipe so that libmdb never blocks on a full pipe,
    // however much it prints.
    drain_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(readFd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (text_.size() < kKeep) text_.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), kKeep - text_.size()));
      }
    });
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  ~MessageCapture() { finish(); }

  /// Stops capturing and returns the first line(s) libmdb printed.
  std::string finish() {
    if (readFd_ < 0) return text_;
    std::fflush(stdout);
    std::fflush(stderr);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
      ::close(devNull);
    } else {
      ::close(STDOUT_FILENO);
      ::close(STDERR_FILENO);
    }
    if (drain_.joinable()) drain_.join();
    ::close(readFd_);
    readFd_ = -1;
    return text_;
  }

 private:
  static constexpr std::size_t kKeep = 2048;
  int readFd_ = -1;
  std::thread drain_;
  std::string text_;
};

/// Replaces bytes that are not well-formed UTF-8 by U+FFFD, so the stream
/// carries UTF-8 only.
std::string validUtf8(const char* s, std::size_t n) {
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { len = 1; cp = c; }
    else if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    bool ok = len != 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
      ok = false;
    if (ok) {
      out.append(s + i, len);
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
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

class Reader {
 public:
  Reader(int outFd, MessageCapture& capture) : out_(outFd), capture_(capture) { out_.magic(); }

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

  /// A table the list of tables does not hold.  When libmdb complained
  /// while reading that list (a page of it zeroed, cut off or overwritten),
  /// the list is damaged and the table may be lost in it: saying only that
  /// there is no such table would send the user looking for the wrong fault.
  int tableMissing(const std::string& tableName) {
    if (!capture_.finish().empty())
      return fail(ReaderErrorKind::Damaged, "its list of tables is damaged and holds no table \"" + tableName + "\"");
    return fail(ReaderErrorKind::TableMissing, "it has no table \"" + tableName + "\"");
  }

  int run(const std::string& path, const std::string& tableName) {
    if (path.empty() || path.front() != '/')
      return fail(ReaderErrorKind::Usage, "the database path is not absolute");
    if (tableName.empty() || tableName.size() > fmt::kMaxNameBytes)
      return fail(ReaderErrorKind::Usage, "no valid table name was given");

    if (auto problem = precheck(path)) return *problem;

    quadloc::mdb::File file = quadloc::mdb::File::open(path);
    if (!file.isOpen()) return fail(ReaderErrorKind::NotJetFile, "libmdb cannot open it as a Jet database");
    // libmdb parses every table's property block while it reads the catalog
    // and trusts the lengths inside; look at them first.
    std::vector<std::vector<unsigned char>> blocks;
    if (file.tablePropertyBlocks(blocks))
      for (const auto& block : blocks)
        if (auto bad = quadloc::reader::checkPropertyBlock(block, layout_.pageSize))
          return fail(ReaderErrorKind::Damaged, "the properties of a table in its list of tables are damaged: " + *bad);
    if (!file.readTableCatalog()) return fail(ReaderErrorKind::Damaged, "its list of tables cannot be read");
    const std::uint32_t tdef = file.tableDefinitionPage(tableName);
    if (tdef == 0) return tableMissing(tableName);
    if (auto bad = quadloc::reader::checkUsageMap(pages(), layout_, tdef, "table \"" + tableName + "\""))
      return fail(ReaderErrorKind::Damaged, *bad);

    bool missing = false;
    quadloc::mdb::Table table = quadloc::mdb::Table::open(file, tableName, missing);
    if (missing) return tableMissing(tableName);
    if (!table.isOpen())
      return fail(ReaderErrorKind::Damaged, "the definition of table \"" + tableName + "\" cannot be read");
    return sendTable(file, table, tableName);
  }

 private:
  quadloc::reader::PageSource pages() const { return quadloc::reader::PageSource(fd_); }

  /// Our own look at the file before libmdb opens it: existence, access,
  /// the Jet signature, and the catalog's usage map.
  std::optional<int> precheck(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
      const int e = errno;
      if (e == ENOENT || e == ENOTDIR) return fail(ReaderErrorKind::FileMissing, "there is no such file");
      return fail(ReaderErrorKind::NotReadable, std::string("it cannot be opened: ") + std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
      return fail(ReaderErrorKind::NotReadable, "it is not a regular file");
    std::vector<unsigned char> head;
    quadloc::reader::PageSource source(fd_);
    if (!source.read(0, 2048, head)) {
      if (st.st_size == 0) return fail(ReaderErrorKind::NotJetFile, "the file is empty");
      return fail(ReaderErrorKind::NotJetFile, "the file is too short for a Jet database");
    }
    static constexpr unsigned char kJet[] = "Standard Jet DB";
    static constexpr unsigned char kAce[] = "Standard ACE DB";
    if (head[0] != 0 || head[1] != 1 || head[2] != 0 || head[3] != 0 ||
        (std::memcmp(head.data() + 4, kJet, 16) != 0 && std::memcmp(head.data() + 4, kAce, 16) != 0))
      return fail(ReaderErrorKind::NotJetFile, "it does not begin with a Jet database header");
    layout_ = quadloc::reader::jetLayout(head[0x14]);
    if (static_cast<std::size_t>(st.st_size) < 3 * layout_.pageSize)
      return fail(ReaderErrorKind::Damaged, "the file is too short for a Jet database");
    // Jet files are whole pages.  A partial last page means a copy that was
    // cut short, and libmdb loops for ever on some of those.
    if (static_cast<std::size_t>(st.st_size) % layout_.pageSize != 0)
      return fail(ReaderErrorKind::Damaged, "the file is cut short in the middle of a page");
    // Page 2 holds the definition of the catalog table itself.
    if (auto bad = quadloc::reader::checkUsageMap(source, layout_, 2, "the catalog"))
      return fail(ReaderErrorKind::Damaged, *bad);
    return std::nullopt;
  }

  int sendTable(quadloc::mdb::File& file, quadloc::mdb::Table& table, const std::string& tableName) {
    const auto columns = table.columns();
    if (columns.empty() || columns.size() > fmt::kMaxColumns)
      return fail(ReaderErrorKind::Damaged, "table \"" + tableName + "\" has an impossible number of columns");
    const auto indexes = table.indexes();
    if (indexes.size() > fmt::kMaxIndexes)
      return fail(ReaderErrorKind::Damaged, "table \"" + tableName + "\" has an impossible number of indexes");

    out_.begin(fmt::kTagColumns);
    out_.u16(static_cast<std::uint16_t>(columns.size()));
    for (const auto& c : columns) {
      std::string name = validUtf8(c.name.data(), c.name.size());
      if (name.empty() || name.size() > fmt::kMaxNameBytes)
        return fail(ReaderErrorKind::Damaged, "a column of table \"" + tableName + "\" has no valid name");
      out_.str(name);
      out_.u8(static_cast<std::uint8_t>(c.type));
    }
    out_.end();

    for (const auto& idx : indexes) {
      std::string name = validUtf8(idx.name.data(), idx.name.size());
      if (name.empty() || name.size() > fmt::kMaxNameBytes || idx.keys.size() > fmt::kMaxIndexKeys)
        return fail(ReaderErrorKind::Damaged, "an index of table \"" + tableName + "\" is malformed");
      out_.begin(fmt::kTagIndex);
      out_.str(name);
      out_.u8(static_cast<std::uint8_t>(idx.kind));
      out_.u8(static_cast<std::uint8_t>(idx.flags));
      out_.u8(static_cast<std::uint8_t>(idx.keys.size()));
      for (const auto& key : idx.keys) {
        if (key.columnNumber < 1 || static_cast<std::size_t>(key.columnNumber) > columns.size())
          return fail(ReaderErrorKind::Damaged, "index \"" + name + "\" names a column that does not exist");
        out_.u16(static_cast<std::uint16_t>(key.columnNumber - 1));
        out_.u8(key.descending ? fmt::kOrderDescending : fmt::kOrderAscending);
      }
      out_.end();
    }

    // Whole-number columns are sent as their raw stored value, read from
    // the page buffer; every other column as libmdb's text of it.
    std::vector<int> width(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].type == MDB_BYTE) width[i] = 1;
      else if (columns[i].type == MDB_INT) width[i] = 2;
      else if (columns[i].type == MDB_LONGINT) width[i] = 4;
    }
    const std::size_t bindSize = file.bindSize();
    std::vector<std::vector<char>> buffers(columns.size());
    std::vector<int> lengths(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (width[i] != 0) continue;
      buffers[i].assign(bindSize + 1, '\0');
      table.bind(i, buffers[i].data(), &lengths[i]);
    }

    const std::size_t pageSize = file.pageSize();
    std::uint32_t rows = 0;
    table.rewind();
    while (table.fetch()) {
      out_.begin(fmt::kTagRow);
      out_.u32(table.currentPage());
      out_.u32(table.currentRow());
      const unsigned char* page = file.pageBuffer();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        int start = 0;
        int length = 0;
        table.currentValue(i, start, length);
        if (width[i] != 0) {
          if (length == 0) {
            out_.u8(fmt::kValueNull);
            continue;
          }
          if (length != width[i] || start < 0 || static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > pageSize)
            return fail(ReaderErrorKind::Damaged, "a row of table \"" + tableName + "\" holds a malformed number");
          std::uint32_t raw = 0;
          for (int b = 0; b < length; ++b) raw |= static_cast<std::uint32_t>(page[start + b]) << (8 * b);
          std::int32_t value = 0;
          if (length == 1) value = static_cast<std::int32_t>(raw);
          else if (length == 2) value = static_cast<std::int16_t>(raw);
          else value = static_cast<std::int32_t>(raw);
          out_.u8(fmt::kValueInteger);
          out_.i32(value);
        } else {
          const int n = lengths[i];
          if (n <= 0) {
            out_.u8(fmt::kValueNull);
            continue;
          }
          const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(n), bindSize);
          out_.u8(fmt::kValueText);
          out_.str(validUtf8(buffers[i].data(), strnlen(buffers[i].data(), len)));
        }
      }
      out_.end();
      ++rows;
    }
    out_.begin(fmt::kTagEnd);
    out_.u32(rows);
    out_.end();
    if (!out_.flush()) return 1;
    return 0;
  }

  FrameWriter out_;
  MessageCapture& capture_;
  int fd_ = -1;
  quadloc::reader::JetLayout layout_{};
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

int main(int argc, char** argv) {
  // A crash on a damaged file should leave no core file behind.
  struct rlimit noCore {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  dropLibmdbEnvironment();

  // Our records go to a private copy of stdout; fd 1 and fd 2 then belong
  // to libmdb's chatter, which is captured.
  const int outFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (outFd < 0) return 2;
  MessageCapture capture;
  Reader reader(outFd, capture);
  if (argc != 3) return reader.fail(ReaderErrorKind::Usage, "usage: quadloc-mdb-reader <absolute .mdb path> <table>");
  return reader.run(argv[1], argv[2]);
}
