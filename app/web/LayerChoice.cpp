#include "app/web/LayerChoice.h"

#include <algorithm>

#include "app/desktop/ChangeTracker.h"
#include "app/desktop/Primitives.h"

namespace web {

using desktop::Box;
using desktop::Placed;
using platform::GameObject;

namespace {
bool Draws(const GameObject& o) { return o.image || o.text || o.slider || o.particles; }

// True when the entry may draw over what meets it this frame. An effect that is not playing
// draws only the money it threw before, which is looked at on its own.
bool DrawsOver(const GameObject& o) {
  return (o.image && o.image->color.a > 0) || o.text || o.slider || (o.particles && o.particles->playing);
}

// An image wholly transparent shows nothing wherever it moves (the guide's hidden arrows).
bool Unseen(const GameObject& o) { return o.image && !(o.image->color.a > 0) && !o.text && !o.slider && !o.particles; }

bool White(const platform::Color& c) {
  const SDL_Color s = desktop::ToSdl(c);
  return s.r == 255 && s.g == 255 && s.b == 255;
}

Box Grown(const Box& b, double by) { return {b.left - by, b.bottom - by, b.right + by, b.top + by}; }

bool Meet(const Box& a, const Box& b) { return !a.Intersect(b).Empty(); }
}  // namespace

bool LayerChoice::Liftable(const Placed& p, const Box& logical, const Pictures& pictures) {
  const GameObject& o = *p.object;
  if (!o.image || o.text || o.slider || o.particles || p.clipped || p.look) return false;
  if (!(o.width > 0 && o.height > 0 && p.scaleX > 0 && p.scaleY > 0)) return false;
  const auto& im = *o.image;
  if (!im.picture.empty() && pictures.has(im.picture) && !White(im.color)) return false;
  const Box b = desktop::ChangeTracker::DrawnBounds(p);
  const double area = (b.right - b.left) * (b.top - b.bottom);
  return area <= (logical.right - logical.left) * (logical.top - logical.bottom) / 4;
}

void LayerChoice::Reset() {
  seen_.clear();
  backdrop = -1;
  lifted.clear();
  byPage.clear();
}

void LayerChoice::Choose(const desktop::SceneLayout& layout, const Box& logical, double margin, long frame,
                         const std::vector<Box>& money, const Pictures& pictures) {
  const auto& entries = layout.Entries();
  const size_t n = entries.size();
  backdrop = -1;
  lifted.clear();
  byPage.assign(n, 0);

  // What changed lately, by the same signature the canvas's change tracking uses.
  std::vector<char> recent(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Placed& p = entries[i];
    if (!Draws(*p.object)) continue;
    const uint64_t sig = desktop::ChangeTracker::Signature(p);
    // One just come counts as at rest: it is lifted only once it changes.
    auto [it, fresh] = seen_.try_emplace(p.object, Seen{sig, frame - kRecentFrames, frame});
    Seen& s = it->second;
    if (!fresh && s.signature != sig) {
      s.signature = sig;
      s.changed = frame;
    }
    s.frame = frame;
    recent[i] = frame - s.changed < kRecentFrames;
  }
  std::erase_if(seen_, [&](const auto& kv) { return kv.second.frame != frame; });

  // The backdrop: the first object that draws anything, when it is an opaque picture shown as
  // it is and upright. Nothing lies under it but the screen's own colour, so the page may show
  // it behind the canvas wherever it moves.
  for (size_t i = 0; i < n; ++i) {
    const Placed& p = entries[i];
    const GameObject& o = *p.object;
    if (!Draws(o)) continue;
    const bool plain = o.image && !o.text && !o.slider && !o.particles && !p.clipped && !p.look && p.Upright() &&
                       o.width > 0 && o.height > 0;
    if (plain && !o.image->picture.empty() && desktop::ToSdl(o.image->color).a == 255 && White(o.image->color) &&
        pictures.has(o.image->picture) && pictures.opaque(o.image->picture)) {
      backdrop = static_cast<int>(i);
      byPage[i] = 1;
    }
    break;
  }

  // What shows nothing needs no drawing when it moves: the canvas leaves it out.
  for (size_t i = 0; i < n; ++i)
    if (Unseen(*entries[i].object)) byPage[i] = 1;

  // An object is lifted over the canvas only with everything drawn after it that meets it (the
  // hub over the spokes): the page's elements lie over every pixel of the canvas, so nothing
  // the canvas draws may lie over one of them. One such thing the page cannot show (a label,
  // a slider, a panel's text, falling money) keeps the object in the canvas.
  std::vector<Box> bounds(n);
  for (size_t i = 0; i < n; ++i) bounds[i] = desktop::ChangeTracker::DrawnBounds(entries[i]);
  std::vector<size_t> group;
  size_t count = 0;
  for (size_t c = 0; c < n && count < kMostLifted; ++c) {
    if (!recent[c] || byPage[c] || !Liftable(entries[c], logical, pictures)) continue;
    if (!Meet(bounds[c], logical)) continue;
    group.assign(1, c);
    bool ok = true;
    for (size_t k = 0; ok && k < group.size(); ++k) {
      const size_t s = group[k];
      const Box near = Grown(bounds[s], margin);
      for (const Box& m : money)
        if (Meet(near, m)) ok = false;
      for (size_t j = s + 1; ok && j < n; ++j) {
        if (byPage[j] || !DrawsOver(*entries[j].object) || !Meet(near, bounds[j])) continue;
        if (std::find(group.begin(), group.end(), j) != group.end()) continue;
        if (!Liftable(entries[j], logical, pictures))
          ok = false;
        else
          group.push_back(j);
      }
    }
    if (!ok || count + group.size() > kMostLifted) continue;
    for (size_t g : group) byPage[g] = 2;
    count += group.size();
  }
  for (size_t i = 0; i < n; ++i)
    if (byPage[i] == 2) {
      byPage[i] = 1;
      lifted.push_back(static_cast<int>(i));
    }
}

}  // namespace web
