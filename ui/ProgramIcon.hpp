#pragma once
/// \file ProgramIcon.hpp
/// \brief The program's icon: a patch of topographic map with contour lines,
/// a stream and a grid tick, at 32 x 32 and 16 x 16 pixels in 16 colours.

#include <QIcon>

namespace quadloc::ui {

/// Makes the icon.  The window manager makes it once, when the first
/// window that carries it is created, and shares it among those windows.
[[nodiscard]] QIcon drawProgramIcon();

}  // namespace quadloc::ui
