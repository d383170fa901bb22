#pragma once
/// \file Form12.hpp
/// \brief The results of the feet window Form2: latitude and longitude in
/// degrees, minutes and seconds, written in the order of kLatLongResults.

#include "ResultForm.hpp"

namespace quadloc::ui {

class Form12 final : public ResultForm {
 public:
  static constexpr FormId kId = FormId::Form12;
  /// \p roles: see FormBase.
  explicit Form12(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
