#pragma once
/// \file Form8.hpp
/// \brief The quadrangle name window, filled by the quadrangle lookup.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form8 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form8;
  /// \p roles: see FormBase.
  explicit Form8(WindowManager& windows, std::span<const RoleBinding> roles = {});

  /// Writes \p name into Text1.
  void writeName(const QString& name);
  [[nodiscard]] QString name() const;

 private:
  QLineEdit& name_;
};

}  // namespace quadloc::ui
