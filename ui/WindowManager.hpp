#pragma once
/// \file WindowManager.hpp
/// \brief The four window operations (show, hide, discard, end the program),
/// the button actions built from them, and the hooks that the rest of the
/// program plugs into.  It holds at most one copy of each window and creates
/// a window on its first showing or on the first read or write of one of
/// its controls.

#include <QIcon>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "FormId.hpp"
#include "LatLongToOffsets.hpp"

namespace quadloc::ui {

class Dialogs;
class FormBase;
class SheetWindow;
struct RoleBinding;

/// Called with the text of Form15.Text6 (the bare ZEM map code) when the
/// user double-clicks the WQ or ZEM line of Form15.
using QuadLookup = std::function<void(const QString& zemCodeText)>;

/// The name of the quad with ZEM map code \p zemCode for its sheet, as the
/// quadrangle lookup finds it (the last of its records, the one Form8
/// would keep), or the empty text when the database has none or cannot be
/// read: nothing is shown or said.  \p opening is the window that will
/// show it, where keys typed meanwhile go.
using QuadNameSource = std::function<QString(int zemCode, QWidget& opening)>;

class WindowManager {
 public:
  /// \p dialogs must outlive the manager.
  explicit WindowManager(Dialogs& dialogs);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  [[nodiscard]] Dialogs& dialogs() const { return dialogs_; }

  // --- The window operations ---------------------------------------------

  /// Creates the window if needed, makes it visible, brings it to the front
  /// and gives it the focus: on its first showing the first control of its
  /// tab order, afterwards the control that had the focus last.
  void show(FormId id);
  /// Makes the window invisible; it keeps its contents.  Nothing happens to
  /// a hidden or never-created window.
  void hide(FormId id);
  /// Destroys the window and everything in it; its next use creates it
  /// afresh from its design.
  void discard(FormId id);
  /// Closes every window at once and ends the program; nothing is asked.
  void endProgram();

  // --- The button actions ---------------------------------------------------

  /// A menu choice: hide \p menu, then show \p chosen.
  void menuChoice(FormId menu, FormId chosen);
  /// "Return to Mainmenu": hide each of \p windows in the order given, then
  /// show Form1.
  void returnToMenu(std::span<const FormId> windows);
  /// "OK" on a result window or Form8: hide that window only.  The window
  /// that was in front before it (its input window, as a rule) gets the
  /// focus back, so the user can go on at once.
  void dismiss(FormId id);
  /// "New" on a result window: hide it, discard its input window and show
  /// that afresh, empty.
  void startAfresh(FormId resultWindow, FormId inputWindow);

  // --- Windows ------------------------------------------------------------

  /// The window, created (not shown) if it does not exist yet.  A window
  /// whose tables do not fit its code stops the program here with a message
  /// naming the window, the role and the control.
  [[nodiscard]] FormBase& window(FormId id);
  /// The window as its own class, e.g. form<Form12>(); created if needed.
  template <typename Form>
  [[nodiscard]] Form& form() {
    return static_cast<Form&>(window(Form::kId));
  }
  /// The window if it exists, else nullptr.  Never creates it.
  [[nodiscard]] FormBase* existing(FormId id) const;
  [[nodiscard]] bool isVisible(FormId id) const;
  [[nodiscard]] std::vector<FormId> visibleForms() const;
  [[nodiscard]] bool hasEnded() const { return ended_; }

  /// The close box of \p form was used: the window is discarded (its texts
  /// are gone, its next use creates it afresh).  When no window is left
  /// visible the program ends, so hidden windows never keep an invisible
  /// program running.
  void closedByUser(FormBase& form);

  // --- The quadrangle lookup --------------------------------------------

  /// Plugs in what a double-click on Form15's WQ or ZEM line does.  Until
  /// something is plugged in it does nothing.
  void setQuadLookup(QuadLookup lookup);
  /// Runs the lookup that is plugged in, with \p zemCodeText.
  void lookupQuad(const QString& zemCodeText) const;
  /// Writes \p name into Form8.Text1 (creating Form8 if needed), not
  /// showing it; show(FormId::Form8) shows it.
  void writeQuadName(const QString& name);

  /// \p form became the active window (by a click, say): it is now the
  /// front one.
  void noteActivated(const FormBase& form);

  // --- The quad sheet -------------------------------------------------------

  /// F4 on a latitude/longitude results window: the "Quad Sheet" window
  /// (created on first use) draws the quad of \p at with the point and
  /// comes to the front (SheetWindow::showPoint).
  void showSheet(const LatLongOffsets& at);
  /// The sheet window, if it exists.  Never creates it.
  [[nodiscard]] SheetWindow* existingSheet() const { return sheet_.get(); }
  /// Plugs in where the sheet's names come from.  Until something is
  /// plugged in, sheets have no name.
  void setQuadNameSource(QuadNameSource names);
  /// The name for the sheet of \p zemCode (see QuadNameSource).
  [[nodiscard]] QString quadName(int zemCode, QWidget& opening) const;
  /// The sheet window was closed: as after a designed window's close box,
  /// the program ends when no window is left visible, else the front one
  /// gets the focus back.
  void sheetClosed();

  /// The program's icon, drawn on first use.
  [[nodiscard]] const QIcon& icon();

 private:
  void endIfNoneVisible();
  void toFront(FormId id);
  void activateFrontmost();

  Dialogs& dialogs_;
  std::array<std::unique_ptr<FormBase>, kAllForms.size()> forms_;
  /// Every window that was ever shown, the one most recently brought to the
  /// front last.
  std::vector<FormId> stacking_;
  QuadLookup quadLookup_;
  QuadNameSource quadNames_;
  QIcon icon_;
  /// After the windows: destroyed before them.
  std::unique_ptr<SheetWindow> sheet_;
  bool ended_ = false;
};

/// Builds window \p id, not shown and not held by \p windows, from its
/// tables; \p roles, when not empty, from that role table instead.  Throws
/// std::logic_error when the tables do not fit the window (see FormBase).
[[nodiscard]] std::unique_ptr<FormBase> makeForm(WindowManager& windows, FormId id,
                                                 std::span<const RoleBinding> roles = {});

}  // namespace quadloc::ui
