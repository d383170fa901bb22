#pragma once
/// \file InputForm.hpp
/// \brief What the five input windows do, once: the number checks while
/// typing, the Enter walk to "OK", the exit and return buttons, and "OK",
/// which fills the empty fields that count as "0", runs the window's
/// conversion and either shows its refusal (and puts the focus back on the
/// field it names) or writes the results window and shows it.  Each window
/// is this behaviour over its own tables.

#include <span>
#include <string>
#include <vector>

#include "FormBase.hpp"
#include "InputRules.hpp"
#include "Refusal.hpp"

namespace quadloc::ui {

/// An input window's tables.
struct InputTables {
  FormTables form;
  /// The conversion "OK" runs; its rules (InputRules.hpp) are the fields'.
  ConversionId conversion;
  /// Where "OK" writes the results.
  FormId results;
  /// The window empties its fields when it is created.
  bool emptiesFieldsWhenCreated;
};

class InputForm : public FormBase {
 public:
  /// The roles of the fields of \p conversion, in the order of its
  /// parameters, which is also the Enter walk's.
  [[nodiscard]] static std::span<const Role> fieldRoles(ConversionId conversion);

  /// Throws std::logic_error when the tables do not fit (see FormBase, also
  /// for \p roles).
  InputForm(WindowManager& windows, const InputTables& tables, std::span<const RoleBinding> roles = {});

 private:
  void ok();
  void convert();
  /// Shows \p refusal's text; then the focus goes to the field it names,
  /// if any (an index into fields_).
  void refuse(const Refusal& refusal);
  [[nodiscard]] std::string text(std::size_t field) const;
  template <typename Results>
  [[nodiscard]] Results& results() const;

  InputTables input_;
  std::vector<QLineEdit*> fields_;  ///< in the order of fieldRoles
};

}  // namespace quadloc::ui
