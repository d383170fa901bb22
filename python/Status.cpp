#include "Status.hpp"

#include <array>
#include <string>

#include "InputRules.hpp"
#include "LookupMessages.hpp"

namespace quadloc::python {

namespace {

// By code; the windows' texts come from the one table that holds them.
constexpr std::array<std::string_view, static_cast<std::size_t>(Status::Count)> kTexts = {
    std::string_view{},
    kCodeAndSectionMustBeEntered,
    kFeetRules[0].emptyRefusal,
    kFeetRules[1].emptyRefusal,
    kFeetRules[2].notANumber,
    kFeetRules[3].notANumber,
    kInchesRules[2].notANumber,
    kInchesRules[3].notANumber,
    kLatLongOutOfRange,
    kLatLongRules[0].notANumber,
    kLatLongRules[1].notANumber,
    kLatLongRules[2].notANumber,
    kLatLongRules[3].notANumber,
    kLatLongRules[4].notANumber,
    kLatLongRules[5].notANumber,
    kOffsetsOutOfRange,
    kZemRules[0].emptyRefusal,
    kMapCodeOutOfRange,
    kWqRules[0].belowMinimum,
    kWqInvalidLastDigit,
    "The text does not read as one latitude north and one longitude west.",
    "The code names no quad of the grid: ZEM map codes are whole numbers from 100 to 9999.",
    kNotAValidKvQuad,
    "The quadrangle database could not be read (the result's message says why).",
    "The map code is not a whole number.",
    "The map code does not fit in a 32-bit code.",
    kFeetRules[0].notANumber,
    kFeetRules[1].notANumber,
    kZemRules[0].notANumber,
    kWqRules[0].notANumber,
    "No name: the point lies outside the grid and its ZEM map code names another quad or none.",
    "The code names no quad of the grid, so it has no USGS cell id: ZEM map codes are whole numbers from 100 to "
    "9999.",
    "The text is not a USGS cell id: five digits, a dash, a row letter A to H and a column digit 1 to 8, such as "
    "41077-H1.",
    "The USGS cell id names a quad outside the part of the grid where the codes name quads (ZEM map codes 100 to "
    "9999).",
    "The name holds no letter or digit to search for.",
    "No quad in the database has a name like this one (the same words, their beginning, or nearly the same "
    "words).",
};

}  // namespace

std::string_view statusText(std::uint8_t code) noexcept {
  return code < kTexts.size() ? kTexts[code] : std::string_view{};
}

std::string_view warningText(std::uint8_t code) {
  // The core's wording, which quadconv gives for the same rows; a code or
  // number named as "the ..." where quadconv quotes it as typed.  Made on
  // first use: pointOutsideText() is made on first use too.
  static const std::array<std::string, static_cast<std::size_t>(Warning::Count)> kWarnings = {
      std::string(),
      pointOutsideText(),
      std::string(pointOutsideText())
          .append(kLongitudesWestPositive)
          .append(": pass east_positive=True for longitudes written negative"),
      std::string("the ZEM map code").append(kZemNamesNoQuad),
      std::string("the ZEM map code").append(kNotWholeNamesNoQuad),
      std::string("the WQ map number").append(kWqNamesNoQuad),
      std::string("the WQ map number").append(kNotWholeNamesNoQuad),
  };
  return code < kWarnings.size() ? std::string_view(kWarnings[code]) : std::string_view{};
}

Status statusOfMessage(std::string_view message) noexcept {
  for (std::size_t i = 1; i < kTexts.size(); ++i)
    if (kTexts[i] == message) return static_cast<Status>(i);
  // Every refusal of the value entries is in the table; this is not reached.
  return Status::Count;
}

}  // namespace quadloc::python
