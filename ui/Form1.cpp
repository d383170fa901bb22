/*
 * Describes the main menu as constant tables and turns its five button clicks into calls on the
 * window manager. The base class receives the tables first; the constructor body then finds each
 * button by its role and attaches a handler. Handlers open or close nothing themselves, so the
 * order in which windows change is decided in one place, the manager.
 */
#include "Form1.hpp"

#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"LAT/LONG CONVERSION PROGRAM  (4/20/99 Version)", 1995, 1515, 7770, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind             caption                                          left   top   width height colour        font          align          tab
    {"Label1",   Kind::AutoLabel, "LATITUDE/LONGITUDE vs USGS TOPO MAP LOCATION",   480,  360,  6660,  405, kYellow,      serif(12),    Align::Centre, 0},
    {"Command1", Kind::Button,    "CONVERT FEET TO LAT/LONG",                      1800, 1320,  4215,  495, kLightYellow, kButtonFont,  Align::Centre, 1},
    {"Command2", Kind::Button,    "CONVERT INCHES TO LAT/LONG",                    1800, 2160,  4215,  495, kLightYellow, kButtonFont,  Align::Centre, 2},
    {"Command3", Kind::Button,    "CONVERT LAT/LONG TO FEET",                      1800, 3000,  4215,  495, kLightYellow, kButtonFont,  Align::Centre, 3},
    {"Command4", Kind::Button,    "CONVERT MAP CODES",                             1800, 3840,  4215,  495, kLightYellow, kButtonFont,  Align::Centre, 4},
    {"Command5", Kind::Button,    "EXIT PROGRAM",                                  1800, 4800,  4215,  495, kLightYellow, kButtonFont,  Align::Centre, 5},
};
// clang-format on

constexpr RoleBinding kRoles[] = {
    {Role::OpenFeet, "Command1"},     {Role::OpenInches, "Command2"}, {Role::OpenLatLong, "Command3"},
    {Role::OpenMapCodes, "Command4"}, {Role::Exit, "Command5"},
};

}  // namespace

// FormBase is constructed before this body runs, which is what lets button() look up controls
// here. A role used below needs a row in kRoles, and that row must name a control in kControls.
Form1::Form1(WindowManager& windows, std::span<const RoleBinding> roles)
    : FormBase(windows, {kId, kWindow, kControls, kRoles}, roles) {
  // The explicit this-> is needed: a bare windows would name the constructor's parameter, which
  // the lambda does not capture, instead of the member function.
  onClick(button(Role::OpenFeet), [this] { this->windows().menuChoice(kId, FormId::Form2); });
  onClick(button(Role::OpenInches), [this] { this->windows().menuChoice(kId, FormId::Form3); });
  onClick(button(Role::OpenLatLong), [this] { this->windows().menuChoice(kId, FormId::Form4); });
  onClick(button(Role::OpenMapCodes), [this] { this->windows().menuChoice(kId, FormId::Form5); });
  // Goes through the manager, not straight to Dialogs::endProgram, because the windows have to be
  // closed before the event loop is left.
  onClick(button(Role::Exit), [this] { this->windows().endProgram(); });
}

}  // namespace quadloc::ui
