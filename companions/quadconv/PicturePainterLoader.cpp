/// \file PicturePainterLoader.cpp
/// \brief Loads quadconv's picture module the first time a PNG or PDF is
/// asked for: nothing else ever maps Qt.

#include "PicturePainter.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifndef QUADCONV_PICTURE_MODULE
#error "QUADCONV_PICTURE_MODULE (the module's path from the program's folder) must be defined by the build"
#endif

namespace quadloc::quadconv {

namespace {

struct Loaded {
  const PicturePainter* painter = nullptr;
  std::string why;
};

Loaded load() {
  Loaded l;
  // The module lies where the install (and the build tree, laid out
  // alike) puts it from the running program's folder.
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  const std::string path = (failed ? std::filesystem::path(".") : program.parent_path()) / QUADCONV_PICTURE_MODULE;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    l.why.assign(e ? e : path);
    l.why.append(
        "; PNG and PDF pictures need quadconv's picture module and Qt 6 (the packages libqt6gui6 and "
        "libqt6printsupport6); an SVG picture needs neither");
    return l;
  }
  using Entry = const PicturePainter* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, "quadconv_picture_painter"));
  if (!entry) {
    l.why = path + " has no entry quadconv_picture_painter";
    return l;
  }
  l.painter = entry();
  return l;
}

}  // namespace

Outcome<const PicturePainter*> picturePainter() {
  static const Loaded loaded = load();  // thread-safe once
  if (!loaded.painter) return Outcome<const PicturePainter*>::refused(RefusalCode::PainterUnavailable, loaded.why);
  return loaded.painter;
}

}  // namespace quadloc::quadconv
