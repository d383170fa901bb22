#include "Form6.hpp"

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "Form14.hpp"
#include "MapCodeConversion.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"WQ to ZEM Map Code Conversion", 2475, 1590, 6690, 5940, true};

constexpr ControlDesign kControls[] = {
    // name       kind          caption                                       left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,  "Convert From WQ Map Code to ZEM Map Code",   1320, 1320,  4095,  735, kYellow,   serif(14.25), Align::Centre, 0},
    {"Label2",   Kind::Label,  "Enter WQ Map Code",                          1680, 2760,  1815,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,  "",                                           4080, 2760,   975,  330, kWhite,    serif(9.75),  Align::Left,   1},
    {"Command3", Kind::Button, "OK",                                         4200, 3840,  1095,  495, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command1", Kind::Button, "   Exit Program",                            1440, 3840,   975,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command2", Kind::Button, "Return to Mainmenu",                         2760, 3840,  1095,  495, kStandard, kButtonFont,  Align::Centre, 4},
};

}  // namespace

Form6::Form6(WindowManager& windows) : FormBase(windows, kId, kWindow, kControls) {
  new NumberCheck(field("Text1"), dialogs(), 99999, QStringLiteral("Re-Enter (5 Digit Maximum)"));
  installEnterWalk({&control("Text1"), &control("Command3")});

  onClick("Command3", [this] { convert(); });
  onClick("Command1", [this] { this->windows().endProgram(); });
  onClick("Command2", [this] { this->windows().returnToMenu({kId}); });
}

void Form6::convert() {
  const MapCodeOutcome outcome = convertWqNumber(field("Text1").text().toStdString());
  if (!outcome.accepted) {
    dialogs().message(QString::fromStdString(outcome.message));
    if (outcome.refocus) {
      field("Text1").setFocus();
    }
    return;
  }
  windows().form<Form14>().writeResult(QString::fromStdString(outcome.resultText));
  windows().show(FormId::Form14);
}

}  // namespace quadloc::ui
