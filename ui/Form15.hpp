#pragma once
/// \file Form15.hpp
/// \brief The results of the latitude/longitude window Form4: the WQ map
/// number, the ZEM map code, the section and the feet south and west, each
/// on its own line, and the bare ZEM map code in a hidden field for the
/// quadrangle lookup, which a double-click on the WQ or ZEM line or the key
/// F3 starts; F4 draws the quad's sheet with the point.

#include <optional>

#include "LatLongToOffsets.hpp"
#include "ResultForm.hpp"

namespace quadloc::ui {

class Form15 final : public ResultForm {
 public:
  static constexpr FormId kId = FormId::Form15;
  /// \p roles: see FormBase.
  explicit Form15(WindowManager& windows, std::span<const RoleBinding> roles = {});

  /// Writes the texts of \p offsets (OffsetsTexts), in order: Text1 the WQ
  /// line, Text2 the ZEM line, Text3 the feet south line, Text4 the feet
  /// west line, Text5 the section line, Text6 (hidden) the bare ZEM map
  /// code; and keeps the point for F4.
  void writeResults(const LatLongOffsets& offsets);

 private:
  /// The lookup of the code in the hidden field, as the window manager runs it.
  void lookUpQuad();

  QLineEdit& lookupCode_;
  /// The point the lines were written from: the window shows no latitude
  /// or longitude to read back.
  std::optional<LatLongOffsets> placed_;
};

}  // namespace quadloc::ui
