#pragma once
/// \file InputRules.hpp
/// \brief What each input field of the five conversions accepts: the
/// number-check prompt, the limit warnings, which refusal each field's
/// text can bring (its words are in the one table of Refusal.hpp), and
/// which empty fields count as "0".
///
/// The windows and quadconv both read these tables; no other copy of a
/// limit or a message exists.  Plain data, no Qt.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "Refusal.hpp"

namespace quadloc {

/// The five conversions, in the order of the main menu.
enum class ConversionId { Feet, Inches, LatLong, Zem, Wq };

/// The input box of the windows' number check: it asks again while a
/// field's text is not a number.  quadconv refuses such a text in the same
/// words (RefusalCode::NotANumberField).
inline constexpr std::string_view kEnterANumber = refusalWords(RefusalCode::NotANumberField);

/// The text an empty field becomes when its rule says so.
inline constexpr std::string_view kEmptyFieldText = "0";

/// Limit warnings: shown when a number above the field's limit is typed.
/// They refuse nothing.
inline constexpr std::string_view kCodeFiveDigits = "Code May Only be Five Digits Long!";
inline constexpr std::string_view kSectionNine = "Section Number May Not Exceed Nine (9)!";
inline constexpr std::string_view kZemFourDigitMaximum = "Re-Enter (4 Digit Maximum)";
inline constexpr std::string_view kWqFiveDigitMaximum = "Re-Enter (5 Digit Maximum)";

/// The feet window's reminder on a click into the section field while the
/// code field is still empty.
inline constexpr std::string_view kCodeFirstReminder = "ZEM Map Code Must Be Entered Above!";

/// The rules of one input field.
struct FieldRule {
  /// The field's name in the conversions' refusals ("Feet South").
  std::string_view caption = {};
  /// The refusal of a text that is not a number, worded caption + " must be
  /// a number."
  RefusalCode notANumber = RefusalCode::Ok;
  /// True when the window checks the field after every change: while its
  /// text is not a number, kEnterANumber asks again.
  bool numberCheck = false;
  /// A number greater than this brings limitWarning (part of the number
  /// check); it refuses nothing.  No limit when empty.
  std::optional<double> limit = {};
  std::string_view limitWarning = {};
  /// True when an empty text counts as kEmptyFieldText, and the window
  /// writes that text into the field.
  bool emptyBecomesZero = false;
  /// The refusal of an empty text; Ok for a field that takes an empty text
  /// (emptyBecomesZero).
  RefusalCode emptyRefusal = RefusalCode::Ok;
  /// A number below this is refused with belowMinimum.  No minimum when empty.
  std::optional<double> minimum = {};
  RefusalCode belowMinimum = RefusalCode::Ok;
};

/// Feet: the fields in the order of feetToLatLong's parameters and of
/// OffsetField (code, section, feet south, feet west).  Feet and inches
/// share the limits.  An empty code and an empty section together are
/// refused with CodeAndSectionMissing instead of the code's own refusal.
inline constexpr FieldRule kFeetRules[] = {
    {.caption = "ZEM Map #",
     .notANumber = RefusalCode::CodeNotANumber,
     .numberCheck = true,
     .limit = 99999,
     .limitWarning = kCodeFiveDigits,
     .emptyRefusal = RefusalCode::CodeMissing},
    {.caption = "Section #",
     .notANumber = RefusalCode::SectionNotANumber,
     .numberCheck = true,
     .limit = 9,
     .limitWarning = kSectionNine,
     .emptyRefusal = RefusalCode::SectionMissing},
    {.caption = "Feet South",
     .notANumber = RefusalCode::FeetSouthNotANumber,
     .numberCheck = true,
     .emptyBecomesZero = true},
    {.caption = "Feet West",
     .notANumber = RefusalCode::FeetWestNotANumber,
     .numberCheck = true,
     .emptyBecomesZero = true},
};

/// Inches: as feet, the distances in inches on the map.
inline constexpr FieldRule kInchesRules[] = {
    kFeetRules[0],
    kFeetRules[1],
    {.caption = "Inches South",
     .notANumber = RefusalCode::InchesSouthNotANumber,
     .numberCheck = true,
     .emptyBecomesZero = true},
    {.caption = "Inches West",
     .notANumber = RefusalCode::InchesWestNotANumber,
     .numberCheck = true,
     .emptyBecomesZero = true},
};

/// Latitude/longitude: degrees, minutes, seconds of the latitude, then of
/// the longitude (latLongToOffsets's parameters, AngleField's order).  The
/// window checks nothing while typing; every empty field counts as "0".
// clang-format off
inline constexpr FieldRule kLatLongRules[] = {
    {.caption = "Latitude Degrees", .notANumber = RefusalCode::LatDegreesNotANumber, .emptyBecomesZero = true},
    {.caption = "Latitude Minutes", .notANumber = RefusalCode::LatMinutesNotANumber, .emptyBecomesZero = true},
    {.caption = "Latitude Seconds", .notANumber = RefusalCode::LatSecondsNotANumber, .emptyBecomesZero = true},
    {.caption = "Longitude Degrees", .notANumber = RefusalCode::LonDegreesNotANumber, .emptyBecomesZero = true},
    {.caption = "Longitude Minutes", .notANumber = RefusalCode::LonMinutesNotANumber, .emptyBecomesZero = true},
    {.caption = "Longitude Seconds", .notANumber = RefusalCode::LonSecondsNotANumber, .emptyBecomesZero = true},
};
// clang-format on

/// ZEM map code to WQ map number: the one code field.
inline constexpr FieldRule kZemRules[] = {
    {.caption = "ZEM Map Code",
     .notANumber = RefusalCode::ZemNotANumber,
     .numberCheck = true,
     .limit = 9999,
     .limitWarning = kZemFourDigitMaximum,
     .emptyRefusal = RefusalCode::ZemMissing},
};

/// WQ map number to ZEM map code: the one number field.  An empty text is
/// refused as a number below the minimum.
inline constexpr FieldRule kWqRules[] = {
    {.caption = "WQ Map Code",
     .notANumber = RefusalCode::WqNotANumber,
     .numberCheck = true,
     .limit = 99999,
     .limitWarning = kWqFiveDigitMaximum,
     .emptyRefusal = RefusalCode::WqFourDigitMinimum,
     .minimum = 1000,
     .belowMinimum = RefusalCode::WqFourDigitMinimum},
};

/// The rules of \p id's fields, in the order of its core function's
/// parameters.
[[nodiscard]] constexpr std::span<const FieldRule> inputRules(ConversionId id) noexcept {
  switch (id) {
    case ConversionId::Feet: return kFeetRules;
    case ConversionId::Inches: return kInchesRules;
    case ConversionId::LatLong: return kLatLongRules;
    case ConversionId::Zem: return kZemRules;
    case ConversionId::Wq: break;
  }
  return kWqRules;
}

/// The text a conversion reads for \p text under \p rule: kEmptyFieldText
/// for an empty text of a field whose empty text counts as "0", else the
/// text itself.
[[nodiscard]] constexpr std::string_view filledText(const FieldRule& rule, std::string_view text) noexcept {
  return text.empty() && rule.emptyBecomesZero ? kEmptyFieldText : text;
}

/// True when \p value brings \p rule's limit warning.
[[nodiscard]] constexpr bool overLimit(const FieldRule& rule, double value) noexcept {
  return rule.limit && value > *rule.limit;
}

}  // namespace quadloc
