#include "app/desktop/SceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/Services.h"

namespace desktop {

using platform::GameObject;

namespace {

SDL_Color ToSdl(const platform::Color& c, float alpha = 1) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                 "/usr/local/share/fonts/dejavu"};

// Labels unseen for this many frames give their texture back.
constexpr long kLabelKeepFrames = 180;
constexpr size_t kMaxParticles = 600;
constexpr double kParticlesPerSecond = 45;

}  // namespace

void Viewport::Fit(int outputW, int outputH, int logicalWidth, int logicalHeight) {
  outW = std::max(outputW, 1);
  outH = std::max(outputH, 1);
  logicalW = std::max(logicalWidth, 1);
  logicalH = std::max(logicalHeight, 1);
  scale = std::min(static_cast<double>(outW) / logicalW, static_cast<double>(outH) / logicalH);
  offsetX = (outW - logicalW * scale) / 2;
  offsetY = (outH - logicalH * scale) / 2;
}

void Viewport::ToPixel(double x, double y, float& px, float& py) const {
  px = static_cast<float>(offsetX + x * scale);
  py = static_cast<float>(offsetY + (logicalH - y) * scale);
}

void Viewport::ToLogical(double px, double py, double& x, double& y) const {
  x = (px - offsetX) / scale;
  y = logicalH - (py - offsetY) / scale;
}

SceneRenderer::~SceneRenderer() {
  DropCaches();
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (disc_) SDL_DestroyTexture(disc_);
}

bool SceneRenderer::Init(std::string& error) {
  SDL_RendererInfo info;
  snap_ = SDL_GetRendererInfo(sdl_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  partial_ = snap_;
  for (const char* dir : kFontDirs) {
    std::error_code ec;
    std::string regular = std::string(dir) + "/DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(regular, ec)) {
      fontPath_ = regular;
      std::string bold = std::string(dir) + "/DejaVuSans-Bold.ttf";
      boldPath_ = std::filesystem::is_regular_file(bold, ec) ? bold : regular;
      break;
    }
  }
  if (fontPath_.empty()) {
    error = "cannot find the font DejaVuSans.ttf (install fonts-dejavu-core)";
    return false;
  }
  if (!Font(36, false)) {
    error = fontPath_ + ": cannot read the font (" + TTF_GetError() + ")";
    return false;
  }
  const int n = 128;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = std::string("cannot make a texture: ") + SDL_GetError();
    return false;
  }
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double d = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
      double a = std::clamp(n / 2.0 - d, 0.0, 1.0);
      Uint8* p = px + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<Uint8>(std::lround(a * 255));
    }
  disc_ = SDL_CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (!disc_) {
    error = std::string("cannot make a texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(disc_, SDL_ScaleModeLinear);
  return true;
}

TTF_Font* SceneRenderer::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? boldPath_.c_str() : fontPath_.c_str(), pixelSize);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

bool SceneRenderer::Opaque(SDL_Surface* s) {
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool opaque = true;
  for (int y = 0; y < rgba->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_FreeSurface(rgba);
  return opaque;
}

SDL_Texture* SceneRenderer::Picture(const std::string& path) {
  auto it = pictures_.find(path);
  if (it != pictures_.end()) return it->second;
  SDL_Texture* tex = nullptr;
  auto& res = platform::Env().resources;
  // A missing picture leaves the image plain, by design: no texture and no log line.
  if (!res.LoadPicture(path).empty()) {
    std::string file = res.FileOf(path);
    if (SDL_Surface* s = IMG_Load(file.c_str())) {
      tex = SDL_CreateTextureFromSurface(sdl_, s);
      if (tex && Opaque(s)) opaque_.insert(tex);
      SDL_FreeSurface(s);
    }
    if (tex) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else {
      platform::Env().log.Error(file + ": cannot read the picture (" + IMG_GetError() + ")");
    }
  }
  pictures_[path] = tex;
  return tex;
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
    for (auto& [o, l] : labels_)
      if (l.texture) SDL_DestroyTexture(l.texture);
    labels_.clear();
    for (auto& [k, f] : fonts_)
      if (f) TTF_CloseFont(f);
    fonts_.clear();
    for (auto& [r, t] : discs_)
      if (t) SDL_DestroyTexture(t);
    discs_.clear();
  }
}

