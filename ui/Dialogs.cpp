/*
 * Requests for a box are met by a Qt dialog built on the stack and run by exec(), whose nested
 * event loop holds the caller until the user closes it; no state is kept between calls.
 */
#include "Dialogs.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace quadloc::ui {

void QtDialogs::message(const QString& text) {
  // No icon: an icon would also bring the platform's alert sound.
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

QString QtDialogs::input(const QString& prompt) {
  QInputDialog box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromLatin1(kProgramTitle));
  box.setLabelText(prompt);
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(QString());
  if (box.exec() != QDialog::Accepted) {
    // The same empty text comes back from OK on an empty line, so a caller cannot tell the two
    // apart.
    return QString();
  }
  return box.textValue();
}

SaveChoice QtDialogs::saveFile(const QString& title, const QString& suggested, const QStringList& types) {
  QFileDialog box(QApplication::activeWindow(), title);
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setNameFilters(types);
  box.selectFile(suggested);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
    return {};
  }
  // indexOf gives -1 for a filter that is not in types, and max turns that into 0; the second of
  // two types gives 1.
  return {box.selectedFiles().front(),
          static_cast<int>(std::max<qsizetype>(0, types.indexOf(box.selectedNameFilter())))};
}

bool QtDialogs::print(QPrinter& printer) {
  QPrintDialog box(&printer, QApplication::activeWindow());
  return box.exec() == QDialog::Accepted;
}

// exit() only tells the event loop to return, so control comes back to the caller first.
void QtDialogs::endProgram() { QCoreApplication::exit(0); }

}  // namespace quadloc::ui
