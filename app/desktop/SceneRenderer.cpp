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
// Objects unchanged for this many frames may join the cached backdrop.
constexpr long kSteadyFrames = 30;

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

constexpr SDL_Color kSelectedMark{255, 213, 74, 255};
}  // namespace

Uint32 SceneRenderer::WindowFormat() const {
  // The software renderer draws into the window's framebuffer; GPU renderers take this order.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_Window* window = SDL_RenderGetWindow(sdl_); window && software_)
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) format = surface->format->format;
  return format;
}

SceneRenderer::~SceneRenderer() {
  if (backdrop_) SDL_DestroyTexture(backdrop_);
}

bool SceneRenderer::Init(std::string& error) {
  SDL_RendererInfo info;
  bool software = SDL_GetRendererInfo(sdl_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  // Both paths put every corner on a whole pixel: labels and pictures are then copied pixel
  // for pixel on either, and turned round shapes come from the same smoothed shapes.
  draw_.SetSnap(true);
  draw_.SetSnapTurned(software);
  software_ = software;
  partial_ = software;
  // Into a window of 32-bit pixels the backdrop is laid over the moving picture by hand.
  const Uint32 window = WindowFormat();
  if (software && SDL_BYTESPERPIXEL(window) == 4 && !SDL_ISPIXELFORMAT_FOURCC(window)) {
    Uint32 r = 0, g = 0, b = 0, a = 0;
    int bpp = 0;
    SDL_PixelFormatEnumToMasks(window, &bpp, &r, &g, &b, &a);
    if (r == 0xff0000 && g == 0xff00 && b == 0xff) overlayFormat_ = SDL_PIXELFORMAT_ARGB8888;
    if (r == 0xff && g == 0xff00 && b == 0xff0000) overlayFormat_ = SDL_PIXELFORMAT_ABGR8888;
    compositing_ = overlayFormat_ != 0 && a == 0;
    draw_.SetHandFills(compositing_);
  }
  // Pictures and discs in the window's own channel order: copies need no conversion.
  textures_.UseWindowFormat(WindowFormat());
  return labels_.Init(error) && textures_.Init(error);
}

bool SceneRenderer::CheckScenePictures(const platform::Scene& scene, std::string& error) {
  bool ok = true;
  auto& res = platform::Env().resources;
  scene.ForEach([&](GameObject& o) {
    if (!ok || !o.image || o.image->picture.empty()) return;
    if (res.LoadPicture(o.image->picture).empty()) return;
    // Only the kind of file is checked here; the pixels are read when first drawn.
    std::string file = res.FileOf(o.image->picture);
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
      error = file + ": cannot read the picture (" + SDL_GetError() + ")";
      ok = false;
      return;
    }
    bool known = IMG_isPNG(in) || IMG_isBMP(in);
    SDL_RWclose(in);
    if (!known) {
      error = file + ": cannot read the picture (neither PNG nor BMP)";
      ok = false;
    }
  });
  return ok;
}

void SceneRenderer::UpdateViewport(int logicalW, int logicalH) {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  double before = view_.scale;
  if (w != view_.outW || h != view_.outH) invalid_ = true;
  view_.Fit(w, h, logicalW, logicalH);
  // Labels are made at the output's pixel size, so a new scale needs new textures.
  if (view_.scale != before) {
    labels_.DropAll();
    labels_.DropFonts();
    textures_.DropDiscs();
  }
}

void SceneRenderer::DropCaches() {
  invalid_ = true;
  if (backdrop_) SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
  DropOverlay();
  bakedObjects_.clear();
  labels_.DropAll();
  textures_.DropAll();
}

