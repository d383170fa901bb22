#pragma once
/// \file Dialogs.hpp
/// \brief The one boundary through which the windows open modal boxes and
/// end the program, so that tests can stand in for the real boxes: the
/// message and input boxes, the save-file box and the system's print
/// dialog.

#include <QString>
#include <QStringList>

class QPrinter;

namespace quadloc::ui {

/// What the user chose in a save-file box.
struct SaveChoice {
  /// The file, as typed or picked; empty when the box was cancelled.
  QString path;
  /// Which of the types offered was selected, counted from 0.
  int type = 0;
};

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

  /// A modal save-file box titled \p title, showing \p suggested (a path)
  /// and offering \p types ("PDF (*.pdf)"), the first selected.  A file
  /// that exists is written over only once the user has said so in the box.
  virtual SaveChoice saveFile(const QString& title, const QString& suggested, const QStringList& types) = 0;

  /// The system's modal print dialog over \p printer, which takes the
  /// user's printer, paper and copies.
  /// \return true to print; false on Cancel.
  virtual bool print(QPrinter& printer) = 0;

  /// Stops the program.  The window manager has already closed every
  /// window when it calls this; nothing is asked.
  virtual void endProgram() = 0;
};

/// The real boxes: QMessageBox and QInputDialog over the active window,
/// titled kProgramTitle, Qt's save-file box and QPrintDialog; endProgram
/// leaves the event loop.
class QtDialogs final : public Dialogs {
 public:
  void message(const QString& text) override;
  QString input(const QString& prompt) override;
  SaveChoice saveFile(const QString& title, const QString& suggested, const QStringList& types) override;
  bool print(QPrinter& printer) override;
  void endProgram() override;
};

}  // namespace quadloc::ui
