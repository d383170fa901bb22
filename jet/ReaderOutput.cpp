/*
 * Cuts a byte stream that arrives in pieces of any size into tagged records and turns them into
 * one outcome: a table, the reader's own error, or a refusal. Feeding strips the leading magic,
 * joins a record that was split between pieces, and passes each whole record to a dispatcher,
 * which checks it against a stage that moves only forward. Definitions gather in one TableData;
 * rows go there too, or to a sink if the caller gave one. The first outcome decided stands, except
 * that bytes after a proper last record replace it, and finishing hands it out, with the size
 * limit taking precedence.
 */
#include "ReaderOutput.hpp"

#include "IndexOrder.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace quadloc::db {

namespace fmt = reader_format;

/// Fills a TableData; the parser is its only user.
class TableBuilder {
 public:
  // Keeps a reference, so the TableData must outlive the builder and stay at its address.
  explicit TableBuilder(TableData& t) : t_(t) {}
  std::vector<ColumnInfo>& columns() { return t_.columns_; }
  std::vector<IndexInfo>& indexes() { return t_.indexes_; }
  std::optional<RowOrder>& order() { return t_.order_; }
  // Cells are stored row after row, and TableData::value() finds one at row * columns + column, so
  // the caller must pass exactly one value per column, in column order. Texts are copied, so the
  // views need to live only for this call.
  void row(std::uint32_t page, std::uint32_t slot, std::span<const ValueView> values) {
    t_.places_.push_back({page, slot});
    for (const ValueView& v : values) {
      if (v.kind != ValueKind::Text) {
        t_.cells_.push_back({v.kind, v.number, 0, 0});
        continue;
      }
      // A text cell holds an offset rather than a pointer, because text_ may move as it grows. The
      // offset is taken before the append: after "ab", a text "cde" gets offset 2 and length 3.
      // The 32-bit casts hold because texts are parts of the stream, and finish() refuses a stream
      // longer than 32 bits can count.
      t_.cells_.push_back(
          {ValueKind::Text, 0, static_cast<std::uint32_t>(t_.text_.size()), static_cast<std::uint32_t>(v.text.size())});
      t_.text_.append(v.text);
    }
  }

 private:
  TableData& t_;
};

