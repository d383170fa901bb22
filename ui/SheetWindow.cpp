/*
 * Holds one quad sheet at a time, and shows, prints or saves it. showPoint works out a drawing and
 * setDrawing stores it in drawing_; the view, print and save then use that one copy, the view
 * through a pointer. The buttons and their shortcut keys run the same actions. Closing only hides
 * the window, so the drawing and the last folder are still there when it is shown again.
 */
#include "SheetWindow.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>

#include <algorithm>
#include <utility>

#include "Accessibility.hpp"
#include "Controls.hpp"
#include "Dialogs.hpp"
#include "FormDesign.hpp"
#include "SheetPainter.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

/// Room between the page and the window's edges, in pixels.
constexpr int kMargin = 8;

/// The window's first size: the page at three quarters of a point a pixel
/// above the button row, small enough for a laptop's screen.
constexpr QSize kFirstSize{476, 660};
constexpr QSize kSmallestSize{240, 320};

/// The buttons are as large as the designed windows' "OK".
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 495;

}  // namespace

SheetFile sheetFileFor(const QString& path, int chosen) {
  const QString suffix = QFileInfo(path).suffix();
  for (const SheetFileFilter& f : kSheetFileFilters) {
    // A known suffix wins over the type chosen in the box: "map.PNG" with PDF chosen is written as
    // a PNG under the name as typed.
    if (suffix.compare(QLatin1String(f.suffix), Qt::CaseInsensitive) == 0) {
      return {path, f.type};
    }
  }
  // Negative values become 0 before the cast, which would otherwise turn them into huge indices
  // and so pick the last entry. Thus -1 gives PDF, and 7 is clamped to 2, PNG.
  const SheetFileFilter& f = kSheetFileFilters[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(chosen, 0)), 0,
                                                                       std::size(kSheetFileFilters) - 1)];
  // The suffix is added, not swapped: "plan.v2" with SVG chosen becomes "plan.v2.svg".
  return {path + QLatin1Char('.') + QLatin1String(f.suffix), f.type};
}

Outcome<void> writeSheetFile(const SheetFile& file, const sheet::SheetDrawing& drawing) {
  switch (file.type) {
    case SheetFileType::Pdf: return sheet::writePdf(file.path, drawing);
    case SheetFileType::Svg: return sheet::writeSvg(file.path, drawing);
    // Leaves the switch for the PNG return below, which also ends the function for a type without
    // a case. A new type therefore needs its own case here, or it would be written as a PNG.
    case SheetFileType::Png: break;
  }
  return sheet::writePng(file.path, drawing, kSavedPngFeetPerPixel);
}

QString suggestedFileName(const sheet::SheetDrawing& drawing) {
  const QString code = QString::number(drawing.quad.zemCode);
  QString name = drawing.captions.name.empty()
                     ? QStringLiteral("Quad ") + code
                     : toQString(drawing.captions.name).trimmed() + QStringLiteral(" (") + code + QLatin1Char(')');
  // A folder's separator, or what other systems' file names cannot hold.
  for (QChar& c : name) {
    // Runs over the finished name, so a quad called "A/B" is suggested as "A-B (329)" and does not
    // point into a folder "A".
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20) {
      c = QLatin1Char('-');
    }
  }
  return name;
}

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Sheet"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::NoFocus);  // a picture: Tab goes to the buttons
}

// Keeps the pointer only, so the drawing must outlive its use here. The window passes the same
// address each time with new contents behind it, so the repaint is asked for even when the pointer
// has not changed.
void SheetView::setDrawing(const sheet::SheetDrawing* drawing) {
  drawing_ = drawing;
  update();
}

QRectF SheetView::pageArea() const {
  const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const double width = drawing_ ? drawing_->width : sheet::kPageWidth;
  const double height = drawing_ ? drawing_->height : sheet::kPageHeight;
  // The smaller ratio fits the page both ways and keeps its shape: a 600 by 800 drawing in a 476
  // by 616 view has room for 460 by 600, so the scale is 0.75 and the page 450 by 600. A view
  // smaller than its margins would give a negative scale; zero makes the page empty instead.
  const double scale = std::max(0.0, std::min(room.width() / width, room.height() / height));
  QRectF page(0, 0, width * scale, height * scale);
  page.moveCenter(room.center());
  return page;
}

void SheetView::paintEvent(QPaintEvent* /*event*/) {
  if (drawing_ == nullptr) {
    return;
  }
  QPainter painter(this);
  sheet::paintSheet(painter, *drawing_, pageArea());
}

SheetWindow::SheetWindow(WindowManager& windows)
    : QWidget(nullptr), windows_(windows), view_(new SheetView(this)), folder_(QDir::homePath()) {
  setObjectName(QStringLiteral("QuadSheet"));
  setWindowTitle(QString::fromLatin1(kSheetCaption));
  setWindowIcon(windows.icon());
  // The program's navy around the page, as behind every designed window.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(kNavy.red, kNavy.green, kNavy.blue));
  setPalette(colours);
  setAutoFillBackground(true);
  // Only the navy: the buttons keep the standard colours of the designed
  // windows' standard buttons.
  view_->setPalette(colours);
  view_->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  // Only the bottom gets a margin here, as pageArea already leaves one around the page.
  layout->setContentsMargins(0, 0, 0, kMargin);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(kMargin, 0, kMargin, 0);
  row->setSpacing(kMargin);
  row->addStretch(1);
  layout->addLayout(row);
  // The order of these calls sets the buttons' places from left to right and the tab order, and
  // makes Print the front button that showPoint focuses.
  addButton(*row, "Print", QStringLiteral("Print\u2026"), "Print", QStringLiteral("Print the sheet (Ctrl+P)"),
            QKeySequence::Print, [this] { print(); });
  addButton(*row, "SaveAs", QStringLiteral("Save As\u2026"), "Save As",
            QStringLiteral("Save the sheet as a PDF, SVG or PNG file (Ctrl+S)"), QKeySequence::Save,
            [this] { save(); });
  addButton(*row, "Close", QStringLiteral("Close"), "Close", QStringLiteral("Close the sheet (Esc)"),
            QKeySequence(Qt::Key_Escape), [this] { closeSheet(); });
  // Written as i + 1 < size() because size() - 1 would wrap round for an empty unsigned count.
  for (std::size_t i = 0; i + 1 < buttons_.size(); ++i) {
    QWidget::setTabOrder(buttons_[i], buttons_[i + 1]);
  }
  setMinimumSize(kSmallestSize);
  resize(kFirstSize);
  nameSheetForScreenReaders(*this);
}

