/*
 * Builds the latitude and longitude input window and adds two ways to fill its six fields from the
 * clipboard. Both pastes first read the text as a point; the plain one writes it as read, the
 * other moves it from WGS 84 to NAD 1927 before writing. Every check comes before the first write,
 * so a refused paste leaves the fields as they were. The datum step is made on demand and kept for
 * later pastes.
 */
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

/// GPS units and web maps give WGS 84; the grid is read on the map's datum.
constexpr DatumChoice kWgs84ToMap{.map = Datum::NAD27, .point = Datum::WGS84};

// Has no full stop at the end because it is continued in two ways: with a full stop at first, and
// with a colon and the step's report once the step exists.
constexpr const char* kWgs84Tip =
    "Paste the point on the clipboard as GPS units and web maps give it, on WGS 84, moved to NAD 1927, the "
    "map's datum, through PROJ (Ctrl+Alt+V)";

/// \p text as the end of a sentence.
QString sentence(std::string_view text) {
  // Avoids a doubled full stop: "no grid" becomes "no grid." and "no grid." stays as it is. An
  // empty text gives a lone full stop.
  return text.ends_with('.') ? toQString(text) : toQString(text) + QLatin1Char('.');
}

}  // namespace

Form4::Form4(WindowManager& windows, std::span<const RoleBinding> roles) : InputForm(windows, kTables, roles) {
  // The order of these roles is the order of the texts in fill(), which pairs them by index. Index
  // 1, the latitude minutes, is Text4, and index 4, the longitude minutes, is Text3. There must be
  // no more than six roles, since fill() indexes a six-element array by the size of this list.
  for (Role role : fieldRoles(ConversionId::LatLong)) {
    angleFields_.push_back(&inputField(role));
  }
  // One action serves the shortcut and every field's menu.  Plain Ctrl+V
  // stays the fields' own paste.
  auto* action = new QAction(QStringLiteral("Paste Point"), this);
  action->setObjectName(QStringLiteral("pastePoint"));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  connect(action, &QAction::triggered, this, [this] { pastePoint(); });
  wgs84Paste_ = new QAction(QStringLiteral("Paste Point (WGS 84: GPS, web maps)"), this);
  wgs84Paste_->setObjectName(QStringLiteral("pastePointWgs84"));
  wgs84Paste_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
  wgs84Paste_->setToolTip(QString::fromLatin1(kWgs84Tip) + QLatin1Char('.'));
  connect(wgs84Paste_, &QAction::triggered, this, [this] { pasteWgs84Point(); });
  // Needs angleFields_ filled and both actions made, so it comes after them.
  addFieldMenuActions(*this, {action, wgs84Paste_}, angleFields_);
  // A field the user changes no longer holds the point that was moved.
  for (QLineEdit* field : angleFields_) {
    // Qt emits textEdited for the user's changes but not for setText. One edited field is enough
    // to clear all six descriptions, because the description speaks of the point as a whole.
    connect(field, &QLineEdit::textEdited, this, [this] {
      for (QLineEdit* f : angleFields_) f->setAccessibleDescription(QString());
    });
  }
}

std::optional<PointFields> Form4::clipboardPoint() {
  Outcome<PointFields> point = readPointText(QGuiApplication::clipboard()->text().toStdString());
  if (!point.ok()) {
    dialogs().message(toQString(refusalText(point.refusal())));
    return std::nullopt;
  }
  return std::move(point.value());
}

// An empty description wipes the one left by an earlier WGS 84 paste. The texts are views, so the
// caller's strings must live until this returns.
void Form4::fill(const std::array<std::string_view, 6>& texts, const QString& description) {
  for (std::size_t i = 0; i < angleFields_.size(); ++i) {
    writeText(*angleFields_[i], toQString(texts[i]));
  }
  for (QLineEdit* field : angleFields_) {
    field->setAccessibleDescription(description);
  }
}

void Form4::pastePoint() {
  const std::optional<PointFields> point = clipboardPoint();
  if (!point) return;
  const auto& t = point->fieldTexts;
  fill({t[0], t[1], t[2], t[3], t[4], t[5]}, QString());
}

// Only a success is stored. After a failure the next paste tries again and shows the reason again.
// The pointer refers to the member, so it is valid as long as the form and must not be deleted.
const DatumStep* Form4::wgs84Step() {
  if (!wgs84Step_) {
    Outcome<DatumStep> made = DatumStep::make(kWgs84ToMap);
    if (!made.ok()) {
      dialogs().message(QStringLiteral("The point cannot be moved from WGS 84 to NAD 1927, so no field changed: ") +
                        sentence(refusalText(made.refusal())));
      return nullptr;
    }
    wgs84Step_.emplace(std::move(made.value()));
    // Runs once, when the step is first made; later calls return the stored step and leave the
    // tooltip alone.
    wgs84Paste_->setToolTip(QString::fromLatin1(kWgs84Tip) + QStringLiteral(": ") +
                            sentence(wgs84Step_->report(DatumStep::Direction::ToMap)));
  }
  return &*wgs84Step_;
}

void Form4::pasteWgs84Point() {
  const std::optional<PointFields> point = clipboardPoint();
  if (!point) return;
  // Asked for only after the clipboard has given a point, so unreadable text is refused without
  // loading PROJ.
  const DatumStep* step = wgs84Step();
  if (step == nullptr) return;
  const auto& t = point->fieldTexts;
  const std::array<std::string_view, 6> given{t[0], t[1], t[2], t[3], t[4], t[5]};
  DatumStep::ShiftedFields shifted;
  const Outcome<DatumStep::Fields> moved = step->toMap(given, shifted);
  // Success alone is not enough: the step can also return without having shifted the texts. The
  // order of the test matters, as value() is read only when ok() holds, and the message below
  // makes the same distinction.
  if (!moved.ok() || moved.value() != DatumStep::Fields::Shifted) {
    // readPointText's texts are numbers, so only the shift refuses.
    dialogs().message(
        QStringLiteral("The point was not moved from WGS 84 to NAD 1927, so no field changed: ") +
        (moved.ok() ? QStringLiteral("its texts are not numbers.") : sentence(refusalText(moved.refusal()))));
    return;
  }
  fill(shifted.texts, QStringLiteral("Pasted on WGS 84 and moved to NAD 1927, the map's datum: ") +
                          sentence(step->report(DatumStep::Direction::ToMap)));
}

}  // namespace quadloc::ui
