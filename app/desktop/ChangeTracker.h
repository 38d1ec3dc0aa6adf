#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/desktop/MoneyShower.h"
#include "app/desktop/SceneLayout.h"

namespace desktop {

// Remembers what every drawn object looked like and where it lay, and tells from one frame to
// the next which parts of the logical screen must be drawn again.
class ChangeTracker {
 public:
  // The logical rectangles whose drawing changed since the last call (none: nothing did),
  // within the logical screen, few and joined where that costs little.
  std::vector<Box> Changes(const SceneLayout& layout, const std::vector<MoneyShower::Particle>& particles,
                           const Box& logical, long frame);

  // What the drawing of an entry depends on, and where it may draw.
  static uint64_t Signature(const Placed& p);
  static Box DrawnBounds(const Placed& p);

 private:
  struct Seen {
    uint64_t signature;
    Box bounds;
    long frame;
  };
  std::unordered_map<const platform::GameObject*, Seen> seen_;
  Box particleBounds_{1e300, 1e300, -1e300, -1e300};
};

}  // namespace desktop
