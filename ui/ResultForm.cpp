/*
 * Turns a result window's role tables into live behaviour: the constructor resolves the roles to
 * fields once, and the later methods work on those stored pointers. Texts come in through
 * writeResults, which fills the fields and then refreshes the accessible descriptions. They go out
 * through labelledValues, which reads the fields back at each call, so the clipboard line and the
 * spoken line both follow what is on screen. The F4 key stands apart: a callback given at set-up
 * is asked for the point at each press.
 */
#include "ResultForm.hpp"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QtGlobal>

#include <algorithm>

#include "Controls.hpp"
#include "Dialogs.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

namespace {

constexpr QKeyCombination kCopyAllKey = Qt::CTRL | Qt::SHIFT | Qt::Key_C;

}  // namespace

ResultForm::ResultForm(WindowManager& windows, const ResultTables& tables, std::span<const RoleBinding> roles)
    : FormBase(windows, tables.form, roles) {
  // Keeps the order of the table, because writeResults pairs texts with fields by position.
  for (Role role : tables.results) {
    results_.push_back(&resultField(role));
  }
  if (tables.copyAs.empty()) {
    std::vector<const QLineEdit*> shown(results_.begin(), results_.end());
    // Reading order by y, then x: fields at (x 50, y 100), (x 10, y 300) and (x 20, y 100) are
    // copied as the third, the first, the second. The positions are those at construction. Only
    // this copy is sorted, so results_ keeps its own order.
    std::stable_sort(shown.begin(), shown.end(), [](const QLineEdit* a, const QLineEdit* b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (const QLineEdit* field : shown) {
      copyGroups_.push_back({QString(), {field}});
    }
  } else {
    for (const CopyGroup& group : tables.copyAs) {
      std::vector<const QLineEdit*> fields;
      for (Role role : group.fields) {
        fields.push_back(&resultField(role));
      }
      copyGroups_.push_back({QString::fromLatin1(group.label), std::move(fields)});
    }
  }
  // The fields are copied one at a time by the field's own menu; the whole
  // result needs a way of its own.
  auto* copyAll = new QAction(QStringLiteral("Copy All"), this);
  copyAll->setObjectName(QStringLiteral("copyAll"));
  copyAll->setShortcut(kCopyAllKey);
  QObject::connect(copyAll, &QAction::triggered, this, [this] { copyAllResults(); });
  addFieldMenuActions(*this, {copyAll}, results_);
  onClick(button(Role::Ok), [this] { this->windows().dismiss(id()); });
  // The id is copied into the handler, since tables is a reference that may be gone by the time of
  // a click. The return button's handler copies only a span, so the array behind returnHides must
  // live as long as the window.
  onClick(button(Role::New), [this, input = tables.input] { this->windows().startAfresh(id(), input); });
  onClick(button(Role::Return), [this, hides = tables.returnHides] { this->windows().returnToMenu(hides); });
  onClick(button(Role::Exit), [this] { this->windows().endProgram(); });
}

void ResultForm::writeResults(std::span<const std::string_view> texts) {
  // Checked before the first write, because the loop below indexes results_ by the position in
  // texts.
  if (texts.size() != results_.size()) {
    // The conversion and the window's table disagree; called from a click
    // handler, so stop here rather than throw through the toolkit.
    qFatal("%s: %zu results for %zu fields", qPrintable(objectName()), texts.size(), results_.size());
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    writeText(*results_[i], toQString(texts[i]));
  }
  describeResults();  // a window already shown is not shown again
}

QStringList ResultForm::labelledValues() const {
  QStringList parts;
  for (const auto& [label, fields] : copyGroups_) {
    QStringList texts;
    for (const QLineEdit* field : fields) {
      texts.append(field->text());
    }
    parts.append(label.isEmpty() ? texts.join(QLatin1Char(' '))
                                 : label + QStringLiteral(": ") + texts.join(QLatin1Char(' ')));
  }
  return parts;
}

QString ResultForm::allResults() const { return labelledValues().join(QLatin1Char('\t')); }

QString ResultForm::spokenResults() const {
  QStringList parts = labelledValues();
  for (QString& part : parts) {
    part = part.simplified();  // the map-code line's run of blanks only spaces it on screen
  }
  return parts.join(QStringLiteral(", "));
}

void ResultForm::describeResults() {
  const QString spoken = spokenResults();
  setAccessibleDescription(spoken);
  for (const QString& name : tabOrder()) {
    control(qPrintable(name)).setAccessibleDescription(spoken);
  }
}

void ResultForm::showEvent(QShowEvent* event) {
  describeResults();
  FormBase::showEvent(event);
}

void ResultForm::addSheetKey(ShownPoint shown) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F4), this);
  key->setContext(Qt::WindowShortcut);
  key->setAutoRepeat(false);  // a held key draws once
  QObject::connect(key, &QShortcut::activated, this, [this, shown = std::move(shown)] {
    // Asked at the press, so the current result counts. No point means nothing happens, a refusal
    // becomes a message, and a value opens the sheet.
    const std::optional<Outcome<LatLongOffsets>> point = shown();
    if (!point) {
      return;
    }
    if (!point->ok()) {
      dialogs().message(toQString(refusalText(point->refusal())));
      return;
    }
    windows().showSheet(point->value());
  });
}

void ResultForm::addLatLongSheetKey() {
  for (Role role : kLatLongResults) {
    resultField(role).setToolTip(QString::fromLatin1(kSheetKeyTip));
  }
  addSheetKey([this]() -> std::optional<Outcome<LatLongOffsets>> {
    if (resultField(Role::LatDegrees).text().isEmpty()) {
      return std::nullopt;  // every conversion writes all six
    }
    auto text = [this](Role role) { return resultField(role).text().toStdString(); };
    // Takes the whole latitude first, then the longitude, whereas kLatLongResults alternates the
    // two; fetching each text by its role keeps the orders from being mixed up.
    return latLongToOffsets(text(Role::LatDegrees), text(Role::LatMinutes), text(Role::LatSeconds),
                            text(Role::LonDegrees), text(Role::LonMinutes), text(Role::LonSeconds));
  });
}

void ResultForm::copyAllResults() const { QGuiApplication::clipboard()->setText(allResults()); }

}  // namespace quadloc::ui
