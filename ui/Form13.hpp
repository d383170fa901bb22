#pragma once
/// \file Form13.hpp
/// \brief The answer of the ZEM-to-WQ window Form7: one result line.

#include "FormBase.hpp"

namespace quadloc::ui {

class Form13 final : public FormBase {
 public:
  static constexpr FormId kId = FormId::Form13;
  explicit Form13(WindowManager& windows);

  /// Writes the result line into Text1.
  void writeResult(const QString& text);
};

}  // namespace quadloc::ui
