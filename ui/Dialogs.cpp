#include "Dialogs.hpp"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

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
    return QString();
  }
  return box.textValue();
}

void QtDialogs::endProgram() { QCoreApplication::exit(0); }

}  // namespace quadloc::ui
