#pragma once
/// \file Form6.hpp
/// \brief The WQ map number input window; "OK" fills Form14.

#include "InputForm.hpp"

namespace quadloc::ui {

class Form6 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form6;
  /// \p roles: see FormBase.
  explicit Form6(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
