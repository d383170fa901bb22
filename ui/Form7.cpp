/*
 * Supplies the tables for the ZEM code input window; the behaviour, from the Enter walk to the
 * conversion run by "OK", comes from InputForm.
 */
#include "Form7.hpp"

namespace quadloc::ui {

namespace {

// In twips, which FormBase turns into pixels: the width of 6690 becomes 6690 / 15 = 446.
constexpr WindowDesign kWindow{"ZEM to WQ Map Code Conversion", 2640, 1515, 6690, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind          caption                                       left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,  "Convert From ZEM Map Code to WQ Map Code",   1440,  600,  3855,  615, kYellow,   serif(14.25), Align::Centre, 0},
    {"Label2",   Kind::Label,  "ZEM Code",                                   1800, 2040,  1215,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,  "",                                           3600, 2040,  1215,  330, kWhite,    serif(9.75),  Align::Centre, 1},
    {"Command3", Kind::Button, "OK",                                         4080, 2880,  1215,  495, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command1", Kind::Button, "   Exit Program",                            1320, 2880,   975,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command2", Kind::Button, "Return to Mainmenu",                         2640, 2880,  1095,  495, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

constexpr RoleBinding kRoles[] = {
    {Role::Code, "Text1"},
    {Role::Ok, "Command3"},
    {Role::Exit, "Command1"},
    {Role::Return, "Command2"},
};

// InputForm copies this struct, but the copied spans still point at kControls and kRoles, so those
// arrays must live as long as the window. The final false leaves the fields untouched at creation.
constexpr InputTables kTables{{FormId::Form7, kWindow, kControls, kRoles}, ConversionId::Zem, FormId::Form13, false};

}  // namespace

// With an empty roles, FormBase keeps kRoles from the tables above.
Form7::Form7(WindowManager& windows, std::span<const RoleBinding> roles) : InputForm(windows, kTables, roles) {}

}  // namespace quadloc::ui
