/*
 * Builds a window's widgets from its design table and resolves its role table to row numbers, so
 * that derived windows reach their controls by role instead of by name. The constructor makes the
 * widgets, links the tab order and then checks the roles; button, label and textField depend on
 * all this, since they go through bound and rowOfRole_. bound also marks the role in taken_, which
 * requireEveryRoleTaken reads later. A wrong role table ends in wrongTable, which throws
 * std::logic_error. Activation and closing by the user are passed on to the window manager.
 */
#include "FormBase.hpp"

#include <QCloseEvent>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Accessibility.hpp"
#include "Controls.hpp"
#include "TextFit.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

// Expects a designed colour: the -1 components of kStandard would make an invalid QColor, so
// makeButton tests isStandard before it calls this.
QColor colour(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QFont makeFont(FontDesign design) {
  QFont chosen(QString::fromLatin1(design.family));
  chosen.setPointSizeF(design.points);
  chosen.setBold(false);
  chosen.setItalic(false);
  chosen.setUnderline(false);
  return chosen;
}

// Serves both label kinds. The design's align is not read here, because labels are centred
// whatever their row says.
QWidget* makeLabel(const ControlDesign& design, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(design.caption), parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // An AutoLabel must not wrap: the constructor later calls adjustSize, which has to find the
  // caption on one line.
  label->setWordWrap(design.kind == Kind::Label);
  label->setAutoFillBackground(true);  // opaque
  QPalette colours = label->palette();
  colours.setColor(QPalette::Window, colour(design.colour));
  colours.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(colours);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

// Four kinds share one QLineEdit and differ in whether the user can edit it and how it takes the
// focus. Only Kind::Field stays editable.
QWidget* makeField(const ControlDesign& design, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setMaxLength(std::numeric_limits<int>::max());  // no length limit of its own
  field->setAlignment(design.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
  QPalette colours = field->palette();
  colours.setColor(QPalette::Base, colour(design.colour));
  colours.setColor(QPalette::Text, Qt::black);
  field->setPalette(colours);
  switch (design.kind) {
    case Kind::Field: field->setFocusPolicy(Qt::StrongFocus); break;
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
      // A child hidden explicitly stays hidden when its window is shown.
      field->setVisible(false);
      break;
  }
  return field;
}

QWidget* makeButton(const ControlDesign& design, QWidget* parent) {
  auto* button = new Button(QString::fromLatin1(design.caption), parent);
  button->setFocusPolicy(Qt::StrongFocus);
  if (!design.colour.isStandard()) {
    // A designed face keeps its designed (black) caption under any palette:
    // a dark scheme's light caption would vanish on the light faces.
    QPalette colours = button->palette();
    colours.setColor(QPalette::Button, colour(design.colour));
    colours.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(colours);
  }
  return button;
}

// The new widget is a child of parent, so Qt deletes it together with the window.
QWidget* makeControl(const ControlDesign& design, QWidget* parent) {
  switch (design.kind) {
    case Kind::Label:
    case Kind::AutoLabel: return makeLabel(design, parent);
    case Kind::Field:
    case Kind::ResultField:
    case Kind::TabField:
    case Kind::HiddenField: return makeField(design, parent);
    case Kind::Button: return makeButton(design, parent);
    case Kind::DataBar: return new DataBar(QString::fromLatin1(design.caption), parent);
  }
  // Reached only for a value outside Kind. Leaving out a default case lets compilers warn when a
  // new Kind is not handled above.
  return nullptr;
}

}  // namespace

// The names must stand in the order of FormId, whose values are consecutive although the window
// numbers are not: FormId::Form12 has the value 8 and picks the ninth entry.
QString formName(FormId id) {
  static constexpr const char* kNames[] = {"Form1", "Form2",  "Form3",  "Form4",  "Form5",  "Form6", "Form7",
                                           "Form8", "Form12", "Form13", "Form14", "Form15", "Form16"};
  return QString::fromLatin1(kNames[static_cast<int>(id)]);
}

namespace {

// Builds a message such as: Form7: role Code names no control of the design: "Text9". A null name
// leaves out the quoted part, for a role that has no binding to show.
[[noreturn]] void wrongTable(const FormTables& tables, Role role, const char* what, const char* name) {
  std::string text = formName(tables.id).toStdString();
  text.append(": role ").append(roleName(role)).append(" ").append(what);
  if (name != nullptr) {
    text.append(" \"").append(name).append("\"");
  }
  throw std::logic_error(text);
}

// Returns the first row with that name, or -1. The comparison is exact, including upper and lower
// case.
int rowNamed(std::span<const ControlDesign> controls, const char* name) {
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (std::strcmp(controls[row].name, name) == 0) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

template <typename Widget>
Widget& as(QWidget& widget) {
  // The kind was checked against the design; the cast is the last guard.
  auto* typed = qobject_cast<Widget*>(&widget);
  if (typed == nullptr) {
    std::string text = widget.objectName().toStdString();
    text.append(" is not the widget its kind makes");
    throw std::logic_error(text);
  }
  return *typed;
}

}  // namespace

// The assertion checks the number of names; their order has to be kept in step with Role by hand,
// since the value is used as the index.
const char* roleName(Role role) {
  static constexpr const char* kNames[] = {
      "Code",       "Section",     "South",         "West",    "LatDegrees",  "LatMinutes", "LatSeconds", "LonDegrees",
      "LonMinutes", "LonSeconds",  "WqLine",        "ZemLine", "SectionLine", "SouthLine",  "WestLine",   "LookupCode",
      "Result",     "QuadName",    "LatitudeLabel", "Ok",      "New",         "Return",     "Exit",       "OpenFeet",
      "OpenInches", "OpenLatLong", "OpenMapCodes",  "OpenWq",  "OpenZem"};
  static_assert(static_cast<int>(std::size(kNames)) == kRoleCount, "a name for every role, in the order of Role");
  return kNames[static_cast<int>(role)];
}

// tables_ copies the spans, not the arrays behind them, so the design, the role table and any
// roles passed in must outlive the window.
FormBase::FormBase(WindowManager& windows, const FormTables& own, std::span<const RoleBinding> roles)
    : QWidget(nullptr), windows_(windows), tables_(own) {
  if (!roles.empty()) {
    tables_.roles = roles;
  }
  const FormTables& tables = tables_;
  setObjectName(formName(tables.id));
  setWindowTitle(QString::fromLatin1(tables.window.caption));
  if (tables.window.icon) {
    setWindowIcon(windows.icon());
  }
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colour(kNavy));
  setPalette(colours);
  setAutoFillBackground(true);
  // For a top-level widget setGeometry excludes the frame, which matches the design's inner-area
  // measurements.
  setGeometry(pixels(tables.window.left), pixels(tables.window.top), pixels(tables.window.width),
              pixels(tables.window.height));

  widgets_.reserve(tables.controls.size());
  // widgets_ gets one entry per row in the same order; later lookups use a row number as the index
  // into both.
  for (const ControlDesign& row : tables.controls) {
    QWidget* widget = makeControl(row, this);
    widget->setObjectName(QString::fromLatin1(row.name));
    widget->setFont(makeFont(row.font));
    if (row.kind == Kind::AutoLabel) {
      widget->move(pixels(row.left), pixels(row.top));
      // Must follow setFont, because the size depends on the font as well as the caption.
      widget->adjustSize();  // sizes itself to its caption
    } else {
      widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width), pixels(row.height));
    }
    widgets_.push_back(widget);
  }

  const std::vector<QWidget*> stops = tabStops();
  // Links neighbouring pairs into one chain. Writing i + 1 < size, not i < size - 1, keeps an
  // empty list from wrapping around to a huge unsigned bound.
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    QWidget::setTabOrder(stops[i], stops[i + 1]);
  }

  // The array has no initial values of its own, and the check for a role bound twice relies on -1
  // meaning unbound.
  rowOfRole_.fill(-1);
  std::vector<bool> hasRole(tables.controls.size(), false);
  for (const RoleBinding& binding : tables.roles) {
    const int row = rowNamed(tables.controls, binding.control);
    if (row < 0) {
      wrongTable(tables, binding.role, "names no control of the design:", binding.control);
    }
    int& slot = rowOfRole_[static_cast<std::size_t>(binding.role)];
    if (slot >= 0) {
      wrongTable(tables, binding.role, "is bound twice, the second time to", binding.control);
    }
    // slot catches one role with two controls; hasRole catches the reverse, one control with two
    // roles.
    if (hasRole[static_cast<std::size_t>(row)]) {
      wrongTable(tables, binding.role, "is bound to a control that has a role already:", binding.control);
    }
    slot = row;
    hasRole[static_cast<std::size_t>(row)] = true;
  }
  nameForScreenReaders(*this);
  // After the names: a text cut in its box adds itself to its control's name.
  for (std::size_t row = 0; row < tables.controls.size(); ++row) {
    const Kind kind = tables.controls[row].kind;
    if (kind == Kind::Label) {
      keepCaptionWhole(as<QLabel>(*widgets_[row]));
    } else if (kind == Kind::ResultField || kind == Kind::TabField) {
      keepTextWhole(as<QLineEdit>(*widgets_[row]));
    }
  }
}