template <typename Action>
QAbstractButton& SheetWindow::addButton(QBoxLayout& row, const char* name, const QString& caption, const char* spoken,
                                        const QString& tip, const QKeySequence& key, Action action) {
  auto* button = new Button(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::StrongFocus);
  QFont font(QString::fromLatin1(kButtonFont.family));
  font.setPointSizeF(kButtonFont.points);
  button->setFont(font);
  button->setFixedSize(pixels(kButtonWidth), pixels(kButtonHeight));
  button->setToolTip(tip);
  button->setAccessibleName(QString::fromLatin1(spoken));
  row.addWidget(button);
  QObject::connect(button, &QAbstractButton::clicked, this, action);
  auto* shortcut = new QShortcut(key, this);
  // The key works wherever the focus is in this window, and a held key runs the action once.
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat(false);
  QObject::connect(shortcut, &QShortcut::activated, this, action);
  buttons_.push_back(button);
  return *button;
}

void SheetWindow::showPoint(const LatLongOffsets& at) {
  // Drawn without captions first, because the quad's code, needed to look up its name, comes from
  // the drawing itself. A refusal returns before drawing_ is touched, so the sheet already shown
  // stays.
  const Outcome<sheet::SheetDrawing> plain = sheet::drawPlaced(at);
  if (!plain.ok()) {
    // The library's words begin with the point, as in a line of quadconv's;
    // a box shows them as a sentence.
    QString why = toQString(refusalText(plain.refusal()));
    if (!why.isEmpty()) why[0] = why[0].toUpper();
    if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
    windows_.dialogs().message(why);
    return;
  }
  sheet::SheetCaptions captions;
  captions.name = windows_.quadName(plain.value().quad.zemCode, *this).toStdString();
  if (captions.name.empty()) {
    setDrawing(plain.value());
  } else {
    const Outcome<sheet::SheetDrawing> named = sheet::drawPlaced(at, captions);
    // If the drawing with the name is refused, the plain one, already known to be good, is shown.
    setDrawing(named.ok() ? named.value() : plain.value());
  }
  // Later calls leave the focus on the button that had it.
  if (!shownBefore_) {
    buttons_.front()->setFocus(Qt::OtherFocusReason);
    shownBefore_ = true;
  }
  // show() alone would not lift a window that is already visible above the others or make it the
  // active one.
  show();
  raise();
  activateWindow();
}

// The drawing is stored before the view gets its address, since the parameter itself ends with
// this call.
void SheetWindow::setDrawing(sheet::SheetDrawing drawing) {
  drawing_ = std::move(drawing);
  view_->setDrawing(&*drawing_);
  describeSheetForScreenReaders(*this, toQString(sheet::sheetTitle(*drawing_)),
                                toQString(sheet::sheetDescription(*drawing_)));
}

void SheetWindow::print() {
  if (!drawing_) {
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(toQString(sheet::sheetTitle(*drawing_)));
  if (!windows_.dialogs().print(printer)) {
    return;
  }
  // The lambda limits the life of the WaitCursor to the printing, so it is gone before a message
  // box opens.
  const Outcome<void> printed = [&] {
    const WaitCursor wait;
    return sheet::printSheet(printer, *drawing_);
  }();
  if (!printed.ok()) {
    windows_.dialogs().message(toQString(refusalText(printed.refusal())));
  }
}

void SheetWindow::save() {
  if (!drawing_) {
    return;
  }
  QStringList types;
  for (const SheetFileFilter& f : kSheetFileFilters) {
    types.append(QString::fromLatin1(f.filter));
  }
  // Starts in the home folder, then in the folder of the last successful save.
  const QString suggested = QDir(folder_).filePath(suggestedFileName(*drawing_) + QStringLiteral(".pdf"));
  const SaveChoice choice = windows_.dialogs().saveFile(QStringLiteral("Save the Quad Sheet"), suggested, types);
  if (choice.path.isEmpty()) {
    return;
  }
  const SheetFile file = sheetFileFor(choice.path, choice.type);
  const Outcome<void> written = [&] {
    const WaitCursor wait;
    return writeSheetFile(file, *drawing_);
  }();
  if (!written.ok()) {
    windows_.dialogs().message(toQString(refusalText(written.refusal())));
    return;
  }
  // Reached only after a successful write, so a failed one does not change the next suggestion.
  // For "/maps/a.pdf" it keeps "/maps".
  folder_ = QFileInfo(file.path).absolutePath();
}

void SheetWindow::closeSheet() {
  // Hidden first, so that the window is no longer visible when the manager is told.
  hide();
  windows_.sheetClosed();
}

void SheetWindow::closeEvent(QCloseEvent* event) {
  // Hidden, not destroyed: the next F4 shows it again where the user left it.
  event->ignore();
  // Closing from the title bar thus takes the same path as the Close button and Escape, and the
  // manager hears of it too.
  closeSheet();
}

}  // namespace quadloc::ui
