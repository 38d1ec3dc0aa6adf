#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/MoneyShower.h"
#include "app/desktop/SceneLayout.h"

namespace desktop {

// An opaque upright object of a frame's layout and the part of the screen it hides wholly:
// two bands inside its round corners. Found before the changes are tracked.
struct Cover {
  size_t index;      // in the layout's drawing order
  Box across, down;  // the wide and the tall band
};
using Covers = std::vector<Cover>;

// The covers of a layout. A cover is drawn at whole pixels, its edges up to half a pixel
// inside its box, while what lies under it draws into every pixel its own box reaches: it
// hides only what lies margin (logical pixels, one output pixel) inside its box. Where it
// reaches the edge of the screen it hides all up to it. opaquePicture tells whether a
// picture that can be drawn has no transparent pixel (nothing for one that cannot).
Covers FindCovers(const SceneLayout& layout, const Box& logical, double margin,
                  const std::function<std::optional<bool>(const std::string&)>& opaquePicture);
// True when a cover drawn after the entry at index after hides the whole box.
bool Hidden(const Covers& covers, size_t after, const Box& box);

// Remembers what every drawn object looked like and where it lay, and tells from one frame to
// the next which parts of the logical screen must be drawn again.
class ChangeTracker {
 public:
  // The logical rectangles whose drawing changed since the last call (none: nothing did),
  // within the logical screen, few and joined where that costs little. A change that one
  // of the covers hides is left out, and so are the entries leftOut marks (by index): those are
  // not drawn, and one left out from now on counts as gone, one no longer left out as new.
  std::vector<Box> Changes(const SceneLayout& layout, const std::vector<MoneyShower::Particle>& particles,
                           const Box& logical, long frame, const Covers& covers = {},
                           const std::vector<char>& leftOut = {});
  // Frames since the drawing of the entry (by index in the layout last tracked) last changed
  // (0 when it is new, left out or not drawn).
  long UnchangedFor(int entry, long frame) const;

  // What the drawing of an entry depends on, and where it may draw.
  static uint64_t Signature(const Placed& p);
  static Box DrawnBounds(const Placed& p);

 private:
  struct Seen {
    const platform::GameObject* object;
    uint64_t signature;
    Box bounds;
    long changed;  // the frame its drawing last changed
    size_t index;  // its place in the drawing order
  };
  std::vector<Seen> seen_, next_;  // the drawn objects of the last frame, in drawing order
  std::vector<int> before_;        // per entry: where it stands in seen_, or -1
  std::vector<long> changedAt_;    // per entry of the layout last tracked
  Box particleBounds_{1e300, 1e300, -1e300, -1e300};
  // The latest place in the drawing order last frame's particles were drawn at (the top
  // when an emitter of theirs was not laid out).
  size_t particleIndex_ = static_cast<size_t>(-1);
};

}  // namespace desktop
