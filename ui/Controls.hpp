#pragma once
/// \file Controls.hpp
/// \brief The small pieces the windows are made of: a push button that Enter
/// presses, the number check of an input field, the Enter walk, a hook for
/// clicks and double-clicks, and the inert record-navigation bar.

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace quadloc::ui {

class Dialogs;

/// The input box of the number check.
inline constexpr const char* kEnterANumber = "Enter a number";
/// The limit messages of the code and section fields of Form2 and Form3.
inline constexpr const char* kCodeFiveDigits = "Code May Only be Five Digits Long!";
inline constexpr const char* kSectionNine = "Section Number May Not Exceed Nine (9)!";

/// A push button that Enter and Return press while it has the focus, as
/// Space does.  (Qt presses a focused button on Enter only inside dialogs.)
/// A caption wider than the button wraps at word boundaries, centred.
class Button final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

/// Writes \p text into \p field.  Writing the text the field already holds
/// is no change and raises nothing; any other text raises the field's
/// change event (and so its number check) before this returns.
void writeText(QLineEdit& field, const QString& text);

/// The number check of one input field: after every change of its text
/// (typed, pasted, cut or written by the program) the text must read as a
/// number by quadloc::numberValue.  While it does not, the input box "Enter
/// a number" asks again and its answer replaces the whole text (Cancel gives
/// the empty text, which asks again).  A number greater than the limit then
/// brings the limit message once; the text stays as it is.
///
/// Writing the answer back is a change too, but it runs no second, nested
/// check: the running check tests the answer itself, so a stubborn user
/// never piles up boxes or stack frames.
class NumberCheck final : public QObject {
 public:
  /// Watches \p field (and is owned by it).  \p limit: a value greater than
  /// it brings \p limitMessage; no limit when empty.
  NumberCheck(QLineEdit& field, Dialogs& dialogs, std::optional<double> limit = std::nullopt,
              QString limitMessage = {});

 private:
  void run();

  QLineEdit& field_;
  Dialogs& dialogs_;
  std::optional<double> limit_;
  QString limitMessage_;
  bool running_ = false;
};

/// Enter or Return in a field of \p chain puts the focus on the next
/// control of the chain and is swallowed: no character, no sound.  The last
/// control is the button that the walk ends on; Enter there presses it.
void installEnterWalk(const std::vector<QWidget*>& chain);

/// Calls \p action when \p widget receives an event of \p type (for a mouse
/// event: with the left button), just before the widget handles it itself;
/// the event is not swallowed.  A click is taken on the button's release, so
/// the press has already moved the focus when \p action runs.
void onEvent(QWidget& widget, QEvent::Type type, std::function<void()> action);

/// A record-navigation bar with its caption between the four move buttons
/// (first, previous, next, last).  It is bound to no data, so the move
/// buttons are drawn inactive and do nothing; the bar never takes the focus.
class DataBar final : public QWidget {
 public:
  DataBar(const QString& caption, QWidget* parent);
};

}  // namespace quadloc::ui
