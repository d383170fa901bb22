#pragma once
// What the window tests share: a scripted stand-in for the modal boxes (the
// save-file box and the print dialog too), a fresh set of windows per test,
// and a few steps of a user at the keyboard.

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Dialogs.hpp"
#include "FormBase.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui::testing {

/// Records every box and answers input boxes from a queue.  A box that the
/// test did not announce fails the test (and is answered with "0", a number,
/// so an unexpected input box cannot keep a check asking for ever).
class ScriptedDialogs final : public Dialogs {
 public:
  /// The next message box must show \p text.
  void expectMessage(const QString& text) { expectedMessages_.push_back({text, false}); }
  /// The next message box must show a text that begins with \p start (for
  /// messages that end with what a library reported).
  void expectMessageStartingWith(const QString& start) { expectedMessages_.push_back({start, true}); }
  /// The next input box gets \p answer; the empty text stands for Cancel.
  void answerInput(const QString& answer) { answers_.push_back(answer); }
  /// The next save-file box gives \p path with type \p type chosen; the
  /// empty path stands for Cancel.
  void answerSaveFile(const QString& path, int type = 0) { saveAnswers_.push_back({path, type}); }
  /// The next print dialog is accepted with the printer set to Qt's
  /// print-to-file, a PDF at \p pdfPath; the empty path stands for Cancel.
  void answerPrint(const QString& pdfPath) { printAnswers_.push_back(pdfPath); }

  void message(const QString& text) override {
    messages.append(text);
    if (whenMessage) {
      whenMessage(text);
    }
    if (expectedMessages_.empty()) {
      QTest::qFail(qPrintable(QStringLiteral("unexpected message box: \"%1\"").arg(text)), __FILE__, __LINE__);
      return;
    }
    const auto [expected, prefixOnly] = expectedMessages_.front();
    expectedMessages_.pop_front();
    if (prefixOnly ? !text.startsWith(expected) : text != expected) {
      QTest::qFail(qPrintable(QStringLiteral("message box \"%1\", expected \"%2\"").arg(text, expected)), __FILE__,
                   __LINE__);
    }
  }

  QString input(const QString& prompt) override {
    prompts.append(prompt);
    if (answers_.empty()) {
      QTest::qFail(qPrintable(QStringLiteral("unexpected input box: \"%1\"").arg(prompt)), __FILE__, __LINE__);
      return QStringLiteral("0");
    }
    const QString answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  SaveChoice saveFile(const QString& title, const QString& suggested, const QStringList& types) override {
    saveBoxes.push_back({title, suggested, types});
    if (saveAnswers_.empty()) {
      QTest::qFail(qPrintable(QStringLiteral("unexpected save-file box: \"%1\"").arg(title)), __FILE__, __LINE__);
      return {};
    }
    const SaveChoice answer = saveAnswers_.front();
    saveAnswers_.pop_front();
    return answer;
  }

  bool print(QPrinter& printer) override {
    ++printDialogs;
    if (printAnswers_.empty()) {
      QTest::qFail("unexpected print dialog", __FILE__, __LINE__);
      return false;
    }
    const QString pdf = printAnswers_.front();
    printAnswers_.pop_front();
    if (pdf.isEmpty()) {
      return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  }

  void endProgram() override { ++endings; }

  /// True when every announced box has appeared.
  [[nodiscard]] bool allShown() const {
    return expectedMessages_.empty() && answers_.empty() && saveAnswers_.empty() && printAnswers_.empty();
  }

  /// A save-file box as it was asked for.
  struct SaveBox {
    QString title;
    QString suggested;
    QStringList types;
  };

  QStringList messages;
  QStringList prompts;
  std::vector<SaveBox> saveBoxes;
  int printDialogs = 0;
  int endings = 0;
  /// Called as a message box opens, to look at the windows at that moment.
  std::function<void(const QString&)> whenMessage;

 private:
  std::deque<std::pair<QString, bool>> expectedMessages_;  // text, prefix only
  std::deque<QString> answers_;
  std::deque<SaveChoice> saveAnswers_;
  std::deque<QString> printAnswers_;
};

/// The windows of one test, with the scripted boxes.
struct Session {
  ScriptedDialogs dialogs;
  WindowManager windows{dialogs};
};

/// The fixture of the window tests: fresh windows for each test function,
/// and after it the check that every box the test announced appeared.  A
/// test class derives from it (QtTest runs its init and cleanup); one that
/// needs more before or after a test calls these from its own.
class SessionTest : public QObject {
  Q_OBJECT

 protected slots:
  void init() { session_ = std::make_unique<Session>(); }
  void cleanup() {
    QVERIFY2(session_->dialogs.allShown(), "an announced box never appeared");
    session_.reset();
  }

 protected:
  WindowManager& windows() { return session_->windows; }
  std::unique_ptr<Session> session_;
};

[[nodiscard]] inline QWidget& controlOf(WindowManager& windows, FormId id, const char* name) {
  return windows.window(id).control(name);
}

[[nodiscard]] inline QLineEdit& fieldOf(WindowManager& windows, FormId id, const char* name) {
  return windows.window(id).field(name);
}

/// "Form2.Text1" for the control with the focus, "" when none has it.
[[nodiscard]] inline QString focusName() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) {
    return QString();
  }
  return focus->window()->objectName() + QLatin1Char('.') + focus->objectName();
}

/// Waits until \p id is the active window; false on time-out.
[[nodiscard]] inline bool waitActive(WindowManager& windows, FormId id) {
  FormBase* form = windows.existing(id);
  return form != nullptr && QTest::qWaitForWindowActive(form);
}

