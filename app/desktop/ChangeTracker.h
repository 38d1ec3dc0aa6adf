#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/desktop/MoneyShower.h"
#include "app/desktop/SceneLayout.h"

namespace desktop {

// Remembers what every drawn object looked like and where it lay, and tells from one frame to
// the next which parts of the logical screen must be drawn again.
class ChangeTracker {
 public:
  // True when what is drawn after the entry at this index hides the whole rectangle.
  using Covered = std::function<bool(size_t after, const Box& box)>;

  // The logical rectangles whose drawing changed since the last call (none: nothing did),
  // within the logical screen, few and joined where that costs little. A change that covered
  // says is hidden is left out.
  std::vector<Box> Changes(const SceneLayout& layout, const std::vector<MoneyShower::Particle>& particles,
                           const Box& logical, long frame, const Covered& covered = nullptr);
  // Frames since the object's drawing last changed (0 when it is new or unknown).
  long UnchangedFor(const platform::GameObject* o, long frame) const;

  // What the drawing of an entry depends on, and where it may draw.
  static uint64_t Signature(const Placed& p);
  static Box DrawnBounds(const Placed& p);

 private:
  struct Seen {
    uint64_t signature;
    Box bounds;
    long frame;    // last laid out
    long changed;  // last changed
    size_t index;  // its place in the drawing order
  };
  std::unordered_map<const platform::GameObject*, Seen> seen_;
  Box particleBounds_{1e300, 1e300, -1e300, -1e300};
  // The latest place in the drawing order last frame's particles were drawn at (the top
  // when an emitter of theirs was not laid out).
  size_t particleIndex_ = static_cast<size_t>(-1);
};

}  // namespace desktop
