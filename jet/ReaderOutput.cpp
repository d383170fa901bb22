#include "ReaderOutput.hpp"

#include <limits>
#include <optional>
#include <string>

namespace quadloc::db {

namespace fmt = reader_format;

/// Fills a TableData; the parser is its only user.
class TableBuilder {
 public:
  explicit TableBuilder(TableData& t) : t_(t) {}
  std::vector<ColumnInfo>& columns() { return t_.columns_; }
  std::vector<IndexInfo>& indexes() { return t_.indexes_; }
  void beginRow(std::uint32_t page, std::uint32_t slot) { t_.places_.push_back({page, slot}); }
  void nullValue() { t_.cells_.push_back({ValueKind::Null, 0, 0, 0}); }
  void integerValue(std::int32_t v) { t_.cells_.push_back({ValueKind::Integer, v, 0, 0}); }
  void textValue(std::string_view s) {
    t_.cells_.push_back(
        {ValueKind::Text, 0, static_cast<std::uint32_t>(t_.text_.size()), static_cast<std::uint32_t>(s.size())});
    t_.text_.append(s);
  }
  [[nodiscard]] std::size_t rows() const { return t_.places_.size(); }
  [[nodiscard]] std::size_t values() const { return t_.cells_.size(); }

 private:
  TableData& t_;
};

namespace {

/// Reads fields of one record's payload; every read checks the bytes left.
class Cursor {
 public:
  explicit Cursor(std::span<const unsigned char> b) : b_(b) {}
  [[nodiscard]] std::size_t left() const noexcept { return b_.size() - at_; }
  [[nodiscard]] bool atEnd() const noexcept { return at_ == b_.size(); }