/// Shows \p id through the window manager and waits until it is active.
[[nodiscard]] inline bool showActive(WindowManager& windows, FormId id) {
  windows.show(id);
  return waitActive(windows, id);
}

/// Types \p text with real key presses into the control with the focus.
inline void typeKeys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

/// Presses Enter on the control with the focus.
inline void pressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

/// Presses Tab on the control with the focus.
inline void pressTab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

/// A left click in the middle of \p widget.
inline void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton); }

[[nodiscard]] inline QString visibleNames(const WindowManager& windows) {
  QStringList names;
  for (FormId id : windows.visibleForms()) {
    names.append(formName(id));
  }
  return names.join(QLatin1Char(' '));
}

}  // namespace quadloc::ui::testing

namespace quadloc::ui::testing {

/// Types \p text into field \p name of \p id with real key presses.
inline void typeInto(WindowManager& windows, FormId id, const char* name, const QString& text) {
  QTest::keyClicks(&fieldOf(windows, id, name), text);
}

/// Clicks button \p name of \p id.
inline void clickButton(WindowManager& windows, FormId id, const char* name) { click(controlOf(windows, id, name)); }

/// Brings \p id up the way a user does, from the main menu by clicks, with
/// valid values typed into input windows and their "OK" pressed for result
/// windows; Form8 through a double-click on Form15 with \p lookup plugged
/// in (it must show Form8).  False when a window did not become active.
[[nodiscard]] inline bool bringUp(WindowManager& windows, FormId id) {
  auto via = [&](FormId before, FormId window, const char* button) {
    if (!bringUp(windows, before)) {
      return false;
    }
    clickButton(windows, window, button);
    return waitActive(windows, id);
  };
  switch (id) {
    case FormId::Form1: return showActive(windows, FormId::Form1);
    case FormId::Form2:
      if (!via(FormId::Form1, FormId::Form1, "Command1")) return false;
      typeInto(windows, id, "Text1", QStringLiteral("1015"));
      typeInto(windows, id, "Text2", QStringLiteral("5"));
      typeInto(windows, id, "Text3", QStringLiteral("1000"));
      typeInto(windows, id, "Text4", QStringLiteral("2000"));
      return true;
    case FormId::Form3:
      if (!via(FormId::Form1, FormId::Form1, "Command2")) return false;
      typeInto(windows, id, "Text3", QStringLiteral("1015"));
      typeInto(windows, id, "Text4", QStringLiteral("5"));
      typeInto(windows, id, "Text1", QStringLiteral("0.5"));
      typeInto(windows, id, "Text2", QStringLiteral("1"));
      return true;
    case FormId::Form4:
      if (!via(FormId::Form1, FormId::Form1, "Command3")) return false;
      typeInto(windows, id, "Text1", QStringLiteral("41"));
      typeInto(windows, id, "Text4", QStringLiteral("52"));
      typeInto(windows, id, "Text5", QStringLiteral("40"));
      typeInto(windows, id, "Text2", QStringLiteral("77"));
      typeInto(windows, id, "Text3", QStringLiteral("4"));
      typeInto(windows, id, "Text6", QStringLiteral("50"));
      return true;
    case FormId::Form5: return via(FormId::Form1, FormId::Form1, "Command4");
    case FormId::Form6:
      if (!via(FormId::Form5, FormId::Form5, "Command1")) return false;
      typeInto(windows, id, "Text1", QStringLiteral("9152"));
      return true;
    case FormId::Form7:
      if (!via(FormId::Form5, FormId::Form5, "Command2")) return false;
      typeInto(windows, id, "Text1", QStringLiteral("4512"));
      return true;
    case FormId::Form12: return via(FormId::Form2, FormId::Form2, "Command3");
    case FormId::Form13: return via(FormId::Form7, FormId::Form7, "Command3");
    case FormId::Form14: return via(FormId::Form6, FormId::Form6, "Command3");
    case FormId::Form15: return via(FormId::Form4, FormId::Form4, "Command3");
    case FormId::Form16: return via(FormId::Form3, FormId::Form3, "Command3");
    case FormId::Form8:
      if (!bringUp(windows, FormId::Form15)) return false;
      QTest::mouseDClick(&controlOf(windows, FormId::Form15, "Text1"), Qt::LeftButton);
      return waitActive(windows, id);
  }
  return false;
}

/// A stand-in for the quadrangle lookup: writes a name made of the code
/// into Form8 and shows it, as the real lookup does for a known code.
inline void plugInFakeLookup(WindowManager& windows, QStringList* calls = nullptr) {
  windows.setQuadLookup([&windows, calls](const QString& code) {
    if (calls != nullptr) {
      calls->append(code);
    }
    windows.writeQuadName(QStringLiteral("Quad ") + code);
    windows.show(FormId::Form8);
  });
}

/// The menu route to each input window.
[[nodiscard]] inline bool openInputWindow(WindowManager& windows, FormId id) {
  switch (id) {
    case FormId::Form2:
    case FormId::Form3:
    case FormId::Form4: {
      if (!showActive(windows, FormId::Form1)) return false;
      const char* button = id == FormId::Form2 ? "Command1" : id == FormId::Form3 ? "Command2" : "Command3";
      clickButton(windows, FormId::Form1, button);
      return waitActive(windows, id);
    }
    case FormId::Form6:
    case FormId::Form7:
      if (!showActive(windows, FormId::Form1)) return false;
      clickButton(windows, FormId::Form1, "Command4");
      if (!waitActive(windows, FormId::Form5)) return false;
      clickButton(windows, FormId::Form5, id == FormId::Form6 ? "Command1" : "Command2");
      return waitActive(windows, id);
    default: return false;
  }
}

}  // namespace quadloc::ui::testing
