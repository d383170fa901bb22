#pragma once
/// \file Form14.hpp
/// \brief The answer of the WQ-to-ZEM window Form6: one result line.

#include "ResultForm.hpp"

namespace quadloc::ui {

class Form14 final : public ResultForm {
 public:
  static constexpr FormId kId = FormId::Form14;
  /// \p roles: see FormBase.
  explicit Form14(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
