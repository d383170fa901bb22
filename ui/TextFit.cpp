#include "TextFit.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace quadloc::ui {

namespace {

constexpr double kStepPoints = 0.25;
/// QLineEdit keeps this many pixels between its contents' edges and the text.
constexpr int kLineEditMargin = 2;

QString mark() { return QStringLiteral("\u2026"); }

/// The "…" drawn over the right end of a field whose text is cut, on the
/// field's own face.
class CutMark final : public QWidget {
 public:
  explicit CutMark(QLineEdit& field) : QWidget(&field), field_(field) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

  /// Places the mark at the right end of the field's text area, in \p font.
  void place(const QRect& textArea, const QFont& font) {
    setFont(font);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(mark()) + kLineEditMargin;
    setGeometry(textArea.right() + 1 - width, textArea.top(), width, textArea.height());
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const QPalette& colours = field_.palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, mark());
  }

 private:
  QLineEdit& field_;
};

/// One control's fitting: its designed font and name, and what was done.
/// A child of the control, so it lives as long as the control.
class Fitter final : public QObject {
 public:
  explicit Fitter(QWidget& widget) : QObject(&widget), designed(widget.font()), name(widget.accessibleName()) {}

  /// The sizes to try, largest first: the designed one, then smaller ones
  /// down to kSmallestPoints.
  template <typename Fits>
  [[nodiscard]] bool firstFitting(QFont& font, Fits fits) const {
    const double top = designed.pointSizeF();
    for (int step = 0;; ++step) {
      const double points = top - kStepPoints * step;
      if (step > 0 && points < kSmallestPoints) {
        break;
      }
      font = designed;
      font.setPointSizeF(points);
      if (fits(font)) {
        return true;
      }
    }
    font = designed;
    font.setPointSizeF(std::min(top, kSmallestPoints));
    return false;
  }

  QFont designed;
  QString name;
  QString caption;  ///< a label's whole caption
  QString ownTip;   ///< the tooltip the window gave the control
  QString tipSet;   ///< the tooltip fitting last gave it
  Fit fit = Fit::Designed;
  CutMark* cutMark = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // While the field has the focus the user may scroll its text: the mark
    // would stand over the wrong characters, so it steps aside.
    if (cutMark != nullptr && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
      cutMark->setVisible(fit == Fit::Cut && event->type() == QEvent::FocusOut);
    }
    return QObject::eventFilter(watched, event);
  }
};

Fitter* fitterOf(const QWidget& widget) {
  for (QObject* child : widget.children()) {
    if (auto* fitter = dynamic_cast<Fitter*>(child)) {
      return fitter;
    }
  }
  return nullptr;
}

/// Where a line edit draws its text, as QLineEdit::paintEvent works it out.
QRect textArea(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = field.rect();
  option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (field.isReadOnly()) {
    option.state |= QStyle::State_ReadOnly;
  }
  option.features = QStyleOptionFrame::None;
  const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
  return contents.marginsRemoved(field.textMargins()).adjusted(kLineEditMargin, 1, -kLineEditMargin, -1);
}

/// Whether \p text shows whole in \p area in \p font: its ink and the caret
/// after it, so the field never scrolls to show its end.
bool fitsLine(const QRect& area, const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  const double right = std::max(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).right());
  return std::ceil(right) + 1 <= area.width() && metrics.height() <= area.height();
}

/// Whether \p caption, wrapped at word boundaries as a label draws it,
/// fits \p box in \p font: no line wider than the box, and the ink of the
/// last line (a descender too) above its bottom.  Lines fall as QPainter
/// lays them: one line spacing apart.
bool fitsBox(const QRect& box, const QFont& font, const QString& caption) {
  const QFontMetricsF metrics(font);
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WordWrap);
  QTextLayout layout(caption, font);
  layout.setTextOption(option);
  layout.beginLayout();
  double top = 0;
  double inkBottom = 0;
  bool fits = true;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(box.width());
    const QString words = caption.mid(line.textStart(), line.textLength()).trimmed();
    fits = fits && line.naturalTextWidth() <= box.width();
    if (!words.isEmpty()) {
      inkBottom = top + line.ascent() + metrics.tightBoundingRect(words).bottom();
    }
    top += metrics.lineSpacing();
  }
  layout.endLayout();
  return fits && inkBottom <= box.height();
}

