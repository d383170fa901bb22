#pragma once
/// \file Dialogs.hpp
/// \brief The one boundary through which the windows open modal boxes and
/// end the program, so that tests can stand in for the real boxes.

#include <QString>

namespace quadloc::ui {

/// The program's title, shown on every message box and input box.
inline constexpr const char* kProgramTitle = "LAT/LONG CONVERSION PROGRAM";

/// Modal boxes and the end of the program.  Every call returns only when
/// the box is closed; the windows under it take no input meanwhile.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  /// A modal message box with \p text and one OK button.
  virtual void message(const QString& text) = 0;

  /// A modal input box with \p prompt, an empty answer line, OK and Cancel.
  /// \return the answer as typed; the empty text on Cancel.
  virtual QString input(const QString& prompt) = 0;

  /// Stops the program.  The window manager has already closed every
  /// window when it calls this; nothing is asked.
  virtual void endProgram() = 0;
};

/// The real boxes: QMessageBox and QInputDialog over the active window,
/// titled kProgramTitle; endProgram leaves the event loop.
class QtDialogs final : public Dialogs {
 public:
  void message(const QString& text) override;
  QString input(const QString& prompt) override;
  void endProgram() override;
};

}  // namespace quadloc::ui
