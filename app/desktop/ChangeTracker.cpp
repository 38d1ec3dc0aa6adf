#include "app/desktop/ChangeTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {

using platform::GameObject;

namespace {
// Eight bytes at a time, each word spread over the whole hash before the next comes in.
void MixWord(uint64_t& h, uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
}
void Mix(uint64_t& h, const void* data, size_t n) {
  MixWord(h, n);  // "ab" then "c" is not "a" then "bc"
  for (size_t at = 0; at < n; at += 8) {
    uint64_t w = 0;
    std::memcpy(&w, static_cast<const unsigned char*>(data) + at, std::min<size_t>(8, n - at));
    MixWord(h, w);
  }
}
// A plain disc looks the same however it is turned (the playfield's rotating object).
bool TurnFree(const GameObject& o) {
  return o.image && o.image->picture.empty() && !o.text && !o.slider && o.width == o.height &&
         o.image->cornerRadius * 2 >= o.width;
}
}  // namespace

Covers FindCovers(const SceneLayout& layout, const Box& logical, double margin,
                  const std::function<std::optional<bool>(const std::string&)>& opaquePicture) {
  Covers covers;
  const auto& entries = layout.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const Placed& p = entries[i];
    const GameObject& o = *p.object;
    if (!o.image || o.slider || o.width <= 0 || o.height <= 0 || !p.Upright()) continue;
    if (std::lround(o.image->color.a * 255) < 255) continue;
    if (p.look & kLookDisabled && !(p.look & kLookDisabledSelf)) continue;  // drawn faded
    Box b = p.Bounds();
    if (p.clipped) b = b.Intersect(p.clip);
    if (b.Intersect(logical).Empty()) continue;  // templates wait outside the screen
    double radius = o.image->cornerRadius;
    if (!o.image->picture.empty()) {
      if (std::optional<bool> opaque = opaquePicture(o.image->picture)) {
        if (!*opaque) continue;
        radius = 0;
      }
    }
    double r = std::min({radius * std::min(p.scaleX, p.scaleY), (b.right - b.left) / 2, (b.top - b.bottom) / 2});
    r = std::max(r, 0.0);
    Cover c{i,
            {b.left + margin, b.bottom + r + margin, b.right - margin, b.top - r - margin},
            {b.left + r + margin, b.bottom + margin, b.right - r - margin, b.top - margin}};
    // Past the edge of the screen nothing is drawn: a cover that reaches it hides all up to it
    // (a change under a screen-wide cover is clipped to the screen, not to the cover).
    constexpr double kFar = 1e300;
    const bool square = r == 0;
    if (b.left <= logical.left) c.across.left = square ? (c.down.left = -kFar) : -kFar;
    if (b.right >= logical.right) c.across.right = square ? (c.down.right = kFar) : kFar;
    if (b.bottom <= logical.bottom) c.down.bottom = square ? (c.across.bottom = -kFar) : -kFar;
    if (b.top >= logical.top) c.down.top = square ? (c.across.top = kFar) : kFar;
    covers.push_back(c);
  }
  return covers;
}

bool Hidden(const Covers& covers, size_t after, const Box& box) {
  auto inside = [](const Box& outer, const Box& in) {
    return outer.left <= in.left && outer.right >= in.right && outer.bottom <= in.bottom && outer.top >= in.top;
  };
  for (const Cover& c : covers)
    if (c.index > after && (inside(c.across, box) || inside(c.down, box))) return true;
  return false;
}

uint64_t ChangeTracker::Signature(const Placed& p) {
  const GameObject& o = *p.object;
  // Every number the drawing depends on in one record, then the texts: a part the object
  // lacks is mixed as a default one, told apart by the flags of its parts.
  static const platform::Image kNoImage;
  static const platform::TextLabel kNoText;
  static const platform::Slider kNoSlider;
  const platform::Image& im = o.image ? *o.image : kNoImage;
  const platform::TextLabel& t = o.text ? *o.text : kNoText;
  const platform::Slider& s = o.slider ? *o.slider : kNoSlider;
  const Box clip = p.clipped ? p.clip : Box{};
  const double parts = (o.image ? 1 : 0) + (o.text ? 2 : 0) + (o.slider ? 4 : 0) + (p.clipped ? 8 : 0) +
                       (o.particles ? 16 : 0) + (o.particles && o.particles->playing ? 32 : 0);
  const double turn = TurnFree(o) ? 0 : p.rotation, look = p.look, radius = im.cornerRadius;
  const double size = t.fontSize, align = static_cast<int>(t.align), bold = t.bold, toggle = s.toggle;
  const double record[] = {
      p.x,         p.y,        turn,     p.scaleX,   p.scaleY,   o.width,    o.height,   parts,  look,      clip.left,
      clip.bottom, clip.right, clip.top, im.color.r, im.color.g, im.color.b, im.color.a, radius, t.color.r, t.color.g,
      t.color.b,   t.color.a,  size,     align,      bold,       s.value,    s.min,      s.max,  toggle};
  uint64_t h = 1469598103934665603ull;
  Mix(h, record, sizeof record);
  Mix(h, im.picture.data(), im.picture.size());
  Mix(h, t.text.data(), t.text.size());
  return h;
}

