#pragma once
/// \file ResultForm.hpp
/// \brief What the five result windows do, once: four buttons ("OK" hides
/// the window, "New" reopens its input window empty, the return button
/// hides the windows it names and shows the main menu, the exit button ends
/// the program) and read-only result fields that a conversion writes.

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "FormBase.hpp"

namespace quadloc::ui {

/// A result window's tables.
struct ResultTables {
  FormTables form;
  /// The window whose "OK" fills this one; "New" reopens it empty.
  FormId input;
  /// What the return button hides, in this order, before the main menu shows.
  std::span<const FormId> returnHides;
  /// The result fields in the order of the conversion's result texts.
  std::span<const Role> results;
};

/// The latitude/longitude results, in the order of the texts of
/// feetToLatLong and inchesToLatLong.
inline constexpr Role kLatLongResults[] = {Role::LatDegrees, Role::LonDegrees, Role::LatMinutes,
                                           Role::LonMinutes, Role::LatSeconds, Role::LonSeconds};
/// The one line of a map-code result window.
inline constexpr Role kMapCodeResult[] = {Role::Result};
/// The role table of both map-code result windows, Form13 and Form14,
/// whose designs name their controls alike.
inline constexpr RoleBinding kMapCodeResultRoles[] = {
    {Role::Result, "Text1"},    {Role::Ok, "Command3"},  {Role::Exit, "Command1"},
    {Role::Return, "Command2"}, {Role::New, "Command4"},
};

class ResultForm : public FormBase {
 public:
  /// Throws std::logic_error when the tables do not fit (see FormBase, also
  /// for \p roles).
  ResultForm(WindowManager& windows, const ResultTables& tables, std::span<const RoleBinding> roles = {});

  /// Writes \p texts into the result fields, one each, in order.
  void writeResults(std::span<const std::string> texts);
  void writeResults(std::initializer_list<std::string> texts) {
    writeResults(std::span<const std::string>(texts.begin(), texts.size()));
  }

 private:
  std::vector<QLineEdit*> results_;
};

}  // namespace quadloc::ui
