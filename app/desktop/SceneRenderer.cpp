#include "app/desktop/SceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/desktop/Spans.h"
#include "platform/Services.h"

namespace desktop {

using platform::GameObject;

namespace {
// Objects unchanged for this many frames may join the steady layer.
constexpr long kSteadyFrames = 30;
// The logical screen's own colour, under everything the scene draws.
constexpr SDL_Color kGround{16, 19, 28, 255};
constexpr SDL_Color kSelectedMark{255, 213, 74, 255};

// A colour as the object's look shows it: pressed darker, under the mouse a little lighter,
// a selected tab lighter still; what a button that cannot act holds is faded (its own colour
// is the rules' and stays).
platform::Color Shaded(platform::Color c, uint8_t look, bool label) {
  auto toward = [&c](float to, float f) {
    c.r += (to - c.r) * f;
    c.g += (to - c.g) * f;
    c.b += (to - c.b) * f;
  };
  if (look & kLookSelected && !label) toward(1.0f, 0.16f);
  if (look & kLookPressed)
    toward(0.0f, 0.3f);
  else if (look & kLookHovered && !label)
    toward(1.0f, 0.12f);
  if (look & kLookDisabled && (label || !(look & kLookDisabledSelf))) c.a *= 0.5f;
  return c;
}

// The window's pixel format when the software path can draw straight into it: 32-bit, red
// and blue at either end; else 0.
Uint32 DrawableFormat(const SDL_Surface* s) {
  if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->format->Gmask != 0xff00) return 0;
  if (s->format->Rmask == 0xff0000 && s->format->Bmask == 0xff) return SDL_PIXELFORMAT_ARGB8888;
  if (s->format->Rmask == 0xff && s->format->Bmask == 0xff0000) return SDL_PIXELFORMAT_ABGR8888;
  return 0;
}

// The pixels the store keeps: the window's channel order on the software path.
Uint32 StoreFormat(SDL_Window* window, SDL_Renderer* sdl) {
  const Uint32 f = sdl || !window ? 0 : DrawableFormat(SDL_GetWindowSurface(window));
  return f ? f : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

// What the store is asked to set an object's label from, at this scale; nothing when it shows none.
std::optional<LabelAsk> AskOf(const GameObject& o, double scale) {
  if (!o.text) return std::nullopt;
  const auto& t = *o.text;
  if (t.text.empty() || t.color.a <= 0.0f) return std::nullopt;
  LabelAsk ask;
  ask.pixelSize = static_cast<int>(std::lround(t.fontSize * scale));
  if (ask.pixelSize < 2) return std::nullopt;
  ask.pixelSize = std::min(ask.pixelSize, 720);
  ask.text = t.text;
  ask.bold = t.bold;
  ask.wrap = o.width > 0 ? std::max(1, static_cast<int>(std::lround(o.width * scale))) : 0;
  ask.align = static_cast<int>(t.align);
  ask.color = ToSdl(t.color);
  if (t.fit.minSize > 0 && o.width > 0 && o.height > 0) {
    // The box in whole output pixels, rounded down: the text stays inside the logical box.
    ask.fit.minPixelSize = std::clamp(static_cast<int>(std::lround(t.fit.minSize * scale)), 1, ask.pixelSize);
    ask.fit.lines = t.fit.lines;
    ask.fit.boxW = std::max(1, static_cast<int>(std::floor(o.width * scale)));
    ask.fit.boxH = std::max(1, static_cast<int>(std::floor(o.height * scale)));
  }
  return ask;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window),
      sdl_(renderer),
      store_(renderer, StoreFormat(window, renderer)),
      draw_(renderer, view_, store_),
      partial_(renderer == nullptr) {}

bool SceneRenderer::CheckScenePictures(const platform::Scene& scene, std::string& error) {
  bool ok = true;
  auto& res = platform::Env().resources;
  scene.ForEach([&](GameObject& o) {
    if (!ok || !o.image || o.image->picture.empty()) return;
    if (res.LoadPicture(o.image->picture).empty()) return;
    // Only the kind of file and its size are checked here; the pixels are read when first drawn.
    const std::string file = res.FileOf(o.image->picture);
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    const std::string wrong = in ? PictureStore::CheckPictureFile(in) : SDL_GetError();
    if (in) SDL_RWclose(in);
    if (!wrong.empty()) {
      error = file + ": cannot read the picture (" + wrong + ")";
      ok = false;
    }
  });
  return ok;
}

void SceneRenderer::UpdateViewport(int logicalW, int logicalH) {
  int w = 1, h = 1;
  if (sdl_)
    SDL_GetRendererOutputSize(sdl_, &w, &h);
  else
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  const double before = view_.scale;
  if (w != view_.outW || h != view_.outH) invalid_ = true;
  view_.Fit(w, h, logicalW, logicalH);
  // Pictures and labels are stored at the output's pixel size: a new scale needs new ones.
  if (view_.scale != before) DropCaches();
}

void SceneRenderer::DropCaches() {
  invalid_ = true;  // and so the steady layer is drawn again
  bakedLabels_.clear();
  store_.DropAll();
  base_ = nullptr;
}

bool SceneRenderer::WindowFrame(Frame& out) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  Uint32 format = DrawableFormat(s);
  if (!format) {
    // Drawn into pixels of the frame's own and copied into the window's when shown.
    if (!own_ || own_->w != s->w || own_->h != s->h) {
      SDL_FreeSurface(own_);
      own_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
      // Copied as it is: its top byte is no alpha (the screen's colour is laid with none).
      if (own_) SDL_SetSurfaceBlendMode(own_, SDL_BLENDMODE_NONE);
      invalid_ = true;
    }
    if (!own_) return false;
    s = own_;
    format = SDL_PIXELFORMAT_ARGB8888;
  }
  const int rShift = format == SDL_PIXELFORMAT_ARGB8888 ? 16 : 0;
  out = Frame{static_cast<Uint32*>(s->pixels), s->pitch / 4, s->w, s->h, rShift, 16 - rShift};
  return true;
}

void SceneRenderer::Show(bool whole) {
  if (sdl_) {
    SDL_RenderPresent(sdl_);
    return;
  }
  if (own_)
    for (SDL_Rect r : whole ? std::vector<SDL_Rect>{SDL_Rect{0, 0, own_->w, own_->h}} : drawn_)
      SDL_BlitSurface(own_, &r, SDL_GetWindowSurface(window_), &r);
  if (whole || drawn_.empty() ||
      SDL_UpdateWindowSurfaceRects(window_, drawn_.data(), static_cast<int>(drawn_.size())) != 0)
    SDL_UpdateWindowSurface(window_);
}

bool SceneRenderer::Read(SDL_Surface* into) {
  if (sdl_) return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, into->pixels, into->pitch) == 0;
  SDL_Surface* from = own_ ? own_ : SDL_GetWindowSurface(window_);
  if (!from) return false;
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  if (SDL_BlitSurface(from, nullptr, into, nullptr) != 0) return false;
  // The window keeps no alpha; what the spans leave in the top byte is not shown.
  for (int y = 0; y < into->h; ++y)
    for (int x = 0; x < into->w; ++x) RowOf(into, y)[x] |= 0xff000000u;
  return true;
}

