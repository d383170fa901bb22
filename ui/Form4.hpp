#pragma once
/// \file Form4.hpp
/// \brief The latitude/longitude input window: degrees, minutes and seconds
/// of a latitude and a longitude; "OK" fills Form15.  Its fields take any
/// text while typing; the conversion judges them at "OK".
///
/// "Paste Point" (Ctrl+Shift+V, and in each field's context menu) reads the
/// clipboard's text as one point (readPointText) and fills all six fields,
/// or shows why it is not one and changes no field.

#include <vector>

#include "InputForm.hpp"

namespace quadloc::ui {

class Form4 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form4;
  /// \p roles: see FormBase.
  explicit Form4(WindowManager& windows, std::span<const RoleBinding> roles = {});

 private:
  void pastePoint();

  std::vector<QLineEdit*> angleFields_;  ///< latitude then longitude, degrees to seconds
};

}  // namespace quadloc::ui
