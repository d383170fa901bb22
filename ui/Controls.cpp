#include "Controls.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>

#include <utility>

#include "Dialogs.hpp"
#include "Numbers.hpp"

namespace quadloc::ui {

namespace {

bool isEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

/// Swallows Enter in one field and moves the focus to the next control.
class EnterWalk final : public QObject {
 public:
  EnterWalk(QWidget& field, QWidget& next) : QObject(&field), next_(next) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && isEnter(*static_cast<QKeyEvent*>(event))) {
      next_.setFocus(Qt::OtherFocusReason);
      return true;
    }
    // Enter must not fall through to a shortcut or the window either.
    if (event->type() == QEvent::ShortcutOverride && isEnter(*static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& next_;
};

class EventHook final : public QObject {
 public:
  EventHook(QWidget& widget, QEvent::Type type, std::function<void()> action)
      : QObject(&widget), type_(type), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == type_) {
      const bool mouse = type_ == QEvent::MouseButtonPress || type_ == QEvent::MouseButtonRelease ||
                         type_ == QEvent::MouseButtonDblClick;
      if (!mouse || static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        action_();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEvent::Type type_;
  std::function<void()> action_;
};

/// A move button's picture: a triangle pointing left or right, with a bar
/// before it for the first and last record.
QIcon moveIcon(bool right, bool toEnd) {
  QPixmap picture(12, 12);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  const int tip = right ? 9 : 2;
  const int base = right ? 4 : 7;
  const QPoint triangle[] = {{tip, 6}, {base, 1}, {base, 11}};
  painter.drawPolygon(triangle, 3);
  if (toEnd) {
    painter.drawRect(right ? 10 : 0, 1, 2, 10);
  }
  return QIcon(picture);
}

/// A raised (or, pressed, sunken) edge two pixels wide around \p area in
/// the toolkit's own light and shadow colours; the face inside is left as
/// it is.
void drawBevel(QPainter& painter, const QRect& area, const QPalette& colours, bool sunken) {
  const QColor light = colours.color(QPalette::Light);
  const QColor dark = colours.color(QPalette::Dark);
  const QColor shadow = colours.color(QPalette::Shadow);
  const QColor face = colours.color(QPalette::Button);
  // outer ring, then inner ring: {top and left, bottom and right}
  const QColor rings[2][2] = {{sunken ? shadow : light, sunken ? light : shadow},
                              {sunken ? dark : face, sunken ? face : dark}};
  QRect edge = area;
  for (const auto& ring : rings) {
    const int right = edge.right();
    const int bottom = edge.bottom();
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width(), 1), ring[0]);
    painter.fillRect(QRect(edge.left(), edge.top(), 1, edge.height()), ring[0]);
    painter.fillRect(QRect(edge.left(), bottom, edge.width(), 1), ring[1]);
    painter.fillRect(QRect(right, edge.top(), 1, edge.height()), ring[1]);
    edge.adjust(1, 1, -1, -1);
  }
}

/// A dotted frame around \p area, every other pixel in \p colour.
void drawFocusFrame(QPainter& painter, const QRect& area, const QColor& colour) {
  for (int x = area.left(); x <= area.right(); x += 2) {
    painter.fillRect(QRect(x, area.top(), 1, 1), colour);
    painter.fillRect(QRect(x, area.bottom(), 1, 1), colour);
  }
  for (int y = area.top(); y <= area.bottom(); y += 2) {
    painter.fillRect(QRect(area.left(), y, 1, 1), colour);
    painter.fillRect(QRect(area.right(), y, 1, 1), colour);
  }
}

}  // namespace

void Button::keyPressEvent(QKeyEvent* event) {
  if (isEnter(*event) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

// Painted by hand rather than by the style: the styles shade a button's face
// with a gradient or a tint, and the face must show exactly the colour the
// window's design gives it.
void Button::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const bool sunken = isDown() || isChecked();
  const QRect all = rect();
  painter.fillRect(all, colours.color(QPalette::Button));
  drawBevel(painter, all, colours, sunken);

  QStyleOptionButton option;
  initStyleOption(&option);
  QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (sunken) {
    area.translate(1, 1);  // the caption goes down with the face
  }
  style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, colours, isEnabled(), option.text,
                        QPalette::ButtonText);
  // The focus frame whenever the button has the focus, not only after the
  // keyboard has moved it: the window's first button shows where Enter goes.
  if (hasFocus()) {
    drawFocusFrame(painter, all.adjusted(3, 3, -3, -3), colours.color(QPalette::ButtonText));
  }
}

void writeText(QLineEdit& field, const QString& text, Caret caret) {
  if (field.text() != text) {
    field.setText(text);
    // setText leaves the caret at the end, which scrolls a text wider than
    // its field to its end and cuts off the start.
    field.setCursorPosition(caret == Caret::Start ? 0 : static_cast<int>(text.size()));
  }
}

NumberCheck::NumberCheck(QLineEdit& field, Dialogs& dialogs, const FieldRule& rule)
    : QObject(&field), field_(field), dialogs_(dialogs), rule_(rule) {
  connect(&field_, &QLineEdit::textChanged, this, &NumberCheck::run);
}

void NumberCheck::run() {
  if (running_) {
    return;  // the answer just written back; the loop below tests it
  }
  running_ = true;
  std::optional<double> value = numberValue(field_.text().toStdString());
  while (!value) {
    // The answer stands for what the user was typing, so the next key goes after it.
    writeText(field_, dialogs_.input(toQString(kEnterANumber)), Caret::End);
    value = numberValue(field_.text().toStdString());
  }
  if (overLimit(rule_, *value)) {
    dialogs_.message(toQString(rule_.limitWarning));
  }
  running_ = false;
}

void installEnterWalk(const std::vector<QWidget*>& chain) {
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    chain[i]->installEventFilter(new EnterWalk(*chain[i], *chain[i + 1]));
  }
}

void onEvent(QWidget& widget, QEvent::Type type, std::function<void()> action) {
  widget.installEventFilter(new EventHook(widget, type, std::move(action)));
}

DataBar::DataBar(const QString& caption, QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto addMove = [&](bool right, bool toEnd) {
    auto* move = new QToolButton(this);
    move->setIcon(moveIcon(right, toEnd));
    move->setFocusPolicy(Qt::NoFocus);
    move->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    move->setEnabled(false);  // bound to no records, so there is nowhere to move
    layout->addWidget(move);
  };
  addMove(false, true);
  addMove(false, false);
  auto* label = new QLabel(caption, this);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setIndent(4);
  label->setAutoFillBackground(true);
  QPalette labelColours = label->palette();
  labelColours.setColor(QPalette::Window, Qt::white);
  labelColours.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(labelColours);
  layout->addWidget(label, 1);
  addMove(true, false);
  addMove(true, true);
}

void addFieldMenuActions(QWidget& window, std::initializer_list<QAction*> actions,
                         const std::vector<QLineEdit*>& fields) {
  for (QAction* action : actions) {
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
  }
  for (QLineEdit* field : fields) {
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
                     [field, added = std::vector<QAction*>(actions)](const QPoint& at) {
                       QMenu* menu = field->createStandardContextMenu();
                       menu->setAttribute(Qt::WA_DeleteOnClose);
                       menu->setToolTipsVisible(true);
                       menu->addSeparator();
                       for (QAction* action : added) {
                         menu->addAction(action);
                       }
                       menu->popup(field->mapToGlobal(at));
                     });
  }
}

}  // namespace quadloc::ui
