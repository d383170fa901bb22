#pragma once
/// \file Form6.hpp
/// \brief The WQ map number input window; "OK" fills Form14.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form6 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form6;
  explicit Form6(WindowManager& windows);

 private:
  void convert();
};

}  // namespace quadloc::ui
