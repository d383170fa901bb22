#pragma once
/// \file SheetWindow.hpp
/// \brief The "Quad Sheet" window that F4 opens from the latitude/longitude
/// results: the quad of the result drawn with its point (sheet/'s drawing,
/// painted by its Qt painter), the page fitted to the window as it is
/// resized, and Print, Save As and Close, by the mouse, by Tab and Enter,
/// and by their keys (Ctrl+P, Ctrl+S, Escape).
///
/// It is not one of the thirteen designed windows, so it has no design
/// table; it has the program's look: the navy background around the white
/// page, the flat buttons with their focus mark, the buttons' font.  The
/// quad's name comes from the quadrangle lookup the windows run for F3
/// (WindowManager::quadName); a quad without one, or a database that
/// cannot be read, draws without a name and says nothing.

#include <QString>
#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>

#include "Outcome.hpp"
#include "SheetDrawing.hpp"

class QAbstractButton;
class QBoxLayout;
class QKeySequence;

namespace quadloc::ui {

class WindowManager;

/// The window's caption, also what screen readers call it.
inline constexpr const char* kSheetCaption = "Quad Sheet";

/// A PNG's scale as "Save As" writes it: 300 pixels an inch of the page,
/// print quality, so a distance of F feet on the map is F / 20 pixels.
inline constexpr double kSavedPngFeetPerPixel = sheet::kFeetPerPoint * 72 / 300;

/// The files "Save As" writes, in the order its box offers them.
enum class SheetFileType { Pdf, Svg, Png };

/// One type of file: the box's filter and the name's suffix.
struct SheetFileFilter {
  SheetFileType type;
  const char* filter;
  const char* suffix;
};

inline constexpr SheetFileFilter kSheetFileFilters[] = {
    {SheetFileType::Pdf, "PDF (*.pdf)", "pdf"},
    {SheetFileType::Svg, "SVG (*.svg)", "svg"},
    {SheetFileType::Png, "PNG (*.png)", "png"},
};

/// Where "Save As" writes and what: the type \p path's suffix names (in any
/// case), else the type chosen in the box (\p chosen, an index into
/// kSheetFileFilters) with its suffix added to the name.
struct SheetFile {
  QString path;
  SheetFileType type = SheetFileType::Pdf;
};
[[nodiscard]] SheetFile sheetFileFor(const QString& path, int chosen);

/// Writes \p drawing to \p file: a one-page PDF, the SVG every face writes
/// (SheetSvg.hpp), or a PNG at kSavedPngFeetPerPixel.
[[nodiscard]] Outcome<void> writeSheetFile(const SheetFile& file, const sheet::SheetDrawing& drawing);

/// The name "Save As" suggests, without a suffix: "Jackson Summit (329)",
/// or "Quad 329" without a name; characters a file name cannot hold
/// become "-".
[[nodiscard]] QString suggestedFileName(const sheet::SheetDrawing& drawing);

/// The page, fitted to the widget and centred on the program's navy.
class SheetView final : public QWidget {
 public:
  explicit SheetView(QWidget* parent);
  void setDrawing(const sheet::SheetDrawing* drawing);

  /// Where the page is drawn, in the widget's coordinates.
  [[nodiscard]] QRectF pageArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const sheet::SheetDrawing* drawing_ = nullptr;
};

class SheetWindow final : public QWidget {
 public:
  /// \p windows must outlive the window.
  explicit SheetWindow(WindowManager& windows);

  /// Draws the quad of \p at (a point latLongToOffsets placed) with the
  /// point and the quad's name, and brings the window to the front with
  /// the focus; the first time on Print.  A point outside the quads the
  /// codes name uniquely gets its message, and the window stays as it was.
  void showPoint(const LatLongOffsets& at);

  /// What the window shows; nothing before the first showPoint.
  [[nodiscard]] const std::optional<sheet::SheetDrawing>& drawing() const { return drawing_; }
  [[nodiscard]] SheetView& view() const { return *view_; }

  /// The buttons' actions, as the buttons and their keys run them.
  void print();
  void save();
  /// Hides the window (the manager may then end the program: see
  /// WindowManager::sheetClosed).
  void closeSheet();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  /// A button at the end of \p row, named \p name, captioned \p caption,
  /// heard as \p spoken, with \p tip and the key \p key that runs
  /// \p action too.
  template <typename Action>
  QAbstractButton& addButton(QBoxLayout& row, const char* name, const QString& caption, const char* spoken,
                             const QString& tip, const QKeySequence& key, Action action);
  void setDrawing(sheet::SheetDrawing drawing);

  WindowManager& windows_;
  SheetView* view_;
  std::vector<QAbstractButton*> buttons_;  ///< in tab order
  std::optional<sheet::SheetDrawing> drawing_;
  /// Where the last file was saved, where the next is suggested.
  QString folder_;
  bool shownBefore_ = false;
};

}  // namespace quadloc::ui
