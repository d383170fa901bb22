#include "QuadNameLookup.hpp"

#include <QApplication>
#include <QCursor>
#include <QString>

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "Form8.hpp"
#include "QuadLookup.hpp"
#include "Responsive.hpp"

namespace quadloc::app {

namespace {

/// One lookup of \p code: the reader may take its whole time limit, so the
/// windows keep painting meanwhile under the wait cursor and the user's
/// input waits for the handler to end.  The worker gets its own copies:
/// the lookup shares nothing with the windows.  The cursor is back before
/// any message box opens.
QuadLookupOutcome lookedUp(std::int32_t code, const std::string& path, const db::EngineSettings& engine) {
  const ui::WaitCursor wait;
  return runWhileResponsive([code, path, engine] { return lookupQuadrangleName(code, path, engine); });
}

}  // namespace

ui::QuadLookup makeQuadNameLookup(ui::WindowManager& windows, std::string databasePath, db::EngineSettings engine) {
  return [&windows, path = std::move(databasePath), engine = std::move(engine)](const QString& zemCodeText) {
    const std::string text = zemCodeText.toStdString();
    const Outcome<std::int32_t> key = parseLookupKey(text);
    if (!key.ok()) {
      windows.dialogs().message(ui::toQString(messageFor(key.refusal(), path)));
      return;
    }
    // Keys typed into Form15 meanwhile are meant for what the lookup opens.
    TypedAhead typedAhead(QApplication::activeWindow());
    const QuadLookupOutcome found = lookedUp(key.value(), path, engine);
    if (!found.ok()) {
      typedAhead.beforeModalBox();
      // A missing database is what a new user meets first: say how to make one.
      const bool missing = found.failure() == RefusalCode::FileMissing;
      windows.dialogs().message(ui::toQString(missing ? databaseMissingMessage(path) : found.message()));
      return;
    }
    for (const std::string& name : found.names()) {
      windows.writeQuadName(ui::toQString(name));
      typedAhead.sendTo(windows.window(ui::FormId::Form8));
      windows.show(ui::FormId::Form8);
    }
    if (!found.seekFound()) {
      typedAhead.beforeModalBox();
      windows.dialogs().message(ui::toQString(std::string(kNotAValidKvQuad)));
    }
  };
}

ui::QuadNameSource makeQuadNameSource(std::string databasePath, db::EngineSettings engine) {
  return [path = std::move(databasePath), engine = std::move(engine)](int zemCode, QWidget& opening) {
    TypedAhead typedAhead(QApplication::activeWindow());
    const QuadLookupOutcome found = lookedUp(zemCode, path, engine);
    typedAhead.sendTo(opening);
    return found.ok() && !found.names().empty() ? ui::toQString(found.names().back()) : QString();
  };
}

}  // namespace quadloc::app