void SceneRenderer::DropCaches() {
  invalid_ = true;
  for (auto& [o, l] : labels_)
    if (l.texture) SDL_DestroyTexture(l.texture);
  labels_.clear();
  for (auto& [p, t] : pictures_)
    if (t) SDL_DestroyTexture(t);
  pictures_.clear();
  opaque_.clear();
  for (auto& [r, t] : discs_)
    if (t) SDL_DestroyTexture(t);
  discs_.clear();
}

void SceneRenderer::SetClip(const Placed& p) {
  SDL_Rect r = base_;
  if (p.clipped) {
    float x0, y0, x1, y1;
    view_.ToPixel(p.clip.left, p.clip.top, x0, y0);
    view_.ToPixel(p.clip.right, p.clip.bottom, x1, y1);
    SDL_Rect c{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    c.w = std::max(0, static_cast<int>(std::ceil(x1)) - c.x);
    c.h = std::max(0, static_cast<int>(std::ceil(y1)) - c.y);
    if (!SDL_IntersectRect(&base_, &c, &r)) r = SDL_Rect{base_.x, base_.y, 0, 0};
  }
  if (clipOn_ && r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
  clip_ = r;
  clipOn_ = true;
  // An empty clip would mean "no clip" to SDL: a one-pixel rectangle off the screen instead.
  SDL_Rect off{-10, -10, 1, 1};
  SDL_RenderSetClipRect(sdl_, r.w > 0 && r.h > 0 ? &r : &off);
}

void SceneRenderer::GeometryQuad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1,
                                 float u0, float v0, float u1, float v1, SDL_Color c) {
  SDL_Vertex v[4];
  const double lx[4] = {x0, x1, x1, x0}, ly[4] = {y1, y1, y0, y0};
  const float tu[4] = {u0, u1, u1, u0}, tv[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    double wx, wy;
    p.ToWorld(lx[i], ly[i], wx, wy);
    view_.ToPixel(wx, wy, v[i].position.x, v[i].position.y);
    Snap(v[i].position);
    v[i].color = c;
    v[i].tex_coord = {tu[i], tv[i]};
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void SceneRenderer::GeometryRoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius,
                                      SDL_Color c) {
  double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  double pixels = r * std::min(std::abs(p.scaleX), std::abs(p.scaleY)) * view_.scale;
  if (pixels < 0.75) {
    GeometryQuad(disc_, p, x0, y0, x1, y1, 0.5f, 0.5f, 0.5f, 0.5f, c);
    return;
  }
  // A grid: the corner cells show quarters of the disc, the edges its rim, the middle its
  // solid centre. Long sides are cut into pieces about as long as the shape is thick: the
  // software renderer works through each triangle's bounding box, which for one long turned
  // triangle would be most of the shape's.
  auto lines = [&](double lo, double hi, double other, std::vector<double>& at, std::vector<float>& uv) {
    at = {lo, lo + r};
    uv = {0.0f, 0.5f};
    double inner = (hi - r) - (lo + r);
    int pieces = snap_ ? std::clamp(static_cast<int>(inner / std::max(other, 1.0)), 1, 64) : 1;
    for (int k = 1; k < pieces; ++k) {
      at.push_back(lo + r + inner * k / pieces);
      uv.push_back(0.5f);
    }
    at.insert(at.end(), {hi - r, hi});
    uv.insert(uv.end(), {0.5f, 1.0f});
  };
  std::vector<double> gx, gy;
  std::vector<float> ux, uy;
  lines(x0, x1, y1 - y0, gx, ux);
  lines(-y1, -y0, x1 - x0, gy, uy);  // top to bottom
  const int nx = static_cast<int>(gx.size()), ny = static_cast<int>(gy.size());
  vertices_.resize(static_cast<size_t>(nx) * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      SDL_Vertex& v = vertices_[j * nx + i];
      double wx, wy;
      p.ToWorld(gx[i], -gy[j], wx, wy);
      view_.ToPixel(wx, wy, v.position.x, v.position.y);
      Snap(v.position);
      v.color = c;
      v.tex_coord = {ux[i], uy[j]};
    }
  indices_.clear();
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      int a = j * nx + i;
      indices_.insert(indices_.end(), {a, a + 1, a + nx + 1, a, a + nx + 1, a + nx});
    }
  SDL_RenderGeometry(sdl_, disc_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

bool SceneRenderer::Upright(const Placed& p) {
  double r = std::fmod(p.rotation, 360.0);
  if (r < 0) r += 360.0;
  return (r < 1e-6 || r > 360.0 - 1e-6) && p.scaleX > 0 && p.scaleY > 0;
}

SDL_FRect SceneRenderer::PixelRect(const Placed& p, double x0, double y0, double x1, double y1) const {
  double wx0, wy0, wx1, wy1;
  p.ToWorld(x0, y1, wx0, wy0);  // top left
  p.ToWorld(x1, y0, wx1, wy1);  // bottom right
  SDL_FPoint a, b;
  view_.ToPixel(wx0, wy0, a.x, a.y);
  view_.ToPixel(wx1, wy1, b.x, b.y);
  Snap(a);
  Snap(b);
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void SceneRenderer::Fill(const SDL_FRect& r, SDL_Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  // Opaque fills need no blending: in software that is a plain memory fill.
  SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderFillRectF(sdl_, &r);
}

void SceneRenderer::Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color c) {
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  // An opaque picture drawn at full alpha needs no blending (much cheaper in software).
  SDL_SetTextureBlendMode(tex, c.a == 255 && opaque_.count(tex) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(sdl_, tex, src, &dst);
}

void SceneRenderer::Quad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0,
                         float v0, float u1, float v1, SDL_Color c) {
  if (!Upright(p)) {
    GeometryQuad(tex, p, x0, y0, x1, y1, u0, v0, u1, v1, c);
    return;
  }
  // Upright objects are plain copies and fills: exact at pixel edges and fast everywhere.
  SDL_FRect dst = PixelRect(p, x0, y0, x1, y1);
  if (tex == disc_ && u0 == u1 && v0 == v1) {
    Fill(dst, c);
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
  Copy(tex, &src, dst, c);
}

void SceneRenderer::RoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c) {
  if (!Upright(p)) {
    // A disc centred on the object looks the same however it is turned.
    bool disc = x0 == -x1 && y0 == -y1 && x1 == y1 && radius >= x1 && p.scaleX == p.scaleY && p.scaleX > 0;
    if (!disc) {
      GeometryRoundRect(p, x0, y0, x1, y1, radius, c);
      return;
    }
    Placed upright = p;
    upright.rotation = 0;
    RoundRect(upright, x0, y0, x1, y1, radius, c);
    return;
  }
  SDL_FRect all = PixelRect(p, x0, y0, x1, y1);
  double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  int rp = static_cast<int>(
      std::floor(std::min<double>({r * std::min(p.scaleX, p.scaleY) * view_.scale, all.w / 2, all.h / 2})));
  SDL_Texture* corners = rp >= 1 ? Disc(rp, c) : nullptr;
  if (!corners) {
    Fill(all, c);
    return;
  }
  // The corners are quarters of a disc made at this very radius (copied without scaling); the
  // rest is three plain fills that do not overlap.
  const float f = static_cast<float>(rp);
  const float xs[4] = {all.x, all.x + f, all.x + all.w - f, all.x + all.w};
  const float ys[4] = {all.y, all.y + f, all.y + all.h - f, all.y + all.h};
  const SDL_Rect quarter[4] = {{0, 0, rp, rp}, {rp, 0, rp, rp}, {0, rp, rp, rp}, {rp, rp, rp, rp}};
  const SDL_Color plain{255, 255, 255, 255};  // the colour is in the disc already
  Copy(corners, &quarter[0], SDL_FRect{xs[0], ys[0], f, f}, plain);
  Copy(corners, &quarter[1], SDL_FRect{xs[2], ys[0], f, f}, plain);
  Copy(corners, &quarter[2], SDL_FRect{xs[0], ys[2], f, f}, plain);
  Copy(corners, &quarter[3], SDL_FRect{xs[2], ys[2], f, f}, plain);
  Fill(SDL_FRect{xs[1], ys[0], xs[2] - xs[1], f}, c);
  Fill(SDL_FRect{xs[0], ys[1], all.w, ys[2] - ys[1]}, c);
  Fill(SDL_FRect{xs[1], ys[2], xs[2] - xs[1], f}, c);
}

SDL_Texture* SceneRenderer::Disc(int radius, SDL_Color c) {
  radius = std::min(radius, 2048);
  // Coloured when made: copies without tinting take the renderers' fastest paths.
  uint64_t key = (static_cast<uint64_t>(radius) << 32) | (static_cast<uint64_t>(c.r) << 24) |
                 (static_cast<uint64_t>(c.g) << 16) | (static_cast<uint64_t>(c.b) << 8) | c.a;
  auto it = discs_.find(key);
  if (it != discs_.end()) return it->second;
  SDL_Texture* tex = nullptr;
  const int n = radius * 2;
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32)) {
    for (int y = 0; y < n; ++y) {
      auto* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < n; ++x) {
        double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
        double a = std::clamp(radius - d + 0.5, 0.0, 1.0);
        row[x * 4 + 0] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = static_cast<Uint8>(std::lround(a * c.a));
      }
    }
    tex = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  // Many colours (a fading shape) would fill memory: start again past a few hundred.
  if (discs_.size() > 256) {
    for (auto& [k, t] : discs_)
      if (t) SDL_DestroyTexture(t);
    discs_.clear();
  }
  discs_[key] = tex;
  return tex;
}

void SceneRenderer::DrawImage(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& im = *o.image;
  if (im.color.a <= 0.0f || o.width <= 0 || o.height <= 0) return;
  double hw = o.width / 2, hh = o.height / 2;
  SDL_Color c = ToSdl(im.color);
  if (!im.picture.empty()) {
    if (SDL_Texture* tex = Picture(im.picture)) {
      Quad(tex, p, -hw, -hh, hw, hh, 0, 0, 1, 1, c);
      return;
    }
  }
  RoundRect(p, -hw, -hh, hw, hh, im.cornerRadius, c);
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
  RoundRect(p, -hw, -hh, hw, hh, radius, SDL_Color{10, 12, 20, static_cast<Uint8>(170 * fill.a)});
  double span = s.max - s.min;
  double f = span > 0 ? std::clamp((s.value - s.min) / span, 0.0, 1.0) : 0.0;
  if (!(f > 0)) return;
  double inset = std::min(6.0, hh / 4);
  double x1 = -hw + inset + (o.width - 2 * inset) * f;
  RoundRect(p, -hw + inset, -hh + inset, x1, hh - inset, std::max(0.0, radius - inset), ToSdl(fill));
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
  RoundRect(p, -hw, -hh, hw, hh, hh, track);
  double inset = std::max(3.0, hh / 8), r = hh - inset;
  double kx = on ? hw - inset - r : -hw + inset + r;
  RoundRect(p, kx - r, -r, kx + r, r, r, SDL_Color{250, 250, 250, static_cast<Uint8>(255 * onColor.a)});
}

void SceneRenderer::DrawLabel(const Placed& p) {
  const GameObject& o = *p.object;
  const auto& t = *o.text;
  if (t.text.empty() || t.color.a <= 0.0f) {
    labels_.erase(&o);
    return;
  }
  int pixelSize = static_cast<int>(std::lround(t.fontSize * view_.scale));
  if (pixelSize < 2) return;
  pixelSize = std::min(pixelSize, 720);
  int wrap = o.width > 0 ? std::max(1, static_cast<int>(std::lround(o.width * view_.scale))) : 0;
  int align = static_cast<int>(t.align);
  SDL_Color color = ToSdl(t.color);
  LabelTexture& l = labels_[&o];
  if (!l.texture || l.text != t.text || l.pixelSize != pixelSize || l.bold != t.bold || l.wrap != wrap ||
      l.align != align || l.color.r != color.r || l.color.g != color.g || l.color.b != color.b ||
      l.color.a != color.a) {
    if (l.texture) SDL_DestroyTexture(l.texture);
    l.texture = nullptr;
    l.text = t.text;
    l.pixelSize = pixelSize;
    l.bold = t.bold;
    l.wrap = wrap;
    l.align = align;
    l.color = color;
    ++labelRenders;
    if (TTF_Font* font = Font(pixelSize, t.bold)) {
      TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                    : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
      // In its own colour: an untinted copy is the renderers' fastest way to draw it.
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), color, static_cast<Uint32>(wrap))) {
        l.texture = SDL_CreateTextureFromSurface(sdl_, s);
        l.w = s->w;
        l.h = s->h;
        SDL_FreeSurface(s);
        if (l.texture) {
          SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
        }
      }
    }
  }
  l.lastUsed = frame_;
  if (!l.texture) return;
  double w = l.w / view_.scale, h = l.h / view_.scale;
  double x0 = -w / 2;
  if (o.width > 0 && align == 0) x0 = -o.width / 2;
  if (o.width > 0 && align == 2) x0 = o.width / 2 - w;
  Quad(l.texture, p, x0, -h / 2, x0 + w, h / 2, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
}

