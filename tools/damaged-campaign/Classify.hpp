#pragma once
/// \file Classify.hpp
/// \brief Names the outcome of one reader run of the campaign as a line of
/// its counts table: rows read as the original holds them, rows read with
/// silent errors, a failure by the stable part of its message, a crash by
/// owner and signature, or a hang.

#include "SanitizerReport.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quadloc::campaign {

/// The stable part of a lookup's failure message: what follows
/// "The quadrangle database <path> could not be read: ", without the
/// closing full stop, numbers masked.  A message of another shape is kept
/// whole (masked), so nothing is lost from the table.
[[nodiscard]] inline std::string stableFailure(std::string_view message, std::string_view path) {
  std::string_view rest = message;
  const std::string head = std::string("The quadrangle database ").append(path);
  if (rest.starts_with(head)) {
    rest.remove_prefix(head.size());
    for (std::string_view glue : {std::string_view(" could not be read: "), std::string_view(" was not searched: ")})
      if (rest.starts_with(glue)) rest.remove_prefix(glue.size());
  }
  if (rest.ends_with('.')) rest.remove_suffix(1);
  return maskNumbers(rest);
}

/// Table lines of the reader's faults.
inline constexpr std::string_view kRowsRead = "rows read";
inline constexpr std::string_view kSilentPrefix = "rows read, silently wrong";
inline constexpr std::string_view kSilentOutside =
    "rows read, silently wrong or incomplete (damage outside stored text)";
inline constexpr std::string_view kSilentInside = "rows read, silently wrong or incomplete (only stored text changed)";
inline constexpr std::string_view kFailurePrefix = "failure: ";
inline constexpr std::string_view kCrashLibmdb = "reader crash in libmdb: ";
inline constexpr std::string_view kCrashOurs = "reader crash in our code: ";
inline constexpr std::string_view kCrashUnknown = "reader crash, owner unknown: ";
inline constexpr std::string_view kCrashNoReport = "reader crash, no sanitizer report: ";
inline constexpr std::string_view kHang = "reader hang killed at the limit";
inline constexpr std::string_view kWindowsCrash = "windows' side crash";
inline constexpr std::string_view kWindowsHang = "windows' side hang";
inline constexpr std::string_view kWindowsExit = "windows' side fault at exit";

/// The table line of a run whose sanitizer report shows an error.
/// \pre report.error
[[nodiscard]] inline std::string crashLine(const Report& report) {
  std::string_view start = kCrashUnknown;
  if (report.owner == Owner::Libmdb) start = kCrashLibmdb;
  else if (report.owner == Owner::Ours) start = kCrashOurs;
  return std::string(start).append(report.signature);
}

/// The table line of a run killed at the time limit.  \p stuck is the report
/// of the same file read again and stopped with SIGABRT once past the limit
/// (where it was stuck), or nothing when that second run finished in time.
/// Where a loop is caught varies from one stop to the next in its innermost
/// frames, so a hang is named by its two outermost libmdb frames.
[[nodiscard]] inline std::string hangLine(const Report* stuck, bool sanitized) {
  std::string line(kHang);
  if (!sanitized) return line;
  if (stuck == nullptr) return line + ": finished when read again (slow, not stuck)";
  if (!stuck->error) return line + ": stopped with no stack";
  if (stuck->owner != Owner::Libmdb) {
    std::string where = stuck->signature;
    if (const std::size_t in = where.find(" in "); in != std::string::npos) where = where.substr(in + 4);
    return line + (stuck->owner == Owner::Ours ? ", in our code: " : ", owner unknown: ") + where;
  }
  const std::vector<std::string>& f = stuck->libmdbFrames;
  line += ", in libmdb: ";
  if (f.size() >= 2) line += f[f.size() - 2] + " from ";
  return line + f.back();
}

/// Lines that must never appear: a fault of our own code or of the windows' side.
[[nodiscard]] inline bool isOurFault(std::string_view line) {
  return line.starts_with(kCrashOurs) || line.starts_with(kWindowsCrash) || line.starts_with(kWindowsHang) ||
         line.starts_with(kWindowsExit) || line.find(", in our code: ") != std::string_view::npos;
}

}  // namespace quadloc::campaign
