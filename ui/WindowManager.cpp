#include "WindowManager.hpp"

#include <QFont>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Dialogs.hpp"
#include "Form1.hpp"
#include "Form12.hpp"
#include "Form13.hpp"
#include "Form14.hpp"
#include "Form15.hpp"
#include "Form16.hpp"
#include "Form2.hpp"
#include "Form3.hpp"
#include "Form4.hpp"
#include "Form5.hpp"
#include "Form6.hpp"
#include "Form7.hpp"
#include "Form8.hpp"
#include "ProgramIcon.hpp"
#include "SheetWindow.hpp"

namespace quadloc::ui {

namespace {

std::size_t slot(FormId id) { return static_cast<std::size_t>(id); }

std::unique_ptr<FormBase> construct(WindowManager& windows, FormId id, std::span<const RoleBinding> roles) {
  switch (id) {
    case FormId::Form1: return std::make_unique<Form1>(windows, roles);
    case FormId::Form2: return std::make_unique<Form2>(windows, roles);
    case FormId::Form3: return std::make_unique<Form3>(windows, roles);
    case FormId::Form4: return std::make_unique<Form4>(windows, roles);
    case FormId::Form5: return std::make_unique<Form5>(windows, roles);
    case FormId::Form6: return std::make_unique<Form6>(windows, roles);
    case FormId::Form7: return std::make_unique<Form7>(windows, roles);
    case FormId::Form8: return std::make_unique<Form8>(windows, roles);
    case FormId::Form12: return std::make_unique<Form12>(windows, roles);
    case FormId::Form13: return std::make_unique<Form13>(windows, roles);
    case FormId::Form14: return std::make_unique<Form14>(windows, roles);
    case FormId::Form15: return std::make_unique<Form15>(windows, roles);
    case FormId::Form16: return std::make_unique<Form16>(windows, roles);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<FormBase> makeForm(WindowManager& windows, FormId id, std::span<const RoleBinding> roles) {
  std::unique_ptr<FormBase> form = construct(windows, id, roles);
  form->requireEveryRoleTaken();
  return form;
}

WindowManager::WindowManager(Dialogs& dialogs) : dialogs_(dialogs) {
  // The fonts are asked for by name.  Where they are missing, the faces cut
  // to the same widths stand in, named here so that the toolkit need not
  // ask the system for a fallback (a slow search) and cannot pick a wide one.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                             {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
}

WindowManager::~WindowManager() = default;

void WindowManager::show(FormId id) {
  FormBase& form = window(id);
  if (!form.shownBefore()) {
    form.focusFirstControl();
    form.markShown();
  }
  form.show();
  form.raise();
  form.activateWindow();
  toFront(id);
}

void WindowManager::hide(FormId id) {
  if (FormBase* form = existing(id)) {
    form->hide();
  }
}

void WindowManager::discard(FormId id) {
  // Only another window's handler discards a window, so it is safe to
  // destroy it at once.
  forms_[slot(id)].reset();
}

void WindowManager::endProgram() {
  ended_ = true;
  // Hidden now; destroyed with the manager, since the handler that ends the
  // program still runs inside one of these windows.
  for (auto& form : forms_) {
    if (form) {
      form->hide();
    }
  }
  if (sheet_) {
    sheet_->hide();
  }
  dialogs_.endProgram();
}

void WindowManager::menuChoice(FormId menu, FormId chosen) {
  hide(menu);
  show(chosen);
}

void WindowManager::returnToMenu(std::span<const FormId> windows) {
  for (FormId id : windows) {
    hide(id);
  }
  show(FormId::Form1);
}

void WindowManager::dismiss(FormId id) {
  hide(id);
  endIfNoneVisible();
  activateFrontmost();
}

void WindowManager::startAfresh(FormId resultWindow, FormId inputWindow) {
  hide(resultWindow);
  discard(inputWindow);
  show(inputWindow);
}

FormBase& WindowManager::window(FormId id) {
  std::unique_ptr<FormBase>& form = forms_[slot(id)];
  if (!form) {
    try {
      form = makeForm(*this, id);
    } catch (const std::logic_error& wrongTable) {
      // A programming error, found the first time the window is built; the
      // windows are often built inside a click handler, which the toolkit
      // lets no exception leave, so stop here, the same way in every build.
      qFatal("%s", wrongTable.what());
    }
  }
  return *form;
}

FormBase* WindowManager::existing(FormId id) const { return forms_[slot(id)].get(); }

bool WindowManager::isVisible(FormId id) const {
  const FormBase* form = existing(id);
  return form != nullptr && form->isVisible();
}

std::vector<FormId> WindowManager::visibleForms() const {
  std::vector<FormId> visible;
  for (FormId id : kAllForms) {
    if (isVisible(id)) {
      visible.push_back(id);
    }
  }
  return visible;
}

void WindowManager::closedByUser(FormBase& form) {
  std::unique_ptr<FormBase>& held = forms_[slot(form.id())];
  if (held.get() != &form) {
    return;
  }
  // Still inside the window's own close event: let the event loop destroy it.
  held.release()->deleteLater();
  endIfNoneVisible();
  activateFrontmost();
}

void WindowManager::noteActivated(const FormBase& form) {
  if (existing(form.id()) == &form) {
    toFront(form.id());
  }
}

void WindowManager::toFront(FormId id) {
  std::erase(stacking_, id);
  stacking_.push_back(id);
}

void WindowManager::activateFrontmost() {
  if (ended_) {
    return;
  }
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    if (isVisible(*it)) {
      FormBase& front = *existing(*it);
      front.raise();
      front.activateWindow();
      return;
    }
  }
}

void WindowManager::endIfNoneVisible() {
  if (!ended_ && visibleForms().empty() && !(sheet_ && sheet_->isVisible())) {
    endProgram();
  }
}

void WindowManager::setQuadLookup(QuadLookup lookup) { quadLookup_ = std::move(lookup); }

void WindowManager::lookupQuad(const QString& zemCodeText) const {
  if (quadLookup_) {
    quadLookup_(zemCodeText);
  }
}

void WindowManager::writeQuadName(const QString& name) { form<Form8>().writeName(name); }

void WindowManager::showSheet(const LatLongOffsets& at) {
  if (!sheet_) {
    sheet_ = std::make_unique<SheetWindow>(*this);
  }
  sheet_->showPoint(at);
}

void WindowManager::setQuadNameSource(QuadNameSource names) { quadNames_ = std::move(names); }

QString WindowManager::quadName(int zemCode, QWidget& opening) const {
  return quadNames_ ? quadNames_(zemCode, opening) : QString();
}

void WindowManager::sheetClosed() {
  endIfNoneVisible();
  activateFrontmost();
}

const QIcon& WindowManager::icon() {
  if (icon_.isNull()) {
    icon_ = drawProgramIcon();
  }
  return icon_;
}

}  // namespace quadloc::ui
