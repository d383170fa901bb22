#pragma once
/// \file SanitizerReport.hpp
/// \brief Reads the report that AddressSanitizer, UndefinedBehaviorSanitizer
/// or LeakSanitizer wrote for one run of the database reader, and says whose
/// code the fault is in: libmdb's, ours, or neither that we can tell.
///
/// The owner is decided by the innermost frame that is neither the
/// sanitizer runtime, the C library, the C++ runtime nor glib: a crash in
/// memcpy called from libmdb is libmdb's, a null read in g_ptr_array_index
/// called from our reader is ours.

#include <string>
#include <string_view>
#include <vector>

namespace quadloc::campaign {

/// Whether this build runs under AddressSanitizer, so that each reader run
/// leaves a report to read.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

/// Whose code a fault is in.
enum class Owner { None, Libmdb, Ours, Unknown };

[[nodiscard]] inline const char* ownerName(Owner o) noexcept {
  switch (o) {
    case Owner::None: return "none";
    case Owner::Libmdb: return "libmdb";
    case Owner::Ours: return "ours";
    case Owner::Unknown: return "unknown";
  }
  return "unknown";
}

/// One stack frame as the sanitizer printed it.
struct Frame {
  std::string function;  ///< may be empty when the symbol is unknown
  std::string where;     ///< "module+0xoffset" or "file:line[:col]"
};

/// What one report says.
struct Report {
  bool error = false;             ///< an ASan or UBSan error (the reader was stopped)
  bool leak = false;              ///< LeakSanitizer found leaks at exit
  std::string bug;                ///< "SEGV", "heap-buffer-overflow", "undefined-behavior", ...
  std::string access;             ///< "READ" or "WRITE" when the report says
  Owner owner = Owner::None;      ///< of the error
  Owner leakOwner = Owner::None;  ///< of the leaks: Ours if any is ours
  std::string signature;          ///< stable name of the error: bug, access, innermost and outermost libmdb frames
  std::string leakSignature;
  /// The libmdb frames of the error's stack, innermost first.
  std::vector<std::string> libmdbFrames;
};

/// Replaces every number (decimal, or hexadecimal after "0x") by '#', so
/// that messages that differ only in a page number, an offset or a size
/// fall into one group.  Digits that end a name ("Table1") are kept.
[[nodiscard]] inline std::string maskNumbers(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  for (std::size_t i = 0; i < s.size();) {
    if (i > 0 && isLetter(s[i - 1]) && isDigit(s[i])) {
      while (i < s.size() && isDigit(s[i])) out += s[i++];
    } else if (s[i] == '0' && i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && isHex(s[i + 2])) {
      out += "0x#";
      i += 2;
      while (i < s.size() && isHex(s[i])) ++i;
    } else if (isDigit(s[i])) {
      out += '#';
      while (i < s.size() && isDigit(s[i])) ++i;
    } else {
      out += s[i++];
    }
  }
  return out;
}

namespace detail {

inline bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

/// Parses "    #3 0x7f0a1b2c in name (module+0x12)" or "... in name file:line";
/// false for any other line.
inline bool parseFrame(std::string_view line, Frame& f) {
  line = trim(line);
  if (line.size() < 4 || line[0] != '#') return false;
  std::size_t i = 1;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == 1 || i >= line.size() || line[i] != ' ') return false;
  line.remove_prefix(i + 1);
  if (!line.starts_with("0x")) return false;
  const std::size_t sp = line.find(' ');
  if (sp == std::string_view::npos) return false;
  std::string_view rest = trim(line.substr(sp + 1));
  f = Frame{};
  if (!rest.empty() && rest.back() == ')' && rest.rfind('(') != std::string_view::npos &&
      rest.rfind(" (") != std::string_view::npos) {
    const std::size_t open = rest.rfind(" (");
    f.where = std::string(rest.substr(open + 2, rest.size() - open - 3));
    rest = trim(rest.substr(0, open));
  } else if (rest.starts_with("(") && rest.back() == ')') {
    f.where = std::string(rest.substr(1, rest.size() - 2));
    rest = {};
  } else {
    const std::size_t last = rest.rfind(' ');
    if (last != std::string_view::npos) {
      f.where = std::string(rest.substr(last + 1));
      rest = trim(rest.substr(0, last));
    } else {
      f.where = std::string(rest);
      rest = {};
    }
  }
  if (rest.starts_with("in ")) f.function = std::string(trim(rest.substr(3)));
  return true;
}

enum class FrameKind { Runtime, Glib, Libmdb, Ours, Other };

inline FrameKind classify(const Frame& f) {
  const std::string_view fn = f.function;
  const std::string_view w = f.where;
  if (contains(w, "libmdb")) return FrameKind::Libmdb;
  if (contains(w, "libglib") || contains(w, "libgobject") || fn.starts_with("g_")) return FrameKind::Glib;
  if (fn.starts_with("__interceptor_") || fn.starts_with("__asan") || fn.starts_with("__sanitizer") ||
      fn.starts_with("__ubsan") || fn.starts_with("__lsan") || fn.starts_with("___interceptor_") ||
      contains(w, "libsanitizer") || contains(w, "libasan") || contains(w, "libubsan") || contains(w, "compiler-rt") ||
      contains(w, "libclang_rt"))
    return FrameKind::Runtime;
  if (contains(w, "libc.so") || contains(w, "sysdeps/") || contains(w, "libc-") || contains(w, "ld-linux") ||
      contains(w, "libstdc++") || contains(w, "libgcc") || contains(w, "/usr/include/") || contains(w, "csu/") ||
      contains(w, "nptl/") || contains(w, "stdlib/") || contains(w, "string/") || contains(w, "iconv/") ||
      contains(w, "libio/") || contains(w, "malloc/"))
    return FrameKind::Runtime;
  if (fn == "malloc" || fn == "calloc" || fn == "realloc" || fn == "free" || fn.starts_with("operator new") ||
      fn.starts_with("operator delete") || fn.starts_with("mem") || fn.starts_with("str") || fn == "abort" ||
      fn == "raise" || fn == "__libc_start_main" || fn == "_start")
    return FrameKind::Runtime;
  if (contains(w, "quadloc-mdb-reader") || contains(fn, "quadloc") || contains(w, "/quads/") ||
      contains(w, "/reader/") || fn == "main")
    return FrameKind::Ours;
  return FrameKind::Other;
}

inline std::string frameName(const Frame& f) {
  if (f.function.empty()) return f.where;
  // Parameter lists make signatures long and say nothing new.  The list is
  // the last balanced (...) (after it only " const" may follow); a name may
  // hold parentheses of its own, as in "(anonymous namespace)::f(int)".
  std::string n = f.function;
  if (n.ends_with(" const")) n.resize(n.size() - 6);
  if (!n.empty() && n.back() == ')') {
    int depth = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
      if (n[i] == ')') ++depth;
      else if (n[i] == '(' && --depth == 0) {
        if (i > 0) n.resize(i);
        break;
      }
    }
  }
  return n;
}