/// The tooltip that shows \p whole (or nothing) above the control's own tip,
/// which the window may have set since the last fitting (\p present).
QString tipWith(Fitter& fitter, const QString& present, const QString& whole) {
  if (present != fitter.tipSet) {
    fitter.ownTip = present;
  }
  if (whole.isEmpty() || fitter.ownTip.isEmpty()) {
    fitter.tipSet = whole.isEmpty() ? fitter.ownTip : whole;
  } else {
    fitter.tipSet = whole + QLatin1Char('\n') + fitter.ownTip;
  }
  return fitter.tipSet;
}

void refit(QLineEdit& field, Fitter& fitter) {
  const QString text = field.text();
  const QRect area = textArea(field);
  QFont font;
  const bool whole = fitter.firstFitting(font, [&](const QFont& f) { return fitsLine(area, f, text); });
  fitter.fit = !whole ? Fit::Cut : font.pointSizeF() < fitter.designed.pointSizeF() ? Fit::Smaller : Fit::Designed;
  field.setFont(font);
  field.setToolTip(tipWith(fitter, field.toolTip(), fitter.fit == Fit::Designed ? QString() : text));
  field.setAccessibleName(fitter.fit == Fit::Cut ? fitter.name + QStringLiteral(": ") + text : fitter.name);
  fitter.cutMark->place(area, font);
  fitter.cutMark->setVisible(fitter.fit == Fit::Cut && !field.hasFocus());
}

void refit(QLabel& label, Fitter& fitter) {
  const QString& caption = fitter.caption;
  const QRect box = label.contentsRect();
  QFont font;
  const bool whole = fitter.firstFitting(font, [&](const QFont& f) { return fitsBox(box, f, caption); });
  QString shown = caption;
  if (!whole) {
    // The longest start of the caption that fits with the mark after it.
    for (qsizetype keep = caption.size() - 1; keep >= 0; --keep) {
      shown = caption.left(keep).trimmed() + mark();
      if (fitsBox(box, font, shown)) {
        break;
      }
    }
  }
  fitter.fit = !whole ? Fit::Cut : font.pointSizeF() < fitter.designed.pointSizeF() ? Fit::Smaller : Fit::Designed;
  label.setFont(font);
  label.setText(shown);
  label.setToolTip(tipWith(fitter, label.toolTip(), fitter.fit == Fit::Designed ? QString() : caption));
  // A label is heard by its text unless it is given a name: the whole
  // caption, when what shows is cut.
  label.setAccessibleName(fitter.fit == Fit::Cut ? caption : QString());
}

}  // namespace

void keepTextWhole(QLineEdit& field) {
  auto* fitter = new Fitter(field);
  fitter->cutMark = new CutMark(field);
  field.installEventFilter(fitter);
  QObject::connect(&field, &QLineEdit::textChanged, fitter, [&field, fitter] { refit(field, *fitter); });
  refit(field, *fitter);
}

void keepCaptionWhole(QLabel& label) {
  auto* fitter = new Fitter(label);
  fitter->caption = label.text();
  refit(label, *fitter);
}

void writeCaption(QLabel& label, const QString& caption) {
  Fitter* fitter = fitterOf(label);
  if (fitter == nullptr) {
    label.setText(caption);
    return;
  }
  fitter->caption = caption;
  refit(label, *fitter);
}

Fit fitOf(const QWidget& widget) {
  const Fitter* fitter = fitterOf(widget);
  return fitter == nullptr ? Fit::Designed : fitter->fit;
}

QString wholeCaption(const QLabel& label) {
  const Fitter* fitter = fitterOf(label);
  return fitter == nullptr ? label.text() : fitter->caption;
}

}  // namespace quadloc::ui
