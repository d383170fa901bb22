/*
 * Builds the input window for a single WQ map code from constant tables, which InputForm turns
 * into a working window.
 */
#include "Form6.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"WQ to ZEM Map Code Conversion", 2475, 1590, 6690, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind          caption                                       left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,  "Convert From WQ Map Code to ZEM Map Code",   1320, 1320,  4095,  735, kYellow,   serif(14.25), Align::Centre, 0},
    {"Label2",   Kind::Label,  "Enter WQ Map Code",                          1680, 2760,  1815,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,  "",                                           4080, 2760,   975,  330, kWhite,    serif(9.75),  Align::Left,   1},
    {"Command3", Kind::Button, "OK",                                         4200, 3840,  1095,  495, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command1", Kind::Button, "   Exit Program",                            1440, 3840,   975,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command2", Kind::Button, "Return to Mainmenu",                         2760, 3840,  1095,  495, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

constexpr RoleBinding kRoles[] = {
    {Role::Code, "Text1"},
    {Role::Ok, "Command3"},
    {Role::Exit, "Command1"},
    {Role::Return, "Command2"},
};

// ConversionId::Wq needs just one input, so Role::Code is the only field role bound above; "OK",
// exit and return are the other three. Form14 receives the result and names Form6 as its input
// window, so both entries must change together. The opposite conversion has its own window, Form7.
constexpr InputTables kTables{{FormId::Form6, kWindow, kControls, kRoles}, ConversionId::Wq, FormId::Form14, false};

}  // namespace

// InputForm gets everything it needs from kTables, and the optional roles are passed on unchanged.
Form6::Form6(WindowManager& windows, std::span<const RoleBinding> roles) : InputForm(windows, kTables, roles) {}

}  // namespace quadloc::ui
