#pragma once
/// \file TableCheck.hpp
/// \brief Our own reading of one table's pages and rows, next to libmdb's.
///
/// libmdb reads what it can and passes over what it cannot: a data page of
/// another table, a row whose offsets make no sense or a page beyond the end
/// of the file is skipped with at most a line on stderr, and the table comes
/// back shorter or with other values.  These checks find the same damage
/// first, from the bytes of the file: every page the table's definition and
/// usage map name lies inside the file; each data page is a data page of
/// this table; its row offsets lie inside the page, in order, clear of the
/// header; the rows found are as many as the definition says; and every
/// row's own layout (column count, null mask, variable-length offsets)
/// holds together.  The reader then checks that libmdb visits exactly these
/// rows and finds each value exactly where these checks found it.

#include "JetFormat.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quadloc::reader {

/// One row of a table as the table's scan reaches it.
struct RowSlot {
  std::uint32_t page;
  std::uint16_t slot;
  std::uint16_t start;  ///< first byte on the page
  std::uint16_t end;    ///< one past the last byte
  /// Where the table's indexes point for this row: the slot itself, or for a
  /// row that was moved, the slot that points to it.
  std::uint32_t indexPage;
  std::uint16_t indexSlot;
};

/// The data pages and rows of one table.
struct TablePages {
  std::vector<std::uint32_t> dataPages;  ///< in the order of the usage map (the scan's)
  std::vector<RowSlot> rows;             ///< live rows in scan order
  std::uint32_t declaredRows = 0;        ///< the row count of the table definition
};

/// A usage map as its row holds it.
struct UsageMapShape {
  std::uint32_t page = 0;                 ///< the data page of its row
  std::uint32_t start = 0, end = 0;       ///< its row's bytes on that page
  unsigned type = 0;                      ///< jetformat::kUsageMapInline or kUsageMapPages
  std::uint32_t firstPage = 0;            ///< inline: the page of its first bit
  std::vector<std::size_t> bitmapPageAt;  ///< of a map of bitmap pages: where on its page each is named
  std::vector<std::uint32_t> pages;       ///< the pages it marks, in the order libmdb's scan visits them
};

/// Reads the usage map that \p pointer (page << 8 | row) names.  \p what
/// names its table in messages.  JetBadUsageMap with what is wrong: a map
/// missing, out of place, of an unknown kind or naming pages beyond the file.
[[nodiscard]] Outcome<void> readUsageMap(const PageSource& file, const JetLayout& layout, std::uint32_t pointer,
                                         const std::string& what, UsageMapShape& shape);

/// Reads the definition on page \p tdefPage, its usage map and every data
/// page it names.  \p what names the table in messages ("table \"Quads\"").
/// JetBadTablePage (or JetBadUsageMap) with what is wrong.
[[nodiscard]] Outcome<TablePages> checkTablePages(const PageSource& file, const JetLayout& layout,
                                                  std::uint32_t tdefPage, const std::string& what);

/// One column as the table definition gives it.
struct ColumnShape {
  std::string name;
  int type = 0;           ///< libmdb's type code (0x04 Long Integer, 0x0A Text, 0x0C Memo ...)
  int number = 0;         ///< position in the row's null mask
  bool fixed = false;     ///< stored in the fixed part of the row
  int fixedOffset = 0;    ///< where in the fixed part (after the column count)
  unsigned varIndex = 0;  ///< which variable-length slot
  int size = 0;           ///< bytes of a fixed value, most bytes of a variable one
};

/// The column entries as the table definition's first page stores them, in
/// its order, or nothing when they run on to a further page.  libmdb
/// normalises some of these fields (a Yes/No column's width), so the
/// checks below compare its columns with these.
[[nodiscard]] std::optional<std::vector<ColumnShape>> storedColumns(const PageSource& file, const JetLayout& layout,
                                                                    std::uint32_t tdefPage);

/// Checks that the column definitions can describe rows at all: known
/// types, fixed values of their type's width that do not overlap, each
/// column number and variable slot used once.  \p varColumns is the count of
/// variable-length columns the definition declares.
/// When \p stored is given, each column must be stored so too, and its
/// stored width is the one checked.
/// JetBadColumns with what is wrong.
[[nodiscard]] Outcome<void> checkColumns(std::span<const ColumnShape> columns, unsigned varColumns,
                                         const std::string& what,
                                         const std::optional<std::vector<ColumnShape>>& stored = std::nullopt);

/// Where one value of a row lies on its page.
struct ValueSpan {
  bool present = false;  ///< false: null (or absent from an older, shorter row)
  std::uint16_t start = 0;
  std::uint16_t length = 0;
};

/// Where the parts of a row lie on its page, for a caller that damages them.
struct RowParts {
  unsigned columnCount = 0;                               ///< the count the row starts with
  std::size_t maskStart = 0;                              ///< its null mask, to the row's end
  std::size_t varCountAt = static_cast<std::size_t>(-1);  ///< none when the table has no variable columns
  std::vector<std::size_t> varOffsetAt;  ///< each variable offset, then the end of data's (1 byte in Jet3, 2 in Jet4)
  std::vector<std::size_t> jumpAt;       ///< Jet3's jump table, a byte each
};

/// Takes row \p row apart along its own column count, null mask and
/// variable-length offsets, and checks that they hold together: offsets in
/// order, inside the row, and ending exactly where the row's offset table
/// begins.  \p values gets one span per column, in the order of \p columns.
/// \p what names the table in messages.  \p parts, when given, gets where
/// the row's own parts lie.  JetBadRow with what is wrong.
[[nodiscard]] Outcome<void> crackRow(std::span<const unsigned char> page, const JetLayout& layout, const RowSlot& row,
                                     std::span<const ColumnShape> columns, unsigned varColumns,
                                     std::vector<ValueSpan>& values, const std::string& what,
                                     RowParts* parts = nullptr);

/// Bytes of a fixed value of type \p type, or 0 for a variable-length type
/// (and for Yes/No, which lives in the null mask); -1 for an unknown type.
[[nodiscard]] int fixedWidth(int type) noexcept;

}  // namespace quadloc::reader
