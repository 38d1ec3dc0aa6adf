#include "app/desktop/SceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Services.h"

namespace desktop {

using platform::GameObject;

bool SceneRenderer::Init(std::string& error) {
  SDL_RendererInfo info;
  bool software = SDL_GetRendererInfo(sdl_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  draw_.SetSnap(software);
  partial_ = software;
  return labels_.Init(error) && textures_.Init(error);
}

bool SceneRenderer::CheckScenePictures(const platform::Scene& scene, std::string& error) {
  bool ok = true;
  auto& res = platform::Env().resources;
  scene.ForEach([&](GameObject& o) {
    if (!ok || !o.image || o.image->picture.empty()) return;
    if (res.LoadPicture(o.image->picture).empty()) return;
    std::string file = res.FileOf(o.image->picture);
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
      error = file + ": cannot read the picture (" + IMG_GetError() + ")";
      ok = false;
      return;
    }
    SDL_FreeSurface(s);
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
  labels_.DropAll();
  textures_.DropAll();
}

void SceneRenderer::DrawImage(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& im = *o.image;
  if (im.color.a <= 0.0f || o.width <= 0 || o.height <= 0) return;
  double hw = o.width / 2, hh = o.height / 2;
  SDL_Color c = ToSdl(im.color);
  if (!im.picture.empty()) {
    if (SDL_Texture* tex = textures_.Picture(im.picture)) {
      draw_.Quad(tex, p, -hw, -hh, hw, hh, 0, 0, 1, 1, c);
      return;
    }
  }
  draw_.RoundRect(p, -hw, -hh, hw, hh, im.cornerRadius, c);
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

void SceneRenderer::DrawLabel(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& t = *o.text;
  if (t.text.empty() || t.color.a <= 0.0f) {
    labels_.Erase(&o);
    return;
  }
  int pixelSize = static_cast<int>(std::lround(t.fontSize * view_.scale));
  if (pixelSize < 2) return;
  pixelSize = std::min(pixelSize, 720);
  int wrap = o.width > 0 ? std::max(1, static_cast<int>(std::lround(o.width * view_.scale))) : 0;
  int align = static_cast<int>(t.align);
  bool made = false;
  const LabelCache::Label& l = labels_.Get(&o, t.text, pixelSize, t.bold, wrap, align, ToSdl(t.color), frame_, made);
  if (made) ++labelRenders;
  if (!l.texture) return;
  double w = l.w / view_.scale, h = l.h / view_.scale;
  double x0 = -w / 2;
  if (o.width > 0 && align == 0) x0 = -o.width / 2;
  if (o.width > 0 && align == 2) x0 = o.width / 2 - w;
  draw_.Quad(l.texture, p, x0, -h / 2, x0 + w, h / 2, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
}

void SceneRenderer::DrawParticles(const GameObject* from) {
  const auto& particles = shower_.Particles();
  if (particles.empty()) return;
  draw_.SetClip(Placed{});
  SDL_Texture* coin = textures_.Picture("OwnGraphics/FX/Coin");
  SDL_Texture* note = textures_.Picture("OwnGraphics/FX/Banknote");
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
    if (tex) c = SDL_Color{255, 255, 255, 255};
    c.a = static_cast<Uint8>(c.a * fade);
    double hw = q.size / 2, hh = q.kind == 0 ? hw : hw * 0.55;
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

bool SceneRenderer::Draw(const SceneLayout& layout, float dt, bool full) {
  ++frame_;
  dt_ = std::clamp(dt, 0.0f, 0.25f);

  shower_.Move(dt_);

  SDL_Rect screen{static_cast<int>(std::lround(view_.offsetX)), static_cast<int>(std::lround(view_.offsetY)),
                  static_cast<int>(std::lround(view_.logicalW * view_.scale)),
                  static_cast<int>(std::lround(view_.logicalH * view_.scale))};
  Box logical{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  // The software renderer keeps the last frame in the window: there only what changed is
  // drawn again, rectangle by rectangle. Other renderers draw every frame whole.
  std::vector<Box> changed = changes_.Changes(layout, shower_.Particles(), logical, frame_);
  full = full || !partial_ || invalid_;
  invalid_ = false;
  std::vector<SDL_Rect> passes;
  if (!full) {
    double total = 0;
    for (const Box& c : changed) {
      float x0, y0, x1, y1;
      view_.ToPixel(c.left, c.top, x0, y0);
      view_.ToPixel(c.right, c.bottom, x1, y1);
      SDL_Rect d{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2, 0, 0};
      d.w = static_cast<int>(std::ceil(x1)) + 2 - d.x;
      d.h = static_cast<int>(std::ceil(y1)) + 2 - d.y;
      SDL_Rect on;
      if (!SDL_IntersectRect(&d, &screen, &on)) continue;
      passes.push_back(on);
      total += static_cast<double>(on.w) * on.h;
    }
    // Most of the screen changed: drawing it whole costs no more.
    if (total > 0.6 * screen.w * screen.h)
      full = true;
    else if (passes.empty()) {
      shower_.EmitAll(layout, dt_, frame_);
      return false;
    }
  }
  ++(full ? wholeDraws : partDraws);
  shower_.EmitAll(layout, dt_, frame_);
  if (full) {
    passes.assign(1, screen);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }
  for (const SDL_Rect& pass : passes) {
    // The logical rectangle of the pixels drawn again (whole pixels around the change).
    if (full) {
      dirty_ = logical;
    } else {
      view_.ToLogical(pass.x, pass.y + pass.h, dirty_.left, dirty_.bottom);
      view_.ToLogical(pass.x + pass.w, pass.y, dirty_.right, dirty_.top);
    }
    draw_.BeginPass(pass);
    // The logical screen itself, under everything the scene draws; nothing is drawn outside it.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 16, 19, 28, 255);
    SDL_RenderFillRect(sdl_, &pass);
    for (const Placed& p : layout.Entries()) DrawEntry(p);
    DrawParticles(nullptr);  // those whose emitter is gone
  }
  draw_.EndPass();

  // Forget labels and emitters of objects that are gone or no longer shown.
  labels_.Forget(layout, frame_);
  shower_.ForgetEmitters(frame_);
  return true;
}

}  // namespace desktop