// Rows with tab 0 are left out and the rest sorted by tab number. In Form7 this gives Text1,
// Command3, Command1, Command2, although the buttons stand in another order from left to right.
std::vector<QWidget*> FormBase::tabStops() const {
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < tables_.controls.size(); ++row) {
    if (tables_.controls[row].tab > 0) {
      rows.push_back(row);
    }
  }
  // The stable sort keeps rows with equal tab numbers in the order of the design.
  std::stable_sort(rows.begin(), rows.end(),
                   [this](std::size_t a, std::size_t b) { return tables_.controls[a].tab < tables_.controls[b].tab; });
  std::vector<QWidget*> stops;
  for (std::size_t row : rows) {
    stops.push_back(widgets_[row]);
  }
  return stops;
}

QStringList FormBase::tabOrder() const {
  QStringList names;
  for (const QWidget* stop : tabStops()) {
    names.append(stop->objectName());
  }
  return names;
}

QWidget& FormBase::control(const char* name) const {
  const int row = rowNamed(tables_.controls, name);
  if (row < 0) {
    std::string text = objectName().toStdString();
    text.append(" has no control \"").append(name).append("\"");
    throw std::logic_error(text);
  }
  return *widgets_[static_cast<std::size_t>(row)];
}

QLineEdit& FormBase::field(const char* name) const {
  auto* found = qobject_cast<QLineEdit*>(&control(name));
  if (found == nullptr) {
    std::string text = objectName().toStdString();
    text.append(".").append(name).append(" is no text field");
    throw std::logic_error(text);
  }
  return *found;
}

