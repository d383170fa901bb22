#pragma once
/// \file Form2.hpp
/// \brief The feet input window: a ZEM map code, a section and the feet south
/// and west of the section's north-east corner; "OK" fills Form12.

#include "InputForm.hpp"

namespace quadloc::ui {

class Form2 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form2;
  /// \p roles: see FormBase.
  explicit Form2(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