void SceneRenderer::DrawImage(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& im = *o.image;
  if (im.color.a <= 0.0f || o.width <= 0 || o.height <= 0) return;
  const double hw = o.width / 2, hh = o.height / 2;
  const SDL_Color c = ToSdl(p.look ? Shaded(im.color, p.look, false) : im.color);
  const Stored* picture = nullptr;
  if (!im.picture.empty()) {
    // Stored at the size it shows: upright copied pixel for pixel, turned sampled.
    int w = 0, h = 0;
    view_.SizeShown(p, -hw, -hh, hw, hh, w, h);
    if (w > 0 && h > 0) picture = store_.Picture(im.picture, frame_, w, h);
  }
  if (picture)
    draw_.Picture(*picture, p, -hw, -hh, hw, hh, c);
  else
    draw_.RoundRect(p, -hw, -hh, hw, hh, im.cornerRadius, c);
  if (p.look & kLookSelected) {
    // The selected tab's mark: a gold bar along its top edge.
    const double bar = std::min(8.0, hh / 4), half = hw * 0.3;
    draw_.RoundRect(p, -half, hh - 2 * bar, half, hh - bar, bar / 2, kSelectedMark);
  }
}

// A slider is a track with a fill from its left end to its value: the fill takes the
// object's image colour (gold without an image), the track a dark shade. A switch is a pill in
// the object's colour when on (green without an image, grey when off) with a white knob at the
// end it stands at.
void SceneRenderer::DrawSlider(const Placed& p) {
  const GameObject& o = *p.object;
  if (o.width <= 0 || o.height <= 0) return;
  const auto& s = *o.slider;
  const double hw = o.width / 2, hh = o.height / 2;
  if (s.toggle) {
    const bool on = s.value > (s.min + s.max) / 2;
    const platform::Color onColor = o.image ? o.image->color : platform::Color{0.27f, 0.75f, 0.42f, 1.0f};
    const SDL_Color track = on ? ToSdl(onColor) : SDL_Color{96, 102, 120, static_cast<Uint8>(255 * onColor.a)};
    draw_.RoundRect(p, -hw, -hh, hw, hh, hh, track);
    const double inset = std::max(3.0, hh / 8), r = hh - inset;
    const double kx = on ? hw - inset - r : -hw + inset + r;
    draw_.RoundRect(p, kx - r, -r, kx + r, r, r, SDL_Color{250, 250, 250, static_cast<Uint8>(255 * onColor.a)});
    return;
  }
  const platform::Color fill = o.image ? o.image->color : platform::Color{1.0f, 0.84f, 0.29f, 1.0f};
  const double radius = o.image && o.image->cornerRadius > 0 ? o.image->cornerRadius : hh;
  draw_.RoundRect(p, -hw, -hh, hw, hh, radius, SDL_Color{10, 12, 20, static_cast<Uint8>(170 * fill.a)});
  const double span = s.max - s.min;
  const double f = span > 0 ? std::clamp((s.value - s.min) / span, 0.0, 1.0) : 0.0;
  if (!(f > 0)) return;
  const double inset = std::min(6.0, hh / 4);
  const double x1 = -hw + inset + (o.width - 2 * inset) * f;
  draw_.RoundRect(p, -hw + inset, -hh + inset, x1, hh - inset, std::max(0.0, radius - inset), ToSdl(fill));
}

