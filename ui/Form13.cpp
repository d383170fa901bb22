/*
 * Presents a single converted map code with four buttons, wholly from constant tables that
 * ResultForm turns into a working window.
 */
#include "Form13.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"ZEM to WQ Map Code Conversion Results", 3210, 2805, 5490, 3390, false};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind               caption                  left   top   width height colour     font          align          tab
    {"Text1",    Kind::ResultField, "",                      1080,  480,  3375,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Command3", Kind::Button,      "OK",                    3000, 2400,  1095,  615, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command1", Kind::Button,      "   Exit Program",       1680, 1560,   975,  615, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command2", Kind::Button,      " Return to Mainmenu",   3000, 1560,  1095,  615, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command4", Kind::Button,      "New",                   1680, 2400,   975,  615, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

constexpr FormId kReturnHides[] = {FormId::Form7, FormId::Form13};

// The role table is not defined in this file, so the control names in kControls have to keep
// matching it; renaming Text1 or a button here alone would break the binding. The copy entry that
// Form12 gives last is left out and takes its default.
constexpr ResultTables kTables{
    {FormId::Form13, kWindow, kControls, kMapCodeResultRoles}, FormId::Form7, kReturnHides, kMapCodeResult};

}  // namespace

// No handlers are added here, so all behaviour comes from ResultForm and kTables.
Form13::Form13(WindowManager& windows, std::span<const RoleBinding> roles) : ResultForm(windows, kTables, roles) {}

}  // namespace quadloc::ui
