#include "Accessibility.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

#include <iterator>
#include <string_view>

#include "FormBase.hpp"
#include "SheetWindow.hpp"

namespace quadloc::ui {

namespace {

/// A text field's name wherever its role means the same.
struct FieldName {
  Role role;
  const char* name;
};

// clang-format off
constexpr FieldName kFieldNames[] = {
    {Role::Section,     "Section"},
    {Role::LatDegrees,  "Latitude degrees"},
    {Role::LatMinutes,  "Latitude minutes"},
    {Role::LatSeconds,  "Latitude seconds"},
    {Role::LonDegrees,  "Longitude degrees"},
    {Role::LonMinutes,  "Longitude minutes"},
    {Role::LonSeconds,  "Longitude seconds"},
    {Role::WqLine,      "WQ map code"},
    {Role::ZemLine,     "ZEM map code"},
    {Role::SectionLine, "Section"},
    {Role::SouthLine,   "Feet south"},
    {Role::WestLine,    "Feet west"},
    {Role::LookupCode,  "ZEM map code for the lookup"},
    {Role::QuadName,    "Quadrangle name"},
};
// clang-format on

/// The names whose meaning depends on the window: which code a code field
/// or a map-code answer holds, and whether distances are feet or inches.
struct WindowFieldName {
  FormId form;
  Role role;
  const char* name;
};

// clang-format off
constexpr WindowFieldName kWindowFieldNames[] = {
    {FormId::Form2,  Role::Code,   "ZEM map code"},
    {FormId::Form2,  Role::South,  "Feet south"},
    {FormId::Form2,  Role::West,   "Feet west"},
    {FormId::Form3,  Role::Code,   "ZEM map code"},
    {FormId::Form3,  Role::South,  "Inches south"},
    {FormId::Form3,  Role::West,   "Inches west"},
    {FormId::Form6,  Role::Code,   "WQ map code"},
    {FormId::Form7,  Role::Code,   "ZEM map code"},
    {FormId::Form13, Role::Result, "WQ map code"},
    {FormId::Form14, Role::Result, "ZEM map code"},
};
// clang-format on

const char* fieldName(FormId form, Role role) {
  for (const WindowFieldName& row : kWindowFieldNames) {
    if (row.form == form && row.role == role) {
      return row.name;
    }
  }
  for (const FieldName& row : kFieldNames) {
    if (row.role == role) {
      return row.name;
    }
  }
  return nullptr;
}

/// The move buttons of a record-navigation bar, left to right.
constexpr const char* kMoveNames[] = {"First record", "Previous record", "Next record", "Last record"};

/// The bar is named by its caption, its inert move buttons by where they
/// would move.
void nameDataBar(QWidget& bar, const char* caption) {
  bar.setAccessibleName(QString::fromLatin1(caption));
  const QList<QAbstractButton*> moves = bar.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i < moves.size() && i < static_cast<qsizetype>(std::size(kMoveNames)); ++i) {
    moves[i]->setAccessibleName(QString::fromLatin1(kMoveNames[i]));
  }
}

bool isTextField(Kind kind) {
  return kind == Kind::Field || kind == Kind::ResultField || kind == Kind::TabField || kind == Kind::HiddenField;
}

const RoleBinding* bindingOf(const FormBase& form, const char* control) {
  for (const RoleBinding& binding : form.tables().roles) {
    if (std::string_view(binding.control) == control) {
      return &binding;
    }
  }
  return nullptr;
}

/// Qt gives a plain top-level QWidget the role of a client area, which
/// screen readers announce as a "filler"; the windows are windows, and the
/// sheet's page a picture.
QAccessibleInterface* windowInterface(const QString& /*className*/, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  if (dynamic_cast<FormBase*>(widget) != nullptr || dynamic_cast<SheetWindow*>(widget) != nullptr) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (dynamic_cast<SheetView*>(widget) != nullptr) {
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  }
  return nullptr;
}

/// Installed after QApplication's own factory, which would otherwise be
/// asked first, and before any window's interface is made: Qt keeps an
/// interface for the widget's life, and makes one only once a screen
/// reader asks, after the first window is built.
void installWindowInterface() {
  static const bool installed = (QAccessible::installFactory(windowInterface), true);
  (void)installed;
}

}  // namespace

void nameForScreenReaders(FormBase& form) {
  installWindowInterface();
  for (const ControlDesign& row : form.controlDesigns()) {
    if (row.kind == Kind::Button) {
      // The caption's leading blanks only pad it on screen.
      form.control(row.name).setAccessibleName(QString::fromLatin1(row.caption).trimmed());
    } else if (row.kind == Kind::DataBar) {
      nameDataBar(form.control(row.name), row.caption);
    } else if (isTextField(row.kind)) {
      const RoleBinding* binding = bindingOf(form, row.name);
      // A field the role table leaves out (or binds wrongly) stays unnamed
      // here: the window refuses that table itself, with its own message.
      const char* name = binding == nullptr ? nullptr : fieldName(form.id(), binding->role);
      if (name != nullptr) {
        form.field(row.name).setAccessibleName(QString::fromLatin1(name));
      }
    }
  }
}

void nameSheetForScreenReaders(SheetWindow& window) {
  installWindowInterface();
  window.setAccessibleName(window.windowTitle());
  window.view().setAccessibleName(QStringLiteral("Sheet"));
}

void describeSheetForScreenReaders(SheetWindow& window, const QString& title, const QString& description) {
  window.view().setAccessibleName(QStringLiteral("Sheet of ") + title);
  window.view().setAccessibleDescription(description);
  const QString whole = title + QStringLiteral(": ") + description;
  window.setAccessibleDescription(whole);
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    button->setAccessibleDescription(whole);
  }
}

}  // namespace quadloc::ui
