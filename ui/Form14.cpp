#include "Form14.hpp"

#include "Controls.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"WQ to ZEM Map Code Conversion REsults", 4065, 2865, 4620, 3570, false};

constexpr ControlDesign kControls[] = {
    // name       kind               caption                  left   top   width height colour     font          align          tab
    {"Text1",    Kind::ResultField, "",                       720,  360,  3255,  495, kYellow,   serif(9.75),  Align::Centre, 0},
    {"Command3", Kind::Button,      "OK",                    2400, 2280,  1095,  615, kStandard, kButtonFont,  Align::Centre, 1},
    {"Command1", Kind::Button,      "   Exit Program",       1080, 1320,   975,  615, kStandard, kButtonFont,  Align::Centre, 2},
    {"Command2", Kind::Button,      " Return to Mainmenu",   2400, 1320,  1095,  615, kStandard, kButtonFont,  Align::Centre, 3},
    {"Command4", Kind::Button,      "New",                   1080, 2280,   975,  615, kStandard, kButtonFont,  Align::Centre, 4},
};

}  // namespace

Form14::Form14(WindowManager& windows) : FormBase(windows, kId, kWindow, kControls) {
  onClick("Command3", [this] { this->windows().dismiss(kId); });
  onClick("Command1", [this] { this->windows().endProgram(); });
  onClick("Command2", [this] { this->windows().returnToMenu({kId, FormId::Form6}); });
  onClick("Command4", [this] { this->windows().startAfresh(kId, FormId::Form6); });
}

void Form14::writeResult(const QString& text) { writeText(field("Text1"), text); }

}  // namespace quadloc::ui
