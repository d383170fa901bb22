#include "Form7.hpp"

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "Form13.hpp"
#include "MapCodeConversion.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"ZEM to WQ Map Code Conversion", 2640, 1515, 6690, 5940, true};

constexpr ControlDesign kControls[] = {
    // name       kind          caption                                       left   top   width height colour     font          align          tab
    {"Label1",   Kind::Label,  "Convert From ZEM Map Code to WQ Map Code",   1440,  600,  3855,  615, kYellow,   serif(14.25), Align::Centre, 0},
    {"Label2",   Kind::Label,  "ZEM Code",                                   1800, 2040,  1215,  330, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,  "",                                           3600, 2040,  1215,  330, kWhite,    serif(9.75),  Align::Centre, 1},
    {"Command3", Kind::Button, "OK",                                         4080, 2880,  1215,  495, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command1", Kind::Button, "   Exit Program",                            1320, 2880,   975,  495, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command2", Kind::Button, "Return to Mainmenu",                         2640, 2880,  1095,  495, kStandard, kButtonFont,  Align::Centre, 4},
};

}  // namespace

Form7::Form7(WindowManager& windows) : FormBase(windows, kId, kWindow, kControls) {
  new NumberCheck(field("Text1"), dialogs(), 9999, QStringLiteral("Re-Enter (4 Digit Maximum)"));
  installEnterWalk({&control("Text1"), &control("Command3")});

  onClick("Command3", [this] { convert(); });
  onClick("Command1", [this] { this->windows().endProgram(); });
  onClick("Command2", [this] { this->windows().returnToMenu({kId}); });
}

void Form7::convert() {
  const MapCodeOutcome outcome = convertZemCode(field("Text1").text().toStdString());
  if (!outcome.accepted) {
    dialogs().message(QString::fromStdString(outcome.message));
    if (outcome.refocus) {
      field("Text1").setFocus();
    }
    return;
  }
  windows().form<Form13>().writeResult(QString::fromStdString(outcome.resultText));
  windows().show(FormId::Form13);
}

}  // namespace quadloc::ui
