// Puts a finished file in place in one step, so a reader never sees a
// half-written database and a failure leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "Outcome.hpp"

namespace quadloc::jet {

/// Writes `bytes` to a temporary file in the target's folder, flushes it to
/// disk and moves it to `target`. An existing `target` is replaced only
/// when `replace` is true; otherwise it is left untouched and the call is
/// refused (FileExists), also when the target appears while the file is
/// being written. Refused too for a folder (FileIsFolder) and when the file
/// cannot be made, written or moved (FileNotCreated, FileNotWrittenOut,
/// FileNotMoved: the detail names the path and the system's reason). The
/// temporary file is removed on every failure.
Outcome<void> writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                  bool replace);

}  // namespace quadloc::jet
