#pragma once
/// \file Accessibility.hpp
/// \brief What a screen reader hears of a window: the window reports itself
/// as a window named by its caption, every text field by what it holds in
/// that window ("Feet south", "WQ map code"), every button by its caption
/// without the blanks that pad it on screen, the record bar's move buttons
/// by where they would move.  Nothing visible changes.

namespace quadloc::ui {

class FormBase;

/// Names every text field and button of \p form for assistive tools, from
/// its role table and its design.
void nameForScreenReaders(FormBase& form);

}  // namespace quadloc::ui
