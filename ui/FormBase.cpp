#include "FormBase.hpp"

#include <QCloseEvent>
#include <QLabel>

#include <algorithm>
#include <limits>
#include <vector>

#include "Controls.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

QColor colour(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QFont makeFont(FontDesign design) {
  QFont chosen(QString::fromLatin1(design.family));
  chosen.setPointSizeF(design.points);
  chosen.setBold(false);
  chosen.setItalic(false);
  chosen.setUnderline(false);
  return chosen;
}

QWidget* makeLabel(const ControlDesign& design, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(design.caption), parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(design.kind == Kind::Label);
  label->setAutoFillBackground(true);  // opaque
  QPalette colours = label->palette();
  colours.setColor(QPalette::Window, colour(design.colour));
  colours.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(colours);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

QWidget* makeField(const ControlDesign& design, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setMaxLength(std::numeric_limits<int>::max());  // no length limit of its own
  field->setAlignment(design.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
  QPalette colours = field->palette();
  colours.setColor(QPalette::Base, colour(design.colour));
  colours.setColor(QPalette::Text, Qt::black);
  field->setPalette(colours);
  switch (design.kind) {
    case Kind::Field:
      field->setFocusPolicy(Qt::StrongFocus);
      break;
    case Kind::TabField:
      field->setReadOnly(true);
      field->setFocusPolicy(Qt::StrongFocus);
      break;
    case Kind::ResultField:
      field->setReadOnly(true);
      field->setFocusPolicy(Qt::ClickFocus);
      break;
    default:  // Kind::HiddenField
      field->setReadOnly(true);
      field->setFocusPolicy(Qt::NoFocus);
      field->setVisible(false);
      break;
  }
  return field;
}

QWidget* makeButton(const ControlDesign& design, QWidget* parent) {
  auto* button = new Button(QString::fromLatin1(design.caption), parent);
  button->setFocusPolicy(Qt::StrongFocus);
  if (!design.colour.isStandard()) {
    QPalette colours = button->palette();
    colours.setColor(QPalette::Button, colour(design.colour));
    button->setPalette(colours);
  }
  return button;
}

QWidget* makeControl(const ControlDesign& design, QWidget* parent) {
  switch (design.kind) {
    case Kind::Label:
    case Kind::AutoLabel:
      return makeLabel(design, parent);
    case Kind::Field:
    case Kind::ResultField:
    case Kind::TabField:
    case Kind::HiddenField:
      return makeField(design, parent);
    case Kind::Button:
      return makeButton(design, parent);
    case Kind::DataBar:
      return new DataBar(QString::fromLatin1(design.caption), parent);
  }
  return nullptr;
}

}  // namespace

QString formName(FormId id) {
  static constexpr const char* kNames[] = {"Form1", "Form2",  "Form3",  "Form4",  "Form5",
                                           "Form6", "Form7",  "Form8",  "Form12", "Form13",
                                           "Form14", "Form15", "Form16"};
  return QString::fromLatin1(kNames[static_cast<int>(id)]);
}

FormBase::FormBase(WindowManager& windows, FormId id, const WindowDesign& design,
                   std::span<const ControlDesign> controls)
    : QWidget(nullptr), windows_(windows), id_(id), design_(design), controls_(controls) {
  setObjectName(formName(id));
  setWindowTitle(QString::fromLatin1(design.caption));
  if (design.icon) {
    setWindowIcon(windows.icon());
  }
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colour(kNavy));
  setPalette(colours);
  setAutoFillBackground(true);
  setGeometry(pixels(design.left), pixels(design.top), pixels(design.width),
              pixels(design.height));

  for (const ControlDesign& row : controls) {
    QWidget* widget = makeControl(row, this);
    widget->setObjectName(QString::fromLatin1(row.name));
    widget->setFont(makeFont(row.font));
    if (row.kind == Kind::AutoLabel) {
      widget->move(pixels(row.left), pixels(row.top));
      widget->adjustSize();  // sizes itself to its caption
    } else {
      widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width),
                          pixels(row.height));
    }
  }

  const QStringList order = tabOrder();
  for (qsizetype i = 0; i + 1 < order.size(); ++i) {
    QWidget::setTabOrder(&control(order[i].toLatin1().constData()),
                         &control(order[i + 1].toLatin1().constData()));
  }
}

QStringList FormBase::tabOrder() const {
  std::vector<const ControlDesign*> stops;
  for (const ControlDesign& row : controls_) {
    if (row.tab > 0) {
      stops.push_back(&row);
    }
  }
  std::sort(stops.begin(), stops.end(),
            [](const ControlDesign* a, const ControlDesign* b) { return a->tab < b->tab; });
  QStringList names;
  for (const ControlDesign* row : stops) {
    names.append(QString::fromLatin1(row->name));
  }
  return names;
}

QWidget& FormBase::control(const char* name) const {
  auto* found = findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT(found != nullptr);
  return *found;
}

QLineEdit& FormBase::field(const char* name) const {
  return static_cast<QLineEdit&>(control(name));
}

void FormBase::focusFirstControl() {
  const QStringList order = tabOrder();
  if (!order.isEmpty()) {
    control(order.front().toLatin1().constData()).setFocus(Qt::OtherFocusReason);
  }
}

Dialogs& FormBase::dialogs() const { return windows_.dialogs(); }

void FormBase::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    windows_.noteActivated(*this);
  }
  QWidget::changeEvent(event);
}

void FormBase::closeEvent(QCloseEvent* event) {
  event->accept();
  windows_.closedByUser(*this);
}

}  // namespace quadloc::ui
