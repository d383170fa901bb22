#pragma once
/// \file MdbHandles.hpp
/// \brief Small owners of libmdb's handles.  Every libmdb call of the reader
/// goes through this file, so the rest of the reader never sees a raw
/// mdb_* function.

// libmdb 1.0.0's header wraps its own #include <glib.h> in extern "C",
// which g++ rejects unless glib (and iconv) are already included.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include "TableCheck.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quadloc::mdb {

class Table;

/// One Jet file opened read-only.  Move-only; closing is the destructor's.
class File {
 public:
  /// Opens \p absolutePath with MDB_NOFLAGS (read-only, never created,
  /// never locked).  The caller passes an absolute path and has removed
  /// $MDBPATH, so libmdb cannot look the name up elsewhere.
  /// \return an empty File (!isOpen()) when libmdb refuses the file.
  static File open(const std::string& absolutePath) { return File(mdb_open(absolutePath.c_str(), MDB_NOFLAGS)); }

  /// Opens the file held in \p bytes, read-only.  libmdb reads the bytes
  /// where they are, so they must outlive the File.
  static File openBuffer(unsigned char* bytes, std::size_t size) {
    return File(mdb_open_buffer(bytes, size, MDB_NOFLAGS));
  }

  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  File& operator=(File&&) = delete;
  ~File() {
    if (handle_ != nullptr) mdb_close(handle_);
  }

  [[nodiscard]] bool isOpen() const noexcept { return handle_ != nullptr; }

  /// Reads the catalog of tables, once.  Later lookups by name reuse it;
  /// re-reading it would free the entries that open tables point to.
  [[nodiscard]] bool readTableCatalog() noexcept { return mdb_read_catalog(handle_, MDB_TABLE) != nullptr; }

  /// The property blocks (column LvProp) of the catalog's table rows, read
  /// as mdb_read_catalog reads them, so that they can be checked before
  /// libmdb parses them.  False when the catalog table itself cannot be
  /// read; readTableCatalog() then tells.
  [[nodiscard]] bool tablePropertyBlocks(std::vector<std::vector<unsigned char>>& blocks) {
    MdbCatalogEntry catalog;
    std::memset(&catalog, 0, sizeof catalog);
    catalog.mdb = handle_;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    std::snprintf(catalog.object_name, sizeof catalog.object_name, "%s", "MSysObjects");
    MdbTableDef* def = mdb_read_table(&catalog);
    if (def == nullptr) return false;
    std::vector<char> type(handle_->bind_size + 1, '\0');
    std::vector<char> props(handle_->bind_size + 1, '\0');
    int propsLength = 0;
    int propsColumn = -1;
    bool ok =
        mdb_read_columns(def) != nullptr &&
        mdb_bind_column_by_name(def, const_cast<gchar*>("Type"), type.data(), nullptr) != -1 &&
        (propsColumn = mdb_bind_column_by_name(def, const_cast<gchar*>("LvProp"), props.data(), &propsLength)) != -1;
    if (ok) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, propsColumn - 1));
      mdb_rewind_table(def);
      while (mdb_fetch_row(def)) {
        if (std::atoi(type.data()) != MDB_TABLE || propsLength == 0) continue;
        std::size_t length = 0;
        void* block = mdb_ole_read_full(handle_, column, &length);
        if (block == nullptr) continue;
        const auto* bytes = static_cast<const unsigned char*>(block);
        blocks.emplace_back(bytes, bytes + length);
        std::free(block);
      }
    }
    mdb_free_tabledef(def);
    return ok;
  }

  /// Page number of the table definition of the table named \p name, or 0
  /// when the catalog has no such table.  Jet names compare without case.
  [[nodiscard]] std::uint32_t tableDefinitionPage(const std::string& name) const noexcept {
    MdbCatalogEntry* entry = findTable(name);
    return entry == nullptr ? 0 : static_cast<std::uint32_t>(entry->table_pg);
  }

  /// Buffer size libmdb needs for every bound column.
  [[nodiscard]] std::size_t bindSize() const noexcept { return handle_->bind_size; }

  /// Size of a page in this file's format (2048 Jet3, 4096 Jet4).
  [[nodiscard]] std::size_t pageSize() const noexcept { return static_cast<std::size_t>(handle_->fmt->pg_size); }

  /// The page libmdb holds in memory (the current data page after a fetch).
  [[nodiscard]] const unsigned char* pageBuffer() const noexcept { return handle_->pg_buf; }

  /// Jet3 text in the file's code page, as UTF-8, every character kept.
  [[nodiscard]] std::string textFromCodePage(const unsigned char* stored, std::size_t length) const {
    // Each byte becomes at most three bytes of UTF-8 (two for double-byte pages).
    std::vector<char> out(3 * length + 4);
    const int n = mdb_unicode2ascii(handle_, reinterpret_cast<const char*>(stored), length, out.data(), out.size());
    return std::string(out.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
  }

 private:
  friend class Table;
  explicit File(MdbHandle* handle) noexcept : handle_(handle) {}

  [[nodiscard]] MdbCatalogEntry* findTable(const std::string& name) const noexcept {
    if (handle_->catalog == nullptr) return nullptr;
    // Our own walk instead of mdb_get_catalogentry_by_name, which would
    // also match a query or form of the same name.
    for (guint i = 0; i < handle_->catalog->len; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle_->catalog, i));
      if (entry != nullptr && entry->object_type == MDB_TABLE &&
          g_ascii_strcasecmp(entry->object_name, name.c_str()) == 0)
        return entry;
    }
    return nullptr;
  }

  MdbHandle* handle_;
};