void SceneRenderer::Emit(const Placed& p, float dt) {
  const GameObject& o = *p.object;
  Emitter& e = emitters_[&o];
  e.lastSeen = frame_;
  if (!o.particles->playing) {
    e.carry = 0;
    return;
  }
  e.carry += kParticlesPerSecond * dt;
  std::uniform_real_distribution<double> u(0, 1);
  SDL_Color c = ToSdl(o.particles->color);
  double scale = std::max(std::abs(p.scaleX), 0.2);
  while (e.carry >= 1 && particles_.size() < kMaxParticles) {
    e.carry -= 1;
    Particle q{};
    double w = o.width * std::abs(p.scaleX), h = o.height * std::abs(p.scaleY);
    if (w > 0 && h > 0) {
      // A shower: money falls from the top of the object's rectangle across its width.
      q.x = p.x + (u(random_) - 0.5) * w;
      q.y = p.y + h / 2 - u(random_) * h * 0.15;
      q.vx = (u(random_) - 0.5) * 160;
      q.vy = -(150 + u(random_) * 300);
      q.maxLife = 0.4 + h / 700.0 + u(random_) * 0.5;
    } else {
      // A burst from the object's centre.
      double a = u(random_) * 3.14159265358979 * 2;
      double speed = 350 + u(random_) * 450;
      q.x = p.x;
      q.y = p.y;
      q.vx = std::cos(a) * speed;
      q.vy = std::sin(a) * speed + 300;
      q.maxLife = 0.9 + u(random_) * 0.6;
    }
    q.life = q.maxLife;
    q.angle = u(random_) * 360;
    q.spin = (u(random_) - 0.5) * 540;
    q.size = (44 + u(random_) * 28) * scale;
    q.color = c;
    q.kind = u(random_) < 0.6 ? 0 : 1;
    q.from = &o;
    particles_.push_back(q);
  }
}