  bool u8(std::uint8_t& v) {
    if (left() < 1) return false;
    v = b_[at_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (left() < 2) return false;
    v = static_cast<std::uint16_t>(b_[at_] | (b_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (left() < 4) return false;
    v = static_cast<std::uint32_t>(b_[at_]) | static_cast<std::uint32_t>(b_[at_ + 1]) << 8 |
        static_cast<std::uint32_t>(b_[at_ + 2]) << 16 | static_cast<std::uint32_t>(b_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  /// A u32 length and that many bytes, at most \p maxBytes of them.
  bool str(std::string_view& s, std::size_t maxBytes) {
    std::uint32_t n = 0;
    if (!u32(n) || n > left() || n > maxBytes) return false;
    s = std::string_view(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return true;
  }
  bool bytes(std::size_t n, std::span<const unsigned char>& out) {
    if (n > left()) return false;
    out = b_.subspan(at_, n);
    at_ += n;
    return true;
  }

 private:
  std::span<const unsigned char> b_;
  std::size_t at_ = 0;
};

bool isIntegerType(std::uint8_t type) {
  return type == 0x02 || type == 0x03 || type == 0x04;  // Byte, Integer, Long Integer
}

class Parser {
 public:
  Parser(std::span<const unsigned char> bytes, const ParseLimits& limits) : in_(bytes), limits_(limits) {}

  ParsedOutput run() {
    if (in_.size() > limits_.maxBytes || in_.size() > std::numeric_limits<std::uint32_t>::max())
      return ParsedOutput::malformed("the output is larger than the limit");
    Cursor c(in_);
    std::span<const unsigned char> magic;
    if (!c.bytes(fmt::kMagic.size(), magic) ||
        std::string_view(reinterpret_cast<const char*>(magic.data()), magic.size()) != fmt::kMagic)
      return ParsedOutput::malformed("it does not begin with the reader's header");

    TableData table;
    TableBuilder build(table);
    std::vector<ReaderNotice> notices;
    enum class Stage { Start, Columns, Indexes, Rows } stage = Stage::Start;
    while (!c.atEnd()) {
      std::uint8_t tag = 0;
      std::uint32_t length = 0;
      std::span<const unsigned char> payload;
      if (!c.u8(tag) || !c.u32(length) || !c.bytes(length, payload))
        return ParsedOutput::malformed("a record is cut short");
      Cursor p(payload);
      switch (tag) {
        case fmt::kTagError: {
          std::uint8_t kind = 0;
          std::string_view detail;
          if (!p.u8(kind) || kind < 1 || kind > fmt::kMaxErrorKind || !p.str(detail, fmt::kMaxDetailBytes) ||
              !p.atEnd() || !isValidUtf8(detail))
            return ParsedOutput::malformed("an error record is malformed");
          if (!c.atEnd()) return ParsedOutput::malformed("bytes follow the error record");
          return ParsedOutput::readerError(static_cast<fmt::ReaderErrorKind>(kind), std::string(detail))
              .withNotices(std::move(notices));
        }
        case fmt::kTagNotice: {
          // Notices say how the reader ran, before it sends anything of the file.
          if (stage != Stage::Start) return ParsedOutput::malformed("a notice after the table's records began");
          if (notices.size() >= fmt::kMaxNotices) return ParsedOutput::malformed("too many notices");
          std::uint8_t kind = 0;
          std::string_view detail;
          if (!p.u8(kind) || kind < 1 || kind > fmt::kMaxNoticeKind || !p.str(detail, fmt::kMaxDetailBytes) ||
              !p.atEnd() || !isValidUtf8(detail))
            return ParsedOutput::malformed("a notice record is malformed");
          notices.push_back({static_cast<fmt::ReaderNoticeKind>(kind), std::string(detail)});
          break;
        }
        case fmt::kTagColumns:
          if (stage != Stage::Start) return ParsedOutput::malformed("a second column record");
          if (auto bad = columns(p, build)) return ParsedOutput::malformed(*bad);
          stage = Stage::Columns;
          break;
        case fmt::kTagIndex:
          if (stage != Stage::Columns && stage != Stage::Indexes)
            return ParsedOutput::malformed("an index record out of order");
          if (auto bad = index(p, build)) return ParsedOutput::malformed(*bad);
          stage = Stage::Indexes;
          break;
        case fmt::kTagRow:
          if (stage == Stage::Start) return ParsedOutput::malformed("a row record before the columns");
          if (build.values() + build.columns().size() > limits_.maxValues) {
            const std::size_t columns = build.columns().size();
            return ParsedOutput::tooLarge("more than " + std::to_string(limits_.maxValues / columns) + " rows of " +
                                          std::to_string(columns) + (columns == 1 ? " field" : " fields") +
                                          "; the reader takes at most " + std::to_string(limits_.maxValues) +
                                          " values");
          }
          if (auto bad = row(p, build)) return ParsedOutput::malformed(*bad);
          stage = Stage::Rows;
          break;
        case fmt::kTagEnd: {
          if (stage == Stage::Start) return ParsedOutput::malformed("the end record comes before the columns");
          std::uint32_t count = 0;
          if (!p.u32(count) || !p.atEnd()) return ParsedOutput::malformed("the end record is malformed");
          if (count != build.rows()) return ParsedOutput::malformed("the row count does not match the rows sent");
          if (!c.atEnd()) return ParsedOutput::malformed("bytes follow the end record");
          return ParsedOutput::table(std::move(table)).withNotices(std::move(notices));
        }
        default: return ParsedOutput::malformed("a record of unknown kind");
      }
    }
    return ParsedOutput::malformed("it ends before the end record");
  }

 private:
  static std::optional<std::string> columns(Cursor& p, TableBuilder& build) {
    std::uint16_t n = 0;
    if (!p.u16(n) || n == 0 || n > fmt::kMaxColumns) return "the column count is malformed";
    // Each column takes at least 6 bytes, so a short payload is refused
    // before anything is reserved.
    if (p.left() < std::size_t{n} * 6) return "the column record is cut short";
    auto& cols = build.columns();
    cols.reserve(n);
    for (std::uint16_t i = 0; i < n; ++i) {
      std::string_view name;
      std::uint8_t type = 0;
      if (!p.str(name, fmt::kMaxNameBytes) || name.empty() || !isValidUtf8(name) || !p.u8(type))
        return "a column definition is malformed";
      cols.push_back({std::string(name), type, isIntegerType(type)});
    }
    if (!p.atEnd()) return "the column record has bytes left over";
    return std::nullopt;
  }

  static std::optional<std::string> index(Cursor& p, TableBuilder& build) {
    if (build.indexes().size() >= fmt::kMaxIndexes) return "too many index records";
    std::string_view name;
    std::uint8_t kind = 0;
    std::uint8_t flags = 0;
    std::uint8_t keys = 0;
    if (!p.str(name, fmt::kMaxNameBytes) || name.empty() || !isValidUtf8(name) || !p.u8(kind) || !p.u8(flags) ||
        !p.u8(keys) || keys > fmt::kMaxIndexKeys)
      return "an index record is malformed";
    IndexInfo info{std::string(name), kind, flags, {}};
    for (std::uint8_t k = 0; k < keys; ++k) {
      std::uint16_t column = 0;
      std::uint8_t order = 0;
      if (!p.u16(column) || !p.u8(order)) return "an index record is cut short";
      if (column >= build.columns().size()) return "an index names a column that does not exist";
      if (order != fmt::kOrderAscending && order != fmt::kOrderDescending) return "an index key has no valid order";
      info.keys.push_back({column, order == fmt::kOrderDescending});
    }
    if (!p.atEnd()) return "an index record has bytes left over";
    build.indexes().push_back(std::move(info));
    return std::nullopt;
  }

  std::optional<std::string> row(Cursor& p, TableBuilder& build) const {
    const auto& cols = build.columns();
    std::uint32_t page = 0;
    std::uint32_t slot = 0;
    if (!p.u32(page) || !p.u32(slot)) return "a row record is cut short";
    build.beginRow(page, slot);
    for (const ColumnInfo& col : cols) {
      std::uint8_t tag = 0;
      if (!p.u8(tag)) return "a row record is cut short";
      if (tag == fmt::kValueNull) {
        build.nullValue();
      } else if (tag == fmt::kValueInteger && col.integer) {
        std::uint32_t raw = 0;
        if (!p.u32(raw)) return "a row record is cut short";
        build.integerValue(static_cast<std::int32_t>(raw));
      } else if (tag == fmt::kValueText && !col.integer) {
        std::string_view s;
        if (!p.str(s, std::numeric_limits<std::uint32_t>::max()) || !isValidUtf8(s)) return "a text value is malformed";
        build.textValue(s);
      } else {
        return "a value does not fit its column";
      }
    }
    if (!p.atEnd()) return "a row record has bytes left over";
    return std::nullopt;
  }

  std::span<const unsigned char> in_;
  ParseLimits limits_;
};

}  // namespace

ParsedOutput parseReaderOutput(std::span<const unsigned char> bytes, const ParseLimits& limits) {
  return Parser(bytes, limits).run();
}

}  // namespace quadloc::db
