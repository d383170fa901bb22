// The parser of the reader's framed output: a valid stream gives the table,
// an error record gives the reader's report, and every malformed input is
// refused for what is wrong with it, without reading outside the buffer.

#include "FrameWriter.hpp"
#include "ReaderFormat.hpp"
#include "ReaderOutput.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::db {
namespace {

namespace fmt = reader_format;
using Bytes = std::vector<unsigned char>;

/// Builds payloads and streams field by field.
struct Builder {
  // The stream so far. Callers chain the methods on a temporary and copy this vector out before
  // the temporary dies at the end of the full expression.
  Bytes b;
  // Keeps the low eight bits of the argument; a larger value is cut down silently, so a test that
  // wants a wide field has to pick the wider method.
  Builder& u8(unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  // Low byte first: 256 goes out as 00 01. The wider integers are built on this, so the byte order
  // of the whole format as tested here rests on this method.
  Builder& u16(unsigned v) {
    u8(v & 0xFF);
    return u8((v >> 8) & 0xFF);
  }
  // The low half goes first, which makes the four bytes little-endian: 329 is 0x149 and becomes 49
  // 01 00 00.
  Builder& u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    return u16(v >> 16);
  }
  // A four-byte length in front of the text and no terminator behind it, so "Code" takes eight
  // bytes and an empty text four.
  Builder& str(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // No length prefix. Serves for the header, and for malformed cases that put a false length in
  // front of the bytes by hand.
  Builder& raw(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Builder& magic() { return raw(fmt::kMagic); }
  // Frames a payload as tag, four-byte payload length, payload, so a record is five bytes longer
  // than its payload. The length is taken from the payload and therefore matches it; cases that
  // need a false length write the tag and the length themselves.
  Builder& record(std::uint8_t tag, const Builder& payload) {
    u8(tag).u32(static_cast<std::uint32_t>(payload.b.size()));
    b.insert(b.end(), payload.b.begin(), payload.b.end());
    return *this;
  }
};

// Column count, then a name and one byte for each column. The parser reports the column with 0x04
// as integer and the one with 0x0A as not integer, so the rows below must hold a number first and
// a text second. The payload is 2 + 9 + 15 = 26 bytes.
Builder columnsCodeName() { return Builder().u16(2).str("Code").u8(0x04).str("Quadrangle").u8(0x0A); }
// The name, a byte, the flags (0x80, which the first test reads back), the key count, then the one
// key as column number and order. Column numbers count from 0, so 0 is "Code". The column record
// has to come before this one, as the key is checked against the columns.
Builder indexCode() { return Builder().str("Code").u8(0).u8(0x80).u8(1).u16(0).u8(fmt::kOrderAscending); }
// Page and slot give the row's place; after them comes a value for each of the two columns, each
// led by its own value tag. The cast of the code keeps its bit pattern, so -1 goes out as FF FF FF
// FF.
Builder rowOf(std::uint32_t page, std::uint32_t slot, std::int32_t code, std::string_view name) {
  return Builder()
      .u32(page)
      .u32(slot)
      .u8(fmt::kValueInteger)
      .u32(static_cast<std::uint32_t>(code))
      .u8(fmt::kValueText)
      .str(name);
}
// A null is its tag alone with nothing behind it, so this payload is 4 + 4 + 1 + 1 = 10 bytes.
Builder rowOfNulls(std::uint32_t page, std::uint32_t slot) {
  return Builder().u32(page).u32(slot).u8(fmt::kValueNull).u8(fmt::kValueNull);
}
// The sender's own count of the rows. The parser compares it with the rows it received, so a test
// that adds a row must raise this number too.
Builder endOf(std::uint32_t rows) { return Builder().u32(rows); }

/// Magic, columns, index "Code", two rows, end.
Bytes validStream() {
  // Without the header the five records take 31 + 19 + 37 + 15 + 9 = 111 bytes, framing included.
  // The tests on limits, cuts and bit flips start from this stream and rely on its two rows of two
  // columns.
  return Builder()
      .magic()
      .record(fmt::kTagColumns, columnsCodeName())
      .record(fmt::kTagIndex, indexCode())
      .record(fmt::kTagRow, rowOf(7, 0, 329, "Jackson Summit"))
      .record(fmt::kTagRow, rowOfNulls(7, 1))
      .record(fmt::kTagEnd, endOf(2))
      .b;
}

TEST(ReaderOutput, validStreamGivesColumnsIndexesAndRows) {
  const Bytes in = validStream();
  ParsedOutput out = parseReaderOutput(in);
  // ASSERT and not EXPECT: the checks below read the table, which is there to read only with this
  // status. The detail is printed because it holds the parser's reason for refusing.
  ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << out.detail();
  const TableData& t = out.data();
  ASSERT_EQ(t.columns().size(), 2u);
  EXPECT_EQ(t.columns()[0].name, "Code");
  EXPECT_TRUE(t.columns()[0].integer);
  EXPECT_EQ(t.columns()[1].name, "Quadrangle");
  EXPECT_FALSE(t.columns()[1].integer);
  ASSERT_EQ(t.indexes().size(), 1u);
  EXPECT_EQ(t.indexes()[0].name, "Code");
  EXPECT_EQ(t.indexes()[0].flags, 0x80);
  // The size is asserted before element 0 is read, so a parser that loses the key fails the test
  // instead of reading past the vector.
  ASSERT_EQ(t.indexes()[0].keys.size(), 1u);
  EXPECT_EQ(t.indexes()[0].keys[0].column, 0u);
  EXPECT_FALSE(t.indexes()[0].keys[0].descending);
  ASSERT_EQ(t.rowCount(), 2u);
  EXPECT_EQ(t.page(0), 7u);
  EXPECT_EQ(t.slot(1), 1u);
  EXPECT_EQ(t.value(0, 0).kind, ValueKind::Integer);
  EXPECT_EQ(t.value(0, 0).number, 329);
  EXPECT_EQ(t.value(0, 1).text, "Jackson Summit");
  EXPECT_EQ(t.value(1, 0).kind, ValueKind::Null);
  EXPECT_EQ(t.value(1, 1).kind, ValueKind::Null);
}

TEST(ReaderOutput, negativeCodesAndEmptyTablesAreKept) {
  // The smallest 32-bit code is written as -2147483647 - 1 because 2147483648 does not fit an int,
  // so its negation would have a wider type. It travels as 00 00 00 80 and must come back
  // negative. The stream also has an empty text and no index record; both are allowed.
  const Bytes in = Builder()
                       .magic()
                       .record(fmt::kTagColumns, columnsCodeName())
                       .record(fmt::kTagRow, rowOf(3, 0, -2147483647 - 1, ""))
                       .record(fmt::kTagEnd, endOf(1))
                       .b;
  ParsedOutput out = parseReaderOutput(in);
  ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << out.detail();
  EXPECT_EQ(out.data().value(0, 0).number, -2147483647 - 1);
  EXPECT_TRUE(out.data().indexes().empty());

  // Zero rows is a table and not a fault, as long as the columns came and the end record says 0.
  const Bytes empty = Builder().magic().record(fmt::kTagColumns, columnsCodeName()).record(fmt::kTagEnd, endOf(0)).b;
  ParsedOutput none = parseReaderOutput(empty);
  ASSERT_EQ(none.status(), ParsedOutput::Status::Table) << none.detail();
  EXPECT_EQ(none.data().rowCount(), 0u);
}

TEST(ReaderOutput, errorRecordGivesTheReadersReport) {
  // The error record closes the stream by itself: neither columns nor an end record are needed
  // around it. Its payload is one byte for the kind, then the text of the report.
  const Bytes in =
      Builder()
          .magic()
          .record(
              fmt::kTagError,
              Builder().u8(static_cast<unsigned>(fmt::ReaderErrorKind::TableMissing)).str("it has no table \"Quads\""))
          .b;
  ParsedOutput out = parseReaderOutput(in);
  ASSERT_EQ(out.status(), ParsedOutput::Status::ReaderError);
  EXPECT_EQ(out.errorKind(), fmt::ReaderErrorKind::TableMissing);
  EXPECT_EQ(out.detail(), "it has no table \"Quads\"");

  // An error may also cut a table short after its columns.
  const Bytes late = Builder()
                         .magic()
                         .record(fmt::kTagColumns, columnsCodeName())
                         .record(fmt::kTagRow, rowOf(7, 0, 1, "a"))
                         .record(fmt::kTagError, Builder().u8(5).str("a row is damaged"))
                         .b;
  ParsedOutput cut = parseReaderOutput(late);
  // The row received earlier does not turn this into a table; the error decides the outcome. The
  // kind byte 5 in the stream is the one that reads back as Damaged.
  ASSERT_EQ(cut.status(), ParsedOutput::Status::ReaderError);
  EXPECT_EQ(cut.errorKind(), fmt::ReaderErrorKind::Damaged);
}

// Laid out like an error payload, a kind byte and then a text. Returned by value, so a caller can
// append to it, as the case with a byte left over does.
Builder noticeOf(std::string_view detail) {
  return Builder().u8(static_cast<unsigned>(fmt::ReaderNoticeKind::NoSystemCallFilter)).str(detail);
}

TEST(ReaderOutput, noticesComeWithTheTableOrTheError) {
  // A reader without its system-call filter says so first; what follows is
  // read as it would be without the notice.
  Bytes in =
      Builder().magic().record(fmt::kTagNotice, noticeOf("no system-call filter: the filter: Invalid argument")).b;
  // Kept in a variable because the two iterators below must come from the same vector; two calls
  // of validStream() would give iterators into different ones.
  const Bytes table = validStream();
  // Skips the header of the second stream. The header stands once, at the very start, and a
  // repeated one would be read as a record.
  in.insert(in.end(), table.begin() + static_cast<std::ptrdiff_t>(fmt::kMagic.size()), table.end());
  ParsedOutput out = parseReaderOutput(in);
  ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << out.detail();
  // Compared with the same stream without the notice, so the check stays true if validStream()
  // gets more rows.
  EXPECT_EQ(out.data().rowCount(), parseReaderOutput(table).data().rowCount());
  ASSERT_EQ(out.notices().size(), 1u);
  EXPECT_EQ(out.notices()[0].kind, fmt::ReaderNoticeKind::NoSystemCallFilter);
  EXPECT_EQ(out.notices()[0].detail, "no system-call filter: the filter: Invalid argument");
  EXPECT_TRUE(parseReaderOutput(table).notices().empty());

  // Two notices in a row, the second with an empty detail, then an error with no columns between
  // them. The notices must survive the error, in the order they were sent.
  const Bytes failed = Builder()
                           .magic()
                           .record(fmt::kTagNotice, noticeOf("first"))
                           .record(fmt::kTagNotice, noticeOf(""))
                           .record(fmt::kTagError, Builder().u8(5).str("the catalog is damaged"))
                           .b;
  ParsedOutput error = parseReaderOutput(failed);
  ASSERT_EQ(error.status(), ParsedOutput::Status::ReaderError) << error.detail();
  EXPECT_EQ(error.errorKind(), fmt::ReaderErrorKind::Damaged);
  ASSERT_EQ(error.notices().size(), 2u);
  EXPECT_EQ(error.notices()[1].detail, "");
}

/// The record of columnsCodeName(), as the reader writes it.
void writeColumnsCodeName(reader::FrameWriter& out) {
  out.begin(fmt::kTagColumns);
  out.u16(2);
  out.str("Code");
  out.u8(0x04);
  out.str("Quadrangle");
  out.u8(0x0A);
  out.end();
}

TEST(ReaderOutput, anErrorFoundHalfWayThroughARecordStillArrivesWhole) {
  // The reader finds some faults while writing a record (a column name, an
  // index key, a row's number); the half-written record must not reach the
  // stream, or the precise report behind it is lost as malformed output.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The writer lives in a block of its own, so it is gone before the file is read back.
    reader::FrameWriter out(::fileno(file));
    out.magic();
    writeColumnsCodeName(out);
    out.begin(fmt::kTagRow);
    out.u32(7);
    out.u32(0);
    out.u8(fmt::kValueInteger);
    // Takes back the row begun above with its tag and nine payload bytes. Without this call the
    // error record would start inside an unfinished row.
    out.abandon();
    out.begin(fmt::kTagError);
    out.u8(static_cast<std::uint8_t>(fmt::ReaderErrorKind::Damaged));
    out.str("a row of table \"Quads\" holds a malformed number");
    out.end();
    ASSERT_TRUE(out.flush());
  }
  // The descriptor and the stdio stream share one file position, which the writer has left behind
  // its last byte. Without the rewind the loop would meet the end of the file at once.
  std::rewind(file);
  Bytes written;
  // The character is held in an int so that a byte 0xFF stays distinct from EOF; in a char the
  // loop could stop early at such a byte.
  for (int c; (c = std::fgetc(file)) != EOF;) written.push_back(static_cast<unsigned char>(c));
  std::fclose(file);

  const Bytes expected =
      Builder()
          .magic()
          .record(fmt::kTagColumns, columnsCodeName())
          .record(fmt::kTagError, Builder().u8(5).str("a row of table \"Quads\" holds a malformed number"))
          .b;
  // Comparing the bytes shows more than parsing would: nothing of the abandoned row is in the
  // stream, not even its tag.
  EXPECT_EQ(written, expected);
  ParsedOutput parsed = parseReaderOutput(written);
  ASSERT_EQ(parsed.status(), ParsedOutput::Status::ReaderError) << parsed.detail();
  EXPECT_EQ(parsed.errorKind(), fmt::ReaderErrorKind::Damaged);
}

// Every input must be refused with its exact reason. Checking the status alone would let a case
// pass for a wrong reason, for instance a bad column name refused as a record cut short.
TEST(ReaderOutput, malformedInputsAreRefused) {
  // A good column record, shared by the cases whose fault lies elsewhere, so the parser gets past
  // the columns and reaches the part under test.
  const Builder cols = columnsCodeName();
  // Claims one row and closes cases that send one faulty row. If the parser let the row through,
  // the count would agree and the stream would pass as a table, which the loop below would catch.
  const Builder end1 = endOf(1);
  struct Case {
    const char* label;
    // The parser's whole detail text is compared with this, so a change of wording there has to be
    // repeated here.
    const char* refusal;  // what the parser says is wrong
    // Lengths are made to lie in several ways: a payload of 1000 bytes with 2 present, one of
    // 0xFFFFFFFF with none, a text of 0xFFFFFFF0 with 2. The largest would wrap if added to an
    // offset in 32 bits. The bad texts are C0 AF, an overlong form, ED A0 80, a surrogate, and FF,
    // a byte that does not occur in UTF-8.
    Bytes input;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"empty input", "it does not begin with the reader's header", {}},
      {"wrong magic", "it does not begin with the reader's header", Builder().raw("QUADLOC-MDB-READER 2\n").record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      {"magic only", "it ends before the end record", Builder().magic().b},
      {"record header cut short", "a record is cut short", Builder().magic().u8(fmt::kTagColumns).u16(3).b},
      {"payload longer than the input", "a record is cut short", Builder().magic().u8(fmt::kTagColumns).u32(1000).u16(1).b},
      {"payload length near 4 GiB", "a record is cut short", Builder().magic().u8(fmt::kTagColumns).u32(0xFFFFFFFF).b},
      {"unknown record tag", "a record of unknown kind", Builder().magic().record('Z', Builder().u8(0)).b},
      {"end before columns", "the end record comes before the columns", Builder().magic().record(fmt::kTagEnd, endOf(0)).b},
      {"row before columns", "a row record before the columns", Builder().magic().record(fmt::kTagRow, rowOf(1, 0, 1, "a")).b},
      {"index before columns", "an index record out of order", Builder().magic().record(fmt::kTagIndex, indexCode()).b},
      {"two column records", "a second column record", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      // clang-format on
      {"index after rows", "an index record out of order",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, rowOf(1, 0, 1, "a"))
           .record(fmt::kTagIndex, indexCode())
           .record(fmt::kTagEnd, end1)
           .b},
      // clang-format off
      {"no columns", "the column count is malformed", Builder().magic().record(fmt::kTagColumns, Builder().u16(0)).record(fmt::kTagEnd, endOf(0)).b},
      {"256 columns claimed", "the column count is malformed", Builder().magic().record(fmt::kTagColumns, Builder().u16(256).str("a").u8(4)).b},
      {"column count beyond payload", "the column record is cut short", Builder().magic().record(fmt::kTagColumns, Builder().u16(200).str("a").u8(4)).b},
      {"empty column name", "a column definition is malformed", Builder().magic().record(fmt::kTagColumns, Builder().u16(2).str("").u8(4).str("Code").u8(4)).record(fmt::kTagEnd, endOf(0)).b},
      {"column name not UTF-8", "a column definition is malformed", Builder().magic().record(fmt::kTagColumns, Builder().u16(1).str("\xC0\xAF").u8(4)).record(fmt::kTagEnd, endOf(0)).b},
      {"column name of 257 bytes", "a column definition is malformed", Builder().magic().record(fmt::kTagColumns, Builder().u16(1).str(std::string(257, 'a')).u8(4)).record(fmt::kTagEnd, endOf(0)).b},
      {"column record with bytes left", "the column record has bytes left over", Builder().magic().record(fmt::kTagColumns, Builder(cols).u8(0)).record(fmt::kTagEnd, endOf(0)).b},
      // clang-format on
      {"index on a column that does not exist", "an index names a column that does not exist",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagIndex, Builder().str("Code").u8(0).u8(0).u8(1).u16(2).u8(0))
           .record(fmt::kTagEnd, endOf(0))
           .b},
      {"index order neither ascending nor descending", "an index key has no valid order",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagIndex, Builder().str("Code").u8(0).u8(0).u8(1).u16(0).u8(2))
           .record(fmt::kTagEnd, endOf(0))
           .b},
      {"index of eleven keys", "an index record is malformed",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagIndex, Builder().str("Code").u8(0).u8(0).u8(11))
           .record(fmt::kTagEnd, endOf(0))
           .b},
      {"index keys cut short", "an index record is cut short",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagIndex, Builder().str("Code").u8(0).u8(0).u8(2).u16(0).u8(0))
           .record(fmt::kTagEnd, endOf(0))
           .b},
      {"text value in a number column", "a value does not fit its column",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder().u32(1).u32(0).u8(fmt::kValueText).str("329").u8(0))
           .record(fmt::kTagEnd, end1)
           .b},
      {"number value in a text column", "a value does not fit its column",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder().u32(1).u32(0).u8(0).u8(fmt::kValueInteger).u32(5))
           .record(fmt::kTagEnd, end1)
           .b},
      {"unknown value tag", "a value does not fit its column",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder().u32(1).u32(0).u8(3).u8(0))
           .record(fmt::kTagEnd, end1)
           .b},
      {"row missing a value", "a row record is cut short",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder().u32(1).u32(0).u8(0))
           .record(fmt::kTagEnd, end1)
           .b},
      {"row with bytes left", "a row record has bytes left over",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder(rowOfNulls(1, 0)).u8(0))
           .record(fmt::kTagEnd, end1)
           .b},
      {"number value cut short", "a row record is cut short",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder().u32(1).u32(0).u8(fmt::kValueInteger).u16(5))
           .record(fmt::kTagEnd, end1)
           .b},
      {"text length beyond the record", "a text value is malformed",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, Builder().u32(1).u32(0).u8(0).u8(fmt::kValueText).u32(0xFFFFFFF0).raw("ab"))
           .record(fmt::kTagEnd, end1)
           .b},
      {"text not UTF-8", "a text value is malformed",
       Builder()
           .magic()
           .record(fmt::kTagColumns, cols)
           .record(fmt::kTagRow, rowOf(1, 0, 1, "\xED\xA0\x80"))
           .record(fmt::kTagEnd, end1)
           .b},
      // clang-format off
      {"row count too high", "the row count does not match the rows sent", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(1)).b},
      {"row count too low", "the row count does not match the rows sent", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagRow, rowOfNulls(1, 0)).record(fmt::kTagEnd, endOf(0)).b},
      {"end record too long", "the end record is malformed", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagEnd, Builder().u32(0).u8(0)).b},
      {"bytes after the end record", "bytes follow the end record", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).u8(0).b},
      {"two end records", "bytes follow the end record", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).record(fmt::kTagEnd, endOf(0)).b},
      {"error kind 0", "an error record is malformed", Builder().magic().record(fmt::kTagError, Builder().u8(0).str("x")).b},
      {"error kind beyond the last", "an error record is malformed", Builder().magic().record(fmt::kTagError, Builder().u8(fmt::kMaxErrorKind + 1).str("x")).b},
      {"error detail too long", "an error record is malformed", Builder().magic().record(fmt::kTagError, Builder().u8(5).str(std::string(fmt::kMaxDetailBytes + 1, 'x'))).b},
      {"error detail not UTF-8", "an error record is malformed", Builder().magic().record(fmt::kTagError, Builder().u8(5).str("\xFF")).b},
      {"bytes after the error record", "bytes follow the error record", Builder().magic().record(fmt::kTagError, Builder().u8(5).str("x")).u8(0).b},
      {"notice kind 0", "a notice record is malformed", Builder().magic().record(fmt::kTagNotice, Builder().u8(0).str("x")).record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      {"notice kind beyond the last", "a notice record is malformed", Builder().magic().record(fmt::kTagNotice, Builder().u8(fmt::kMaxNoticeKind + 1).str("x")).record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      {"notice detail not UTF-8", "a notice record is malformed", Builder().magic().record(fmt::kTagNotice, noticeOf("\xC0\xAF")).record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      {"notice detail too long", "a notice record is malformed", Builder().magic().record(fmt::kTagNotice, noticeOf(std::string(fmt::kMaxDetailBytes + 1, 'x'))).record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      {"notice with bytes left", "a notice record is malformed", Builder().magic().record(fmt::kTagNotice, noticeOf("x").u8(0)).record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b},
      {"notice after the columns", "a notice after the table's records began", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagNotice, noticeOf("x")).record(fmt::kTagEnd, endOf(0)).b},
      {"notice after a row", "a notice after the table's records began", Builder().magic().record(fmt::kTagColumns, cols).record(fmt::kTagRow, rowOfNulls(1, 0)).record(fmt::kTagNotice, noticeOf("x")).record(fmt::kTagEnd, end1).b},
      {"notice only", "it ends before the end record", Builder().magic().record(fmt::kTagNotice, noticeOf("x")).b},
      // clang-format on
      {"one notice more than the most", "too many notices",
       [&] {
         Builder b = Builder().magic();
         // The bound is inclusive on purpose: counting from 0 up to and including the maximum
         // writes one notice more than is allowed.
         for (std::size_t i = 0; i <= fmt::kMaxNotices; ++i) b.record(fmt::kTagNotice, noticeOf("x"));
         // The rest is a complete empty table, so the number of notices is the one thing left to
         // refuse.
         return b.record(fmt::kTagColumns, cols).record(fmt::kTagEnd, endOf(0)).b;
       }()},
      // clang-format off
  };
  // clang-format on
  for (const Case& c : cases) {
    ParsedOutput out = parseReaderOutput(c.input);
    // EXPECT lets the loop go on after a failure, so one run shows every case that broke; the
    // label tells which.
    EXPECT_EQ(out.status(), ParsedOutput::Status::Malformed) << c.label;
    EXPECT_EQ(out.detail(), c.refusal) << c.label;
  }
}

TEST(ReaderOutput, limitsOnSizeAndValuesHold) {
  const Bytes in = validStream();
  ParseLimits small;
  // One byte below the stream's size, the nearest limit that must refuse it.
  small.maxBytes = in.size() - 1;
  const ParsedOutput over = parseReaderOutput(in, small);
  EXPECT_EQ(over.status(), ParsedOutput::Status::Malformed);
  EXPECT_EQ(over.detail(), "the output is larger than the limit");
  // A limit equal to the size must pass, so the limit is inclusive. Together with the check above
  // this pins the boundary to the byte.
  small.maxBytes = in.size();
  EXPECT_EQ(parseReaderOutput(in, small).status(), ParsedOutput::Status::Table);

  // Two rows of two values are four values: a cap of three refuses them,
  // and says by how much, not that the stream is malformed.
  ParseLimits values;
  values.maxValues = 3;
  const ParsedOutput large = parseReaderOutput(in, values);
  // A status of its own, so a caller can tell a table that is too big from a damaged stream. The
  // numbers in the message follow from the cap: one row of two fields fits in three values, and
  // the second row would make four.
  EXPECT_EQ(large.status(), ParsedOutput::Status::TooLarge);
  EXPECT_EQ(large.detail(), "more than 1 rows of 2 fields; the reader takes at most 3 values");
  // Exactly the four values of the stream: this cap is inclusive too.
  values.maxValues = 4;
  EXPECT_EQ(parseReaderOutput(in, values).status(), ParsedOutput::Status::Table);
}

/// What a FrameWriter wrote to a file, after \p write.
Bytes writtenBy(const std::function<void(reader::FrameWriter&)>& write) {
  std::FILE* file = std::tmpfile();
  // The ASSERT macros need a function that returns void, so a failure is reported as an empty
  // result. Callers compare with a stream that has at least the header, and so they fail.
  if (file == nullptr) return {};
  {
    // The result of flush() in this block is dropped. A write that failed would show in the
    // comparison of the bytes, and the block ends the writer before the file is read.
    reader::FrameWriter out(::fileno(file));
    // The header is written here, so the callbacks begin with their first record.
    out.magic();
    write(out);
    (void)out.flush();
  }
  std::rewind(file);
  Bytes written;
  for (int c; (c = std::fgetc(file)) != EOF;) written.push_back(static_cast<unsigned char>(c));
  std::fclose(file);
  return written;
}

// One finished row on page 7 with a null name. Its bytes must equal those of the nullName lambda
// in the next test; i32() here and the cast to unsigned there are two ways to the same four bytes.
void writeRow(reader::FrameWriter& out, std::uint32_t slot, std::int32_t code) {
  out.begin(fmt::kTagRow);
  out.u32(7);
  out.u32(slot);
  out.u8(fmt::kValueInteger);
  out.i32(code);
  out.u8(fmt::kValueNull);
  out.end();
}

TEST(ReaderOutput, rowsHeldGoOutInTheOrderGivenOrNotAtAll) {
  auto nullName = [](std::uint32_t slot, std::int32_t code) {
    return Builder().u32(7).u32(slot).u8(fmt::kValueInteger).u32(static_cast<std::uint32_t>(code)).u8(fmt::kValueNull);
  };
  // Rows 0, 1 and 2 held, row 1 dropped, the others sent in the order 1, 0
  // of those kept (the third held is the first kept after the drop).
  const Bytes ordered = writtenBy([&](reader::FrameWriter& out) {
    writeColumnsCodeName(out);
    // From here on, finished rows are kept back instead of joining the stream. A failed ASSERT
    // inside this callback leaves the callback alone; the test then goes on to the comparison of
    // the bytes, which fails as well.
    ASSERT_TRUE(out.hold(3));
    writeRow(out, 0, 1630);
    writeRow(out, 1, 5);
    // Removes the row finished last, slot 1 with code 5. The rows that stay are numbered without a
    // gap, so the row written next takes position 1.
    out.dropLast();
    writeRow(out, 2, 329);
    EXPECT_EQ(out.heldCount(), 2u);
    // Positions among the rows kept, not slots: 0 is slot 0 with code 1630, and 1 is slot 2 with
    // code 329. The order 1, 0 therefore sends 329 before 1630.
    const std::uint32_t order[] = {1, 0};
    ASSERT_TRUE(out.writeHeld(order));
    out.begin(fmt::kTagEnd);
    // Counts the rows that went out, not the three that were written; with 3 here the parser would
    // refuse the stream.
    out.u32(2);
    out.end();
  });
  EXPECT_EQ(ordered, Builder()
                         .magic()
                         .record(fmt::kTagColumns, columnsCodeName())
                         .record(fmt::kTagRow, nullName(2, 329))
                         .record(fmt::kTagRow, nullName(0, 1630))
                         .record(fmt::kTagEnd, endOf(2))
                         .b);
  // Damage found while rows are held: the error goes out, the rows do not.
  const Bytes failed = writtenBy([&](reader::FrameWriter& out) {
    writeColumnsCodeName(out);
    ASSERT_TRUE(out.hold(2));
    // A finished row that is still held when the error is written. writeHeld() is not called in
    // this callback, so the row must not show up in the output.
    writeRow(out, 0, 1630);
    out.begin(fmt::kTagRow);
    out.u32(7);
    // Ends the second row after its page number. The held row before it is left alone by this
    // call, and is missing from the output because nothing sends it.
    out.abandon();
    out.begin(fmt::kTagError);
    out.u8(static_cast<std::uint8_t>(fmt::ReaderErrorKind::Damaged));
    out.str("x");
    out.end();
  });
  EXPECT_EQ(
      failed,
      Builder().magic().record(fmt::kTagColumns, columnsCodeName()).record(fmt::kTagError, Builder().u8(5).str("x")).b);
}

// The index is given by its position among the index records, from 0. With the one index of
// orderedStream(), 0 is valid and 1 is past the last.
Builder orderAll(unsigned index) { return Builder().u16(index).u8(fmt::kRowsAll); }
// Rows of one key: the filter byte is followed by the column that holds the key and by the key
// itself, four bytes as in a row value. A stream with this order needs a seek record as well.
Builder orderEqual(unsigned index, unsigned column, std::int32_t key) {
  return Builder().u16(index).u8(fmt::kRowsEqual).u16(column).u32(static_cast<std::uint32_t>(key));
}
// One byte that says whether the key was found: 0 or 1. Takes any number so that a test can send a
// 2, which must be refused.
Builder seekOf(unsigned found) { return Builder().u8(found); }

/// Magic, columns, index "Code", the order record \p order, \p rows, then
/// \p tail (a seek record, say) and the end.
Bytes orderedStream(const Builder& order, const std::vector<Builder>& rows, const Builder* seek = nullptr) {
  Builder b = Builder().magic().record(fmt::kTagColumns, columnsCodeName()).record(fmt::kTagIndex, indexCode());
  // The order has to be known before the first row, because the rows are checked against it. It
  // follows the index records, since it refers to one of them.
  b.record(fmt::kTagOrder, order);
  for (const Builder& r : rows) b.record(fmt::kTagRow, r);
  // The seek record stands between the last row and the end. A null pointer leaves it out, which
  // is right for an order of all rows and a fault for an order by key.
  if (seek != nullptr) b.record(fmt::kTagSeek, *seek);
  // The count is taken from the rows given, so it cannot be the reason for a refusal; what is left
  // to refuse is the order, the seek or the rows.
  return b.record(fmt::kTagEnd, endOf(static_cast<std::uint32_t>(rows.size()))).b;
}

TEST(ReaderOutput, rowsSentInAnIndexOrderKeepItOrAreRefused) {
  // Named variables because orderedStream() takes the seek record by pointer, and the address of a
  // temporary cannot be taken.
  const Builder found = seekOf(1);
  const Builder notFound = seekOf(0);
  const Builder seekTwo = seekOf(2);
  // Nulls first, then by code, then by place: the index's order.
  const std::vector<Builder> inOrder{rowOfNulls(9, 0), rowOf(7, 1, 329, "a"), rowOf(8, 0, 329, "b"),
                                     rowOf(7, 0, 1630, "c")};
  {
    // Code decides first: the row at 7:0 comes last because its code is 1630. The two rows with
    // 329 are told apart by place, page before slot, so 7:1 stands before 8:0.
    ParsedOutput out = parseReaderOutput(orderedStream(orderAll(0), inOrder));
    ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << out.detail();
    ASSERT_TRUE(out.data().order().has_value());
    EXPECT_EQ(out.data().order()->index, 0u);
    EXPECT_FALSE(out.data().order()->equal);
    EXPECT_EQ(out.data().rowCount(), 4u);
  }
  {
    // Both rows hold the key 329 in column 0 and stand in order of place, and the seek record
    // agrees that the key was found.
    ParsedOutput out =
        parseReaderOutput(orderedStream(orderEqual(0, 0, 329), {rowOf(7, 1, 329, "a"), rowOf(8, 0, 329, "b")}, &found));
    ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << out.detail();
    EXPECT_TRUE(out.data().order()->equal);
    EXPECT_EQ(out.data().order()->key, 329);
    EXPECT_TRUE(out.data().order()->seekFound);
  }
  // The cases probe how rows and order must agree. Places must rise strictly among equal codes:
  // 8:0 before 7:1 is refused, and so is 7:1 sent twice. With the key 329, a row with 1630 or a
  // null is refused, and a row with 329 is refused when the seek record says that none was found.
  struct Case {
    const char* label;
    const char* refusal;
    Bytes input;
  };
  // Put together by hand because orderedStream() puts in an index record, and this stream must
  // have none for the order to refer to.
  const Bytes noOrderIndex = Builder()
                                 .magic()
                                 .record(fmt::kTagColumns, columnsCodeName())
                                 .record(fmt::kTagOrder, orderAll(0))
                                 .record(fmt::kTagEnd, endOf(0))
                                 .b;
  // Also by hand, since orderedStream() sends the order before the rows. The end record counts the
  // one row, so the late order is the only fault.
  const Bytes orderAfterRow = Builder()
                                  .magic()
                                  .record(fmt::kTagColumns, columnsCodeName())
                                  .record(fmt::kTagIndex, indexCode())
                                  .record(fmt::kTagRow, rowOfNulls(1, 0))
                                  .record(fmt::kTagOrder, orderAll(0))
                                  .record(fmt::kTagEnd, endOf(1))
                                  .b;
  // clang-format off
  const std::vector<Case> cases = {
      {"codes out of order",         "the rows are not in the order of their index", orderedStream(orderAll(0), {rowOf(7, 0, 1630, "c"), rowOf(7, 1, 329, "a")})},
      {"a null after a code",        "the rows are not in the order of their index", orderedStream(orderAll(0), {rowOf(7, 1, 329, "a"), rowOfNulls(9, 0)})},
      {"equal codes out of place",   "the rows are not in the order of their index", orderedStream(orderAll(0), {rowOf(8, 0, 329, "b"), rowOf(7, 1, 329, "a")})},
      {"one row twice",              "the rows are not in the order of their index", orderedStream(orderAll(0), {rowOf(7, 1, 329, "a"), rowOf(7, 1, 329, "a")})},
      {"a row of another key",       "a row that does not hold the key was sent", orderedStream(orderEqual(0, 0, 329), {rowOf(7, 0, 1630, "c")}, &notFound)},
      {"a null row for a key",       "a row that does not hold the key was sent", orderedStream(orderEqual(0, 0, 329), {rowOfNulls(7, 0)}, &notFound)},
      {"the key's row, not found",   "the seek record finds no row of a key that was sent", orderedStream(orderEqual(0, 0, 329), {rowOf(7, 1, 329, "a")}, &notFound)},
      {"a key without its seek",     "the seek record is missing", orderedStream(orderEqual(0, 0, 329), {})},
      {"a seek without a key",       "a seek record out of place", orderedStream(orderAll(0), {}, &found)},
      {"an order of no index",       "the order record names an index that cannot order rows", noOrderIndex},
      {"an index past the last",     "the order record names an index that cannot order rows", orderedStream(orderAll(1), {})},
      {"a key in a text field",      "the order record names a field that holds no key", orderedStream(orderEqual(0, 1, 329), {}, &notFound)},
      {"an unknown filter",          "the order record is malformed", orderedStream(Builder().u16(0).u8(2), {})},
      {"an order record cut short",  "the order record is malformed", orderedStream(Builder().u16(0).u8(fmt::kRowsEqual).u16(0), {}, &notFound)},
      {"an order with bytes left",   "the order record has bytes left over", orderedStream(orderAll(0).u8(0), {})},
      {"a seek of another value",    "the seek record is malformed", orderedStream(orderEqual(0, 0, 329), {}, &seekTwo)},
      {"an order after a row",       "an order record out of order", orderAfterRow},
  };
  // clang-format on
  for (const Case& c : cases) {
    ParsedOutput out = parseReaderOutput(c.input);
    EXPECT_EQ(out.status(), ParsedOutput::Status::Malformed) << c.label;
    EXPECT_EQ(out.detail(), c.refusal) << c.label;
  }
}

/// Hands on what it is given, as a caller that keeps a part of each row does.
struct Collect final : RowSink {
  std::vector<std::string> seen;
  // By this call the columns are already known, so their number can go into the line: "begin 2"
  // for two columns.
  void begin(const TableData& head) override { seen.push_back("begin " + std::to_string(head.columns().size())); }
  // Makes one line for a row, place first: page 7, slot 0, 329 and "Jackson Summit" become "7:0
  // 329 Jackson Summit". The text is copied into the line, so nothing here depends on the views
  // once the call has returned.
  void row(std::uint32_t page, std::uint32_t slot, std::span<const ValueView> values) override {
    std::string line = std::to_string(page) + ":" + std::to_string(slot);
    for (const ValueView& v : values) {
      line.push_back(' ');
      if (v.kind == ValueKind::Text) line.append(v.text);
      else line.append(v.kind == ValueKind::Null ? "null" : std::to_string(v.number));
    }
    seen.push_back(std::move(line));
  }
};

TEST(ReaderOutput, aStreamFedInPiecesReadsAsWhole) {
  const Bytes whole = validStream();
  const ParsedOutput once = parseReaderOutput(whole);
  ASSERT_EQ(once.status(), ParsedOutput::Status::Table) << once.detail();
  // Every way of cutting the stream in two, and byte by byte.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    // Made anew for each cut, so lines from one round cannot hide rows missing in the next.
    // Declared before the parser, which is given its address, so it is destroyed after it.
    Collect rows;
    ReaderOutputParser parser(ParseLimits{}, &rows);
    parser.feed(std::span(whole).first(cut));
    parser.feed(std::span(whole).subspan(cut));
    const ParsedOutput out = parser.finish();
    ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << "cut at " << cut << ": " << out.detail();
    // Rows handed to the sink are still counted, although the table keeps none of them; a caller
    // with a sink has to read this count and not rowCount().
    EXPECT_EQ(out.rowsSent(), 2u);
    EXPECT_EQ(out.data().rowCount(), 0u) << "the sink keeps the rows, not the table";
    // The parentheses around the expected vector are needed: the macro would take the commas in
    // the braces as separators between its own arguments.
    EXPECT_EQ(rows.seen, (std::vector<std::string>{"begin 2", "7:0 329 Jackson Summit", "7:1 null null"}))
        << "cut at " << cut;
  }
  // No sink is given here, so the rows are kept in the table and can be read from it below.
  ReaderOutputParser bytewise;
  // The loop variable is a reference, so its address points at the byte inside the vector and the
  // span covers one real element.
  for (const unsigned char b : whole) bytewise.feed(std::span(&b, 1));
  const ParsedOutput out = bytewise.finish();
  ASSERT_EQ(out.status(), ParsedOutput::Status::Table) << out.detail();
  EXPECT_EQ(out.data().rowCount(), 2u);
  EXPECT_EQ(out.data().value(0, 1).text, "Jackson Summit");
  // Cut short or followed by more, a stream fed in pieces is refused as a
  // whole one is.
  ReaderOutputParser cutShort;
  // The end record is nine bytes: tag, length and row count. Without the last three, its frame is
  // complete but one byte of the count remains, so the reason is a record cut short and not a
  // missing end record.
  cutShort.feed(std::span(whole).first(whole.size() - 3));
  EXPECT_EQ(cutShort.finish().detail(), "a record is cut short");
  ReaderOutputParser more;
  // The stream is complete after this call, yet the parser must still look at what comes next: the
  // single byte that follows turns a good table into a refusal, which finish() reports.
  more.feed(whole);
  const unsigned char extra = 0;
  more.feed(std::span(&extra, 1));
  EXPECT_EQ(more.finish().detail(), "bytes follow the end record");
}

