#pragma once
/// \file Form4.hpp
/// \brief The latitude/longitude input window: degrees, minutes and seconds
/// of a latitude and a longitude; "OK" fills Form15.  Its fields take any
/// text while typing; the conversion judges them at "OK".

#include "InputForm.hpp"

namespace quadloc::ui {

class Form4 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form4;
  /// \p roles: see FormBase.
  explicit Form4(WindowManager& windows, std::span<const RoleBinding> roles = {});
};

}  // namespace quadloc::ui
