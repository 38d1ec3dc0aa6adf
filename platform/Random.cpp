/*
 * Seeds each source from the fixed seed or the clock; the counter separates sources made in the
 * same tick.
 */
#include "platform/Random.h"

#include <chrono>

namespace platform {

RandomSource RandomFactory::Make() {
  if (seed_) return RandomSource(*seed_ * 0x9E3779B97F4A7C15ull + ++counter_, record_);
  auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return RandomSource(static_cast<uint64_t>(ticks) + ++counter_ * 0x9E3779B97F4A7C15ull, record_);
}

}  // namespace platform
