#pragma once
/// \file ReaderFormat.hpp
/// \brief The framed format in which the database reader process
/// (quadloc-mdb-reader) hands one table of a Jet file to the program.
///
/// The reader runs libmdb in a process of its own, so a damaged file can
/// crash or hang only that process.  It writes this format to its standard
/// output; the program parses it strictly (ReaderOutput.hpp).
///
/// Layout.  All integers are little-endian.  A `str` is a u32 byte count
/// followed by that many bytes of UTF-8 (no terminator).
///
///     magic line   "QUADLOC-MDB-READER 1\n"      (kMagic, 21 bytes)
///     record*      u8 tag, u32 payload length, payload
///
/// Records, by tag:
///
///   'C' columns  u16 n (1..kMaxColumns), then n times: str name
///                (1..kMaxNameBytes bytes), u8 libmdb column type
///                (0x04 Long Integer, 0x03 Integer, 0x02 Byte, 0x0A Text ...).
///   'I' index    str name (1..kMaxNameBytes), u8 kind (1 primary key,
///                2 foreign-key stub, 0 normal), u8 flags (0x01 unique,
///                0x02 ignore nulls, 0x08 required, 0x80 set by Jet4),
///                u8 k (0..kMaxIndexKeys; 0 for a foreign-key stub, whose
///                keys belong to the other table's index), then k times: u16 column (0-based
///                into the 'C' record), u8 order (0 ascending, 1 descending).
///   'R' row      u32 data page, u32 row on that page, then one value per
///                column: u8 0 (null), or u8 1 + i32 (a whole-number column:
///                Byte, Integer, Long Integer, the raw stored value), or u8 2 +
///                str (any other column, as text).  libmdb gives a null text
///                and an empty text alike, so both arrive as null.
///   'O' order    u16 index (0-based into the 'I' records), u8 filter
///                (kRowsAll: every row; kRowsEqual: only the rows whose
///                column equals a key), and with kRowsEqual u16 column
///                (0-based into the 'C' record, a whole-number column) and
///                i32 key.  The 'R' records that follow come in the order of
///                that index (jet/IndexOrder.hpp), and with
///                kRowsEqual they are the rows whose column equals the key.
///   'S' seek     u8 found (0 or 1): whether a row's first key column of the
///                ordering index equals the key (Seek "=" key), over every
///                row of the table, sent or not.  Only after kRowsEqual.
///   'E' end      u32 number of 'R' records sent.
///   'X' error    u8 ReaderErrorKind, str detail (at most kMaxDetailBytes;
///                what the reader found, with the gist of libmdb's messages).
///   'N' notice   u8 ReaderNoticeKind, str detail (at most kMaxDetailBytes):
///                how the reader ran, not what the file holds (it ran without
///                its system-call filter, say); the table is as good.
///
/// A whole stream is the magic line, up to kMaxNotices 'N', then one 'C',
/// any 'I', at most one 'O', any 'R', one 'S' when the 'O' filters and none
/// otherwise, and one 'E'; or the magic line, up to kMaxNotices 'N',
/// optionally a prefix of the table's records, and one 'X'.  Nothing may
/// follow 'E' or 'X'.  The payload length of each record must match its
/// fields exactly.  The reader exits 0 after 'E' and 1 after 'X'.
///
/// The reader sends 'O' when it was asked for an index's order (--order)
/// and that index is one it can order by: the first index of that name
/// (without regard to ASCII case), with key columns that are all whole
/// numbers; with --equal, also the first field of that name must be one.
/// Otherwise it sends no 'O' and no rows, and the program, which finds the
/// same index and field by the same rules in the 'C' and 'I' records, says
/// what is wrong with them.  Either way the reader has checked every page,
/// row and index of the table, as without --order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quadloc::reader_format {

/// First bytes of every stream: a name and the format's version.
inline constexpr std::string_view kMagic = "QUADLOC-MDB-READER 1\n";

