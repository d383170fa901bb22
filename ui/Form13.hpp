#pragma once
/// \file Form13.hpp
/// \brief The answer of the ZEM-to-WQ window Form7: one result line.

#include "ResultForm.hpp"

namespace quadloc::ui {

class Form13 final : public ResultForm {
 public:
  static constexpr FormId kId = FormId::Form13;
  /// \p roles: see FormBase.
  explicit Form13(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
