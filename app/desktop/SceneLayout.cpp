#include "app/desktop/SceneLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Registry.h"

namespace desktop {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
// How far away the flat screen is, in logical pixels, from an eye that turns: it sets how
// far a heading or pitch moves what an object holds.
constexpr double kSwayDepth = 2400;

// Turns (x, y) about the origin by the angle whose cosine and sine are c and s.
void Turn(double& x, double& y, double c, double s) {
  const double turnedY = x * s + y * c;
  x = x * c - y * s;
  y = turnedY;
}
}  // namespace

void SwayOf(const platform::Vec3& rotation, double& dx, double& dy, double step) {
  // A turn about the vertical axis (heading) or the horizontal one (pitch) cannot be drawn on
  // the flat screen; it shows as what a turning camera would see: the picture slides the
  // other way. Whole pixels, so a slow sway redraws only when it has moved.
  auto steps = [step](double deg) {
    return std::round(std::tan(std::remainder(deg, 360.0) * kDeg) * kSwayDepth / step) * step;
  };
  dx = rotation.y == 0 ? 0.0 : -steps(rotation.y);
  dy = rotation.x == 0 ? 0.0 : steps(rotation.x);
}

void Placed::ToWorld(double lx, double ly, double& wx, double& wy) const {
  lx *= scaleX;
  ly *= scaleY;
  if (rotation != 0) Turn(lx, ly, std::cos(rotation * kDeg), std::sin(rotation * kDeg));
  wx = x + lx;
  wy = y + ly;
}

Box Placed::Bounds() const {
  // The four corners as ToWorld places them, the turn worked out once.
  const double hw = object->width / 2, hh = object->height / 2;
  const double cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
  const bool turned = rotation != 0;
  const double c = turned ? std::cos(rotation * kDeg) : 1, s = turned ? std::sin(rotation * kDeg) : 0;
  Box b{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < 4; ++i) {
    double lx = cx[i] * scaleX, ly = cy[i] * scaleY;
    if (turned) Turn(lx, ly, c, s);
    b = b.Union(Box{x + lx, y + ly, x + lx, y + ly});
  }
  return b;
}

bool Placed::Hit(double px, double py) const {
  if (clipped && !clip.Contains(px, py)) return false;
  double w = object->width * std::abs(scaleX), h = object->height * std::abs(scaleY);
  if (w <= 0 || h <= 0) return false;
  double dx = px - x, dy = py - y;
  if (rotation != 0) Turn(dx, dy, std::cos(-rotation * kDeg), std::sin(-rotation * kDeg));  // into its own axes
  return std::abs(dx) <= w / 2 && std::abs(dy) <= h / 2;
}

void SceneLayout::Build(platform::Scene& scene) {
  scene_ = &scene;
  index_.Reset(entries_.size());  // about as many as last time
  entries_.clear();
  ranges_.clear();
  for (auto& root : scene.Roots())
    if (root->ActiveSelf() && !root->destroyed) Place(*root, -1, 0, 0, false, Box{});
}

