/*
 * Shows a quadrangle name in a read-only field that callers fill through writeName; "OK" asks the
 * window manager to dismiss the window.
 */
#include "Form8.hpp"

#include "Controls.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Quadrangle Name", 3150, 2190, 5910, 4740, false};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind            caption              left   top   width height colour        font         align          tab
    {"Label1",   Kind::Label,    "Quadrangle Name:",   720, 1560,  1575,  255, kLightYellow, kButtonFont, Align::Centre, 0},
    {"Text1",    Kind::TabField, "",                  2400, 1560,  2895,  285, kYellow,      kButtonFont, Align::Left,   1},
    {"Command1", Kind::Button,   "OK",                2520, 2640,  1215,  615, kStandard,    kButtonFont, Align::Centre, 2},
    {"Data1",    Kind::DataBar,  "Data1",             1680, 3600,  2535,  855, kStandard,    kButtonFont, Align::Left,   0},
};
// clang-format on

constexpr RoleBinding kRoles[] = {{Role::QuadName, "Text1"}, {Role::Ok, "Command1"}};

}  // namespace

// FormBase is initialised before name_, so the widgets and the role table are ready when textField
// looks up Text1.
Form8::Form8(WindowManager& windows, std::span<const RoleBinding> roles)
    : FormBase(windows, {kId, kWindow, kControls, kRoles}, roles), name_(textField(Role::QuadName, Kind::TabField)) {
  // The explicit this-> is needed: the constructor's parameter windows hides the member function
  // of that name.
  onClick(button(Role::Ok), [this] { this->windows().dismiss(kId); });
}

void Form8::writeName(const QString& name) { writeText(name_, name); }

// Reads the widget itself, as no separate copy of the name is kept.
QString Form8::name() const { return name_.text(); }

}  // namespace quadloc::ui