inline constexpr std::uint8_t kTagColumns = 'C';
inline constexpr std::uint8_t kTagIndex = 'I';
inline constexpr std::uint8_t kTagRow = 'R';
inline constexpr std::uint8_t kTagEnd = 'E';
inline constexpr std::uint8_t kTagError = 'X';
inline constexpr std::uint8_t kTagNotice = 'N';
inline constexpr std::uint8_t kTagOrder = 'O';
inline constexpr std::uint8_t kTagSeek = 'S';

inline constexpr std::uint8_t kRowsAll = 0;
inline constexpr std::uint8_t kRowsEqual = 1;

inline constexpr std::uint8_t kValueNull = 0;
inline constexpr std::uint8_t kValueInteger = 1;
inline constexpr std::uint8_t kValueText = 2;

inline constexpr std::uint8_t kOrderAscending = 0;
inline constexpr std::uint8_t kOrderDescending = 1;

/// Bytes of the record header: tag and payload length.
inline constexpr std::size_t kRecordHeaderBytes = 5;

/// Jet allows 255 columns in a table.
inline constexpr std::size_t kMaxColumns = 255;
/// Jet allows ten columns in one index key.
inline constexpr std::size_t kMaxIndexKeys = 10;
/// Jet names have at most 64 characters; four UTF-8 bytes each is 256.
inline constexpr std::size_t kMaxNameBytes = 256;
/// Jet allows 32 indexes per table; anything near this is a damaged file.
inline constexpr std::size_t kMaxIndexes = 256;
/// An error record's detail is a line or two for a message box.
inline constexpr std::size_t kMaxDetailBytes = 4096;
/// Notices one stream may carry.
inline constexpr std::size_t kMaxNotices = 8;

/// Why the reader could not deliver the table.  Values are part of the
/// format; never renumber them.
enum class ReaderErrorKind : std::uint8_t {
  Usage = 1,             ///< wrong arguments (not an absolute path, no table name)
  FileMissing = 2,       ///< no file at the path
  NotReadable = 3,       ///< the file exists but cannot be opened for reading
  NotJetFile = 4,        ///< not a Jet database file at all
  Damaged = 5,           ///< a Jet file whose catalog, table or pages are broken
  TableMissing = 6,      ///< the file has no table of that name
  Internal = 7,          ///< the reader itself ran out of something
  Changing = 8,          ///< the file kept changing while it was read (a copy not yet complete)
  FileTooLarge = 9,      ///< the file is larger than the reader takes in
  NoWorkingFolder = 10,  ///< a relative path, and the working folder it starts from was deleted
};

/// Highest ReaderErrorKind value that a stream may carry.
inline constexpr std::uint8_t kMaxErrorKind = 10;

/// What a notice tells.  Values are part of the format; never renumber them.
enum class ReaderNoticeKind : std::uint8_t {
  /// The reader ran without its system-call filter (the kernel has none, or
  /// refused it), with its resource limits only.
  NoSystemCallFilter = 1,
};

/// Highest ReaderNoticeKind value that a stream may carry.
inline constexpr std::uint8_t kMaxNoticeKind = 1;

/// The name of a Jet field type code as Access shows it ("Long Integer",
/// "Text", "Date/Time" ...), or "unknown (N)".
[[nodiscard]] inline std::string fieldTypeName(unsigned type) {
  switch (type) {
    case 0x01: return "Yes/No";
    case 0x02: return "Byte";
    case 0x03: return "Integer";
    case 0x04: return "Long Integer";
    case 0x05: return "Currency";
    case 0x06: return "Single";
    case 0x07: return "Double";
    case 0x08: return "Date/Time";
    case 0x09: return "Binary";
    case 0x0A: return "Text";
    case 0x0B: return "OLE Object";
    case 0x0C: return "Memo";
    case 0x0F: return "Replication ID";
    case 0x10: return "Decimal";
    case 0x12: return "Attachment";
    default: return "unknown (" + std::to_string(type) + ")";
  }
}

}  // namespace quadloc::reader_format