void SceneRenderer::DrawImage(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& im = *o.image;
  if (im.color.a <= 0.0f || o.width <= 0 || o.height <= 0) return;
  double hw = o.width / 2, hh = o.height / 2;
  SDL_Color c = ToSdl(p.look ? Shaded(im.color, p.look, false) : im.color);
  bool drawn = false;
  if (!im.picture.empty()) {
    SDL_Texture* tex = nullptr;
    if (software_ && Primitives::Upright(p)) {
      // In software a picture is copied at the size it shows (stretched once).
      SDL_FRect at = draw_.PixelRect(p, -hw, -hh, hw, hh);
      const int w = static_cast<int>(std::lround(at.w)), h = static_cast<int>(std::lround(at.h));
      // Into the window by hand, unless it is an opaque picture copied as it is (the
      // renderer's plain copy): the renderer's blends divide per pixel, and the slowest
      // (tinted or see-through) is what a fading picture takes.
      const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
      if (draw_.ByHand() && w > 0 && h > 0 && !(plain && textures_.KnownOpaque(im.picture))) {
        const SDL_Surface* px = textures_.BlendPixels(im.picture, w, h, frame_);
        drawn = px && draw_.HandCopy(px, static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)), c);
      }
      if (!drawn) {
        tex = textures_.PictureAt(im.picture, w, h);
        draw_.Reclip();  // a copy made now was drawn in a target of its own
      }
    } else {
      // A turned picture is sampled at the nearest pixel from its pixels stretched once to
      // the size it shows, by hand or by the renderer: the two paths then take the same ones.
      const double sx = std::abs(p.scaleX) * view_.scale, sy = std::abs(p.scaleY) * view_.scale;
      const int w = static_cast<int>(std::lround(o.width * sx)), h = static_cast<int>(std::lround(o.height * sy));
      if (draw_.ByHand() && w > 0 && h > 0) {
        const SDL_Surface* px = textures_.BlendPixels(im.picture, w, h, frame_);
        drawn = px && draw_.HandTurnedCopy(px, p, -hw, -hh, hw, hh, c);
      }
      if (!drawn) {
        tex = w > 0 && h > 0 ? textures_.PictureAt(im.picture, w, h) : textures_.Picture(im.picture);
        draw_.Reclip();
      }
    }
    if (tex) {
      draw_.Quad(tex, p, -hw, -hh, hw, hh, 0, 0, 1, 1, c);
      drawn = true;
    }
  }
  if (!drawn) draw_.RoundRect(p, -hw, -hh, hw, hh, im.cornerRadius, c);
  if (p.look & kLookSelected) {
    // The selected tab's mark: a gold bar along its top edge.
    double bar = std::min(8.0, hh / 4), half = hw * 0.3;
    draw_.RoundRect(p, -half, hh - 2 * bar, half, hh - bar, bar / 2, kSelectedMark);
  }
}

// A slider is a track with a fill from its left end to its value: the fill takes the
// object's image colour (gold without an image), the track a dark shade.
void SceneRenderer::DrawSlider(const Placed& p) {
  const GameObject& o = *p.object;
  if (o.width <= 0 || o.height <= 0) return;
  const auto& s = *o.slider;
  double hw = o.width / 2, hh = o.height / 2;
  if (s.toggle) {
    DrawSwitch(p);
    return;
  }
  platform::Color fill = o.image ? o.image->color : platform::Color{1.0f, 0.84f, 0.29f, 1.0f};
  double radius = o.image && o.image->cornerRadius > 0 ? o.image->cornerRadius : hh;
  draw_.RoundRect(p, -hw, -hh, hw, hh, radius, SDL_Color{10, 12, 20, static_cast<Uint8>(170 * fill.a)});
  double span = s.max - s.min;
  double f = span > 0 ? std::clamp((s.value - s.min) / span, 0.0, 1.0) : 0.0;
  if (!(f > 0)) return;
  double inset = std::min(6.0, hh / 4);
  double x1 = -hw + inset + (o.width - 2 * inset) * f;
  draw_.RoundRect(p, -hw + inset, -hh + inset, x1, hh - inset, std::max(0.0, radius - inset), ToSdl(fill));
}

// A two-position switch: a pill in the object's colour when on (grey when off) with a white
// knob at the end the switch stands at.
void SceneRenderer::DrawSwitch(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& s = *o.slider;
  double hw = o.width / 2, hh = o.height / 2;
  bool on = s.value > (s.min + s.max) / 2;
  platform::Color onColor = o.image ? o.image->color : platform::Color{0.27f, 0.75f, 0.42f, 1.0f};
  SDL_Color track = on ? ToSdl(onColor) : SDL_Color{96, 102, 120, static_cast<Uint8>(255 * onColor.a)};
  draw_.RoundRect(p, -hw, -hh, hw, hh, hh, track);
  double inset = std::max(3.0, hh / 8), r = hh - inset;
  double kx = on ? hw - inset - r : -hw + inset + r;
  draw_.RoundRect(p, kx - r, -r, kx + r, r, r, SDL_Color{250, 250, 250, static_cast<Uint8>(255 * onColor.a)});
}

