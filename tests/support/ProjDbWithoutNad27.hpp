#pragma once
/// \file ProjDbWithoutNad27.hpp
/// \brief A copy of PROJ's database proj.db without any transformation to
/// or from NAD 1927, for tests of what happens when PROJ knows no real
/// transformation for a pair of datums: it then offers only its ballpark
/// offset, which moves nothing.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace quadloc::testing {

/// Copies the database \p from to \p to and deletes there every
/// transformation (Helmert, grid, other, concatenated) whose source or
/// target is a coordinate system on the NAD 1927 datum (EPSG 6267).  The
/// transformations between NAD 1983 and WGS 84 stay.  Returns false with
/// SQLite's or the file system's reason in \p why.
inline bool writeProjDbWithoutNad27(const std::string& from, const std::string& to, std::string& why) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(to.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return false;
  }
  // helmert_transformation is a view; its rows live in the _table.
  std::string sql =
      "CREATE TEMP TABLE nad27 AS SELECT auth_name, code FROM geodetic_crs"
      " WHERE datum_auth_name = 'EPSG' AND datum_code = '6267';";
  for (const char* table :
       {"helmert_transformation_table", "grid_transformation", "other_transformation", "concatenated_operation"}) {
    sql.append("DELETE FROM ")
        .append(table)
        .append(
            " WHERE (source_crs_auth_name, source_crs_code) IN (SELECT * FROM nad27)"
            " OR (target_crs_auth_name, target_crs_code) IN (SELECT * FROM nad27);");
  }
  char* error = nullptr;
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
  if (!ok) why = error ? error : "the deletion failed";
  sqlite3_free(error);
  sqlite3_close(db);
  return ok;
}

}  // namespace quadloc::testing
