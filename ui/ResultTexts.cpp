/*
 * Composes the texts of the result windows in two ways: free functions return a string of their
 * own, while the two record classes write their texts one behind the other into a member array and
 * keep views of them. A Writer carries the position through that array, and each text starts where
 * the last one ended, so earlier views stay intact.
 */
#include "ResultTexts.hpp"

#include <algorithm>
#include <initializer_list>

namespace quadloc::ui {

namespace {

// OffsetsTexts sizes its array by kLabelMax, so a label over that limit has to stop the build
// rather than overrun the array.
static_assert(std::all_of(std::begin(kResultLabels), std::end(kResultLabels),
                          [](std::string_view l) { return l.size() <= kLabelMax; }));

/// The pieces one after another, in one allocation.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::size_t n = 0;
  for (const std::string_view p : pieces) n += p.size();
  std::string line(n, '\0');
  char* out = line.data();
  // std::copy returns the end of what it wrote, which is where the next piece begins.
  for (const std::string_view p : pieces) out = std::copy(p.begin(), p.end(), out);
  return line;
}

/// Writes into a buffer the record owns and hands out views of each piece.
class Writer {
 public:
  explicit Writer(char* room) noexcept : next_(room) {}
  /// Starts a text; \p label goes first.
  void start(std::string_view label = {}) noexcept {
    // No terminator goes between texts; a text's length is the distance from first_ to next_.
    first_ = next_;
    next_ = std::copy(label.begin(), label.end(), next_);
  }
  void number(double x) noexcept { next_ = writeNumberText(next_, x); }
  void seconds(double x) noexcept { next_ = writeSecondsText(next_, x); }
  /// The text since start().
  [[nodiscard]] std::string_view text() const noexcept { return {first_, static_cast<std::size_t>(next_ - first_)}; }

 private:
  char* next_;
  char* first_ = nullptr;
};

}  // namespace

std::string labelledLine(ResultLabel label, std::string_view value) { return joined({labelOf(label), value}); }

std::string mapCodeLine(std::string_view wqText, std::string_view zemText) {
  return joined({labelOf(ResultLabel::WqCode), wqText, kMapCodeGap, labelOf(ResultLabel::ZemCode), zemText});
}

LatLongTexts::LatLongTexts(const LatLongPoint& p) noexcept {
  Writer w(room_.data());
  const auto number = [&w](double x) {
    w.start();
    w.number(x);
    return w.text();
  };
  const auto seconds = [&w](double x) {
    w.start();
    w.seconds(x);
    return w.text();
  };
  // Latitude and longitude alternate as in kLatLongResults, so the texts fit the fields when
  // written by position.
  texts_ = {number(p.latitude.degrees),  number(p.longitude.degrees), number(p.latitude.minutes),
            number(p.longitude.minutes), seconds(p.latitude.seconds), seconds(p.longitude.seconds)};
}

OffsetsTexts::OffsetsTexts(const LatLongOffsets& o) noexcept {
  Writer w(room_.data());
  // The value comes as a pointer so that a missing feetSouth can be passed as null.
  const auto line = [&w](ResultLabel label, const double* value) {
    w.start(labelOf(label));
    if (value) w.number(*value);
    return w.text();
  };
  // The ZEM line must stay at index 1, as zemCode_ is cut from it: "ZEM Map Code: 329" without its
  // 14 label characters leaves "329".
  lines_ = {line(ResultLabel::WqMapNumber, &o.wqNumber), line(ResultLabel::ZemMapCode, &o.zemCode),
            line(ResultLabel::FeetSouth, o.feetSouth ? &*o.feetSouth : nullptr),
            line(ResultLabel::FeetWest, &o.feetWest), line(ResultLabel::Section, &o.section)};
  // The ZEM line's number, without its label.
  zemCode_ = lines_[1].substr(labelOf(ResultLabel::ZemMapCode).size());
}

}  // namespace quadloc::ui