std::optional<SceneRenderer::SetLabel> SceneRenderer::SetText(const Placed& p) {
  const GameObject& o = *p.object;
  if (!o.text) return std::nullopt;
  const auto& t = *o.text;
  if (t.text.empty() || t.color.a <= 0.0f) {
    labels_.Erase(&o);
    return std::nullopt;
  }
  int pixelSize = static_cast<int>(std::lround(t.fontSize * view_.scale));
  if (pixelSize < 2) return std::nullopt;
  pixelSize = std::min(pixelSize, 720);
  int wrap = o.width > 0 ? std::max(1, static_cast<int>(std::lround(o.width * view_.scale))) : 0;
  int align = static_cast<int>(t.align);
  LabelCache::Fit fit;
  if (t.fit.minSize > 0 && o.width > 0 && o.height > 0) {
    // The box in whole output pixels, rounded down: the text stays inside the logical box.
    fit.minPixelSize = std::clamp(static_cast<int>(std::lround(t.fit.minSize * view_.scale)), 1, pixelSize);
    fit.lines = t.fit.lines;
    fit.boxW = std::max(1, static_cast<int>(std::floor(o.width * view_.scale)));
    fit.boxH = std::max(1, static_cast<int>(std::floor(o.height * view_.scale)));
  }
  bool made = false;
  const LabelCache::Label& l =
      labels_.Get(&o, t.text, pixelSize, t.bold, wrap, align, ToSdl(t.color), frame_, made, fit);
  if (made) ++labelRenders;
  if (!l.texture) return std::nullopt;
  SetLabel s;
  s.texture = l.texture;
  s.text = l.setText;
  s.fontSize = l.setSize / view_.scale;
  s.cut = l.cut;
  double w = l.w / view_.scale, h = l.h / view_.scale;
  s.left = -w / 2;
  if (o.width > 0 && align == 0) s.left = -o.width / 2;
  if (o.width > 0 && align == 2) s.left = o.width / 2 - w;
  s.right = s.left + w;
  s.bottom = -h / 2;
  s.top = h / 2;
  return s;
}

void SceneRenderer::DrawLabel(const Placed& p) {
  std::optional<SetLabel> s = SetText(p);
  if (!s) return;
  SDL_Color mod{255, 255, 255, 255};
  if (p.look) mod = ToSdl(Shaded(platform::Color{1, 1, 1, 1}, p.look, true));
  draw_.Quad(s->texture, p, s->left, s->bottom, s->right, s->top, 0, 0, 1, 1, mod);
}

void SceneRenderer::DrawParticles(const GameObject* from) {
  const auto& particles = shower_.Particles();
  if (particles.empty()) return;
  draw_.SetClip(Placed{});
  static const std::string pictures[2] = {"OwnGraphics/FX/Coin", "OwnGraphics/FX/Banknote"};
  // By hand into the window the pictures are turned from their own pixels; else the
  // renderer's textures.
  const bool hand = draw_.ByHand();
  const SDL_Surface* pixels[2] = {hand ? textures_.BlendPixels(pictures[0], 0, 0, frame_) : nullptr,
                                  hand ? textures_.BlendPixels(pictures[1], 0, 0, frame_) : nullptr};
  SDL_Texture* coin = pixels[0] ? nullptr : textures_.Picture(pictures[0]);
  SDL_Texture* note = pixels[1] ? nullptr : textures_.Picture(pictures[1]);
  GameObject dummy;
  for (const MoneyShower::Particle& q : particles) {
    if (from ? q.from != from : shower_.EmitterShown(q.from, frame_)) continue;
    Placed p;
    p.object = &dummy;
    p.x = q.x;
    p.y = q.y;
    p.rotation = q.angle;
    double fade = std::clamp(q.life / 0.25, 0.0, 1.0);
    SDL_Color c = q.color;
    SDL_Texture* tex = q.kind == 0 ? coin : note;
    const SDL_Surface* own = pixels[q.kind == 0 ? 0 : 1];
    if (tex || own) c = SDL_Color{255, 255, 255, 255};
    c.a = static_cast<Uint8>(c.a * fade);
    double hw = q.size / 2, hh = q.kind == 0 ? hw : hw * 0.55;
    if (own && draw_.HandTurnedCopy(own, p, -hw, -hh, hw, hh, c)) continue;
    if (!tex && own) tex = textures_.Picture(pictures[q.kind == 0 ? 0 : 1]);
    if (tex)
      draw_.Quad(tex, p, -hw, -hh, hw, hh, 0, 0, 1, 1, c);
    else
      draw_.RoundRect(p, -hw, -hh, hw, hh, q.kind == 0 ? hw : 4, c);
  }
}

