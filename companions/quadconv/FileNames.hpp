#pragma once
/// \file FileNames.hpp
/// \brief How quadconv tells a file's format by the end of its name.

#include <cstddef>
#include <string_view>

namespace quadloc::quadconv {

/// True when \p text ends in \p end, the ASCII letters of \p text taken in
/// either case; \p end is written in lower case (".gpkg", ".png").
[[nodiscard]] inline bool endsWithNoCase(std::string_view text, std::string_view end) noexcept {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != end[i]) return false;
  }
  return true;
}

}  // namespace quadloc::quadconv
