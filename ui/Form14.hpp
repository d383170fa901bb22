#pragma once
/// \file Form14.hpp
/// \brief The answer of the WQ-to-ZEM window Form6: one result line.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form14 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form14;
  explicit Form14(WindowManager& windows);

  /// Writes the result line into Text1.
  void writeResult(const QString& text);
};

}  // namespace quadloc::ui
