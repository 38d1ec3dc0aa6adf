#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace platform {

// A pseudo-random source of integers in half-open ranges.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed) : engine_(seed) {}
  // Returns an integer in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

// Makes random sources: seeded from the clock, or from a fixed seed (the --seed option),
// in which case every source made is part of one repeatable sequence.
class RandomFactory {
 public:
  // Fixes every source made from now on to a repeatable sequence.
  void SetSeed(uint64_t seed) {
    seed_ = seed;
    counter_ = 0;
  }
  // Returns a new source, as if freshly seeded from the clock.
  RandomSource Make();

 private:
  std::optional<uint64_t> seed_;
  uint64_t counter_ = 0;
};

}  // namespace platform