// The common path behind textField, button and label: it finds the role's row, checks the designed
// kind against those the caller accepts, and returns the widget. Until the constructor has filled
// rowOfRole_ it must not be called.
QWidget& FormBase::bound(Role role, std::span<const Kind> kinds) const {
  const int row = rowOfRole_[static_cast<std::size_t>(role)];
  if (row < 0) {
    wrongTable(tables_, role, "is missing from the role table", nullptr);
  }
  const ControlDesign& design = tables_.controls[static_cast<std::size_t>(row)];
  if (std::find(kinds.begin(), kinds.end(), design.kind) == kinds.end()) {
    wrongTable(tables_, role, "is bound to a control of the wrong kind:", design.name);
  }
  // Recorded after both checks, so a failed request does not count as taken. taken_ is mutable
  // because the accessors are const.
  taken_[static_cast<std::size_t>(role)] = true;
  return *widgets_[static_cast<std::size_t>(row)];
}

QLineEdit& FormBase::textField(Role role, Kind kind) const {
  const Kind kinds[] = {kind};
  return as<QLineEdit>(bound(role, kinds));
}

QAbstractButton& FormBase::button(Role role) const {
  constexpr Kind kinds[] = {Kind::Button};
  return as<QAbstractButton>(bound(role, kinds));
}

QLabel& FormBase::label(Role role) const {
  constexpr Kind kinds[] = {Kind::Label, Kind::AutoLabel};
  return as<QLabel>(bound(role, kinds));
}

// Meaningful only after the derived constructor has finished; before that, roles it has yet to ask
// for would be reported as unused.
void FormBase::requireEveryRoleTaken() const {
  for (const RoleBinding& binding : tables_.roles) {
    if (!taken_[static_cast<std::size_t>(binding.role)]) {
      wrongTable(tables_, binding.role, "is bound, but the window has no use for it:", binding.control);
    }
  }
}

// Does nothing in a window without tab stops.
void FormBase::focusFirstControl() {
  const std::vector<QWidget*> stops = tabStops();
  if (!stops.empty()) {
    stops.front()->setFocus(Qt::OtherFocusReason);
  }
}

Dialogs& FormBase::dialogs() const { return windows_.dialogs(); }

void FormBase::changeEvent(QEvent* event) {
  // ActivationChange arrives on losing activation too, so isActiveWindow filters out that half.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    windows_.noteActivated(*this);
  }
  QWidget::changeEvent(event);
}

void FormBase::closeEvent(QCloseEvent* event) {
  event->accept();
  // Kept as the last statement, so that nothing here uses the window after the manager has been
  // told to discard it.
  windows_.closedByUser(*this);
}

}  // namespace quadloc::ui
