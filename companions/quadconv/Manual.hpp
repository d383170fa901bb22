#pragma once
/// \file Manual.hpp
/// \brief quadconv's manual as plain text: docs/quadconv.md, the one text of
/// the help, the manual page and the documentation page, made plain by
/// pandoc when the program is built (ManualText.cpp, generated).

#include <string_view>

namespace quadloc::quadconv {

/// The manual, wrapped for a terminal of 80 columns.
[[nodiscard]] std::string_view manualText() noexcept;

}  // namespace quadloc::quadconv
