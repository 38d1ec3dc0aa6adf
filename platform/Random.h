#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace platform {

// One draw of a source: the half-open range asked for and the integer given.
struct RandomDraw {
  int min, max, value;
};

// A pseudo-random source of integers in half-open ranges.
class RandomSource {
 public:
  // A source that also notes each draw in record, when given.
  explicit RandomSource(uint64_t seed, std::vector<RandomDraw>* record = nullptr) : engine_{seed}, record_(record) {}
  // Returns an integer in [min, max); min when the range is empty.
  int Range(int min, int max) {
    int value = max <= min ? min : std::uniform_int_distribution<int>(min, max - 1)(engine_);
    if (record_) record_->push_back({min, max, value});
    return value;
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
  std::vector<RandomDraw>* record_;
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
  // Every source made from now on notes each of its draws in record (null: no longer), which
  // outlives them: a test sees what the game drew, where a draw barely shows on the screen.
  void RecordInto(std::vector<RandomDraw>* record) { record_ = record; }

 private:
  std::optional<uint64_t> seed_;
  uint64_t counter_ = 0;
  std::vector<RandomDraw>* record_ = nullptr;
};

}  // namespace platform
