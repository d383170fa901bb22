#pragma once
/// \file FormId.hpp
/// \brief The names of the thirteen windows.

#include <array>

#include <QString>

namespace quadloc::ui {

enum class FormId {
  Form1,   ///< main menu, the start-up window
  Form2,   ///< feet input
  Form3,   ///< map-inches input
  Form4,   ///< latitude/longitude input
  Form5,   ///< map-code menu
  Form6,   ///< WQ map number input
  Form7,   ///< ZEM map code input
  Form8,   ///< quadrangle name
  Form12,  ///< results of Form2
  Form13,  ///< results of Form7
  Form14,  ///< results of Form6
  Form15,  ///< results of Form4
  Form16,  ///< results of Form3
};

inline constexpr std::array kAllForms = {
    FormId::Form1, FormId::Form2,  FormId::Form3,  FormId::Form4,  FormId::Form5,  FormId::Form6,  FormId::Form7,
    FormId::Form8, FormId::Form12, FormId::Form13, FormId::Form14, FormId::Form15, FormId::Form16,
};

/// "Form1" ... "Form16", also the window's objectName.
[[nodiscard]] QString formName(FormId id);

}  // namespace quadloc::ui