/// The owner of one stack, and its signature part.
inline Owner ownerOf(const std::vector<Frame>& frames, std::string& where) {
  bool viaGlib = false;
  std::size_t first = frames.size();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const FrameKind k = classify(frames[i]);
    if (k == FrameKind::Glib) viaGlib = true;
    if (k == FrameKind::Libmdb || k == FrameKind::Ours) {
      first = i;
      break;
    }
  }
  if (first == frames.size()) {
    where = frames.empty() ? std::string("no stack") : frameName(frames.front());
    return Owner::Unknown;
  }
  const Frame& top = frames[first];
  if (classify(top) == FrameKind::Ours) {
    where = frameName(top) + (top.function.empty() ? "" : " (" + top.where + ")");
    if (viaGlib) where += " via glib";
    return Owner::Ours;
  }
  // Innermost and outermost libmdb frames: where it broke, and which entry
  // point our reader called.
  std::size_t last = first;
  for (std::size_t i = first + 1; i < frames.size(); ++i) {
    const FrameKind k = classify(frames[i]);
    if (k == FrameKind::Libmdb) last = i;
    else if (k == FrameKind::Ours) break;
  }
  where = frameName(top);
  if (viaGlib) where += " via glib";
  if (last != first) where += " from " + frameName(frames[last]);
  return Owner::Libmdb;
}

}  // namespace detail

