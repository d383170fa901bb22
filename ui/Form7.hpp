#pragma once
/// \file Form7.hpp
/// \brief The ZEM map code input window; "OK" fills Form13.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form7 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form7;
  explicit Form7(WindowManager& windows);

 private:
  void convert();
};

}  // namespace quadloc::ui
