#include "QuadNameLookup.hpp"

#include <QApplication>
#include <QCursor>
#include <QString>

#include "Dialogs.hpp"
#include "Form8.hpp"
#include "QuadLookup.hpp"
#include "Responsive.hpp"

namespace quadloc::app {

namespace {

// The wait cursor for as long as the reader runs (at most its time limit);
// restored before any message box opens.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

ui::QuadLookup makeQuadNameLookup(ui::WindowManager& windows, std::string databasePath, db::EngineSettings engine) {
  return [&windows, path = std::move(databasePath), engine = std::move(engine)](const QString& zemCodeText) {
    const std::string text = zemCodeText.toStdString();
    const LookupKeyOutcome key = parseLookupKey(text);
    if (!key.ok()) {
      windows.dialogs().message(fromUtf8(messageFor(key.error(), path)));
      return;
    }
    // Keys typed into Form15 meanwhile are meant for what the lookup opens.
    TypedAhead typedAhead(QApplication::activeWindow());
    const QuadLookupOutcome found = [&] {
      const WaitCursor wait;
      // The reader may take its whole time limit; the windows keep painting
      // meanwhile and the user's input waits for this handler to end.  The
      // worker gets its own copies: the lookup shares nothing with the windows.
      return runWhileResponsive(
          [code = key.value(), path, engine] { return lookupQuadrangleName(code, path, engine); });
    }();
    if (!found.ok()) {
      typedAhead.beforeModalBox();
      // A missing database is what a new user meets first: say how to make one.
      const bool missing = found.failure() == LookupFailure::FileMissing;
      windows.dialogs().message(fromUtf8(missing ? databaseMissingMessage(path) : found.message()));
      return;
    }
    for (const std::string& name : found.names()) {
      windows.writeQuadName(fromUtf8(name));
      typedAhead.sendTo(windows.window(ui::FormId::Form8));
      windows.show(ui::FormId::Form8);
    }
    if (!found.seekFound()) {
      typedAhead.beforeModalBox();
      windows.dialogs().message(fromUtf8(std::string(kNotAValidKvQuad)));
    }
  };
}

}  // namespace quadloc::app
