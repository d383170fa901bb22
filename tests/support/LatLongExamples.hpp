#pragma once
/// \file LatLongExamples.hpp
/// \brief The worked examples of latLongToOffsets, one table for the core's
/// test of its values and the windows' test of Form15's lines.

#include <string_view>

namespace quadloc_test {

/// Six field texts: latitude degrees, minutes, seconds, then longitude's.
struct PointTexts {
  const char *latD, *latM, *latS, *lonD, *lonM, *lonS;
};

struct LatLongExample {
  const char* label;
  PointTexts p;
  /// The values as numberText writes them; feetSouth "" = no value.
  const char *wq, *zem, *section, *feetSouth, *feetWest;
};

// clang-format off
inline constexpr LatLongExample kLatLongExamples[] = {
    {"inside a quad", {"41", "52", "40", "77", "4", "50"}, "1151", "329", "8", "14171", "10591"},
    {"south-east quadrant", {"40", "4", "20", "75", "21", "40"}, "8222", "1843", "4", "4047", "7772"},
    {"all zero: quad row 345 has no height", {"0", "0", "0", "0", "0", "0"}, "172231", "34545", "3", "", "0"},
    {"latitude on a block boundary", {"42", "0", "0", "77", "3", "0"}, "1151", "329", "2", "0", "2265"},
    {"latitude on the block's middle line", {"41", "52", "30", "77", "3", "0"}, "1152", "429", "2", "0", "2269"},
    {"-1 feet south written as 0", {"41", "50", "0", "77", "7", "30"}, "1153", "428", "6", "0", "0"},
    {"bound 0.0416666666 below 1/24", {"40", "10", "0", "77", "2", "30"}, "8151", "1729", "8", "0", "0"},
    {"quad row 21", {"39", "45", "0", "77", "3", "0"}, "10151", "2129", "2", "0", "2342"},
    {"quad row 20", {"39", "45", "1", "77", "3", "0"}, "9152", "2029", "8", "15076", "2342"},
    // An empty field counts as 0, as the window writes it.
    {"every field empty", {"", "", "", "", "", ""}, "172231", "34545", "3", "", "0"},
    {"empty minutes and seconds", {"41", "", "40", "77", "4", ""}, "4152", "1029", "8", "11132", "6899"},
};
// clang-format on

}  // namespace quadloc_test
