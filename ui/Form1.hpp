#pragma once
/// \file Form1.hpp
/// \brief The main menu, the window the program starts with.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form1 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form1;
  /// \p roles: see FormBase.
  explicit Form1(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
