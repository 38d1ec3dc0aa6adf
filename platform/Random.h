#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace platform {

// A pseudo-random source of integers in half-open ranges.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed) : engine_{seed} {}
  // Returns an integer in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }

 private:
  // SplitMix64: a state moved on by a fixed odd step and mixed into each output. It is made
  // and seeded in a few instructions, where a Mersenne Twister fills and stirs 312 words
  // before its first number: the game makes a new source for every full money text.
  struct SplitMix64 {
    using result_type = uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() {
      uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    }
    uint64_t state;
  };
  SplitMix64 engine_;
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
