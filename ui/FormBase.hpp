#pragma once
/// \file FormBase.hpp
/// \brief What every window has in common: it builds itself from its design
/// table, gives the focus to its first control when first shown, and tells
/// the window manager when the user closes it by its close box.

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <span>

#include "FormDesign.hpp"
#include "FormId.hpp"

namespace quadloc::ui {

class Dialogs;
class WindowManager;

/// A top-level window built from its design.  Every control gets its name
/// as objectName, so tests and accessibility tools find it.
class FormBase : public QWidget {
 public:
  FormBase(WindowManager& windows, FormId id, const WindowDesign& design,
           std::span<const ControlDesign> controls);

  [[nodiscard]] FormId id() const { return id_; }
  [[nodiscard]] const WindowDesign& design() const { return design_; }
  [[nodiscard]] std::span<const ControlDesign> controlDesigns() const { return controls_; }

  /// The names of the controls that take the focus by Tab, in tab order.
  [[nodiscard]] QStringList tabOrder() const;

  /// The control called \p name; the design guarantees it exists.
  [[nodiscard]] QWidget& control(const char* name) const;
  [[nodiscard]] QLineEdit& field(const char* name) const;

  /// Puts the focus on the first control of the tab order.  The window
  /// manager calls this before a window's first showing.
  void focusFirstControl();
  [[nodiscard]] bool shownBefore() const { return shownBefore_; }
  void markShown() { shownBefore_ = true; }

 protected:
  /// The close box: the window is discarded, as closing a window usually
  /// does (see WindowManager::closedByUser).
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

  /// Connects button \p name's click to \p action.
  template <typename Action>
  void onClick(const char* name, Action action);

  [[nodiscard]] WindowManager& windows() const { return windows_; }
  [[nodiscard]] Dialogs& dialogs() const;

 private:
  WindowManager& windows_;
  FormId id_;
  const WindowDesign& design_;
  std::span<const ControlDesign> controls_;
  bool shownBefore_ = false;
};

}  // namespace quadloc::ui

#include <QAbstractButton>

template <typename Action>
void quadloc::ui::FormBase::onClick(const char* name, Action action) {
  QObject::connect(static_cast<QAbstractButton*>(&control(name)), &QAbstractButton::clicked, this,
                   action);
}
