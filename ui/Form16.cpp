/*
 * Shows a converted latitude and longitude as six separate fields, with four buttons below them.
 * The layout, the binding of roles to controls and the list of result roles are constant tables
 * that ResultForm works from. The constructor adds the sheet key once the base has been built from
 * those tables. No copy of the point is kept here: the fields are the only record of it in this
 * class.
 */
#include "Form16.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Feet to Lat/Long Conversion Results", 2595, 1575, 6690, 5940, false};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind               caption                 left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,       "Latitude/Longitude",   1560,  720,  3495,  375, kYellow,   serif(15.75), Align::Centre, 0},
    {"Label4",   Kind::Label,       "Deg.",                 3000, 1680,   615,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label5",   Kind::Label,       "Min.",                 3840, 1680,   615,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label6",   Kind::Label,       "Sec.",                 4680, 1680,   615,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label2",   Kind::Label,       "Latitude",             1440, 2280,  1215,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label3",   Kind::Label,       "Longitude",            1440, 2760,  1215,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::ResultField, "",                     3000, 2280,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text3",    Kind::ResultField, "",                     3840, 2280,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text5",    Kind::ResultField, "",                     4680, 2280,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text2",    Kind::ResultField, "",                     3000, 2760,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text4",    Kind::ResultField, "",                     3840, 2760,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text6",    Kind::ResultField, "",                     4680, 2760,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Command4", Kind::Button,      "New",                  2160, 4440,   975,  495, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command1", Kind::Button,      "   Exit Program",      2160, 3600,   975,  495, kSilver,   kButtonFont,  Align::Centre, 2},
    {"Command2", Kind::Button,      "Return to Mainmenu",   3600, 3600,  1095,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command3", Kind::Button,      "OK",                   3600, 4440,  1095,  495, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

// clang-format off
constexpr RoleBinding kRoles[] = {
    {Role::LatDegrees, "Text1"}, {Role::LatMinutes, "Text3"}, {Role::LatSeconds, "Text5"},
    {Role::LonDegrees, "Text2"}, {Role::LonMinutes, "Text4"}, {Role::LonSeconds, "Text6"},
    {Role::New, "Command4"}, {Role::Exit, "Command1"}, {Role::Return, "Command2"}, {Role::Ok, "Command3"},
};
// clang-format on

constexpr FormId kReturnHides[] = {FormId::Form3, FormId::Form16};

// Form3 must stay the input window here, because its own tables name Form16 as the window that
// "OK" fills. The order in kLatLongResults decides which value goes to which role, and kRoles then
// picks the control. The numbers in the control names run down the columns, not along the rows: a
// latitude of 29 30 15 stands in Text1, Text3 and Text5, and the longitude in Text2, Text4 and
// Text6.
constexpr ResultTables kTables{
    {FormId::Form16, kWindow, kControls, kRoles}, FormId::Form3, kReturnHides, kLatLongResults, kLatLongCopy};

}  // namespace

Form16::Form16(WindowManager& windows, std::span<const RoleBinding> roles) : ResultForm(windows, kTables, roles) {
  // Runs in the constructor body because the base must have built the fields first. Form15 hands
  // its sheet key a callback with a stored point, as it shows no latitude or longitude; this
  // window shows both and passes nothing.
  addLatLongSheetKey();
}

}  // namespace quadloc::ui
