#include "Form15.hpp"

#include <QShortcut>

#include "Controls.hpp"
#include "ResultTexts.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr WindowDesign kWindow{"Lat/Long to Footage Offsets Conversion Results", 2595, 1545, 6690, 6690, false};

// clang-format off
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
// clang-format on

// clang-format off
constexpr RoleBinding kRoles[] = {
    {Role::WqLine, "Text1"}, {Role::ZemLine, "Text2"}, {Role::SectionLine, "Text5"},
    {Role::SouthLine, "Text3"}, {Role::WestLine, "Text4"}, {Role::LookupCode, "Text6"},
    {Role::Ok, "Command3"}, {Role::New, "Command4"}, {Role::Return, "Command2"}, {Role::Exit, "Command1"},
};
// clang-format on

/// In the order the conversion's lines are written.
constexpr Role kLines[] = {Role::WqLine, Role::ZemLine, Role::SouthLine, Role::WestLine, Role::SectionLine};

constexpr FormId kReturnHides[] = {FormId::Form15, FormId::Form4};

constexpr ResultTables kTables{{FormId::Form15, kWindow, kControls, kRoles}, FormId::Form4, kReturnHides, kLines};

}  // namespace

Form15::Form15(WindowManager& windows, std::span<const RoleBinding> roles)
    : ResultForm(windows, kTables, roles), lookupCode_(textField(Role::LookupCode, Kind::HiddenField)) {
  // The WQ and the ZEM line both look up the quad whose code is in the hidden
  // field; F3 does the same for those who cannot or do not use the mouse
  // (the result fields are no tab stops, so the keyboard never reaches them).
  for (Role line : {Role::WqLine, Role::ZemLine}) {
    QLineEdit& field = resultField(line);
    onEvent(field, QEvent::MouseButtonDblClick, [this] { lookUpQuad(); });
    field.setToolTip(
        QStringLiteral("Double-click, or press F3, to show this quad's name; press F4 to draw its "
                       "sheet with the point"));
  }
  for (Role line : {Role::SectionLine, Role::SouthLine, Role::WestLine}) {
    resultField(line).setToolTip(QString::fromLatin1(kSheetKeyTip));
  }
  addSheetKey([this]() -> std::optional<Outcome<LatLongOffsets>> {
    if (!placed_) {
      return std::nullopt;
    }
    return *placed_;
  });
  auto* lookupKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
  lookupKey->setContext(Qt::WindowShortcut);
  lookupKey->setAutoRepeat(false);  // a held key runs one lookup, not one per repeat
  QObject::connect(lookupKey, &QShortcut::activated, this, [this] { lookUpQuad(); });
}

void Form15::lookUpQuad() { windows().lookupQuad(lookupCode_.text()); }

void Form15::writeResults(const LatLongOffsets& offsets) {
  const OffsetsTexts texts(offsets);
  ResultForm::writeResults(texts.lines());
  writeText(lookupCode_, toQString(texts.zemCode()));
  placed_ = offsets;
}

}  // namespace quadloc::ui
