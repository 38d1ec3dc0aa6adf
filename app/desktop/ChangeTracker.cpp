#include "app/desktop/ChangeTracker.h"

#include <algorithm>

namespace desktop {

using platform::GameObject;

namespace {
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
template <class T>
void Mix(uint64_t& h, const T& v) {
  Mix(h, &v, sizeof v);
}

// A plain disc looks the same however it is turned (the playfield's rotating object).
bool TurnFree(const GameObject& o) {
  return o.image && o.image->picture.empty() && !o.text && !o.slider && o.width == o.height &&
         o.image->cornerRadius * 2 >= o.width;
}
}  // namespace

uint64_t ChangeTracker::Signature(const Placed& p) {
  const GameObject& o = *p.object;
  uint64_t h = 1469598103934665603ull;
  Mix(h, p.x);
  Mix(h, p.y);
  if (!TurnFree(o)) Mix(h, p.rotation);
  Mix(h, p.scaleX);
  Mix(h, p.scaleY);
  Mix(h, o.width);
  Mix(h, o.height);
  Mix(h, p.clipped);
  if (p.clipped) Mix(h, p.clip);
  Mix(h, p.look);
  if (o.image) {
    Mix(h, o.image->color);
    Mix(h, o.image->cornerRadius);
    Mix(h, o.image->picture.data(), o.image->picture.size());
  }
  if (o.text) {
    Mix(h, o.text->color);
    Mix(h, o.text->fontSize);
    Mix(h, o.text->align);
    Mix(h, o.text->bold);
    Mix(h, o.text->text.data(), o.text->text.size());
  }
  if (o.slider) {
    Mix(h, o.slider->value);
    Mix(h, o.slider->min);
    Mix(h, o.slider->max);
    Mix(h, o.slider->toggle);
  }
  if (o.particles) Mix(h, o.particles->playing);
  return h;
}

Box ChangeTracker::DrawnBounds(const Placed& p) {
  // Nothing is drawn outside the clip of the scroll views an object sits in.
  if (p.clipped) {
    Placed open = p;
    open.clipped = false;
    Box b = DrawnBounds(open).Intersect(p.clip);
    return b.Empty() ? Box{p.clip.left, p.clip.bottom, p.clip.left, p.clip.bottom} : b;
  }
  const GameObject& o = *p.object;
  if (o.text && o.width <= 0) return {p.x - 4000, p.y - 400, p.x + 4000, p.y + 400};
  if (o.width <= 0 && o.height <= 0) return {p.x, p.y, p.x, p.y};
  if (TurnFree(o)) {
    Placed upright = p;
    upright.rotation = 0;
    return upright.Bounds();
  }
  return p.Bounds();
}

std::vector<Box> ChangeTracker::Changes(const SceneLayout& layout, const std::vector<MoneyShower::Particle>& particles,
                                        const Box& logical, long frame, const Covered& covered) {
  Box none{1e300, 1e300, -1e300, -1e300};
  std::vector<Box> dirty;
  constexpr size_t kTop = static_cast<size_t>(-1);  // drawn over everything
  // A change whose every pixel an unchanged opaque object drawn later covers shows nothing.
  auto add = [&](const Box& b, size_t last) {
    Box on = b.Intersect(logical);
    if (on.Empty()) return;
    if (covered && last != kTop && covered(last, on)) return;
    dirty.push_back(on);
  };
  const auto& entries = layout.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const Placed& p = entries[i];
    const GameObject* o = p.object;
    bool drawn = o->image || o->text || o->slider || o->particles;
    if (!drawn) continue;
    uint64_t sig = Signature(p);
    Box b = DrawnBounds(p);
    auto it = seen_.find(o);
    if (it == seen_.end()) {
      add(b, i);
      seen_.emplace(o, Seen{sig, b, frame, frame, i});
      continue;
    }
    Seen& s = it->second;
    if (s.signature != sig) {
      // Where it was in the drawing order counts too: it may have lain over what covers it now.
      add(s.bounds.Union(b), std::max(s.index, i));
      s.signature = sig;
      s.bounds = b;
      s.changed = frame;
    }
    s.index = i;
    s.frame = frame;
    // A playing shower adds money inside its rectangle every frame.
    if (o->particles && o->particles->playing) add(b, i);
  }
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.frame != frame) {
      add(it->second.bounds, kTop);
      it = seen_.erase(it);
    } else {
      ++it;
    }
  }
  // Particles: where they were last frame and where they are now.
  // They are drawn in their emitter's place; those of a gone emitter over everything.
  Box now = none;
  size_t last = 0;
  for (const MoneyShower::Particle& q : particles) {
    double r = q.size;
    Box b = Box{q.x - r, q.y - r, q.x + r, q.y + r}.Intersect(logical);
    if (!b.Empty()) now = now.Union(b);
    int at = layout.IndexOf(q.from);
    last = at < 0 ? kTop : std::max(last, static_cast<size_t>(at));
  }
  // Last frame's were drawn where their emitters then lay: under an opaque object that is
  // over both, neither shows (the money falling under the logo screen).
  const size_t drawnAt = last;
  if (particleBounds_.right >= particleBounds_.left) last = std::max(last, particleIndex_);
  if (now.right >= now.left)
    add(particleBounds_.right >= particleBounds_.left ? particleBounds_.Union(now) : now, last);
  else
    add(particleBounds_, particleIndex_);
  particleBounds_ = now;
  particleIndex_ = drawnAt;
  // Few rectangles: join those whose union costs little more than drawing both.
  auto area = [](const Box& x) { return (x.right - x.left) * (x.top - x.bottom); };
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < dirty.size() && !joined; ++i)
      for (size_t j = i + 1; j < dirty.size() && !joined; ++j) {
        Box u = dirty[i].Union(dirty[j]);
        if (area(u) <= 1.25 * (area(dirty[i]) + area(dirty[j])) || dirty.size() > 8) {
          dirty[i] = u;
          dirty.erase(dirty.begin() + static_cast<long>(j));
          joined = true;
        }
      }
  }
  return dirty;
}

long ChangeTracker::UnchangedFor(const GameObject* o, long frame) const {
  auto it = seen_.find(o);
  return it == seen_.end() ? 0 : frame - it->second.changed;
}

}  // namespace desktop
