/*
 * Offers two map code conversions, a way back and an exit as four buttons. It derives from
 * FormBase directly, having no fields to convert or fill, and each button calls the window
 * manager.
 */
#include "Form5.hpp"

#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Map Code Conversions", 2505, 1575, 6690, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind          caption                                 left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,  "Conversion of WQ and ZEM Map Codes",   1320,  360,  3855,  735, kYellow,   serif(14.25), Align::Centre, 0},
    {"Command1", Kind::Button, "Convert WQ Code to ZEM Code",          1680, 1440,  3135,  495, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command2", Kind::Button, "Convert ZEM Code to WQ Code",          1680, 2280,  3135,  495, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command3", Kind::Button, "Return to MainMenu",                   1680, 3120,  3135,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command4", Kind::Button, "Exit Program",                         1680, 3960,  3135,  495, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

constexpr RoleBinding kRoles[] = {
    {Role::OpenWq, "Command1"},
    {Role::OpenZem, "Command2"},
    {Role::Return, "Command3"},
    {Role::Exit, "Command4"},
};

}  // namespace

// The handlers write this->windows() because the constructor's parameter has the same name and
// would hide the base's method.
Form5::Form5(WindowManager& windows, std::span<const RoleBinding> roles)
    : FormBase(windows, {kId, kWindow, kControls, kRoles}, roles) {
  // Passes this window's own id along with the target, so the manager knows where the choice was
  // made. Form6 takes a WQ code and Form7 a ZEM code.
  onClick(button(Role::OpenWq), [this] { this->windows().menuChoice(kId, FormId::Form6); });
  onClick(button(Role::OpenZem), [this] { this->windows().menuChoice(kId, FormId::Form7); });
  // Going back is an ordinary menu choice with Form1 as its target.
  onClick(button(Role::Return), [this] { this->windows().menuChoice(kId, FormId::Form1); });
  onClick(button(Role::Exit), [this] { this->windows().endProgram(); });
}

}  // namespace quadloc::ui
