/*
 * Builds the input window for a map code, a section and two distances measured in inches. It is
 * made of constant tables alone: the layout, the roles of the controls, and the conversion with
 * its result window. InputForm does the work from those tables, so a change of behaviour for this
 * window starts in kRoles or kTables.
 */
#include "Form3.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Inches to Lat/Long Conversion", 2580, 1650, 6690, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind          caption                                        left   top   width height colour     font          align          tab
    {"Label2",   Kind::Label,  "Convert From Inches to Latitude/Longitude",   1080,  840,  5055,  375, kYellow,   serif(14.25), Align::Centre, 0},
    {"Label5",   Kind::Label,  "Enter ZEM Map #",                              840, 1800,  3855,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label6",   Kind::Label,  "Enter Section #",                              840, 2400,  3855,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label3",   Kind::Label,  "Enter Inches as Measured to the South",        840, 3120,  3855,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label4",   Kind::Label,  "Enter Inches as Measured to the West",         840, 3720,  3855,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text3",    Kind::Field,  "",                                            5040, 1800,  1215,  405, kWhite,    serif(9.75),  Align::Left,   1},
    {"Text4",    Kind::Field,  "",                                            5040, 2520,  1215,  405, kWhite,    serif(9.75),  Align::Left,   2},
    {"Text1",    Kind::Field,  "",                                            5040, 3120,  1215,  405, kWhite,    serif(9.75),  Align::Left,   3},
    {"Text2",    Kind::Field,  "",                                            5040, 3720,  1215,  405, kWhite,    serif(9.75),  Align::Centre, 4},
    {"Command3", Kind::Button, "OK",                                          4440, 4680,  1215,  615, kStandard, kButtonFont,  Align::Centre, 5},
    {"Command1", Kind::Button, "   Exit Program",                             1680, 4680,   975,  615, kStandard, kButtonFont,  Align::Centre, 6},
    {"Command2", Kind::Button, " Return to Mainmenu",                         3000, 4680,  1095,  615, kStandard, kButtonFont,  Align::Centre, 7},
};
// clang-format on

constexpr RoleBinding kRoles[] = {
    {Role::Code, "Text3"},  {Role::Section, "Text4"}, {Role::South, "Text1"},     {Role::West, "Text2"},
    {Role::Ok, "Command3"}, {Role::Exit, "Command1"}, {Role::Return, "Command2"},
};

// The control names do not follow the order on the screen, so kRoles must be read with care: the
// code is Text3, the section Text4, the inches south Text1 and the inches west Text2. In Form2 the
// section is Text2, so copying that table here would take the inches west for the section. Form16
// names Form3 as its input window in return, and the two entries must change together.
constexpr InputTables kTables{{FormId::Form3, kWindow, kControls, kRoles}, ConversionId::Inches, FormId::Form16, true};

}  // namespace

// Adds no handlers of its own. Unlike Form2, it gives no reminder when the section is clicked
// while the code is still empty.
Form3::Form3(WindowManager& windows, std::span<const RoleBinding> roles) : InputForm(windows, kTables, roles) {}

}  // namespace quadloc::ui
