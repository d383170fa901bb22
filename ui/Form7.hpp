#pragma once
/// \file Form7.hpp
/// \brief The ZEM map code input window; "OK" fills Form13.

#include "InputForm.hpp"

namespace quadloc::ui {

class Form7 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form7;
  /// \p roles: see FormBase.
  explicit Form7(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
