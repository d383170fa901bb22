#pragma once
/// \file Form12.hpp
/// \brief The results of the feet window Form2: latitude and longitude in
/// degrees, minutes and seconds.

#include <array>
#include <string>

#include "FormBase.hpp"

namespace quadloc::ui {

class Form12 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form12;
  explicit Form12(WindowManager& windows);

  /// Writes Text1 to Text6, in that order: latitude degrees, longitude
  /// degrees, latitude minutes, longitude minutes, latitude seconds,
  /// longitude seconds.
  void writeResults(const std::array<std::string, 6>& texts);
};

}  // namespace quadloc::ui
