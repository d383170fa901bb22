#pragma once
/// \file Form3.hpp
/// \brief The map-inches input window: a ZEM map code, a section and the inches south
/// and west of the section's north-east corner, measured on the map; "OK" fills Form16.

#include "InputForm.hpp"

namespace quadloc::ui {

class Form3 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form3;
  /// \p roles: see FormBase.
  explicit Form3(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