std::optional<SceneRenderer::SetLabel> SceneRenderer::SetText(const Placed& p) {
  const std::optional<LabelAsk> ask = AskOf(*p.object, view_.scale);
  if (!ask) return std::nullopt;
  bool made = false;
  const Stored* l = store_.Label(p.object, *ask, frame_, made);
  if (made) ++labelRenders;
  if (!l) return std::nullopt;
  const double w = l->w / view_.scale, h = l->h / view_.scale, boxW = p.object->width;
  double left = -w / 2;
  if (boxW > 0 && ask->align == 0) left = -boxW / 2;
  if (boxW > 0 && ask->align == 2) left = boxW / 2 - w;
  return SetLabel{l, l->setSize / view_.scale, left, -h / 2, left + w, h / 2};
}

void SceneRenderer::DrawLabel(const Placed& p) {
  std::optional<SetLabel> s = SetText(p);
  if (!s) return;
  SDL_Color mod{255, 255, 255, 255};
  if (p.look) mod = ToSdl(Shaded(platform::Color{1, 1, 1, 1}, p.look, true));
  if (drawingSteady_) bakedLabels_.push_back(s->stored);
  draw_.Picture(*s->stored, p, s->left, s->bottom, s->right, s->top, mod);
}

void SceneRenderer::DrawParticles(const GameObject* from) {
  const auto& particles = shower_.Particles();
  if (particles.empty()) return;
  draw_.SetClip(Placed{});
  static const std::string pictures[2] = {"OwnGraphics/FX/Coin", "OwnGraphics/FX/Banknote"};
  // Turned from their own pixels, at the nearest pixel.
  const Stored* own[2] = {store_.Picture(pictures[0], frame_), store_.Picture(pictures[1], frame_)};
  GameObject dummy;
  for (const MoneyShower::Particle& q : particles) {
    if (from ? q.from != from : shower_.EmitterShown(q.from)) continue;
    const Placed p{.object = &dummy, .x = q.x, .y = q.y, .rotation = q.angle};
    const double fade = std::clamp(q.life / 0.25, 0.0, 1.0);
    const Stored* picture = own[q.kind == 0 ? 0 : 1];
    SDL_Color c = picture ? SDL_Color{255, 255, 255, 255} : q.color;
    c.a = static_cast<Uint8>(c.a * fade);
    const double hw = q.size / 2, hh = q.kind == 0 ? hw : hw * 0.55;
    if (picture)
      draw_.Picture(*picture, p, -hw, -hh, hw, hh, c);
    else
      draw_.RoundRect(p, -hw, -hh, hw, hh, q.kind == 0 ? hw : 4, c);
  }
}