void SceneRenderer::DrawEntry(const Placed& p) {
  const GameObject& o = *p.object;
  // The shower is drawn in the emitter's place: over the playfield, under later siblings
  // such as the popups.
  if (o.particles) DrawParticles(&o);
  // Only what lies on the logical screen is drawn: templates wait far outside it.
  if (o.width <= 0 && o.height <= 0 && !o.text) return;
  Box b = p.Bounds();
  if (o.text && o.width <= 0) b = {p.x - 4000, p.y - 400, p.x + 4000, p.y + 400};
  Box screen{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  if (b.Intersect(screen).Empty()) return;
  if (p.clipped && b.Intersect(p.clip).Empty()) return;
  if (b.Intersect(dirty_).Empty()) {
    // Still on the screen, only not drawn again this time: its label texture stays.
    if (o.text) labels_.Touch(&o, frame_);
    return;
  }
  draw_.SetClip(p);
  if (o.slider)
    DrawSlider(p);
  else if (o.image)
    DrawImage(p);
  if (o.text) DrawLabel(p);
}

int SceneRenderer::MovingPicture(const SceneLayout& layout) {
  // The first object that draws anything, when it is an opaque picture shown as it is: it
  // lies under everything, so it can move (the camera's sway) under a backdrop that stays.
  for (size_t i = 0; i < layout.Entries().size(); ++i) {
    const Placed& p = layout.Entries()[i];
    const GameObject& o = *p.object;
    if (!(o.image || o.text || o.slider || o.particles)) continue;
    if (!o.image || o.text || o.slider || o.particles || p.clipped || p.look || !Primitives::Upright(p)) return -1;
    const SDL_Color c = ToSdl(o.image->color);
    if (o.image->picture.empty() || c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return -1;
    if (o.width <= 0 || o.height <= 0 || !textures_.OpaquePicture(o.image->picture)) return -1;
    const SDL_FRect at = draw_.PixelRect(p, -o.width / 2, -o.height / 2, o.width / 2, o.height / 2);
    base_ = textures_.OpaquePixelsAt(o.image->picture, static_cast<int>(std::lround(at.w)),
                                     static_cast<int>(std::lround(at.h)));
    baseX_ = static_cast<int>(std::lround(at.x));
    baseY_ = static_cast<int>(std::lround(at.y));
    return base_ ? static_cast<int>(i) : -1;
  }
  return -1;
}

void SceneRenderer::UpdateBackdrop(const SceneLayout& layout, const SDL_Rect& screen) {
  // An object joins the backdrop when it has not changed for a while and nothing outside the
  // backdrop lies under it: then every object in the backdrop comes before every object drawn
  // over it wherever they meet, and the frame is the same as drawing all of them in order.
  const auto& entries = layout.Entries();
  baked_.assign(entries.size(), 0);
  std::vector<const GameObject*> baked;
  baseIndex_ = -1;
  if (software_ && useBackdrop) {
    if (compositing_) baseIndex_ = MovingPicture(layout);
    // The money flies out of its emitter's rectangle: an emitter draws wherever it is.
    Box money{1e300, 1e300, -1e300, -1e300};
    for (const MoneyShower::Particle& q : shower_.Particles())
      money = money.Union(Box{q.x - q.size, q.y - q.size, q.x + q.size, q.y + q.size});
    std::vector<Box> over;  // where objects outside the backdrop draw
    for (size_t i = 0; i < entries.size(); ++i) {
      if (static_cast<int>(i) == baseIndex_) continue;  // under the backdrop, wherever it moves
      const Placed& p = entries[i];
      const GameObject& o = *p.object;
      Box b = ChangeTracker::DrawnBounds(p);
      if (p.clipped) b = b.Intersect(p.clip);
      if (o.particles && money.right >= money.left) b = b.Union(money);
      bool steady = !o.particles && changes_.UnchangedFor(&o, frame_) >= kSteadyFrames;
      // Turned shapes are drawn by hand into the window, which the backdrop is not (a turned
      // disc is drawn upright).
      const bool disc = o.image && o.width == o.height && o.image->cornerRadius * 2 >= o.width &&
                        p.scaleX == p.scaleY && p.scaleX > 0;
      if (draw_.HandFills() && o.image && !disc && !Primitives::Upright(p)) steady = false;
      if (!(o.image || o.text || o.slider || o.particles)) steady = true;  // draws nothing
      for (size_t k = 0; steady && k < over.size(); ++k)
        if (!over[k].Intersect(b).Empty()) steady = false;
      if (steady) {
        baked_[i] = 1;
        baked.push_back(&o);
        if (o.text) labels_.Touch(&o, frame_);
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
  bool resized = view_.outW != backdropW_ || view_.outH != backdropH_;
  if (baked == bakedObjects_ && !resized && !invalid_ && (HasBackdrop() || baked.empty())) return;
  bakedObjects_ = baked;
  if (backdrop_ && resized) {
    SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
  }
  DropOverlay();  // before the texture is made: the two are not kept at once
  backdropW_ = view_.outW;
  backdropH_ = view_.outH;
  if (baked.empty()) return;
  if (!backdrop_)
    backdrop_ = SDL_CreateTexture(sdl_, compositing_ ? overlayFormat_ : WindowFormat(), SDL_TEXTUREACCESS_TARGET,
                                  view_.outW, view_.outH);
  if (!backdrop_ || SDL_SetRenderTarget(sdl_, backdrop_) != 0) {
    baked_.assign(entries.size(), 0);
    bakedObjects_.clear();
    return;
  }
  ++backdropDraws;
  dirty_ = Box{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  draw_.BeginPass(screen);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  if (compositing_) {
    // Clear, and blended over that: each pixel ends up as the colour the objects add, already
    // weighed by how much they hide of what lies under them (premultiplied).
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    draw_.BeginPass(screen);
  } else {
    SDL_SetRenderDrawColor(sdl_, 16, 19, 28, 255);
    SDL_RenderFillRect(sdl_, &screen);
  }
  for (size_t i = 0; i < entries.size(); ++i)
    if (baked_[i]) DrawEntry(entries[i]);
  draw_.EndPass();
  if (compositing_ && !KeepOverlay()) {
    // Drawn the usual way from the next frame on.
    compositing_ = false;
    draw_.SetHandFills(false);
    invalid_ = true;
    DropOverlay();
  }
  SDL_SetRenderTarget(sdl_, nullptr);
  if (backdrop_) SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
}

void SceneRenderer::DropOverlay() {
  overlaid_ = false;
  std::vector<Uint32>().swap(overlay_);
  runs_.clear();
  rowRuns_.clear();
}

bool SceneRenderer::KeepOverlay() {
  const int w = view_.outW, h = view_.outH;
  constexpr int kStrip = 32;
  strip_.resize(static_cast<size_t>(w) * kStrip);
  auto read = [&](int y, int n) {
    SDL_Rect rows{0, y, w, n};
    return SDL_RenderReadPixels(sdl_, &rows, overlayFormat_, strip_.data(), w * 4) == 0;
  };
  // Read twice: first for the runs (and so how many pixels to keep), then for the pixels.
  runs_.clear();
  rowRuns_.assign(static_cast<size_t>(h) + 1, 0);
  size_t kept = 0;
  for (int y0 = 0; y0 < h; y0 += kStrip) {
    const int n = std::min(kStrip, h - y0);
    if (!read(y0, n)) return false;
    for (int y = y0; y < y0 + n; ++y) {
      rowRuns_[y] = static_cast<int>(runs_.size());
      const Uint32* row = strip_.data() + static_cast<size_t>(y - y0) * w;
      for (int x = 0; x < w;) {
        const Uint32 a = row[x] >> 24;
        const Run::Kind kind = row[x] == 0 ? Run::kClear : a == 255 ? Run::kSolid : Run::kMixed;
        auto same = [&](Uint32 v) {
          return kind == Run::kClear ? v == 0 : kind == Run::kSolid ? v >> 24 == 255 : v != 0 && v >> 24 != 255;
        };
        int end = x + 1;
        while (end < w && same(row[end])) ++end;
        // A short run after mixed pixels is laid with them: a run costs more than a few sums.
        const bool open = runs_.size() > static_cast<size_t>(rowRuns_[y]);
        if (open && runs_.back().kind == Run::kMixed && (kind == Run::kMixed || end - x < 16)) {
          runs_.back().to = end;
          kept += static_cast<size_t>(end - x);
        } else {
          runs_.push_back(Run{x, end, kind, kept});
          if (kind != Run::kClear) kept += static_cast<size_t>(end - x);
        }
        x = end;
      }
    }
  }
  rowRuns_[h] = static_cast<int>(runs_.size());
  overlay_.resize(kept);
  for (int y0 = 0; y0 < h; y0 += kStrip) {
    const int n = std::min(kStrip, h - y0);
    if (!read(y0, n)) return false;
    for (int y = y0; y < y0 + n; ++y)
      for (int k = rowRuns_[y]; k < rowRuns_[y + 1]; ++k) {
        const Run& r = runs_[k];
        if (r.kind == Run::kClear) continue;
        const Uint32* from = strip_.data() + static_cast<size_t>(y - y0) * w + r.from;
        std::copy(from, from + (r.to - r.from), overlay_.begin() + static_cast<ptrdiff_t>(r.at));
      }
  }
  std::vector<Uint32>().swap(strip_);
  // The pixels are all here now: the texture is made again when the backdrop changes.
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_DestroyTexture(backdrop_);
  backdrop_ = nullptr;
  overlaid_ = true;
  return true;
}

void SceneRenderer::Composite(const SDL_Rect& pass) {
  // What the pass shows under the objects drawn over the backdrop: the moving picture (or
  // the screen's own colour), and over it the backdrop's premultiplied colours.
  SDL_Surface* out = SDL_GetWindowSurface(SDL_RenderGetWindow(sdl_));
  if (!out || SDL_MUSTLOCK(out) || out->format->BytesPerPixel != 4) return;
  const Uint32 ground = SDL_MapRGB(out->format, 16, 19, 28) & 0xffffff;
  SDL_Rect on;
  const SDL_Rect window{0, 0, std::min(out->w, view_.outW), std::min(out->h, view_.outH)};
  if (!SDL_IntersectRect(&pass, &window, &on)) return;
  const SDL_Surface* base = baseIndex_ >= 0 ? base_ : nullptr;
  const int right = on.x + on.w;
  const bool backdrop = overlaid_ && !bakedObjects_.empty() && rowRuns_.size() == static_cast<size_t>(view_.outH) + 1;
  for (int y = on.y; y < on.y + on.h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    const Uint32* picture = nullptr;
    int from = right, to = right;  // the columns the picture holds in this row
    if (base && y >= baseY_ && y < baseY_ + base->h) {
      picture = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(base->pixels) +
                                                static_cast<ptrdiff_t>(y - baseY_) * base->pitch);
      from = std::clamp(baseX_, on.x, right);
      to = std::clamp(baseX_ + base->w, from, right);
    }
    // Columns a..b over the picture, or over the screen's colour.
    auto lay = [&](int a, int b, bool overPicture) {
      if (a >= b) return;
      auto under = [&](int x) { return overPicture ? picture + (x - baseX_) : nullptr; };
      if (!backdrop) {
        Spans().composite(row + a, nullptr, under(a), ground, b - a);
        return;
      }
      for (int k = rowRuns_[y]; k < rowRuns_[y + 1]; ++k) {
        const Run& r = runs_[k];
        if (r.from >= b) break;
        const int x0 = std::max(a, r.from), x1 = std::min(b, r.to);
        if (x0 >= x1) continue;
        const Uint32* over = overlay_.data() + r.at + (x0 - r.from);
        if (r.kind == Run::kSolid)
          Spans().composite(row + x0, nullptr, over, 0, x1 - x0);  // the backdrop's own colours
        else
          Spans().composite(row + x0, r.kind == Run::kClear ? nullptr : over, under(x0), ground, x1 - x0);
      }
    };
    lay(on.x, from, false);
    lay(from, to, picture != nullptr);
    lay(to, right, false);
  }
}

void SceneRenderer::FindCovers(const SceneLayout& layout) {
  covers_.clear();
  if (useBackdrop) {
    const auto& entries = layout.Entries();
    // A cover is drawn at whole pixels, its edges up to half a pixel inside its box, while
    // what lies under it draws into every pixel its own box reaches: it hides only what
    // lies a pixel inside its box.
    const double margin = kCoverMargin / view_.scale;
    const Box logical{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
    for (size_t i = 0; i < entries.size(); ++i) {
      const Placed& p = entries[i];
      const GameObject& o = *p.object;
      if (!o.image || o.slider || o.width <= 0 || o.height <= 0 || !Primitives::Upright(p)) continue;
      if (ToSdl(o.image->color).a != 255) continue;
      if (p.look & kLookDisabled && !(p.look & kLookDisabledSelf)) continue;  // drawn faded
      Box b = p.Bounds();
      if (p.clipped) b = b.Intersect(p.clip);
      if (b.Intersect(logical).Empty()) continue;  // templates wait outside the screen
      double radius = o.image->cornerRadius;
      if (!o.image->picture.empty() && textures_.HasPicture(o.image->picture)) {
        if (!textures_.OpaquePicture(o.image->picture)) continue;
        radius = 0;
      }
      double r = std::min({radius * std::min(p.scaleX, p.scaleY), (b.right - b.left) / 2, (b.top - b.bottom) / 2});
      r = std::max(r, 0.0);
      Cover c{i,
              {b.left + margin, b.bottom + r + margin, b.right - margin, b.top - r - margin},
              {b.left + r + margin, b.bottom + margin, b.right - r - margin, b.top - margin}};
      // Past the edge of the screen nothing is drawn: a cover that reaches it hides all up to
      // it (a change under a screen-wide cover is clipped to the screen, not to the cover).
      constexpr double kFar = 1e300;
      const bool square = r == 0;
      if (b.left <= logical.left) {
        c.across.left = -kFar;
        if (square) c.down.left = -kFar;
      }
      if (b.right >= logical.right) {
        c.across.right = kFar;
        if (square) c.down.right = kFar;
      }
      if (b.bottom <= logical.bottom) {
        c.down.bottom = -kFar;
        if (square) c.across.bottom = -kFar;
      }
      if (b.top >= logical.top) {
        c.down.top = kFar;
        if (square) c.across.top = kFar;
      }
      covers_.push_back(c);
    }
  }
}

bool SceneRenderer::Covered(size_t after, const Box& box) const {
  auto inside = [](const Box& outer, const Box& in) {
    return outer.left <= in.left && outer.right >= in.right && outer.bottom <= in.bottom && outer.top >= in.top;
  };
  for (const Cover& c : covers_)
    if (c.index > after && (inside(c.across, box) || inside(c.down, box))) return true;
  return false;
}

bool SceneRenderer::Hidden(const SceneLayout& layout, size_t i) {
  // Labels may spill out of their rectangle and showers out of theirs: those are drawn.
  const Placed& p = layout.Entries()[i];
  const GameObject& o = *p.object;
  if (o.text || o.particles || !(o.image || o.slider)) return false;
  Box b = ChangeTracker::DrawnBounds(p).Intersect(dirty_);
  return !b.Empty() && Covered(i, b);
}

bool SceneRenderer::Draw(const SceneLayout& layout, float dt, bool full) {
  ++frame_;
  dt_ = std::clamp(dt, 0.0f, 0.25f);

  shower_.Move(dt_);

  SDL_Rect screen{static_cast<int>(std::lround(view_.offsetX)), static_cast<int>(std::lround(view_.offsetY)),
                  static_cast<int>(std::lround(view_.logicalW * view_.scale)),
                  static_cast<int>(std::lround(view_.logicalH * view_.scale))};
  Box logical{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  FindCovers(layout);
  std::vector<Box> changed = changes_.Changes(layout, shower_.Particles(), logical, frame_,
                                              [&](size_t after, const Box& box) { return Covered(after, box); });
  UpdateBackdrop(layout, screen);
  full = full || invalid_;
  invalid_ = false;
  std::vector<SDL_Rect> passes;
  if (!full) {
    double total = 0;
    for (const Box& c : changed) {
      float x0, y0, x1, y1;
      view_.ToPixel(c.left, c.top, x0, y0);
      view_.ToPixel(c.right, c.bottom, x1, y1);
      // Every pixel the change reaches: nothing draws outside the box it is tracked by.
      SDL_Rect d{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
      d.w = static_cast<int>(std::ceil(x1)) - d.x;
      d.h = static_cast<int>(std::ceil(y1)) - d.y;
      SDL_Rect on;
      if (!SDL_IntersectRect(&d, &screen, &on)) continue;
      passes.push_back(on);
      total += static_cast<double>(on.w) * on.h;
    }
    if (passes.empty()) {
      shower_.EmitAll(layout, dt_, frame_);
      drawn_.clear();
      drewWhole_ = false;
      return false;
    }
    // Where the window keeps the last frame (the software renderer's framebuffer, a browser's
    // canvas that keeps its drawing buffer) only what changed is drawn again, rectangle by
    // rectangle, unless most of the screen changed. Other renderers draw the frame whole.
    full = !partial_ || total > 0.6 * screen.w * screen.h;
  }
  ++(full ? wholeDraws : partDraws);
  shower_.EmitAll(layout, dt_, frame_);
  const bool composite = compositing_ && partial_ && useBackdrop;
  if (full) {
    passes.assign(1, screen);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    if (composite) {
      // The screen's own pixels are all written by hand below: only the bars around it.
      const SDL_Rect bars[4] = {{0, 0, view_.outW, screen.y},
                                {0, screen.y + screen.h, view_.outW, view_.outH - screen.y - screen.h},
                                {0, screen.y, screen.x, screen.h},
                                {screen.x + screen.w, screen.y, view_.outW - screen.x - screen.w, screen.h}};
      for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdl_, &bar);
    } else {
      SDL_RenderClear(sdl_);
    }
    drawn_.assign(1, SDL_Rect{0, 0, view_.outW, view_.outH});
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
    bool backdrop = composite || (HasBackdrop() && !bakedObjects_.empty());
    if (composite) {
      // Drawn by hand into the window's pixels: what was asked of the renderer so far first.
      SDL_RenderFlush(sdl_);
      Composite(pass);
    } else if (backdrop) {
      // The backdrop in one copy: the same pixels as drawing its objects again.
      SDL_RenderCopy(sdl_, backdrop_, &pass, &pass);
    } else {
      // The logical screen itself, under everything the scene draws; nothing is drawn outside it.
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, 16, 19, 28, 255);
      SDL_RenderFillRect(sdl_, &pass);
    }
    for (size_t i = 0; i < entries.size(); ++i)
      if ((!backdrop || !baked_[i]) && static_cast<int>(i) != baseIndex_ && !Hidden(layout, i)) DrawEntry(entries[i]);
    DrawParticles(nullptr);  // those whose emitter is gone
  }
  draw_.EndPass();

  // Forget labels and emitters of objects that are gone or no longer shown.
  labels_.Forget(layout, frame_);
  textures_.ForgetBlendPixels(frame_);
  shower_.ForgetEmitters(frame_);
  return true;
}

}  // namespace desktop
