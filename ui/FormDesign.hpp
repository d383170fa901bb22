#pragma once
/// \file FormDesign.hpp
/// \brief The vocabulary of the windows' design tables: one row per control,
/// positions and sizes in twips (1440 to the inch), colours as red, green,
/// blue; and of their role tables, which say once what each control is for.
/// Each window unit holds its own tables in these terms.

#include <span>

#include "FormId.hpp"

namespace quadloc::ui {

/// A colour given as red, green, blue (0 to 255); kStandard means the
/// toolkit's own colour.
struct Rgb {
  int red = -1;
  int green = -1;
  int blue = -1;
  [[nodiscard]] constexpr bool isStandard() const { return red < 0; }
};

inline constexpr Rgb kStandard{};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kLightYellow{255, 255, 128};
inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kWhite{255, 255, 255};

/// A font asked for by name, in points.  No font is bold or italic.
struct FontDesign {
  const char* family = nullptr;
  double points = 0;
};

/// The serif of labels and text fields.
[[nodiscard]] constexpr FontDesign serif(double points) { return {"Times New Roman", points}; }
/// The font of every button caption, also the "default font" of a few fields.
inline constexpr FontDesign kButtonFont{"MS Sans Serif", 8.25};

enum class Kind {
  Label,        ///< opaque caption, centred, wraps at word boundaries
  AutoLabel,    ///< a label that sizes itself to its caption (one line)
  Field,        ///< editable single-line text field, white
  ResultField,  ///< read-only and selectable; takes the focus only by a click
  TabField,     ///< read-only and selectable, but a tab stop
  HiddenField,  ///< never visible, never takes the focus
  Button,       ///< push button; Enter on it presses it
  DataBar,      ///< record-navigation bar connected to nothing
};

enum class Align { Left, Centre };

/// One control of a window's design.
struct ControlDesign {
  const char* name;  ///< the control's name, also its objectName
  Kind kind;
  const char* caption;  ///< caption of a label, button or bar; "" for fields
  int left;             ///< twips, from the inner area's left edge
  int top;              ///< twips, from the inner area's top edge
  int width;            ///< twips
  int height;           ///< twips
  Rgb colour;           ///< background of a label or field, face of a button
  FontDesign font;
  Align align;  ///< alignment of a field's text (labels are always centred)
  int tab;      ///< place in the tab order, from 1; 0 for none
};

/// A window's own design.  The position is that of the inner area's
/// top-left corner on the screen; the size that of the inner area.
struct WindowDesign {
  const char* caption;
  int left;    ///< twips
  int top;     ///< twips
  int width;   ///< twips
  int height;  ///< twips
  bool icon;   ///< carries the program's icon in its title bar
};

/// What a control is for in its window.  The window's code reaches its
/// controls by role only; the role table binds each role to a control's name
/// once, and the window checks the binding when it is built.
enum class Role {
  // Fields typed into, and the same quantities in the result windows.
  Code,     ///< a ZEM map code or a WQ map number
  Section,  ///< a section number
  South,    ///< the distance south (feet or map inches)
  West,     ///< the distance west
  LatDegrees,
  LatMinutes,
  LatSeconds,
  LonDegrees,
  LonMinutes,
  LonSeconds,
  // The lines of the offsets results.
  WqLine,
  ZemLine,
  SectionLine,
  SouthLine,
  WestLine,
  LookupCode,  ///< the bare ZEM map code that the quadrangle lookup reads
  // Other fields and labels.
  Result,         ///< the one result line of a map-code result window
  QuadName,       ///< the quadrangle's name
  LatitudeLabel,  ///< the caption beside the latitude results
  // Buttons.
  Ok,
  New,
  Return,  ///< back to the main menu
  Exit,    ///< ends the program
  OpenFeet,
  OpenInches,
  OpenLatLong,
  OpenMapCodes,
  OpenWq,
  OpenZem,
};
inline constexpr int kRoleCount = static_cast<int>(Role::OpenZem) + 1;

/// The role's name, for the message of a wrong role table.
[[nodiscard]] const char* roleName(Role role);

/// One row of a role table: \p control is the name of a row of the design.
struct RoleBinding {
  Role role;
  const char* control;
};

/// Everything a window is built from.
struct FormTables {
  FormId id;
  WindowDesign window;
  std::span<const ControlDesign> controls;
  std::span<const RoleBinding> roles;
};

/// Twips to device-independent pixels: 1440 twips an inch, 96 pixels an
/// inch.  Qt's high-DPI scaling takes it from there.
inline constexpr int kTwipsPerPixel = 15;
[[nodiscard]] constexpr int pixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

}  // namespace quadloc::ui
