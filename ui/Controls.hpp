#pragma once
/// \file Controls.hpp
/// \brief The small pieces the windows are made of: a push button that Enter
/// presses, the number check of an input field, the Enter walk, a hook for
/// clicks and double-clicks, and the inert record-navigation bar.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "InputRules.hpp"

namespace quadloc::ui {

class Dialogs;

/// A text of the core as the toolkit's text.
[[nodiscard]] inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The wait cursor over every window for as long as it lives: while a
/// lookup, a file or a print job is made.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

/// A push button that Enter and Return press while it has the focus, as
/// Space does.  (Qt presses a focused button on Enter only inside dialogs.)
/// A caption wider than the button wraps at word boundaries, centred.  The
/// face is flat in the palette's button colour exactly, inside a raised
/// edge that sinks while the button is down; the focus frame shows whenever
/// the button has the focus.
class Button final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

/// Where writeText leaves the caret.
enum class Caret {
  Start,  ///< a text the program wrote: a text wider than its field shows its beginning
  End,    ///< a text the user gave (the number box's answer): typing goes on after it
};

/// Writes \p text into \p field.  Writing the text the field already holds
/// is no change and raises nothing; any other text raises the field's
/// change event (and so its number check) before this returns, and leaves
/// the caret at \p caret.
void writeText(QLineEdit& field, const QString& text, Caret caret = Caret::Start);

/// The number check of one input field: after every change of its text
/// (typed, pasted, cut or written by the program) the text must read as a
/// number by quadloc::numberValue.  While it does not, the input box
/// kEnterANumber asks again and its answer replaces the whole text (Cancel
/// gives the empty text, which asks again).  A number over the field rule's
/// limit then brings the rule's limit warning once; the text stays as it is.
///
/// Writing the answer back is a change too, but it runs no second, nested
/// check: the running check tests the answer itself, so a stubborn user
/// never piles up boxes or stack frames.
class NumberCheck final : public QObject {
 public:
  /// Watches \p field (and is owned by it) under \p rule, which must
  /// outlive it (the core's tables are static).
  NumberCheck(QLineEdit& field, Dialogs& dialogs, const FieldRule& rule);

 private:
  void run();

  QLineEdit& field_;
  Dialogs& dialogs_;
  const FieldRule& rule_;
  bool running_ = false;
};

/// Enter or Return in a field of \p chain puts the focus on the next
/// control of the chain and is swallowed: no character, no sound.  The last
/// control is the button that the walk ends on; Enter there presses it.
void installEnterWalk(const std::vector<QWidget*>& chain);

/// Window-wide commands that a field's context menu also offers: each of
/// \p actions (with its shortcut, in the window \p window) runs from its key
/// anywhere in the window, and each of \p fields shows its own menu, a
/// separator, then \p actions in their order, with their tooltips.
void addFieldMenuActions(QWidget& window, std::initializer_list<QAction*> actions,
                         const std::vector<QLineEdit*>& fields);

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
