/*
 * Runs an input window from typing to result. The constructor collects the fields in the order of
 * the conversion's parameters, and the rules, the Enter walk, text and refuse all rely on that
 * shared index. "OK" goes through ok, which fills empty fields, and then convert, which either
 * hands a refusal to refuse or writes the results window and shows it.
 */
#include "InputForm.hpp"

#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "Form15.hpp"
#include "LatLongToOffsets.hpp"
#include "MapCodeConversion.hpp"
#include "OffsetsToLatLong.hpp"
#include "ResultForm.hpp"
#include "ResultTexts.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

// The order is that of the conversion's arguments: convert passes text(0) to text(3) straight on,
// so text(1) must be the section.
constexpr Role kDistanceFields[] = {Role::Code, Role::Section, Role::South, Role::West};
constexpr Role kAngleFields[] = {Role::LatDegrees, Role::LatMinutes, Role::LatSeconds,
                                 Role::LonDegrees, Role::LonMinutes, Role::LonSeconds};
constexpr Role kCodeField[] = {Role::Code};

}  // namespace

// Zem and Wq leave the switch and share the single code field. The spans view static arrays, so
// they stay valid.
std::span<const Role> InputForm::fieldRoles(ConversionId conversion) {
  switch (conversion) {
    case ConversionId::Feet:
    case ConversionId::Inches: return kDistanceFields;
    case ConversionId::LatLong: return kAngleFields;
    case ConversionId::Zem:
    case ConversionId::Wq: break;
  }
  return kCodeField;
}

InputForm::InputForm(WindowManager& windows, const InputTables& tables, std::span<const RoleBinding> roles)
    : FormBase(windows, tables.form, roles), input_(tables) {
  for (Role role : fieldRoles(input_.conversion)) {
    fields_.push_back(&inputField(role));
  }
  QAbstractButton& okButton = button(Role::Ok);
  QAbstractButton& exitButton = button(Role::Exit);
  QAbstractButton& returnButton = button(Role::Return);

  const std::span<const FieldRule> rules = inputRules(input_.conversion);
  // Rules and fields are paired by index below, so unequal counts, such as four rules for six
  // angle fields, must stop here.
  if (rules.size() != fields_.size()) {
    throw std::logic_error(objectName().toStdString().append(": the conversion's rules do not fit its fields"));
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (rules[i].numberCheck) {
      new NumberCheck(*fields_[i], dialogs(), rules[i]);
    }
  }
  // The walk takes the fields in parameter order and ends at "OK"; it is separate from the tab
  // order set by the design.
  std::vector<QWidget*> walk(fields_.begin(), fields_.end());
  walk.push_back(&okButton);
  installEnterWalk(walk);

  onClick(okButton, [this] { ok(); });
  onClick(exitButton, [this] { this->windows().endProgram(); });
  onClick(returnButton, [this] {
    const FormId self = id();
    // The menu call takes a list of windows; this one passes a span of one, built on the local
    // self.
    this->windows().returnToMenu({&self, 1});
  });

  if (tables.emptiesFieldsWhenCreated) {
    // In the order of the fields' names, as the window has always done it.
    std::vector<QLineEdit*> byName = fields_;
    // Names compare as text, not by number, so "Text10" comes before "Text2".
    std::sort(byName.begin(), byName.end(),
              [](const QLineEdit* a, const QLineEdit* b) { return a->objectName() < b->objectName(); });
    for (QLineEdit* field : byName) {
      writeText(*field, QString());
    }
  }
}

std::string InputForm::text(std::size_t field) const { return fields_[field]->text().toStdString(); }

template <typename Results>
Results& InputForm::results() const {
  // The cast checks that the table's results window has the type this conversion writes to.
  auto* shown = dynamic_cast<Results*>(&windows().window(input_.results));
  if (shown == nullptr) {
    // A wrong table again, met at the first "OK" (the results window is
    // built only then): stop, as the window manager does for the others.
    qFatal("%s: the results window %s is not one that this conversion writes", qPrintable(objectName()),
           qPrintable(formName(input_.results)));
  }
  return *shown;
}

void InputForm::ok() {
  // Empty fields that count as "0" get it before the conversion reads them;
  // each write is a change like any other and runs the field's check.
  const std::span<const FieldRule> rules = inputRules(input_.conversion);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i]->text().isEmpty()) {
      // Every empty field is passed to filledText, and its rule decides what is written.
      writeText(*fields_[i], toQString(filledText(rules[i], {})));
    }
  }
  convert();
}

void InputForm::convert() {
  switch (input_.conversion) {
    case ConversionId::Feet:
    case ConversionId::Inches: {
      // Both functions take the same four arguments and return the same type, so one code path
      // serves feet and inches.
      const auto conversion = input_.conversion == ConversionId::Feet ? &feetToLatLong : &inchesToLatLong;
      const Outcome<LatLongValues> outcome = conversion(text(0), text(1), text(2), text(3));
      // Returning here leaves the results window unwritten and unshown, as the show call stands
      // after the switch.
      if (!outcome.ok()) return refuse(outcome.refusal());
      const LatLongTexts texts(outcome.value().point);
      results<ResultForm>().writeResults(texts.texts());
      break;
    }
    case ConversionId::LatLong: {
      const Outcome<LatLongOffsets> outcome = latLongToOffsets(text(0), text(1), text(2), text(3), text(4), text(5));
      if (!outcome.ok()) return refuse(outcome.refusal());
      results<Form15>().writeResults(outcome.value());
      break;
    }
    case ConversionId::Zem:
    case ConversionId::Wq: {
      const bool fromZem = input_.conversion == ConversionId::Zem;
      const std::string typed = text(0);
      const Outcome<MapCodeValues> outcome = fromZem ? convertZemCode(typed) : convertWqNumber(typed);
      if (!outcome.ok()) return refuse(outcome.refusal());
      // The typed half of the line is the text as typed (0100 stays 0100).
      const std::string computed = numberText(fromZem ? outcome.value().wq : outcome.value().zem);
      // mapCodeLine takes the WQ number first and the ZEM code second, so the typed text changes
      // sides with the direction.
      const std::string line = fromZem ? mapCodeLine(computed, typed) : mapCodeLine(typed, computed);
      results<ResultForm>().writeResults({std::string_view(line)});
      break;
    }
  }
  // Shown only after the new values are written.
  windows().show(input_.results);
}

void InputForm::refuse(const Refusal& refusal) {
  dialogs().message(toQString(refusalText(refusal)));
  // A negative index means that the refusal names no field. With four distance fields, 0 to 3 move
  // the focus and anything else leaves it alone.
  if (refusal.field >= 0 && static_cast<std::size_t>(refusal.field) < fields_.size()) {
    fields_[static_cast<std::size_t>(refusal.field)]->setFocus();
  }
}

}  // namespace quadloc::ui
