/*
 * Opens PROJ's shared library once per process, looks up each listed function by name and keeps
 * the pointers in a static table. When the library or a function is missing, a reason is kept
 * instead and projLibrary returns null. ProjOperation starts and ends its context through that
 * table without testing for null, so a load must have succeeded before one is made.
 */
#include "ProjLibrary.hpp"

#include <dlfcn.h>

#ifndef QUADLOC_PROJ_SONAME
#error "QUADLOC_PROJ_SONAME must name PROJ's shared library (set by the build)"
#endif

namespace quadloc {

namespace {

struct Loaded {
  ProjLibrary functions;
  std::string why;  ///< empty when loaded
};

Loaded load() {
  Loaded l;
  // The exact library the build was made against: its functions have the
  // types of the header compiled here.
  void* handle = dlopen(QUADLOC_PROJ_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    l.why.assign("PROJ's library " QUADLOC_PROJ_SONAME " could not be loaded");
    if (e) l.why.append(": ").append(e);
    l.why.append(" (is the package libproj installed?)");
    return l;
  }
#define QUADLOC_PROJ_LOOKUP(name)                                                  \
  l.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));    \
  if (!l.functions.name) {                                                         \
    l.why.assign("PROJ's library " QUADLOC_PROJ_SONAME " has no function " #name); \
    return l;                                                                      \
  }
  QUADLOC_PROJ_FUNCTIONS(QUADLOC_PROJ_LOOKUP)
#undef QUADLOC_PROJ_LOOKUP
  return l;
}

}  // namespace

ProjOperation::ProjOperation() {
  std::string unused;
  const ProjLibrary& pj = *projLibrary(unused);
  ctx = pj.proj_context_create();
  if (!ctx) return;
  // PROJ keeps this address along with the callback, so the object must not move while the context
  // lives. Each message replaces the one before.
  pj.proj_log_func(ctx, this, [](void* self, int /*level*/, const char* text) {
    if (self && text) static_cast<ProjOperation*>(self)->lastLog.assign(text);
  });
  pj.proj_log_level(ctx, PJ_LOG_ERROR);
  pj.proj_context_set_enable_network(ctx, 0);
}

ProjOperation::~ProjOperation() {
  std::string unused;
  const ProjLibrary& pj = *projLibrary(unused);
  // The operation goes before the context it was made in.
  if (op) pj.proj_destroy(op);
  if (ctx) pj.proj_context_destroy(ctx);
}

const ProjLibrary* projLibrary(std::string& why) {
  // A failure is kept too: later calls repeat its reason and do not try again.
  static const Loaded loaded = load();  // thread-safe once
  if (!loaded.why.empty()) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace quadloc