/// One index key column: 1-based column number as libmdb gives it.
struct IndexKey {
  int columnNumber;
  bool descending;
};

struct IndexDefinition {
  std::string name;
  unsigned kind;
  unsigned flags;
  std::uint32_t rootPage;
  std::vector<IndexKey> keys;
};

/// One table of an open File, with its columns and index definitions read.
/// Move-only; freed by the destructor.  Must not outlive its File.
class Table {
 public:
  /// Reads the definition of table \p name (columns and indexes too).
  /// \return an empty Table (!isOpen()) when the table is missing or its
  /// definition cannot be read; \p missing tells which.
  static Table open(File& file, const std::string& name, bool& missing) {
    missing = false;
    MdbCatalogEntry* entry = file.findTable(name);
    if (entry == nullptr) {
      missing = true;
      return Table(nullptr);
    }
    Table table(mdb_read_table(entry));
    if (!table.isOpen()) return table;
    if (mdb_read_columns(table.def_) == nullptr) {
      mdb_free_tabledef(table.def_);
      table.def_ = nullptr;
      return table;
    }
    // Returns NULL even when it succeeds; the result is in def_->indices.
    mdb_read_indices(table.def_);
    return table;
  }

  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  Table(Table&& other) noexcept : def_(other.def_) { other.def_ = nullptr; }
  Table& operator=(Table&&) = delete;
  ~Table() {
    if (def_ != nullptr) mdb_free_tabledef(def_);
  }

  [[nodiscard]] bool isOpen() const noexcept { return def_ != nullptr; }

  /// The columns in the table's order, as libmdb read their definitions.
  [[nodiscard]] std::vector<reader::ColumnShape> columns() const {
    std::vector<reader::ColumnShape> out;
    if (def_->columns == nullptr) return out;
    for (guint i = 0; i < def_->columns->len; ++i) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def_->columns, i));
      out.push_back({std::string(col->name, strnlen(col->name, sizeof col->name)), col->col_type, col->col_num,
                     col->is_fixed != 0, col->fixed_offset, col->var_col_num, col->col_size});
    }
    return out;
  }

  /// Variable-length columns the definition declares.
  [[nodiscard]] unsigned varColumnCount() const noexcept { return def_->num_var_cols; }

  [[nodiscard]] std::vector<IndexDefinition> indexes() const {
    std::vector<IndexDefinition> out;
    if (def_->indices == nullptr) return out;
    for (guint i = 0; i < def_->indices->len; ++i) {
      auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(def_->indices, i));
      IndexDefinition d{
          std::string(idx->name, strnlen(idx->name, sizeof idx->name)), idx->index_type, idx->flags, idx->first_pg, {}};
      const unsigned n = idx->num_keys < MDB_MAX_IDX_COLS ? idx->num_keys : MDB_MAX_IDX_COLS;
      for (unsigned k = 0; k < n; ++k) d.keys.push_back({idx->key_col_num[k], idx->key_col_order[k] == MDB_DESC});
      out.push_back(std::move(d));
    }
    return out;
  }

  /// Binds column \p index (0-based) to \p buffer, which must hold
  /// File::bindSize() bytes; *\p length receives each value's length.
  void bind(std::size_t index, char* buffer, int* length) noexcept {
    mdb_bind_column(def_, static_cast<int>(index) + 1, buffer, length);
  }

  void rewind() noexcept { mdb_rewind_table(def_); }

  /// Moves to the next row; false at the end (or when a page cannot be read).
  [[nodiscard]] bool fetch() noexcept { return mdb_fetch_row(def_) != 0; }

  /// Where the current value of column \p index starts in the page buffer,
  /// and its length (0 for a null).
  void currentValue(std::size_t index, int& start, int& length) const noexcept {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def_->columns, index));
    start = col->cur_value_start;
    length = col->cur_value_len;
  }

  /// Data page and row of the current row.
  [[nodiscard]] std::uint32_t currentPage() const noexcept { return def_->cur_phys_pg; }
  [[nodiscard]] std::uint32_t currentRow() const noexcept { return def_->cur_row == 0 ? 0 : def_->cur_row - 1; }

 private:
  explicit Table(MdbTableDef* def) noexcept : def_(def) {}
  MdbTableDef* def_;
};

}  // namespace quadloc::mdb