void SceneRenderer::DrawEntry(const Placed& p) {
  const GameObject& o = *p.object;
  // The shower is drawn in the emitter's place: over the playfield, under later siblings
  // such as the popups.
  if (o.particles) DrawParticles(&o);
  // Only what lies in the pixels drawn this pass is drawn: templates wait far outside the screen.
  if (ChangeTracker::DrawnBounds(p).Intersect(dirty_).Empty()) return;
  draw_.SetClip(p);
  if (o.slider)
    DrawSlider(p);
  else if (o.image)
    DrawImage(p);
  if (o.text) DrawLabel(p);
}

int SceneRenderer::MovingPicture(const SceneLayout& layout) {
  // The first object that draws anything, when it is an opaque picture shown as it is: it
  // lies under everything, so it can move (the camera's sway) under a layer that stays.
  for (size_t i = 0; i < layout.Entries().size(); ++i) {
    const Placed& p = layout.Entries()[i];
    const GameObject& o = *p.object;
    if (!(o.image || o.text || o.slider || o.particles)) continue;
    if (!o.image || o.text || o.slider || o.particles || p.clipped || p.look || !p.Upright()) return -1;
    const SDL_Color c = ToSdl(o.image->color);
    if (o.image->picture.empty() || c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return -1;
    if (o.width <= 0 || o.height <= 0 || !store_.Opaque(o.image->picture).value_or(false)) return -1;
    const SDL_Rect at = view_.PixelRect(p, -o.width / 2, -o.height / 2, o.width / 2, o.height / 2);
    if (at.w <= 0 || at.h <= 0) return -1;
    base_ = store_.Picture(o.image->picture, frame_, at.w, at.h);
    baseX_ = at.x;
    baseY_ = at.y;
    return base_ ? static_cast<int>(i) : -1;
  }
  return -1;
}

void SceneRenderer::UpdateSteady(const SceneLayout& layout, const SDL_Rect& screen) {
  // An object joins the steady layer when it has not changed for a while and nothing outside
  // the layer lies under it: then every object in the layer comes before every object drawn
  // over it wherever they meet, and the frame is the same as drawing all of them in order.
  const auto& entries = layout.Entries();
  std::vector<const GameObject*> baked;
  base_ = nullptr;
  if (useBackdrop) {
    if (const int moving = MovingPicture(layout); moving >= 0) layerOf_[moving] = kMoving;
    // The money flies out of its emitter's rectangle: an emitter draws wherever it is.
    Box money{1e300, 1e300, -1e300, -1e300};
    for (const MoneyShower::Particle& q : shower_.Particles())
      money = money.Union(Box{q.x - q.size, q.y - q.size, q.x + q.size, q.y + q.size});
    std::vector<Box> over;  // where objects outside the layer draw
    for (size_t i = 0; i < entries.size(); ++i) {
      if (layerOf_[i] == kMoving) continue;  // under the layer, wherever it moves
      const Placed& p = entries[i];
      const GameObject& o = *p.object;
      Box b = ChangeTracker::DrawnBounds(p);
      if (o.particles) b = b.Union(money);
      bool steady = !o.particles && changes_.UnchangedFor(static_cast<int>(i), frame_) >= kSteadyFrames;
      if (!(o.image || o.text || o.slider || o.particles)) steady = true;  // draws nothing
      for (size_t k = 0; steady && k < over.size(); ++k)
        if (!over[k].Intersect(b).Empty()) steady = false;
      if (steady) {
        layerOf_[i] = kSteady;
        baked.push_back(&o);
        continue;
      }
      over.push_back(b);
      if (over.size() > 24) {
        Box all = over[0];
        for (const Box& x : over) all = all.Union(x);
        over.assign(1, all);
      }
    }
  }
  // What the layer was drawn from stays stored while the layer stands (the labels: a text
  // set again costs more than it keeps).
  for (const Stored* label : bakedLabels_) store_.Touch(label, frame_);
  // A new size of the window makes the frame invalid, so the layer is drawn again at it.
  if (baked == bakedObjects_ && !invalid_) return;
  bakedObjects_ = baked;
  bakedLabels_.clear();
  runs_.clear();
  std::vector<Uint32>().swap(overlay_);
  // Drawn with the same spans as the window, over clear pixels: each pixel ends up as the
  // colour the objects add, already weighed by how much they hide of what lies under them.
  const int w = view_.outW, h = view_.outH;
  std::vector<Uint32> layer(static_cast<size_t>(w) * h, 0);
  draw_.Into(Frame{layer.data(), w, w, h, frame0_.rShift, frame0_.bShift});
  dirty_ = Box{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  draw_.BeginPass(screen);
  drawingSteady_ = true;
  for (size_t i = 0; i < entries.size(); ++i)
    if (layerOf_[i] == kSteady) DrawEntry(entries[i]);
  drawingSteady_ = false;
  draw_.EndPass();
  draw_.Into(frame0_);
  KeepRuns(layer, w, h);
}

void SceneRenderer::KeepRuns(const std::vector<Uint32>& layer, int w, int h) {
  rowRuns_.assign(static_cast<size_t>(h) + 1, 0);
  for (int y = 0; y < h; ++y) {
    rowRuns_[y] = static_cast<int>(runs_.size());
    const Uint32* row = layer.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w;) {
      const Run::Kind kind = Run::KindOf(row[x]);
      int end = x + 1;
      while (end < w && Run::KindOf(row[end]) == kind) ++end;
      // A short run after mixed pixels of its row is laid with them: a run costs more than a few sums.
      if (x > 0 && runs_.back().kind == Run::kMixed && (kind == Run::kMixed || end - x < 16)) {
        runs_.back().to = end;
        overlay_.insert(overlay_.end(), row + x, row + end);
      } else {
        runs_.push_back(Run{x, end, kind, overlay_.size()});
        if (kind != Run::kClear) overlay_.insert(overlay_.end(), row + x, row + end);
      }
      x = end;
    }
  }
  rowRuns_[h] = static_cast<int>(runs_.size());
  overlay_.shrink_to_fit();
}

void SceneRenderer::Composite(const SDL_Rect& pass) {
  // What the pass shows under the live objects: the moving picture (or the screen's own
  // colour), and over it the steady layer's premultiplied colours.
  const Frame& out = frame0_;
  const Uint32 ground = out.Premultiplied(kGround) & 0xffffff;
  SDL_Rect on;
  const SDL_Rect window{0, 0, std::min(out.w, view_.outW), std::min(out.h, view_.outH)};
  if (!SDL_IntersectRect(&pass, &window, &on)) return;
  const SDL_Surface* base = base_ ? base_->pixels : nullptr;
  const int right = on.x + on.w;
  for (int y = on.y; y < on.y + on.h; ++y) {
    Uint32* row = out.Row(y);
    const Uint32* picture = nullptr;
    int from = right, to = right;  // the columns the picture holds in this row
    if (base && y >= baseY_ && y < baseY_ + base->h) {
      picture = RowOf(base, y - baseY_);
      from = std::clamp(baseX_, on.x, right);
      to = std::clamp(baseX_ + base->w, from, right);
    }
    // Columns a..b over the picture's row, or over the screen's colour where that is null.
    auto lay = [&](int a, int b, const Uint32* pictureRow) {
      if (a >= b) return;
      auto under = [&](int x) { return pictureRow ? pictureRow + (x - baseX_) : nullptr; };
      for (int k = rowRuns_[y]; k < rowRuns_[y + 1]; ++k) {
        const Run& r = runs_[k];
        if (r.from >= b) break;
        const int x0 = std::max(a, r.from), x1 = std::min(b, r.to);
        if (x0 >= x1) continue;
        const Uint32* over = overlay_.data() + r.at + (x0 - r.from);
        if (r.kind == Run::kSolid)
          Spans().composite(row + x0, nullptr, over, 0, x1 - x0);  // the layer's own colours
        else
          Spans().composite(row + x0, r.kind == Run::kClear ? nullptr : over, under(x0), ground, x1 - x0);
      }
    };
    lay(on.x, from, nullptr);
    lay(from, to, picture);
    lay(to, right, nullptr);
  }
}

bool SceneRenderer::HiddenInPass(const SceneLayout& layout, size_t i) const {
  // Labels may spill out of their rectangle and showers out of theirs: those are drawn.
  const Placed& p = layout.Entries()[i];
  const GameObject& o = *p.object;
  if (o.text || o.particles || !(o.image || o.slider)) return false;
  const Box b = ChangeTracker::DrawnBounds(p).Intersect(dirty_);
  return !b.Empty() && Hidden(covers_, i, b);
}

bool SceneRenderer::Draw(const SceneLayout& layout, float dt, bool full) {
  ++frame_;
  draw_.frame = frame_;
  dt = std::clamp(dt, 0.0f, 0.25f);
  shower_.Move(dt);
  const bool software = sdl_ == nullptr;
  if (software && !WindowFrame(frame0_)) return false;
  draw_.Into(frame0_);

  const SDL_Rect screen{static_cast<int>(std::lround(view_.offsetX)), static_cast<int>(std::lround(view_.offsetY)),
                        static_cast<int>(std::lround(view_.logicalW * view_.scale)),
                        static_cast<int>(std::lround(view_.logicalH * view_.scale))};
  const Box logical{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  // The covers first, as plain data: the changes they hide are not tracked.
  covers_.clear();
  if (useBackdrop)
    covers_ = FindCovers(layout, logical, kCoverMargin / view_.scale,
                         [&](const std::string& path) { return store_.Opaque(path); });
  const std::vector<char> none;
  const std::vector<char>& page = byPage.size() == layout.Entries().size() ? byPage : none;
  if (!page.empty()) std::erase_if(covers_, [&](const Cover& c) { return page[c.index] != 0; });
  const std::vector<Box> changed = changes_.Changes(layout, shower_.Particles(), logical, frame_, covers_, page);
  layerOf_.assign(layout.Entries().size(), kLive);
  if (software) UpdateSteady(layout, screen);
  shower_.EmitAll(layout, dt, frame_);
  full = full || invalid_;
  invalid_ = false;
  std::vector<SDL_Rect> passes;
  if (!full) {
    double total = 0;
    for (const Box& c : changed) {
      // Every pixel the change reaches: nothing draws outside the box it is tracked by.
      const SDL_Rect d = view_.Reach(c);
      SDL_Rect on;
      if (!SDL_IntersectRect(&d, &screen, &on)) continue;
      passes.push_back(on);
      total += static_cast<double>(on.w) * on.h;
    }
    if (passes.empty()) {
      drawn_.clear();
      drewWhole_ = false;
      return false;
    }
    // Where the window keeps the last frame (the software path's framebuffer, a browser's
    // canvas that keeps its drawing buffer) only what changed is drawn again, rectangle by
    // rectangle, unless most of the screen changed. Other windows are drawn whole.
    full = !partial_ || total > 0.6 * screen.w * screen.h;
  }
  ++(full ? wholeDraws : partDraws);
  if (full) {
    passes.assign(1, screen);
    // The bars around the logical screen; its own pixels are all written below.
    const SDL_Rect all{0, 0, view_.outW, view_.outH};
    draw_.BeginPass(all);
    if (!SDL_RectEquals(&all, &screen)) draw_.Fill(all, SDL_Color{0, 0, 0, 255});
    drawn_.assign(1, all);
  } else {
    drawn_ = passes;
  }
  drewWhole_ = full;
  const auto& entries = layout.Entries();
  for (const SDL_Rect& pass : passes) {
    // The logical rectangle of the pixels drawn again (whole pixels around the change).
    if (full) {
      dirty_ = logical;
    } else {
      view_.ToLogical(pass.x, pass.y + pass.h, dirty_.left, dirty_.bottom);
      view_.ToLogical(pass.x + pass.w, pass.y, dirty_.right, dirty_.top);
    }
    draw_.BeginPass(pass);
    if (software) {
      Composite(pass);
    } else if (clearGround) {
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(sdl_, &pass);
    } else {
      draw_.Fill(pass, kGround);
    }
    for (size_t i = 0; i < entries.size(); ++i)
      if (layerOf_[i] == kLive && (page.empty() || !page[i]) && !HiddenInPass(layout, i)) DrawEntry(entries[i]);
    DrawParticles(nullptr);  // those whose emitter is gone
  }
  draw_.EndPass();
  store_.Forget(frame_);
  return true;
}

}  // namespace desktop
