// Puts a finished file in place in one step, so a reader never sees a
// half-written database and a failure leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quadloc::jet {

struct [[nodiscard]] WriteOutcome {
  bool ok = false;
  std::string error;  ///< set when !ok, names the path
};

/// Writes `bytes` to a temporary file in the target's folder, flushes it to
/// disk and moves it to `target`. An existing `target` is replaced only
/// when `replace` is true; otherwise it is left untouched and the call
/// fails, also when the target appears while the file is being written.
/// The temporary file is removed on every failure.
WriteOutcome writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                 bool replace);

}  // namespace quadloc::jet
