#pragma once
/// \file Accessibility.hpp
/// \brief What a screen reader hears of a window: the window reports itself
/// as a window named by its caption, every text field by what it holds in
/// that window ("Feet south", "WQ map code"), every button by its caption
/// without the blanks that pad it on screen, the record bar's move buttons
/// by where they would move; the quad sheet window and its picture.
/// Nothing visible changes.

#include <QString>

namespace quadloc::ui {

class FormBase;
class SheetWindow;

/// Names every text field and button of \p form for assistive tools, from
/// its role table and its design.
void nameForScreenReaders(FormBase& form);

/// The quad sheet window reports itself as a window named by its caption,
/// its page as a picture.
void nameSheetForScreenReaders(SheetWindow& window);

/// What the sheet shows, \p title and \p description (sheetTitle and
/// sheetDescription of its drawing): the picture is named "Sheet of" the
/// title and described by the description; the window and each button are
/// described by both, so a screen reader that reads descriptions on focus
/// says what the sheet shows whichever button has the focus.
void describeSheetForScreenReaders(SheetWindow& window, const QString& title, const QString& description);

}  // namespace quadloc::ui
