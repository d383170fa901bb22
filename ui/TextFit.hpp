#pragma once
/// \file TextFit.hpp
/// \brief Every character of a result or a label shown in its designed box.
/// A text that fits at its designed font keeps it; one that does not is
/// drawn smaller, that one control alone, down to kSmallestPoints; one that
/// does not fit even then is cut with a mark ("…") where it is cut, never
/// silently.  Whenever the text is not shown at its designed size, its
/// tooltip holds the whole text, and when it is cut, so does its
/// accessible name.  The box itself never changes.

#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace quadloc::ui {

/// The smallest size a text is drawn at before it is cut, in points: about
/// nine pixels, still legible in the designed serif.
inline constexpr double kSmallestPoints = 7.0;

/// What fitting did to a control's text.
enum class Fit {
  Designed,  ///< whole, at the designed font
  Smaller,   ///< whole, at a smaller size
  Cut,       ///< cut at the end, with the mark
};

/// Keeps the text of the read-only \p field whole in its box from now on,
/// at every change of its text, with the field's present font as the
/// designed one and its present accessible name as its name.
void keepTextWhole(QLineEdit& field);

/// The same for the caption of a word-wrapping \p label, from its present
/// caption; writeCaption changes it.
void keepCaptionWhole(QLabel& label);

/// Writes \p caption into \p label, fitted as keepCaptionWhole says.
void writeCaption(QLabel& label, const QString& caption);

/// What fitting last did to \p widget's text (Designed for a control that is
/// not kept whole).
[[nodiscard]] Fit fitOf(const QWidget& widget);

/// The whole caption of \p label, as written (its text() may be cut).
[[nodiscard]] QString wholeCaption(const QLabel& label);

}  // namespace quadloc::ui
