#include "ResultForm.hpp"

#include <stdexcept>

#include "Controls.hpp"
#include "WindowManager.hpp"

namespace quadloc::ui {

ResultForm::ResultForm(WindowManager& windows, const ResultSpec& spec, std::span<const RoleBinding> roles)
    : FormBase(windows, spec.form, roles) {
  for (Role role : spec.results) {
    results_.push_back(&resultField(role));
  }
  onClick(button(Role::Ok), [this] { this->windows().dismiss(id()); });
  onClick(button(Role::New), [this, input = spec.input] { this->windows().startAfresh(id(), input); });
  onClick(button(Role::Return), [this, hides = spec.returnHides] { this->windows().returnToMenu(hides); });
  onClick(button(Role::Exit), [this] { this->windows().endProgram(); });
}

void ResultForm::writeResults(std::span<const std::string> texts) {
  if (texts.size() != results_.size()) {
    throw std::logic_error(objectName().toStdString().append(": the number of results does not fit"));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    writeText(*results_[i], QString::fromStdString(texts[i]));
  }
}

}  // namespace quadloc::ui
