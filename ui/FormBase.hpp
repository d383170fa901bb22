#pragma once
/// \file FormBase.hpp
/// \brief What every window has in common: it builds itself from its design
/// table, binds its role table to the controls it built, gives the focus to
/// its first control when first shown, and tells the window manager when the
/// user closes it by its close box.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <array>
#include <span>
#include <vector>

#include "FormDesign.hpp"
#include "FormId.hpp"

namespace quadloc::ui {

class Dialogs;
class WindowManager;

/// A top-level window built from its design.  Every control gets its name
/// as objectName, so tests and accessibility tools find it.
///
/// A role table that names no control of the design, binds a role twice or
/// gives one control two roles, and a window that asks for a role its table
/// leaves out or that is bound to a control of another kind, throw
/// std::logic_error from the constructor, in every build: a wrong table is
/// found the first time the window is built, never by a click that reaches
/// the wrong control.  Windows take every role in their constructors, so
/// makeForm also refuses a binding that the window never took.
class FormBase : public QWidget {
 public:
  /// \p roles, when not empty, stands in for the window's own role table: a
  /// test builds a real window from a broken table that way.
  FormBase(WindowManager& windows, const FormTables& tables, std::span<const RoleBinding> roles = {});

  [[nodiscard]] FormId id() const { return tables_.id; }
  [[nodiscard]] const FormTables& tables() const { return tables_; }
  [[nodiscard]] const WindowDesign& design() const { return tables_.window; }
  [[nodiscard]] std::span<const ControlDesign> controlDesigns() const { return tables_.controls; }

  /// The names of the controls that take the focus by Tab, in tab order.
  [[nodiscard]] QStringList tabOrder() const;

  /// The control called \p name, for tests and tools that reach a control
  /// by name; throws std::logic_error when there is none (or, for field, it
  /// is no text field).  The windows themselves go by role.
  [[nodiscard]] QWidget& control(const char* name) const;
  [[nodiscard]] QLineEdit& field(const char* name) const;

  /// Puts the focus on the first control of the tab order.  The window
  /// manager calls this before a window's first showing.
  void focusFirstControl();
  [[nodiscard]] bool shownBefore() const { return shownBefore_; }
  void markShown() { shownBefore_ = true; }

  /// Throws std::logic_error when a binding of the role table was never
  /// taken by the window: a role the window has no use for.
  void requireEveryRoleTaken() const;

 protected:
  /// The control with \p role, which must be a text field of \p kind (a
  /// button, a label); throws std::logic_error otherwise.  Windows take
  /// them in their constructors, so a missing role fails the building.
  [[nodiscard]] QLineEdit& textField(Role role, Kind kind) const;
  [[nodiscard]] QLineEdit& inputField(Role role) const { return textField(role, Kind::Field); }
  [[nodiscard]] QLineEdit& resultField(Role role) const { return textField(role, Kind::ResultField); }
  [[nodiscard]] QAbstractButton& button(Role role) const;
  [[nodiscard]] QLabel& label(Role role) const;

  /// The close box: the window is discarded, as closing a window usually
  /// does (see WindowManager::closedByUser).
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

  /// Connects \p button's click to \p action.
  template <typename Action>
  void onClick(QAbstractButton& button, Action action) {
    QObject::connect(&button, &QAbstractButton::clicked, this, action);
  }

  [[nodiscard]] WindowManager& windows() const { return windows_; }
  [[nodiscard]] Dialogs& dialogs() const;

 private:
  [[nodiscard]] QWidget& bound(Role role, std::span<const Kind> kinds) const;
  [[nodiscard]] std::vector<QWidget*> tabStops() const;

  WindowManager& windows_;
  FormTables tables_;
  std::vector<QWidget*> widgets_;          ///< one per row of the design, in its order
  std::array<int, kRoleCount> rowOfRole_;  ///< row of the design, -1 for none
  mutable std::array<bool, kRoleCount> taken_{};
  bool shownBefore_ = false;
};

}  // namespace quadloc::ui
