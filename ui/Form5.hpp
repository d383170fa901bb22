#pragma once
/// \file Form5.hpp
/// \brief The map-code menu.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form5 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form5;
  /// \p roles: see FormBase.
  explicit Form5(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