void SceneRenderer::DrawParticles(const GameObject* from) {
  if (particles_.empty()) return;
  SetClip(Placed{});
  SDL_Texture* coin = Picture("OwnGraphics/FX/Coin");
  SDL_Texture* note = Picture("OwnGraphics/FX/Banknote");
  GameObject dummy;
  for (const Particle& q : particles_) {
    if (from ? q.from != from : emitters_.count(q.from) && emitters_[q.from].lastSeen == frame_) continue;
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
      Quad(tex, p, -hw, -hh, hw, hh, 0, 0, 1, 1, c);
    else
      RoundRect(p, -hw, -hh, hw, hh, q.kind == 0 ? hw : 4, c);
  }
}

void SceneRenderer::EmitAll(const SceneLayout& layout) {
  for (const Placed& p : layout.Entries())
    if (p.object->particles) Emit(p, dt_);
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
    if (o.text)
      if (auto it = labels_.find(&o); it != labels_.end()) it->second.lastUsed = frame_;
    return;
  }
  SetClip(p);
  if (o.slider)
    DrawSlider(p);
  else if (o.image)
    DrawImage(p);
  if (o.text) DrawLabel(p);
}

namespace {
void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
template <class T>
void Mix(uint64_t& h, const T& v) {
  Mix(h, &v, sizeof v);
}
}  // namespace

