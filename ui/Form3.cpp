#include "Form3.hpp"

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "Form16.hpp"
#include "OffsetsToLatLong.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Inches to Lat/Long Conversion", 2580, 1650, 6690, 5940, true};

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

}  // namespace

Form3::Form3(WindowManager& windows) : FormBase(windows, kId, kWindow, kControls) {
  // Text3 ZEM map code, Text4 section, Text1 inches south, Text2 inches west.
  new NumberCheck(field("Text3"), dialogs(), 99999, QString::fromLatin1(kCodeFiveDigits));
  new NumberCheck(field("Text4"), dialogs(), 9, QString::fromLatin1(kSectionNine));
  new NumberCheck(field("Text1"), dialogs());
  new NumberCheck(field("Text2"), dialogs());
  installEnterWalk({&control("Text3"), &control("Text4"), &control("Text1"), &control("Text2"),
                    &control("Command3")});

  onClick("Command3", [this] { convert(); });
  onClick("Command1", [this] { this->windows().endProgram(); });
  onClick("Command2", [this] { this->windows().returnToMenu({kId}); });

  // Creation step: the window starts with its four fields emptied, in order.
  for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
    writeText(field(name), QString());
  }
}

void Form3::convert() {
  const LatLongOutcome outcome =
      inchesToLatLong(field("Text3").text().toStdString(), field("Text4").text().toStdString(),
                      field("Text1").text().toStdString(), field("Text2").text().toStdString());
  // Empty distances come back as "0", south first, whatever the outcome.
  writeText(field("Text1"), QString::fromStdString(outcome.southText));
  writeText(field("Text2"), QString::fromStdString(outcome.westText));
  if (!outcome.accepted) {
    dialogs().message(QString::fromStdString(outcome.message));
    switch (outcome.focusField) {
      case OffsetField::Code: field("Text3").setFocus(); break;
      case OffsetField::Section: field("Text4").setFocus(); break;
      case OffsetField::South: field("Text1").setFocus(); break;
      case OffsetField::West: field("Text2").setFocus(); break;
      case OffsetField::None: break;
    }
    return;
  }
  windows().form<Form16>().writeResults(outcome.resultTexts);
  windows().show(FormId::Form16);
}

}  // namespace quadloc::ui