namespace {

/// Reads fields of one record's payload; every read checks the bytes left.
class Cursor {
 public:
  // Looks at the bytes without owning them. A read that returns false leaves its output argument
  // untouched, but str() may already have consumed its length by then, so callers give up the
  // whole record at the first false.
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
    // The low byte comes first: bytes 34 12 (hex) read as 0x1234.
    v = static_cast<std::uint16_t>(b_[at_] | (b_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (left() < 4) return false;
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    v = static_cast<std::uint32_t>(b_[at_]) | static_cast<std::uint32_t>(b_[at_ + 1]) << 8 |
        static_cast<std::uint32_t>(b_[at_ + 2]) << 16 | static_cast<std::uint32_t>(b_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  /// A u32 length and that many bytes, at most \p maxBytes of them.
  bool str(std::string_view& s, std::size_t maxBytes) {
    std::uint32_t n = 0;
    // Once u32() has run, left() counts just what follows the length, so n is compared with the
    // real remainder and at_ + n cannot pass the end.
    if (!u32(n) || n > left() || n > maxBytes) return false;
    // The view points into the record's own bytes, which may be pending_ and are dropped after the
    // record, so whoever keeps the text must copy it.
    s = std::string_view(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return true;
  }

 private:
  std::span<const unsigned char> b_;
  std::size_t at_ = 0;
};

}  // namespace

class ReaderOutputParser::State {
 public:
  // build_ refers to table_ inside the same object, so a State must not be copied or moved; the
  // parser holds it through a unique_ptr, at one address.
  State(const ParseLimits& limits, RowSink* sink) : limits_(limits), sink_(sink), build_(table_) {}

  // A piece may end anywhere, even inside the magic or a record header. Whatever is incomplete
  // waits in pending_, which grows by the bytes that really arrived and not by the length a header
  // claims.
  void feed(std::span<const unsigned char> bytes) {
    // Counted before anything else, and also once an outcome is decided, so finish() can judge the
    // size of the whole stream.
    total_ += bytes.size();
    // Past the limit the stream is refused whole (finish says so); nothing
    // more of it is kept.
    if (total_ > limits_.maxBytes) {
      // Rows already handed to a sink are not taken back; the outcome of finish() tells the caller
      // whether they count.
      pending_.clear();
      return;
    }
    if (!magicSeen_) {
      // Until the magic is whole, pending_ holds nothing but its first bytes, so this subtraction
      // cannot go below zero.
      const std::size_t want = fmt::kMagic.size() - pending_.size();
      const std::size_t take = std::min(want, bytes.size());
      pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
      bytes = bytes.subspan(take);
      if (pending_.size() < fmt::kMagic.size()) return;
      magicSeen_ = true;
      if (std::string_view(reinterpret_cast<const char*>(pending_.data()), pending_.size()) != fmt::kMagic)
        decide(ParsedOutput::malformed("it does not begin with the reader's header"));
      // From here on pending_ holds the start of a record, so the magic must leave it first.
      pending_.clear();
    }
    if (outcome_) {
      bytesAfterEnd(bytes.size());
      return;
    }
    // A record begun in an earlier piece is completed from this one first.
    while (!pending_.empty() && !bytes.empty() && !outcome_) {
      // Works in up to two rounds: the first completes the header, the second the payload whose
      // length the header gives. A record without payload is whole as soon as its header is.
      std::size_t need = kHeader;
      if (pending_.size() >= kHeader) need += lengthAt(pending_.data());
      const std::size_t take = std::min(need - pending_.size(), bytes.size());
      pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
      bytes = bytes.subspan(take);
      if (pending_.size() < kHeader) return;
      if (pending_.size() == kHeader + lengthAt(pending_.data())) {
        // Parsed before pending_ is cleared, because the cursor and the text views point into it.
        record(pending_);
        pending_.clear();
      }
    }
    // Whole records straight from the piece; a cut one waits for the next.
    while (!bytes.empty() && !outcome_) {
      // The header size is tested first: it keeps the subtraction from wrapping around and gives
      // lengthAt() the bytes it reads.
      if (bytes.size() < kHeader || bytes.size() - kHeader < lengthAt(bytes.data())) {
        pending_.assign(bytes.begin(), bytes.end());
        return;
      }
      const std::size_t n = kHeader + lengthAt(bytes.data());
      record(bytes.first(n));
      bytes = bytes.subspan(n);
    }
    // The record that decided the outcome may have had more bytes behind it in the same piece.
    if (outcome_) bytesAfterEnd(bytes.size());
  }

  // The order of the tests sets which reason is given: size comes before everything, even before a
  // table that parsed well, and a decided outcome comes before a record left incomplete.
  ParsedOutput finish() {
    if (total_ > limits_.maxBytes || total_ > std::numeric_limits<std::uint32_t>::max())
      return ParsedOutput::malformed("the output is larger than the limit");
    if (!magicSeen_) return ParsedOutput::malformed("it does not begin with the reader's header");
    // Moves the outcome out, which is why finish() may be called just once.
    if (outcome_) return std::move(*outcome_);
    if (!pending_.empty()) return ParsedOutput::malformed("a record is cut short");
    return ParsedOutput::malformed("it ends before the end record");
  }

 private:
  static constexpr std::size_t kHeader = fmt::kRecordHeaderBytes;

  // Reads the payload length, low byte first, from the four bytes after the tag; h must have a
  // full header behind it. Length bytes 2C 01 00 00 (hex) give 300.
  static std::size_t lengthAt(const unsigned char* h) {
    return static_cast<std::size_t>(h[1]) | static_cast<std::size_t>(h[2]) << 8 | static_cast<std::size_t>(h[3]) << 16 |
           static_cast<std::size_t>(h[4]) << 24;
  }

  // The first outcome wins; later calls change nothing unless outcome_ was reset first.
  void decide(ParsedOutput out) {
    if (!outcome_) outcome_.emplace(std::move(out));
  }
  // Returns void, so record() can refuse and leave in a single return statement.
  void malformed(std::string what) { decide(ParsedOutput::malformed(std::move(what))); }

  /// Bytes after the stream's last record make a finished stream malformed;
  /// after a stream already refused they change nothing.
  void bytesAfterEnd(std::size_t n) {
    if (n == 0 || ended_ == Ended::No) return;
    // Without the reset, decide() would keep the finished outcome and ignore the refusal.
    outcome_.reset();
    malformed(ended_ == Ended::ByError ? "bytes follow the error record" : "bytes follow the end record");
    ended_ = Ended::No;
  }

  /// The sink learns the definitions once, before any row.
  void beginRows() {
    // Called for a row, a seek record and the end record, whichever comes first, so a sink gets
    // its begin() even when the table has no rows.
    if (begun_) return;
    begun_ = true;
    if (sink_ != nullptr) sink_->begin(table_);
  }

  /// One whole record: its header and payload.
  void record(std::span<const unsigned char> whole) {
    // Each case checks that the record may come at this stage, then its payload, and only then
    // moves the stage on. feed() passes whole records only, so the header bytes are there.
    const std::uint8_t tag = whole[0];
    Cursor p(whole.subspan(kHeader));
    switch (tag) {
      case fmt::kTagError: {
        std::uint8_t kind = 0;
        std::string_view detail;
        // An error record is accepted at any stage, even after rows. The kind is range-checked
        // before the cast below makes an enumerator of it.
        if (!p.u8(kind) || kind < 1 || kind > fmt::kMaxErrorKind || !p.str(detail, fmt::kMaxDetailBytes) ||
            !p.atEnd() || !isValidUtf8(detail))
          return malformed("an error record is malformed");
        decide(ParsedOutput::readerError(static_cast<fmt::ReaderErrorKind>(kind), std::string(detail))
                   .withNotices(std::move(notices_)));
        ended_ = Ended::ByError;
        return;
      }
      case fmt::kTagNotice: {
        // Notices say how the reader ran, before it sends anything of the file.
        if (stage_ != Stage::Start) return malformed("a notice after the table's records began");
        if (notices_.size() >= fmt::kMaxNotices) return malformed("too many notices");
        std::uint8_t kind = 0;
        std::string_view detail;
        if (!p.u8(kind) || kind < 1 || kind > fmt::kMaxNoticeKind || !p.str(detail, fmt::kMaxDetailBytes) ||
            !p.atEnd() || !isValidUtf8(detail))
          return malformed("a notice record is malformed");
        notices_.push_back({static_cast<fmt::ReaderNoticeKind>(kind), std::string(detail)});
        return;
      }
      case fmt::kTagColumns:
        if (stage_ != Stage::Start) return malformed("a second column record");
        if (auto bad = columns(p)) return malformed(*bad);
        stage_ = Stage::Columns;
        return;
      case fmt::kTagIndex:
        // An index record is refused once an order or a row has come, so the index position an
        // order record names keeps its meaning.
        if (stage_ != Stage::Columns && stage_ != Stage::Indexes) return malformed("an index record out of order");
        if (auto bad = index(p)) return malformed(*bad);
        stage_ = Stage::Indexes;
        return;
      case fmt::kTagOrder:
        if (stage_ != Stage::Columns && stage_ != Stage::Indexes) return malformed("an order record out of order");
        if (auto bad = order(p)) return malformed(*bad);
        stage_ = Stage::Order;
        return;
      case fmt::kTagRow:
        if (stage_ == Stage::Start) return malformed("a row record before the columns");
        if (stage_ == Stage::Seek) return malformed("a row record after the seek record");
        // Tested before the row is read, so a row past the limit is never stored. With maxValues
        // 10 and 3 columns, three rows make 9 values and the fourth would make 12; the message
        // then says more than 10 / 3 = 3 rows. The division is sound because columns() refuses a
        // count of zero.
        if (values_ + build_.columns().size() > limits_.maxValues) {
          const std::size_t columns = build_.columns().size();
          return decide(ParsedOutput::tooLarge("more than " + std::to_string(limits_.maxValues / columns) +
                                               " rows of " + std::to_string(columns) +
                                               (columns == 1 ? " field" : " fields") + "; the reader takes at most " +
                                               std::to_string(limits_.maxValues) + " values"));
        }
        beginRows();
        if (auto bad = row(p)) return malformed(*bad);
        stage_ = Stage::Rows;
        return;
      case fmt::kTagSeek: {
        const std::optional<RowOrder>& o = build_.order();
        // An order can be set only before the rows, so with one present the stage test turns away
        // a second seek record.
        if (!o || !o->equal || (stage_ != Stage::Order && stage_ != Stage::Rows))
          return malformed("a seek record out of place");
        std::uint8_t found = 0;
        if (!p.u8(found) || found > 1 || !p.atEnd()) return malformed("the seek record is malformed");
        // keySent_ is set by keepsOrder(). The opposite case, a key found although no such row was
        // sent, is accepted.
        if (found == 0 && keySent_) return malformed("the seek record finds no row of a key that was sent");
        // Set before beginRows(), so a sink whose table has no rows sees the answer in its head.
        // If rows came first, begin() has already run, and the answer is read from the outcome's
        // table.
        build_.order()->seekFound = found == 1;
        beginRows();
        stage_ = Stage::Seek;
        return;
      }
      case fmt::kTagEnd: {
        if (stage_ == Stage::Start) return malformed("the end record comes before the columns");
        std::uint32_t count = 0;
        if (!p.u32(count) || !p.atEnd()) return malformed("the end record is malformed");
        if (count != rows_) return malformed("the row count does not match the rows sent");
        const std::optional<RowOrder>& o = build_.order();
        if (o && o->equal && stage_ != Stage::Seek) return malformed("the seek record is missing");
        beginRows();
        // table_ and notices_ are moved away here; no record is parsed once an outcome exists, so
        // nothing reads them afterwards. With a sink the table holds no rows, and the count passed
        // along is what tells how many there were.
        decide(ParsedOutput::table(std::move(table_)).withNotices(std::move(notices_)).withRowsSent(rows_));
        ended_ = Ended::ByEnd;
        return;
      }
      default: return malformed("a record of unknown kind");
    }
  }

  // Like index(), order() and row(), returns nothing on success and the reason for the refusal
  // otherwise.
  std::optional<std::string> columns(Cursor& p) {
    std::uint16_t n = 0;
    if (!p.u16(n) || n == 0 || n > fmt::kMaxColumns) return "the column count is malformed";
    // Each column takes at least 6 bytes, so a short payload is refused
    // before anything is reserved.
    if (p.left() < std::size_t{n} * 6) return "the column record is cut short";
    auto& cols = build_.columns();
    cols.reserve(n);
    for (std::uint16_t i = 0; i < n; ++i) {
      std::string_view name;
      std::uint8_t type = 0;
      if (!p.str(name, fmt::kMaxNameBytes) || name.empty() || !isValidUtf8(name) || !p.u8(type))
        return "a column definition is malformed";
      cols.push_back({std::string(name), type, jet::isWholeNumberType(type)});
    }
    if (!p.atEnd()) return "the column record has bytes left over";
    // Sized once here and overwritten by each row, so row() can index it by column without
    // allocating.
    values_view_.resize(n);
    return std::nullopt;
  }

  // Needs the columns to be in place already, as its keys refer to them. An index without keys is
  // accepted here, but order() will not let it order the rows.
  std::optional<std::string> index(Cursor& p) {
    if (build_.indexes().size() >= fmt::kMaxIndexes) return "too many index records";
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
      // Thanks to this test, order() and keepsOrder() may use a key's column as a position without
      // checking again.
      if (column >= build_.columns().size()) return "an index names a column that does not exist";
      if (order != fmt::kOrderAscending && order != fmt::kOrderDescending) return "an index key has no valid order";
      info.keys.push_back({column, order == fmt::kOrderDescending});
    }
    if (!p.atEnd()) return "an index record has bytes left over";
    build_.indexes().push_back(std::move(info));
    return std::nullopt;
  }

  std::optional<std::string> order(Cursor& p) {
    std::uint16_t index = 0;
    std::uint8_t filter = 0;
    if (!p.u16(index) || !p.u8(filter) || (filter != fmt::kRowsAll && filter != fmt::kRowsEqual))
      return "the order record is malformed";
    const auto& indexes = build_.indexes();
    const auto& cols = build_.columns();
    // The tests run in this order because each relies on the one before. keepsOrder() needs at
    // least one key for front(), and it compares whole numbers and nulls only, hence the demand
    // for integer columns.
    if (index >= indexes.size() || indexes[index].keys.empty() ||
        std::any_of(indexes[index].keys.begin(), indexes[index].keys.end(),
                    [&](const IndexKeyInfo& k) { return !cols[k.column].integer; }))
      return "the order record names an index that cannot order rows";
    RowOrder o;
    o.index = index;
    if (filter == fmt::kRowsEqual) {
      std::uint16_t column = 0;
      std::uint32_t key = 0;
      if (!p.u16(column) || !p.u32(key)) return "the order record is malformed";
      if (column >= cols.size() || !cols[column].integer) return "the order record names a field that holds no key";
      o.equal = true;
      o.column = column;
      // The key travels as 32 raw bits: FFFFFFFF (hex) becomes -1.
      o.key = static_cast<std::int32_t>(key);
    }
    if (!p.atEnd()) return "the order record has bytes left over";
    build_.order() = o;
    // Both lists get one entry per key so that keepsOrder() can swap them; the nulls are
    // placeholders, not read before a first row has replaced them.
    previousKeys_.assign(indexes[index].keys.size(), std::nullopt);
    rowKeys_.resize(indexes[index].keys.size());
    return std::nullopt;
  }

  // Reads all values into values_view_, checks the row's place in the order, and only then counts
  // it and passes it on, so neither a sink nor the table receives a row that is refused.
  std::optional<std::string> row(Cursor& p) {
    const auto& cols = build_.columns();
    std::uint32_t page = 0;
    std::uint32_t slot = 0;
    if (!p.u32(page) || !p.u32(slot)) return "a row record is cut short";
    for (std::size_t i = 0; i < cols.size(); ++i) {
      std::uint8_t tag = 0;
      if (!p.u8(tag)) return "a row record is cut short";
      ValueView& v = values_view_[i];
      // A null fits any column. Otherwise the tag must match: whole numbers in integer columns,
      // text in the others, whatever their type.
      if (tag == fmt::kValueNull) {
        v = {ValueKind::Null, 0, {}};
      } else if (tag == fmt::kValueInteger && cols[i].integer) {
        std::uint32_t raw = 0;
        if (!p.u32(raw)) return "a row record is cut short";
        v = {ValueKind::Integer, static_cast<std::int32_t>(raw), {}};
      } else if (tag == fmt::kValueText && !cols[i].integer) {
        std::string_view s;
        if (!p.str(s, std::numeric_limits<std::uint32_t>::max()) || !isValidUtf8(s)) return "a text value is malformed";
        v = {ValueKind::Text, 0, s};
      } else {
        return "a value does not fit its column";
      }
    }
    if (!p.atEnd()) return "a row record has bytes left over";
    // Must run before rows_ goes up, because keepsOrder() takes rows_ > 0 to mean that there is a
    // previous row.
    if (auto bad = keepsOrder(page, slot)) return bad;
    ++rows_;
    values_ += cols.size();
    // The text views still point into the record being parsed; build_.row() copies them, and a
    // sink has to do the same for what it keeps.
    if (sink_ != nullptr) sink_->row(page, slot, values_view_);
    else build_.row(page, slot, values_view_);
    return std::nullopt;
  }

  /// A row sent in an index's order must come after the one before it in
  /// that order, and with a key, hold it.
  std::optional<std::string> keepsOrder(std::uint32_t page, std::uint32_t slot) {
    const std::optional<RowOrder>& o = build_.order();
    if (!o) return std::nullopt;
    auto keyOf = [](const ValueView& v) -> jet::KeyValue {
      return v.kind == ValueKind::Integer ? jet::KeyValue(v.number) : std::nullopt;
    };
    if (o->equal) {
      const ValueView& v = values_view_[o->column];
      if (v.kind != ValueKind::Integer || v.number != o->key) return "a row that does not hold the key was sent";
    }
    const auto& keys = build_.indexes()[o->index].keys;
    for (std::size_t k = 0; k < keys.size(); ++k) rowKeys_[k] = keyOf(values_view_[keys[k].column]);
    // Compares the index's first key, which may be another column than the one the rows were
    // filtered by.
    if (o->equal && rowKeys_.front() == o->key) keySent_ = true;
    const jet::RowLocation place{page, slot};
    if (rows_ > 0) {
      int c = 0;
      // Stops at the first key that differs. For ascending keys (5, 2) followed by (5, 1), the
      // first key ties and the second puts the rows out of order.
      for (std::size_t k = 0; k < keys.size() && c == 0; ++k)
        c = jet::compareKey(previousKeys_[k], rowKeys_[k], keys[k].descending);
      // Rows with equal keys must come in rising order of page and slot, so the same row sent
      // twice is refused as well.
      if (c > 0 || (c == 0 && !(previousPlace_ < place))) return "the rows are not in the order of their index";
    }
    // The swap keeps both buffers for reuse; the old keys left in rowKeys_ are overwritten by the
    // next row.
    previousKeys_.swap(rowKeys_);
    previousPlace_ = place;
    return std::nullopt;
  }

  // How far the stream has come. Index and row records may repeat within their stage; Indexes and
  // Order may be skipped.
  enum class Stage { Start, Columns, Indexes, Order, Rows, Seek };
  // Which record properly closed the stream; No also covers a stream that was refused.
  enum class Ended { No, ByEnd, ByError };

  ParseLimits limits_;
  RowSink* sink_;
  TableData table_;
  TableBuilder build_;
  std::vector<ReaderNotice> notices_;
  Stage stage_ = Stage::Start;
  bool magicSeen_ = false;
  bool begun_ = false;
  std::size_t total_ = 0;
  std::vector<unsigned char> pending_;  ///< the start of a record cut between two pieces
  std::optional<ParsedOutput> outcome_;
  Ended ended_ = Ended::No;
  std::size_t rows_ = 0;
  // Grows by the column count with each row and is held against limits_.maxValues.
  std::size_t values_ = 0;
  std::vector<ValueView> values_view_;  ///< the current row's values
  // The order's keys of the row before and of this one, and its place.
  std::vector<jet::KeyValue> previousKeys_;
  std::vector<jet::KeyValue> rowKeys_;
  jet::RowLocation previousPlace_;
  bool keySent_ = false;  ///< a row sent holds the key in the index's first key column
};

ReaderOutputParser::ReaderOutputParser(const ParseLimits& limits, RowSink* sink)
    : state_(std::make_unique<State>(limits, sink)) {}
// Defaulted here and not in the header because unique_ptr needs the complete State to delete it.
ReaderOutputParser::~ReaderOutputParser() = default;
void ReaderOutputParser::feed(std::span<const unsigned char> bytes) { state_->feed(bytes); }
ParsedOutput ReaderOutputParser::finish() { return state_->finish(); }

// Without a sink, the rows are kept in the returned table. The records are parsed straight from
// the caller's buffer, and the result holds copies, so that buffer may go once this returns.
ParsedOutput parseReaderOutput(std::span<const unsigned char> bytes, const ParseLimits& limits) {
  ReaderOutputParser parser(limits);
  parser.feed(bytes);
  return parser.finish();
}

}  // namespace quadloc::db