namespace {
// Where the object draws, the clip of the scroll views it sits in aside.
Box OpenBounds(const Placed& p) {
  const GameObject& o = *p.object;
  if (o.text && o.width <= 0) return {p.x - 4000, p.y - 400, p.x + 4000, p.y + 400};
  if (o.width <= 0 && o.height <= 0) return {p.x, p.y, p.x, p.y};
  if (TurnFree(o) && p.rotation != 0) {
    Placed upright = p;
    upright.rotation = 0;
    return upright.Bounds();
  }
  return p.Bounds();
}
}  // namespace

Box ChangeTracker::DrawnBounds(const Placed& p) {
  if (!p.clipped) return OpenBounds(p);
  // Nothing is drawn outside the clip of the scroll views an object sits in.
  Box b = OpenBounds(p).Intersect(p.clip);
  return b.Empty() ? Box{p.clip.left, p.clip.bottom, p.clip.left, p.clip.bottom} : b;
}

std::vector<Box> ChangeTracker::Changes(const SceneLayout& layout, const std::vector<MoneyShower::Particle>& particles,
                                        const Box& logical, long frame, const Covers& covers,
                                        const std::vector<char>& leftOut) {
  std::vector<Box> dirty;
  constexpr size_t kTop = static_cast<size_t>(-1);  // drawn over everything
  // A change whose every pixel an unchanged opaque object drawn later covers shows nothing.
  auto add = [&](const Box& b, size_t last) {
    Box on = b.Intersect(logical);
    if (on.Empty()) return;
    if (last != kTop && Hidden(covers, last, on)) return;
    dirty.push_back(on);
  };
  const auto& entries = layout.Entries();
  auto drawn = [&](size_t i) {
    const GameObject* o = entries[i].object;
    return (o->image || o->text || o->slider || o->particles) && !(i < leftOut.size() && leftOut[i]);
  };
  // Last frame's objects found in this layout; those not drawn now are gone.
  before_.assign(entries.size(), -1);
  for (size_t k = 0; k < seen_.size(); ++k) {
    const int i = layout.IndexOf(seen_[k].object);
    if (i >= 0 && drawn(static_cast<size_t>(i)))
      before_[static_cast<size_t>(i)] = static_cast<int>(k);
    else
      add(seen_[k].bounds, kTop);
  }
  next_.clear();
  changedAt_.assign(entries.size(), frame);
  size_t reach = 0;  // past the furthest of last frame's places met so far
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!drawn(i)) continue;
    const Placed& p = entries[i];
    Seen s{p.object, Signature(p), DrawnBounds(p), frame, i};
    if (before_[i] < 0) {
      add(s.bounds, i);
    } else {
      const auto at = static_cast<size_t>(before_[i]);
      const Seen& was = seen_[at];
      // Drawn now after an object it came before: where the two meet it shows the other way.
      const bool reordered = at < reach;
      reach = std::max(reach, at + 1);
      // Where it was in the drawing order counts too: it may have lain over what covers it now.
      if (was.signature != s.signature || reordered)
        add(was.bounds.Union(s.bounds), std::max(was.index, i));
      else
        s.changed = was.changed;
    }
    changedAt_[i] = s.changed;
    next_.push_back(s);
    // A playing shower adds money inside its rectangle every frame.
    if (p.object->particles && p.object->particles->playing) add(s.bounds, i);
  }
  seen_.swap(next_);
  // Particles: where they were last frame and where they are now.
  // They are drawn in their emitter's place; those of a gone emitter over everything.
  Box now{1e300, 1e300, -1e300, -1e300};
  size_t last = 0;
  for (const MoneyShower::Particle& q : particles) {
    const Box b = Box{q.x - q.size, q.y - q.size, q.x + q.size, q.y + q.size}.Intersect(logical);
    if (!b.Empty()) now = now.Union(b);
    int at = layout.IndexOf(q.from);
    last = at < 0 ? kTop : std::max(last, static_cast<size_t>(at));
  }
  // Last frame's were drawn where their emitters then lay: under an opaque object that is
  // over both, neither shows (the money falling under the logo screen).
  const bool before = particleBounds_.right >= particleBounds_.left;
  add(particleBounds_.Union(now), before ? std::max(last, particleIndex_) : last);
  particleBounds_ = now;
  particleIndex_ = last;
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

long ChangeTracker::UnchangedFor(int entry, long frame) const {
  return entry >= 0 && static_cast<size_t>(entry) < changedAt_.size() ? frame - changedAt_[entry] : 0;
}

}  // namespace desktop
