#pragma once
/// \file InputRules.hpp
/// \brief What each input field of the five conversions accepts, and every
/// text the input side says: the number-check prompt, the limit warnings,
/// the refusals, and which empty fields count as "0".
///
/// The windows and quadconv both read these tables; no other copy of a
/// limit or a message exists.  Plain data, no Qt.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quadloc {

/// The five conversions, in the order of the main menu.
enum class ConversionId { Feet, Inches, LatLong, Zem, Wq };

/// The input box of the windows' number check: it asks again while a
/// field's text is not a number.
inline constexpr std::string_view kEnterANumber = "Enter a number";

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

/// Refusals of feet and inches, tested in this order.
inline constexpr std::string_view kCodeAndSectionMustBeEntered = "ZEM Map Number and Section Number Must Be Entered";
inline constexpr std::string_view kCodeMustBeEntered = "ZEM Map Number Must Be Entered";
inline constexpr std::string_view kSectionMustBeEntered = "Section Number Must Be Entered";

/// Refusals of the map-code conversions.
inline constexpr std::string_view kZemMustBeEntered = "ZEM Map Code Must Be Entered!";
inline constexpr std::string_view kWqFourDigitMinimum = "Re-Enter (4 Digit Minimum)";
inline constexpr std::string_view kWqInvalidLastDigit = "Re-Enter (Invalid Last Digit)";

/// Our own refusals.  The windows' number check lets no text that is not a
/// number through, but each conversion stands on its own.
inline constexpr std::string_view kZemNotANumber = "ZEM Map Code must be a number.";
inline constexpr std::string_view kWqNotANumber = "WQ Map Code must be a number.";
/// Our own refusals of a result that left the range of doubles.
inline constexpr std::string_view kMapCodeOutOfRange = "The map code is too large to convert.";
inline constexpr std::string_view kOffsetsOutOfRange = "The latitude and longitude are too large to convert.";
inline constexpr std::string_view kLatLongOutOfRange =
    "The numbers entered are too large to convert to a latitude and longitude.";

/// The rules of one input field.
struct FieldRule {
  /// The field's name in the conversions' refusals ("Feet South").
  std::string_view caption = {};
  /// The refusal of a text that is not a number: caption + " must be a number."
  std::string_view notANumber = {};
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
  /// The refusal of an empty text; empty for a field that takes an empty
  /// text (emptyBecomesZero).
  std::string_view emptyRefusal = {};
  /// A number below this is refused with belowMinimum.  No minimum when empty.
  std::optional<double> minimum = {};
  std::string_view belowMinimum = {};
};

/// Feet: the fields in the order of feetToLatLong's parameters and of
/// OffsetField (code, section, feet south, feet west).  Feet and inches
/// share the limits.  An empty code and an empty section together are
/// refused with kCodeAndSectionMustBeEntered instead of the code's own
/// refusal.
inline constexpr FieldRule kFeetRules[] = {
    {.caption = "ZEM Map #",
     .notANumber = "ZEM Map # must be a number.",
     .numberCheck = true,
     .limit = 99999,
     .limitWarning = kCodeFiveDigits,
     .emptyRefusal = kCodeMustBeEntered},
    {.caption = "Section #",
     .notANumber = "Section # must be a number.",
     .numberCheck = true,
     .limit = 9,
     .limitWarning = kSectionNine,
     .emptyRefusal = kSectionMustBeEntered},
    {.caption = "Feet South",
     .notANumber = "Feet South must be a number.",
     .numberCheck = true,
     .emptyBecomesZero = true},
    {.caption = "Feet West",
     .notANumber = "Feet West must be a number.",
     .numberCheck = true,
     .emptyBecomesZero = true},
};

/// Inches: as feet, the distances in inches on the map.
inline constexpr FieldRule kInchesRules[] = {
    kFeetRules[0],
    kFeetRules[1],
    {.caption = "Inches South",
     .notANumber = "Inches South must be a number.",
     .numberCheck = true,
     .emptyBecomesZero = true},
    {.caption = "Inches West",
     .notANumber = "Inches West must be a number.",
     .numberCheck = true,
     .emptyBecomesZero = true},
};

/// Latitude/longitude: degrees, minutes, seconds of the latitude, then of
/// the longitude (latLongToOffsets's parameters, AngleField's order).  The
/// window checks nothing while typing; every empty field counts as "0".
// clang-format off
inline constexpr FieldRule kLatLongRules[] = {
    {.caption = "Latitude Degrees", .notANumber = "Latitude Degrees must be a number.", .emptyBecomesZero = true},
    {.caption = "Latitude Minutes", .notANumber = "Latitude Minutes must be a number.", .emptyBecomesZero = true},
    {.caption = "Latitude Seconds", .notANumber = "Latitude Seconds must be a number.", .emptyBecomesZero = true},
    {.caption = "Longitude Degrees", .notANumber = "Longitude Degrees must be a number.", .emptyBecomesZero = true},
    {.caption = "Longitude Minutes", .notANumber = "Longitude Minutes must be a number.", .emptyBecomesZero = true},
    {.caption = "Longitude Seconds", .notANumber = "Longitude Seconds must be a number.", .emptyBecomesZero = true},
};
// clang-format on

/// ZEM map code to WQ map number: the one code field.
inline constexpr FieldRule kZemRules[] = {
    {.caption = "ZEM Map Code",
     .notANumber = kZemNotANumber,
     .numberCheck = true,
     .limit = 9999,
     .limitWarning = kZemFourDigitMaximum,
     .emptyRefusal = kZemMustBeEntered},
};

/// WQ map number to ZEM map code: the one number field.  An empty text is
/// refused as a number below the minimum.
inline constexpr FieldRule kWqRules[] = {
    {.caption = "WQ Map Code",
     .notANumber = kWqNotANumber,
     .numberCheck = true,
     .limit = 99999,
     .limitWarning = kWqFiveDigitMaximum,
     .emptyRefusal = kWqFourDigitMinimum,
     .minimum = 1000,
     .belowMinimum = kWqFourDigitMinimum},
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