/// Reads the text of one or more sanitizer log files of one reader run.
[[nodiscard]] inline Report parseReport(std::string_view text) {
  Report r;
  std::vector<Frame> errorFrames;
  std::vector<std::vector<Frame>> leaks;
  enum class In { Nothing, Error, Leak } in = In::Nothing;
  bool errorStackDone = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;

    Frame f;
    if (detail::contains(line, "ERROR: LeakSanitizer: detected memory leaks")) {
      r.leak = true;
      in = In::Leak;
    } else if (detail::contains(line, "ERROR: AddressSanitizer: ") && !r.error) {
      r.error = true;
      in = In::Error;
      std::string_view b = line.substr(line.find("ERROR: AddressSanitizer: ") + 25);
      const std::size_t sp = b.find(' ');
      r.bug = std::string(sp == std::string_view::npos ? b : b.substr(0, sp));
      if (r.bug == "requested") r.bug = "allocation-size-too-big";
      if (r.bug == "allocator") r.bug = "out-of-memory";
    } else if (detail::contains(line, ": runtime error: ") && !r.error) {
      r.error = true;
      in = In::Error;
      r.bug = "undefined-behavior";
      // The kind of fault, without its values.
      std::string kind = maskNumbers(line.substr(line.find(": runtime error: ") + 17));
      if (kind.size() > 80) kind.resize(80);
      r.bug += ": " + std::string(detail::trim(kind));
      Frame at{{}, std::string(detail::trim(line.substr(0, line.find(": runtime error: "))))};
      errorFrames.push_back(at);
    } else if (in == In::Error && r.access.empty() && detail::contains(line, "caused by a READ")) {
      r.access = "READ";
    } else if (in == In::Error && r.access.empty() && detail::contains(line, "caused by a WRITE")) {
      r.access = "WRITE";
    } else if (in == In::Error && r.access.empty() && line.starts_with("READ of size")) {
      r.access = "READ";
    } else if (in == In::Error && r.access.empty() && line.starts_with("WRITE of size")) {
      r.access = "WRITE";
    } else if (detail::parseFrame(line, f)) {
      if (in == In::Error && !errorStackDone) {
        // A UBSan location line stands for frame #0; its stack repeats it.
        if (r.bug.starts_with("undefined-behavior") && errorFrames.size() == 1 &&
            line.find("#0 ") != std::string_view::npos)
          errorFrames.clear();
        errorFrames.push_back(std::move(f));
      } else if (in == In::Leak) {
        if (line.find("#0 ") != std::string_view::npos || leaks.empty()) leaks.emplace_back();
        leaks.back().push_back(std::move(f));
      }
    } else if (in == In::Error && !errorFrames.empty() && detail::trim(line).empty()) {
      // Only the first stack (where it failed) decides; later ones tell
      // where the memory was allocated or freed.
      errorStackDone = true;
    } else if (detail::contains(line, "Direct leak of") || detail::contains(line, "Indirect leak of")) {
      in = In::Leak;
    }
  }
  if (r.error) {
    std::string where;
    r.owner = detail::ownerOf(errorFrames, where);
    for (const Frame& f : errorFrames)
      if (detail::classify(f) == detail::FrameKind::Libmdb) r.libmdbFrames.push_back(detail::frameName(f));
    r.signature = r.bug + (r.access.empty() ? "" : " " + r.access) + " in " + where;
  }
  if (r.leak) {
    r.leakOwner = Owner::None;
    for (const auto& stack : leaks) {
      if (stack.empty()) continue;
      std::string where;
      const Owner o = detail::ownerOf(stack, where);
      if (r.leakOwner == Owner::None || o == Owner::Ours || (o == Owner::Unknown && r.leakOwner == Owner::Libmdb)) {
        r.leakOwner = o;
        r.leakSignature = "leak in " + where;
      }
    }
    if (r.leakOwner == Owner::None) {
      r.leakOwner = Owner::Unknown;
      r.leakSignature = "leak with no stack";
    }
  }
  return r;
}

}  // namespace quadloc::campaign
