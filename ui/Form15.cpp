#include "Form15.hpp"

#include "Controls.hpp"
#include "LatLongToOffsets.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Lat/Long to Footage Offsets Conversion Results", 2595, 1545, 6690, 6690, false};

constexpr ControlDesign kControls[] = {
    // name       kind               caption                  left   top   width height colour     font          align          tab
    {"Text1",    Kind::ResultField, "",                      2280,  360,  2055,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text2",    Kind::ResultField, "",                      2280, 1200,  2055,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text5",    Kind::ResultField, "",                      2280, 2040,  2055,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text3",    Kind::ResultField, "",                      2280, 2880,  2055,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text4",    Kind::ResultField, "",                      2280, 3720,  2055,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Text6",    Kind::HiddenField, "",                       480, 1200,   375,  285, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Command3", Kind::Button,      "OK",                    3480, 5520,   975,  615, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command4", Kind::Button,      "New",                   2160, 5520,   975,  615, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command2", Kind::Button,      " Return to Mainmenu",   3480, 4560,   975,  615, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command1", Kind::Button,      "   Exit Program",       2160, 4560,   975,  615, kStandard, kButtonFont,  Align::Centre, 4},
};

}  // namespace

Form15::Form15(WindowManager& windows) : FormBase(windows, kId, kWindow, kControls) {
  onClick("Command3", [this] { this->windows().dismiss(kId); });
  onClick("Command4", [this] { this->windows().startAfresh(kId, FormId::Form4); });
  onClick("Command2", [this] { this->windows().returnToMenu({kId, FormId::Form4}); });
  onClick("Command1", [this] { this->windows().endProgram(); });
  // The WQ and the ZEM line both look up the quad whose code is in Text6.
  for (const char* line : {"Text1", "Text2"}) {
    onEvent(control(line), QEvent::MouseButtonDblClick,
            [this] { this->windows().lookupQuad(field("Text6").text()); });
  }
}

void Form15::writeResults(const OffsetsOutcome& outcome) {
  writeText(field("Text1"), QString::fromStdString(outcome.wqLine));
  writeText(field("Text2"), QString::fromStdString(outcome.zemLine));
  writeText(field("Text3"), QString::fromStdString(outcome.feetSouthLine));
  writeText(field("Text4"), QString::fromStdString(outcome.feetWestLine));
  writeText(field("Text5"), QString::fromStdString(outcome.sectionLine));
  writeText(field("Text6"), QString::fromStdString(outcome.zemCodeText));
}

}  // namespace quadloc::ui
