#pragma once
/// \file Rng.hpp
/// \brief The campaign's generator: mutant number i of a campaign depends
/// only on the campaign's seed and i, so any mutant can be made again alone,
/// by any job.

#include <cstdint>

namespace quadloc::campaign {

/// splitmix64: small, fast, and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() noexcept {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, n); 0 when n is 0.
  std::uint64_t below(std::uint64_t n) noexcept { return n == 0 ? 0 : next() % n; }
  bool chance(unsigned percent) noexcept { return below(100) < percent; }

 private:
  std::uint64_t s_;
};

/// The generator of mutant \p index of the campaign with \p seed.
inline Rng rngFor(std::uint64_t seed, std::uint64_t index) {
  Rng mix(seed * 0x100000001B3ull ^ 0xCBF29CE484222325ull);
  return Rng(mix.next() ^ (index * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull));
}

}  // namespace quadloc::campaign
