#include "Form2.hpp"

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "Form12.hpp"
#include "OffsetsToLatLong.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Feet to Lat Long Conversion", 2595, 1740, 6690, 5940, true};

constexpr ControlDesign kControls[] = {
    // name       kind             caption                                left   top   width height colour        font          align          tab
    {"Label1",   Kind::AutoLabel, "Convert Feet to Latitude/Longitude",  1395,  480,  3945,  315, kLightYellow, serif(14.25), Align::Centre, 0},
    {"Label2",   Kind::Label,     "Enter ZEM Map #:",                    1560, 1320,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Label3",   Kind::Label,     "Enter Section #:",                    1560, 2040,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Label4",   Kind::Label,     "Enter Feet South:",                   1560, 2760,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Label5",   Kind::Label,     "Enter Feet West:",                    1560, 3480,  1455,  255, kLightYellow, serif(9.75),  Align::Centre, 0},
    {"Text1",    Kind::Field,     "",                                    3840, 1320,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 1},
    {"Text2",    Kind::Field,     "",                                    3840, 2040,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 2},
    {"Text3",    Kind::Field,     "",                                    3840, 2760,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 3},
    {"Text4",    Kind::Field,     "",                                    3840, 3480,  1215,  330, kWhite,       serif(9.75),  Align::Centre, 4},
    {"Command3", Kind::Button,    "OK",                                  4440, 4320,  1215,  495, kStandard,    kButtonFont,  Align::Centre, 5},
    {"Command1", Kind::Button,    "Exit",                                1200, 4320,   975,  495, kStandard,    kButtonFont,  Align::Centre, 6},
    {"Command2", Kind::Button,    "Return to Mainmenu",                  2760, 4320,  1095,  495, kStandard,    kButtonFont,  Align::Centre, 7},
};

}  // namespace

Form2::Form2(WindowManager& windows) : FormBase(windows, kId, kWindow, kControls) {
  // Text1 ZEM map code, Text2 section, Text3 feet south, Text4 feet west.
  new NumberCheck(field("Text1"), dialogs(), 99999, QString::fromLatin1(kCodeFiveDigits));
  new NumberCheck(field("Text2"), dialogs(), 9, QString::fromLatin1(kSectionNine));
  new NumberCheck(field("Text3"), dialogs());
  new NumberCheck(field("Text4"), dialogs());
  installEnterWalk({&control("Text1"), &control("Text2"), &control("Text3"), &control("Text4"),
                    &control("Command3")});
  // A reminder on a click into the section field before the code is typed.
  onEvent(control("Text2"), QEvent::MouseButtonRelease, [this] {
    if (field("Text1").text().isEmpty()) {
      dialogs().message(QStringLiteral("ZEM Map Code Must Be Entered Above!"));
    }
  });

  onClick("Command3", [this] { convert(); });
  onClick("Command1", [this] { this->windows().endProgram(); });
  onClick("Command2", [this] { this->windows().returnToMenu({kId}); });

  // Creation step: the window starts with its four fields emptied, in order.
  for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
    writeText(field(name), QString());
  }
}

void Form2::convert() {
  const LatLongOutcome outcome =
      feetToLatLong(field("Text1").text().toStdString(), field("Text2").text().toStdString(),
                    field("Text3").text().toStdString(), field("Text4").text().toStdString());
  // Empty distances come back as "0", south first, whatever the outcome.
  writeText(field("Text3"), QString::fromStdString(outcome.southText));
  writeText(field("Text4"), QString::fromStdString(outcome.westText));
  if (!outcome.accepted) {
    dialogs().message(QString::fromStdString(outcome.message));
    switch (outcome.focusField) {
      case OffsetField::Code: field("Text1").setFocus(); break;
      case OffsetField::Section: field("Text2").setFocus(); break;
      case OffsetField::South: field("Text3").setFocus(); break;
      case OffsetField::West: field("Text4").setFocus(); break;
      case OffsetField::None: break;
    }
    return;
  }
  windows().form<Form12>().writeResults(outcome.resultTexts);
  windows().show(FormId::Form12);
}

}  // namespace quadloc::ui