int SceneLayout::Place(platform::GameObject& o, int parent, double shiftX, double shiftY, bool clipped,
                       const Box& clip) {
  Placed p{.object = &o, .parent = parent, .clipped = clipped, .clip = clip};
  // The parent's scale and turn apply to the local position, the same rule as the scene's; an
  // object at the top is placed by the screen's own axes.
  static const Placed kScreen;
  const Placed& up = parent < 0 ? kScreen : entries_[parent];
  up.ToWorld(o.localPosition.x, o.localPosition.y, p.x, p.y);
  p.rotation = up.rotation + o.localRotation.z;
  p.scaleX = up.scaleX * o.localScale.x;
  p.scaleY = up.scaleY * o.localScale.y;
  p.look = LookOf(o, parent);
  double swayX, swayY;
  SwayOf(o.localRotation, swayX, swayY, swayStep_);
  p.x += shiftX + swayX;
  p.y += shiftY + swayY;
  int me = static_cast<int>(entries_.size());
  entries_.push_back(p);
  index_.Set(&o, me);

  // The children's objects are asked for together before the first is read: their lines
  // come from memory side by side instead of one after the other (at idle, between frames,
  // the scene has left the caches).
  for (auto& c : o.Children())
    for (size_t at = 0; at < sizeof(platform::GameObject); at += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(c.get()) + at);
  if (!o.scroll) {
    for (auto& c : o.Children())
      if (c->ActiveSelf() && !c->destroyed) Place(*c, me, 0, 0, clipped, clip);
    return me;
  }
  // A scroll view clips what lies below it to its own rectangle; its child "Content" moves
  // by the scroll offset.
  Box viewport = p.Bounds();
  Box inner = clipped ? clip.Intersect(viewport) : viewport;
  for (auto& c : o.Children()) {
    if (!c->ActiveSelf() || c->destroyed) continue;
    if (c->Name() != "Content") {
      Place(*c, me, 0, 0, true, inner);
      continue;
    }
    bool vertical = o.scroll->vertical;
    double offset = o.scroll->offset;
    size_t first = entries_.size();
    Place(*c, me, vertical ? 0 : -offset, vertical ? offset : 0, true, inner);
    // The content's extent at offset 0 gives the range the list may scroll.
    Box ext{1e300, 1e300, -1e300, -1e300};
    for (size_t i = first; i < entries_.size(); ++i)
      if (entries_[i].object->width > 0 && entries_[i].object->height > 0) ext = ext.Union(entries_[i].Bounds());
    ScrollRange r;
    if (ext.right > ext.left) {
      if (vertical) {
        r.hi = std::max(0.0, viewport.bottom - (ext.bottom - offset));
        r.lo = std::min(0.0, viewport.top - (ext.top - offset));
      } else {
        r.hi = std::max(0.0, (ext.right + offset) - viewport.right);
        r.lo = std::min(0.0, (ext.left + offset) - viewport.left);
      }
    }
    ranges_.emplace_back(&o, r);
    double clamped = std::clamp(offset, r.lo, r.hi);
    if (clamped != offset) {
      // The list got shorter (or the view taller): lay it out again inside the range.
      o.scroll->offset = clamped;
      for (size_t i = first; i < entries_.size(); ++i) index_.Erase(entries_[i].object);
      entries_.resize(first);
      Place(*c, me, vertical ? 0 : -clamped, vertical ? clamped : 0, true, inner);
    }
  }
  return me;
}

uint8_t SceneLayout::LookOf(const platform::GameObject& o, int parent) {
  uint8_t look = parent >= 0 ? entries_[parent].look & (kLookPressed | kLookHovered | kLookDisabled) : 0;
  if (!o.button) return look;
  const platform::Button& b = *o.button;
  bool disabled = false;
  // Coloured as the swatch it names: the rules mark it as not usable.
  if (!b.disabledLike.empty() && o.image)
    if (const platform::GameObject* swatch = scene_->Find(b.disabledLike); swatch && swatch->image)
      disabled = o.image->color == swatch->image->color;
  if (disabled) {
    // A button that cannot act neither sinks nor lights up.
    look = static_cast<uint8_t>((look & ~(kLookPressed | kLookHovered)) | kLookDisabled | kLookDisabledSelf);
  } else if (!b.onClick.empty()) {
    if (&o == pressed) look |= kLookPressed;
    if (&o == hovered) look |= kLookHovered;
  }
  if (!b.selectedField.empty()) {
    auto& reg = platform::Registry::Instance();
    for (const std::string& value : b.selectedValues) {
      bool equal = false;
      try {
        if (reg.FieldEquals(b.selectedField, value, equal) && equal) {
          look |= kLookSelected;
          break;
        }
      } catch (const platform::SceneFault&) {
        break;  // the field's controller is gone: nothing to mark
      }
    }
  }
  return look;
}

std::vector<int> SceneLayout::HitsAt(double x, double y) const {
  std::vector<int> hits;
  for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i)
    if (entries_[i].Hit(x, y)) hits.push_back(i);
  return hits;
}

int SceneLayout::IndexOf(const platform::GameObject* o) const { return index_.Get(o); }

ScrollRange SceneLayout::RangeOf(const platform::GameObject* scrollView) const {
  // The last one set counts: a list laid out again inside its range sets those in it again.
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
    if (it->first == scrollView) return it->second;
  return ScrollRange{};
}

}  // namespace desktop
