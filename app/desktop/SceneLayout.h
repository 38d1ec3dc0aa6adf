#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ObjectIndex.h"
#include "platform/Scene.h"

namespace desktop {

// An axis-aligned rectangle in logical pixels (origin bottom-left, y up).
struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
  bool Contains(double x, double y) const { return x >= left && x <= right && y >= bottom && y <= top; }
  bool Empty() const { return right <= left || top <= bottom; }
  Box Intersect(const Box& o) const {
    return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right), std::min(top, o.top)};
  }
  Box Union(const Box& o) const {
    return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
  }
};

// How far an object's heading and pitch (rotation about the screen's y and x axes) shift it
// and what it holds on the flat screen, in whole steps of this many logical pixels (one
// logical pixel, or more where one pixel of the window holds more than one).
void SwayOf(const platform::Vec3& rotation, double& dx, double& dy, double step = 1);

// How a button looks besides its colours, as the front end draws it; the bits of Placed::look.
enum Look : uint8_t {
  kLookPressed = 1,       // held down by the pointer, the pointer still on it (and what it holds)
  kLookHovered = 2,       // under the mouse, no button held (and what it holds)
  kLookSelected = 4,      // the tab of an open panel, the page shown (the button itself)
  kLookDisabled = 8,      // a button the rules colour as not usable (and what it holds)
  kLookDisabledSelf = 16  // that button itself: its own colour is the rule's and stays
};

// One active object as it stands on the screen this frame: centre, turn, scale and the clip
// of the scroll views it sits in.
struct Placed {
  platform::GameObject* object = nullptr;
  int parent = -1;                // index of the parent's entry, -1 at the top
  double x = 0, y = 0;            // world centre, logical pixels
  double rotation = 0;            // degrees, counter-clockwise
  double scaleX = 1, scaleY = 1;  // world scale
  bool clipped = false;
  Box clip{};        // valid when clipped
  uint8_t look = 0;  // Look bits
  // The rectangle width x height times the world scale, turned, as its bounding box.
  Box Bounds() const;
  // Not turned (a whole number of turns) nor mirrored.
  bool Upright() const { return std::abs(std::remainder(rotation, 360.0)) <= 1e-6 && scaleX > 0 && scaleY > 0; }
  // True when (px, py) lies inside the object's turned rectangle and its clip.
  bool Hit(double px, double py) const;
  // Converts a point of the object's own axes (unscaled pixels from its centre) to the screen.
  void ToWorld(double lx, double ly, double& wx, double& wy) const;
};

// How far a scroll view's "Content" may move: the offsets that keep the content covering the
// viewport where it can.
struct ScrollRange {
  double lo = 0, hi = 0;
};

// The scene laid out for drawing and hit-testing: every active object in drawing order
// (parents before children, siblings in order), with the scroll offsets applied to each
// scroll view's child "Content". Rebuilt after every frame and after every event that ran
// bindings, so that the pointer always meets what the player sees.
class SceneLayout {
 public:
  void Build(platform::Scene& scene);
  // The window's pixels in logical pixels: a sway moves what it holds by whole pixels of the
  // window, so a step too small to show changes nothing (and draws nothing again).
  void SetPixelSize(double logicalPixels) { swayStep_ = std::max(1.0, logicalPixels); }
  const std::vector<Placed>& Entries() const { return entries_; }
  // Entries under the point, topmost first (later in drawing order is on top).
  std::vector<int> HitsAt(double x, double y) const;
  // Index of the object's entry, or -1 when it is not laid out (inactive, destroyed).
  int IndexOf(const platform::GameObject* o) const;
  ScrollRange RangeOf(const platform::GameObject* scrollView) const;
  const platform::Scene* LaidOutScene() const { return scene_; }

  // The button held down and the one under the mouse, set by the pointer; the next Build
  // gives them (and what they hold) their looks. Only compared, never followed.
  const platform::GameObject* pressed = nullptr;
  const platform::GameObject* hovered = nullptr;

 private:
  int Place(platform::GameObject& o, int parent, double shiftX, double shiftY, bool clipped, const Box& clip);
  uint8_t LookOf(const platform::GameObject& o, int parent);

  const platform::Scene* scene_ = nullptr;
  double swayStep_ = 1;
  std::vector<Placed> entries_;
  platform::ObjectIndex index_;
  std::vector<std::pair<const platform::GameObject*, ScrollRange>> ranges_;  // few scroll views
};

}  // namespace desktop
