/// \file GisLoader.cpp
/// \brief Loads quadconv's GDAL module the first time a layer is written
/// or read: a conversion never maps GDAL and the libraries it brings.

#include "GisLayers.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

#ifndef QUADCONV_GIS_MODULE
#error "QUADCONV_GIS_MODULE (the module's path from the program's folder) must be defined by the build"
#endif

namespace quadloc::quadconv {

namespace {

struct Loaded {
  const gis::Module* module = nullptr;
  std::string why;
};

/// The folder of the running program: the module lies where the install
/// (and the build tree, laid out alike) puts it from there.
std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

Loaded load() {
  Loaded l;
  const std::string path = programFolder() + "/" + QUADCONV_GIS_MODULE;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    l.why.assign(e ? e : path);
    l.why.append("; is the package libgdal installed?");
    return l;
  }
  using Entry = const gis::Module* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, "quadconv_gis_module"));
  if (!entry) {
    l.why = path + " has no entry quadconv_gis_module";
    return l;
  }
  l.module = entry();
  return l;
}

}  // namespace

Outcome<const gis::Module*> gisModule() {
  static const Loaded loaded = load();
  if (!loaded.module) return Outcome<const gis::Module*>::refused(RefusalCode::GisUnavailable, loaded.why);
  return loaded.module;
}

}  // namespace quadloc::quadconv
