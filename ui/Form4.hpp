#pragma once
/// \file Form4.hpp
/// \brief The latitude/longitude input window: degrees, minutes and seconds
/// of a latitude and a longitude; "OK" fills Form15.  Its fields take any
/// text while typing; the conversion judges them at "OK".
///
/// "Paste Point" (Ctrl+Shift+V, and in each field's context menu) reads the
/// clipboard's text as one point (readPointText) and fills all six fields,
/// or shows why it is not one and changes no field.
///
/// "Paste Point (WGS 84: GPS, web maps)" (Ctrl+Alt+V, beside it in the
/// menus) reads the text the same way as a point on WGS 84, where GPS units
/// and web maps give it, and moves it to the map's datum, NAD 1927 (the
/// grid's, as quadconv's default), through the datum step before it fills
/// the fields: the moved degrees as the shortest texts that read back as
/// the same numbers, minutes and seconds "0", so "OK" converts exactly the
/// moved point, as quadconv --point-datum WGS84 does.  PROJ is loaded on the
/// first such paste; the operation and its accuracy are then in the entry's
/// tooltip, and in the fields' accessible description until a field is
/// edited or pasted again.  Where PROJ cannot be loaded or the point cannot
/// be moved, a message says so and no field changes.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "DatumStep.hpp"
#include "InputForm.hpp"
#include "PointText.hpp"

class QAction;

namespace quadloc::ui {

class Form4 final : public InputForm {
 public:
  static constexpr FormId kId = FormId::Form4;
  /// \p roles: see FormBase.
  explicit Form4(WindowManager& windows, std::span<const RoleBinding> roles = {});

 private:
  void pastePoint();
  void pasteWgs84Point();
  /// The clipboard's point, or nothing once its refusal has been shown.
  [[nodiscard]] std::optional<PointFields> clipboardPoint();
  /// The step from WGS 84 to the map's datum, made on first use; nothing
  /// once the reason it cannot be made has been shown.
  [[nodiscard]] const DatumStep* wgs84Step();
  /// Writes \p texts into the six fields and \p description as theirs.
  void fill(const std::array<std::string_view, 6>& texts, const QString& description);

  std::vector<QLineEdit*> angleFields_;  ///< latitude then longitude, degrees to seconds
  QAction* wgs84Paste_ = nullptr;
  std::optional<DatumStep> wgs84Step_;
};

}  // namespace quadloc::ui
