#pragma once
/// \file TableDefinition.hpp
/// \brief One table's definition read from its pages: the first page and
/// those it goes on to, its counts, its columns, its real and logical
/// indexes and their names, with where in the file each lies.  The reader's
/// checks (TableCheck.hpp) compare libmdb's reading of a definition with
/// this one; the damaged-file campaign aims damage at the fields it places.
///
/// Any bytes leave it without a crash: every read is bounds-checked, the
/// walk over further pages bounded, and a definition it cannot place is
/// refused with a reason.

#include "JetFormat.hpp"
#include "TableCheck.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quadloc::reader {

/// A file offset for a field that does not lie whole on one page.
inline constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

/// One column record of a definition.
struct DefinedColumn {
  ColumnShape shape;           ///< name, type, number, fixed, fixed offset, variable slot, length
  unsigned flags = 0;          ///< jetformat::kColumnFixed, kColumnNullable ...
  std::size_t at = kNoOffset;  ///< its record in the file, when it lies whole on one page
};

/// One real index: the tree of entries that logical indexes name.
struct DefinedRealIndex {
  struct Key {
    unsigned column;  ///< column number (ColumnShape::number)
    bool ascending;
  };
  std::vector<Key> keys;
  std::uint32_t firstPage = 0;  ///< its root page
  unsigned flags = 0;
  std::size_t at = kNoOffset;          ///< its definition
  std::size_t rowCountAt = kNoOffset;  ///< its row count, in the block before the columns
};

/// One logical index: a name over a real index.
struct DefinedLogicalIndex {
  std::string name;
  unsigned number = 0;
  unsigned real = 0;  ///< the real index it names
  unsigned type = 0;  ///< 1 primary key, 2 foreign-key stub, 0 normal
  std::size_t at = kNoOffset;
};

/// A definition as its pages hold it.
struct TableDefinition {
  std::vector<std::uint32_t> pages;  ///< the first, then the pages it goes on to
  std::size_t rowCountAt = kNoOffset, columnCountAt = kNoOffset, varColumnCountAt = kNoOffset;
  std::size_t realCountAt = kNoOffset, logicalCountAt = kNoOffset, usageMapPointerAt = kNoOffset;
  std::uint32_t varColumns = 0;  ///< the count of variable-length columns it states
  /// In the order the definition stores them (libmdb reads them in the
  /// order of their numbers).
  std::vector<DefinedColumn> columns;
  std::vector<DefinedRealIndex> realIndexes;
  std::vector<DefinedLogicalIndex> logicalIndexes;
  /// Whether every column record lies on the first page.
  bool columnsOnFirstPage = false;
};

/// The column record at \p at of a definition's bytes \p bytes, and its
/// flags in \p flags.  \pre at + layout.columnSize <= bytes.size()
[[nodiscard]] ColumnShape columnRecord(std::span<const unsigned char> bytes, std::size_t at,
                                       const jetformat::DefinitionLayout& layout, unsigned& flags);

/// Reads the definition that starts on page \p first; JetBadTablePage with
/// why it cannot.
[[nodiscard]] Outcome<TableDefinition> readTableDefinition(const PageSource& file, const JetLayout& layout,
                                                           std::uint32_t first);

}  // namespace quadloc::reader
