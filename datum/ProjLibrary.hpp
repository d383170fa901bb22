#pragma once
/// \file ProjLibrary.hpp
/// \brief PROJ's functions, from its shared library loaded on first use.  A
/// run that shifts no point never loads PROJ, nor the forty-odd libraries
/// it brings (network, TIFF, SQLite): conversions start as fast as before.

#include <proj.h>

#include <string>

namespace quadloc {

// Every PROJ function the datum layer calls.
#define QUADLOC_PROJ_FUNCTIONS(X)                             \
  X(proj_context_create)                                      \
  X(proj_context_destroy)                                     \
  X(proj_context_errno)                                       \
  X(proj_context_errno_string)                                \
  X(proj_context_get_database_path)                           \
  X(proj_context_set_database_path)                           \
  X(proj_context_set_enable_network)                          \
  X(proj_context_set_search_paths)                            \
  X(proj_coordoperation_create_inverse)                       \
  X(proj_coordoperation_get_accuracy)                         \
  X(proj_coordoperation_get_grid_used)                        \
  X(proj_coordoperation_get_grid_used_count)                  \
  X(proj_coordoperation_has_ballpark_transformation)          \
  X(proj_coordoperation_is_instantiable)                      \
  X(proj_create_crs_to_crs)                                   \
  X(proj_create_from_database)                                \
  X(proj_create_operation_factory_context)                    \
  X(proj_create_operations)                                   \
  X(proj_destroy)                                             \
  X(proj_errno)                                               \
  X(proj_errno_reset)                                         \
  X(proj_get_area_of_use)                                     \
  X(proj_get_name)                                            \
  X(proj_list_destroy)                                        \
  X(proj_list_get)                                            \
  X(proj_list_get_count)                                      \
  X(proj_log_func)                                            \
  X(proj_log_level)                                           \
  X(proj_normalize_for_visualization)                         \
  X(proj_operation_factory_context_destroy)                   \
  X(proj_operation_factory_context_set_area_of_interest)      \
  X(proj_operation_factory_context_set_grid_availability_use) \
  X(proj_operation_factory_context_set_spatial_criterion)     \
  X(proj_trans)

/// The functions, each with PROJ's own declared type.
struct ProjLibrary {
#define QUADLOC_PROJ_POINTER(name) decltype(&::name) name = nullptr;
  QUADLOC_PROJ_FUNCTIONS(QUADLOC_PROJ_POINTER)
#undef QUADLOC_PROJ_POINTER
};

/// PROJ, loaded the first time it is asked for and kept for the process's
/// life.  nullptr, with the reason in \p why, when the library or one of
/// its functions cannot be found.  Safe to call from several threads.
[[nodiscard]] const ProjLibrary* projLibrary(std::string& why);

/// A PROJ context of one object's own and the one operation made in it:
/// PROJ's log kept for the object's messages (PROJ would otherwise print
/// it), the network off (grids come only from the machine: a conversion
/// must not reach out to the network, nor give different figures depending
/// on it).  Made after projLibrary() has loaded PROJ; ctx is null when PROJ
/// could not start.
struct ProjOperation {
  PJ_CONTEXT* ctx = nullptr;
  PJ* op = nullptr;
  std::string lastLog;  ///< PROJ's last log line

  ProjOperation();
  ~ProjOperation();
  ProjOperation(const ProjOperation&) = delete;
  ProjOperation& operator=(const ProjOperation&) = delete;
};

}  // namespace quadloc
