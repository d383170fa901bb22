#pragma once
/// \file Form16.hpp
/// \brief The results of the map-inches window Form3: latitude and longitude in
/// degrees, minutes and seconds, written in the order of kLatLongResults.

#include "ResultForm.hpp"

namespace quadloc::ui {

class Form16 final : public ResultForm {
 public:
  static constexpr FormId kId = FormId::Form16;
  /// \p roles: see FormBase.
  explicit Form16(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
