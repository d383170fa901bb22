/*
 * Describes a result window with one text line and four buttons as constant tables and passes them
 * to ResultForm, which supplies the behaviour.
 */
#include "Form14.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"WQ to ZEM Map Code Conversion REsults", 4065, 2865, 4620, 3570, false};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind               caption                  left   top   width height colour     font          align          tab
    {"Text1",    Kind::ResultField, "",                       720,  360,  3255,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Command3", Kind::Button,      "OK",                    2400, 2280,  1095,  615, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command1", Kind::Button,      "   Exit Program",       1080, 1320,   975,  615, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command2", Kind::Button,      " Return to Mainmenu",   2400, 1320,  1095,  615, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command4", Kind::Button,      "New",                   1080, 2280,   975,  615, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

constexpr FormId kReturnHides[] = {FormId::Form14, FormId::Form6};

// The roles and the result line are shared constants, so a control renamed above would no longer
// match its entry in kMapCodeResultRoles. Form6 is named as the input window and appears again in
// kReturnHides.
constexpr ResultTables kTables{
    {FormId::Form14, kWindow, kControls, kMapCodeResultRoles}, FormId::Form6, kReturnHides, kMapCodeResult};

}  // namespace

// The tables have static storage, so views of them stay valid for the window's whole life.
Form14::Form14(WindowManager& windows, std::span<const RoleBinding> roles) : ResultForm(windows, kTables, roles) {}

}  // namespace quadloc::ui
