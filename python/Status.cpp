#include "Status.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>

#include "GridExtent.hpp"

namespace quadloc::python {

std::string statusName(Status code) {
  std::string name(refusalName(code));
  for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name;
}

std::string_view statusText(std::uint8_t code) noexcept {
  const auto among = [&](std::span<const RefusalCode> codes) {
    return std::find(codes.begin(), codes.end(), static_cast<Status>(code)) != codes.end();
  };
  return code < kPythonStatusCount || among(kDatumStatuses) || among(kGridReferenceStatuses)
             ? refusalWords(static_cast<Status>(code))
             : std::string_view{};
}

std::string_view warningText(std::uint8_t code) {
  // The core's wording, which quadconv gives for the same rows, a code or
  // number named as "the ..." where quadconv quotes it as typed; for a
  // negative longitude the module's own way out.  Made on first use.
  static const std::array<std::string, static_cast<std::size_t>(Warning::Count)> kWarnings = [] {
    std::array<std::string, static_cast<std::size_t>(Warning::Count)> texts;
    for (std::size_t w = 0; w < texts.size(); ++w) writeExtentWarning(texts[w], static_cast<Warning>(w));
    texts[static_cast<std::size_t>(Warning::NegativeLongitude)].append(
        ": pass east_positive=True for longitudes written negative");
    return texts;
  }();
  return code < kWarnings.size() ? std::string_view(kWarnings[code]) : std::string_view{};
}

}  // namespace quadloc::python