TEST(ReaderOutput, everyCutAndEveryByteFlipEndsInAnOutcome) {
  const Bytes in = validStream();
  // Any strict prefix lacks the end record.
  for (std::size_t n = 0; n < in.size(); ++n) {
    // A copy of its own for each prefix and not a span over the whole stream: a read past the end
    // then leaves the buffer, where a sanitizer can see it, instead of landing on the valid bytes
    // that follow.
    const Bytes cut(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(parseReaderOutput(cut).status(), ParsedOutput::Status::Malformed) << "prefix of " << n << " bytes";
  }
  // Flipped bytes may still parse (a changed code, say), but must never be
  // read out of bounds; the sanitizer build checks that part.
  for (std::size_t i = 0; i < in.size(); ++i) {
    // One bit at a time, eight streams for each byte. Bit 0 of the first code byte, for example,
    // turns 329 into 328, which is still a valid table.
    for (unsigned bit = 0; bit < 8; ++bit) {
      Bytes flipped = in;
      flipped[i] ^= static_cast<unsigned char>(1u << bit);
      ParsedOutput out = parseReaderOutput(flipped);
      if (out.status() == ParsedOutput::Status::Table) {
        // A stream that still parses must have both rows. A flip in the end count, such as 2 to 3,
        // no longer matches the rows sent and so cannot end as a table. Other outcomes are
        // accepted without a further check.
        EXPECT_EQ(out.data().rowCount(), 2u) << "flip at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace quadloc::db
