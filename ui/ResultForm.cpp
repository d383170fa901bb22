#include "ResultForm.hpp"

#include <QtGlobal>

#include "Controls.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

ResultForm::ResultForm(WindowManager& windows, const ResultTables& tables, std::span<const RoleBinding> roles)
    : FormBase(windows, tables.form, roles) {
  for (Role role : tables.results) {
    results_.push_back(&resultField(role));
  }
  onClick(button(Role::Ok), [this] { this->windows().dismiss(id()); });
  onClick(button(Role::New), [this, input = tables.input] { this->windows().startAfresh(id(), input); });
  onClick(button(Role::Return), [this, hides = tables.returnHides] { this->windows().returnToMenu(hides); });
  onClick(button(Role::Exit), [this] { this->windows().endProgram(); });
}

void ResultForm::writeResults(std::span<const std::string> texts) {
  if (texts.size() != results_.size()) {
    // The conversion and the window's table disagree; called from a click
    // handler, so stop here rather than throw through the toolkit.
    qFatal("%s: %zu results for %zu fields", qPrintable(objectName()), texts.size(), results_.size());
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    writeText(*results_[i], QString::fromStdString(texts[i]));
  }
}

}  // namespace quadloc::ui
