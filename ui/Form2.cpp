/*
 * Builds the input window for a map code, a section and two distances in feet. Constant tables
 * give the layout and tie each role to a control, and InputForm uses them together with the
 * conversion and the result window named in kTables. The one behaviour added here is a reminder
 * when the section is clicked before a code has been entered.
 */
#include "Form2.hpp"

#include "Controls.hpp"
#include "Dialogs.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Feet to Lat Long Conversion", 2595, 1740, 6690, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind             caption                                left   top   width height colour        font          align          tab
    {"Label1",   Kind::AutoLabel, "Convert Feet to Latitude/Longitude",  1395,  480,  3945,  315, kLightYellow, serif(14.25), Align::Centre, 0},
    {"Label2",   Kind::Label,     "Enter ZEM Map #:",                    1560, 1320,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Label3",   Kind::Label,     "Enter Section #:",                    1560, 2040,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Label4",   Kind::Label,     "Enter Feet South:",                   1560, 2760,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Label5",   Kind::Label,     "Enter Feet West:",                    1560, 3480,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,     "",                                    3840, 1320,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 1},
    {"Text2",    Kind::Field,     "",                                    3840, 2040,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 2},
    {"Text3",    Kind::Field,     "",                                    3840, 2760,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 3},
    {"Text4",    Kind::Field,     "",                                    3840, 3480,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 4},
    {"Command3", Kind::Button,    "OK",                                  4440, 4320,  1215,  495, kStandard,    kButtonFont,  Align::Centre, 5},
    {"Command1", Kind::Button,    "Exit",                                1200, 4320,   975,  495, kStandard,    kButtonFont,  Align::Centre, 6},
    {"Command2", Kind::Button,    "Return to Mainmenu",                  2760, 4320,  1095,  495, kStandard,    kButtonFont,  Align::Centre, 7},
};
// clang-format on

constexpr RoleBinding kRoles[] = {
    {Role::Code, "Text1"},  {Role::Section, "Text2"}, {Role::South, "Text3"},     {Role::West, "Text4"},
    {Role::Ok, "Command3"}, {Role::Exit, "Command1"}, {Role::Return, "Command2"},
};

// ConversionId::Feet selects the conversion and Form12 receives its result. Form3 binds the same
// seven roles but names Inches and Form16, so mixing up the two would read one unit as the other.
constexpr InputTables kTables{{FormId::Form2, kWindow, kControls, kRoles}, ConversionId::Feet, FormId::Form12, true};

}  // namespace

Form2::Form2(WindowManager& windows, std::span<const RoleBinding> roles) : InputForm(windows, kTables, roles) {
  // A reminder on a click into the section field before the code is typed.
  QLineEdit& code = inputField(Role::Code);
  // Only a mouse release triggers the reminder; reaching the section with the Tab key shows
  // nothing. Capturing code by reference refers to the field itself, not to the local name, so it
  // stays valid after the constructor returns, for as long as the field exists.
  onEvent(inputField(Role::Section), QEvent::MouseButtonRelease, [this, &code] {
    // The test is for an empty text, so a single space or a malformed code already silences the
    // reminder. It is shown again on each click while the code is empty, and it neither blocks
    // typing nor changes a field.
    if (code.text().isEmpty()) {
      dialogs().message(toQString(kCodeFirstReminder));
    }
  });
}

}  // namespace quadloc::ui