// A plain disc looks the same however it is turned (the playfield's rotating object).
static bool TurnFree(const GameObject& o) {
  return o.image && o.image->picture.empty() && !o.text && !o.slider && o.width == o.height &&
         o.image->cornerRadius * 2 >= o.width;
}

uint64_t SceneRenderer::Signature(const Placed& p) {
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

Box SceneRenderer::DrawnBounds(const Placed& p) const {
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

std::vector<Box> SceneRenderer::Changes(const SceneLayout& layout) {
  Box none{1e300, 1e300, -1e300, -1e300};
  Box logical{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  std::vector<Box> dirty;
  auto add = [&](const Box& b) {
    Box on = b.Intersect(logical);
    if (!on.Empty()) dirty.push_back(on);
  };
  for (const Placed& p : layout.Entries()) {
    const GameObject* o = p.object;
    bool drawn = o->image || o->text || o->slider || o->particles;
    if (!drawn) continue;
    uint64_t sig = Signature(p);
    Box b = DrawnBounds(p);
    auto it = seen_.find(o);
    if (it == seen_.end()) {
      add(b);
      seen_.emplace(o, Seen{sig, b, frame_});
      continue;
    }
    if (it->second.signature != sig) {
      add(it->second.bounds.Union(b));
      it->second.signature = sig;
      it->second.bounds = b;
    }
    it->second.frame = frame_;
    // A playing shower adds money inside its rectangle every frame.
    if (o->particles && o->particles->playing) add(b);
  }
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.frame != frame_) {
      add(it->second.bounds);
      it = seen_.erase(it);
    } else {
      ++it;
    }
  }
  // Particles: where they were last frame and where they are now.
  Box now = none;
  for (const Particle& q : particles_) {
    double r = q.size;
    Box b = Box{q.x - r, q.y - r, q.x + r, q.y + r}.Intersect(logical);
    if (!b.Empty()) now = now.Union(b);
  }
  if (now.right >= now.left)
    add(particleBounds_.right >= particleBounds_.left ? particleBounds_.Union(now) : now);
  else
    add(particleBounds_);
  particleBounds_ = now;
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

bool SceneRenderer::Draw(const SceneLayout& layout, float dt, bool full) {
  ++frame_;
  dt_ = std::clamp(dt, 0.0f, 0.25f);

  // Particles fly on their own once emitted.
  for (Particle& q : particles_) {
    q.vy -= 900 * dt_;
    q.x += q.vx * dt_;
    q.y += q.vy * dt_;
    q.angle += q.spin * dt_;
    q.life -= dt_;
  }
  // Money that has fallen below the screen is gone.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& q) { return q.life <= 0 || q.y < -q.size; }),
                   particles_.end());

  SDL_Rect screen{static_cast<int>(std::lround(view_.offsetX)), static_cast<int>(std::lround(view_.offsetY)),
                  static_cast<int>(std::lround(view_.logicalW * view_.scale)),
                  static_cast<int>(std::lround(view_.logicalH * view_.scale))};
  Box logical{0, 0, static_cast<double>(view_.logicalW), static_cast<double>(view_.logicalH)};
  // The software renderer keeps the last frame in the window: there only what changed is
  // drawn again, rectangle by rectangle. Other renderers draw every frame whole.
  std::vector<Box> changed = Changes(layout);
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
      EmitAll(layout);
      return false;
    }
  }
  ++(full ? wholeDraws : partDraws);
  EmitAll(layout);
  if (full) {
    passes.assign(1, screen);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }
  for (const SDL_Rect& pass : passes) {
    base_ = pass;
    // The logical rectangle of the pixels drawn again (whole pixels around the change).
    if (full) {
      dirty_ = logical;
    } else {
      view_.ToLogical(base_.x, base_.y + base_.h, dirty_.left, dirty_.bottom);
      view_.ToLogical(base_.x + base_.w, base_.y, dirty_.right, dirty_.top);
    }
    clipOn_ = false;
    SetClip(Placed{});
    // The logical screen itself, under everything the scene draws; nothing is drawn outside it.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 16, 19, 28, 255);
    SDL_RenderFillRect(sdl_, &base_);
    for (const Placed& p : layout.Entries()) DrawEntry(p);
    DrawParticles(nullptr);  // those whose emitter is gone
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
  clipOn_ = false;

  // Forget labels and emitters of objects that are gone or no longer shown.
  for (auto it = labels_.begin(); it != labels_.end();) {
    if (frame_ - it->second.lastUsed > kLabelKeepFrames || layout.IndexOf(it->first) < 0) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = emitters_.begin(); it != emitters_.end();)
    it = it->second.lastSeen != frame_ ? emitters_.erase(it) : std::next(it);
  return true;
}

}  // namespace desktop
