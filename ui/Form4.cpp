#include "Form4.hpp"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "PointText.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Lat/Long to Footage Conversion", 1875, 1560, 7740, 5940, true};

// clang-format off
constexpr ControlDesign kControls[] = {
    // name       kind          caption                                  left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,  "Convert Lat/Long to Footage Offsets",   2040,  480,  3615,  615, kYellow,   serif(14.25), Align::Centre, 0},
    {"Label4",   Kind::Label,  "Degrees",                               2880, 1440,   855,  255, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label5",   Kind::Label,  "Minutes",                               4200, 1440,   855,  255, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label6",   Kind::Label,  "Seconds",                               5520, 1440,   975,  255, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label2",   Kind::Label,  "Enter Latitude: ",                      1080, 2040,  1335,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Label3",   Kind::Label,  "Enter Longitude: ",                     1080, 2880,  1335,  375, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,  "",                                      2880, 2040,   855,  375, kWhite,    serif(9.75),  Align::Left,   1},
    {"Text4",    Kind::Field,  "",                                      4200, 2040,   855,  375, kWhite,    serif(9.75),  Align::Left,   2},
    {"Text5",    Kind::Field,  "",                                      5520, 2040,   975,  375, kWhite,    serif(9.75),  Align::Left,   3},
    {"Text2",    Kind::Field,  "",                                      2880, 2880,   855,  375, kWhite,    serif(9.75),  Align::Left,   4},
    {"Text3",    Kind::Field,  "",                                      4200, 2880,   855,  375, kWhite,    serif(9.75),  Align::Left,   5},
    {"Text6",    Kind::Field,  "",                                      5520, 2880,   975,  375, kWhite,    serif(9.75),  Align::Left,   6},
    {"Command3", Kind::Button, "OK",                                    4800, 4080,  1095,  615, kStandard, kButtonFont,  Align::Centre, 7},
    {"Command1", Kind::Button, "   Exit Program",                       2040, 4080,   975,  615, kStandard, kButtonFont,  Align::Centre, 8},
    {"Command2", Kind::Button, " Return to Mainmenu",                   3360, 4080,  1095,  615, kStandard, kButtonFont,  Align::Centre, 9},
};
// clang-format on

// clang-format off
constexpr RoleBinding kRoles[] = {
    {Role::LatDegrees, "Text1"}, {Role::LatMinutes, "Text4"}, {Role::LatSeconds, "Text5"},
    {Role::LonDegrees, "Text2"}, {Role::LonMinutes, "Text3"}, {Role::LonSeconds, "Text6"},
    {Role::Ok, "Command3"},      {Role::Exit, "Command1"},    {Role::Return, "Command2"},
};
// clang-format on

constexpr InputTables kTables{
    {FormId::Form4, kWindow, kControls, kRoles}, ConversionId::LatLong, FormId::Form15, false};

}  // namespace

Form4::Form4(WindowManager& windows, std::span<const RoleBinding> roles) : InputForm(windows, kTables, roles) {
  for (Role role : fieldRoles(ConversionId::LatLong)) {
    angleFields_.push_back(&inputField(role));
  }
  // One action serves the shortcut and every field's menu.  Plain Ctrl+V
  // stays the fields' own paste.
  auto* action = new QAction(QStringLiteral("Paste Point"), this);
  action->setObjectName(QStringLiteral("pastePoint"));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  connect(action, &QAction::triggered, this, [this] { pastePoint(); });
  addFieldMenuAction(*this, *action, angleFields_);
}

void Form4::pastePoint() {
  const Outcome<PointFields> point = readPointText(QGuiApplication::clipboard()->text().toStdString());
  if (!point.ok()) {
    dialogs().message(toQString(refusalText(point.refusal())));
    return;
  }
  for (std::size_t i = 0; i < angleFields_.size(); ++i) {
    writeText(*angleFields_[i], toQString(point.value().fieldTexts[i]));
  }
}

}  // namespace quadloc::ui
