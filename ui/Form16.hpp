#pragma once
/// \file Form16.hpp
/// \brief The results of the map-inches window Form3: latitude and longitude in
/// degrees, minutes and seconds.

#include <array>
#include <string>

#include "FormBase.hpp"

namespace quadloc::ui {

class Form16 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form16;
  explicit Form16(WindowManager& windows);

  /// Writes Text1 to Text6, in that order: latitude degrees, longitude
  /// degrees, latitude minutes, longitude minutes, latitude seconds,
  /// longitude seconds.
  void writeResults(const std::array<std::string, 6>& texts);
};

}  // namespace quadloc::ui
