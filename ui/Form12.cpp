/*
 * Shows a latitude and a longitude as two rows of three result fields, with four buttons below.
 * The window is mostly data: the tables give its layout, tie roles to control names and are handed
 * to ResultForm as one bundle. The constructor adds just the sheet key and a click handler on the
 * latitude label. Control names do not follow reading order, since Text1, Text3 and Text5 make the
 * latitude row and Text2, Text4 and Text6 the longitude row, so fields should be reached by role.
 */
#include "Form12.hpp"

#include "Controls.hpp"
#include "TextFit.hpp"

namespace quadloc::ui {

namespace {

// In the control table below, a heading and its two result fields share one left value: 3000 for
// Deg., 3840 for Min., 4680 for Sec. The step of 840 less the width of 615 leaves a gap of 225, so
// moving a column means changing three rows together.
constexpr WindowDesign kWindow{"Lat/Long Conversion Results", 2595, 1500, 6690, 5985, false};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind               caption                 left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,       "Latitude/Longitude",   1560,  840,  3495,  375, kYellow,   serif(15.75), Align::Centre, 0},
    {"Label4",   Kind::Label,       "Deg.",                 3000, 1800,   615,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label5",   Kind::Label,       "Min.",                 3840, 1800,   615,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label6",   Kind::Label,       "Sec.",                 4680, 1800,   615,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label2",   Kind::Label,       "Latitude",             1440, 2400,  1215,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label3",   Kind::Label,       "Longitude",            1440, 2880,  1215,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::ResultField, "",                     3000, 2400,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text3",    Kind::ResultField, "",                     3840, 2400,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text5",    Kind::ResultField, "",                     4680, 2400,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text2",    Kind::ResultField, "",                     3000, 2880,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text4",    Kind::ResultField, "",                     3840, 2880,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text6",    Kind::ResultField, "",                     4680, 2880,   615,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Command3", Kind::Button,      "OK",                   3600, 4560,  1095,  495, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command1", Kind::Button,      "   Exit Program",      2160, 3720,   975,  495, kSilver,   kButtonFont,  Align::Centre, 2},
    {"Command2", Kind::Button,      "Return to Mainmenu",   3600, 3720,  1095,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command4", Kind::Button,      "New",                  2160, 4560,   975,  495, kStandard, kButtonFont,  Align::Centre, 4},
};
// clang-format on

// clang-format off
constexpr RoleBinding kRoles[] = {
    {Role::LatDegrees, "Text1"}, {Role::LatMinutes, "Text3"}, {Role::LatSeconds, "Text5"},
    {Role::LonDegrees, "Text2"}, {Role::LonMinutes, "Text4"}, {Role::LonSeconds, "Text6"},
    {Role::LatitudeLabel, "Label2"},
    {Role::Ok, "Command3"}, {Role::Exit, "Command1"}, {Role::Return, "Command2"}, {Role::New, "Command4"},
};
// clang-format on

constexpr FormId kReturnHides[] = {FormId::Form2, FormId::Form3, FormId::Form12};

// Filled by position, so the order of the entries matters. The arrays named here have static
// storage and last for the whole run, as long as any window that refers to them. kReturnHides
// lists Form3 as well as Form2, although Form2 alone is named just before it.
constexpr ResultTables kTables{
    {FormId::Form12, kWindow, kControls, kRoles}, FormId::Form2, kReturnHides, kLatLongResults, kLatLongCopy};

}  // namespace

Form12::Form12(WindowManager& windows, std::span<const RoleBinding> roles) : ResultForm(windows, kTables, roles) {
  addLatLongSheetKey();
  // The window is only ever hidden, so the new caption stays for the run.
  QLabel& latitude = label(Role::LatitudeLabel);
  // The hook is a child of the label, so the captured reference cannot outlive the widget it
  // names. It reacts to the left button only, and a second click writes the same caption again.
  onEvent(latitude, QEvent::MouseButtonRelease, [&latitude] { writeCaption(latitude, QStringLiteral("Latitude: ")); });
}

}  // namespace quadloc::ui
