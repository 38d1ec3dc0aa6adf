#include "app/desktop/Primitives.h"

#include "app/desktop/RenderCaches.h"
#include "app/desktop/Spans.h"

#include <numbers>

namespace desktop {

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

void Primitives::BeginPass(const SDL_Rect& pixels) {
  base_ = pixels;
  clipOn_ = false;
  SetClip(Placed{});
}

void Primitives::EndPass() {
  SDL_RenderSetClipRect(sdl_, nullptr);
  clipOn_ = false;
}

void Primitives::SetClip(const Placed& p) {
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

void Primitives::Reclip() {
  if (!clipOn_) return;
  SDL_Rect off{-10, -10, 1, 1};
  SDL_RenderSetClipRect(sdl_, clip_.w > 0 && clip_.h > 0 ? &clip_ : &off);
}

void Primitives::GeometryQuad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0,
                              float v0, float u1, float v1, SDL_Color c) {
  SDL_Vertex v[4];
  const double lx[4] = {x0, x1, x1, x0}, ly[4] = {y1, y1, y0, y0};
  const float tu[4] = {u0, u1, u1, u0}, tv[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    double wx, wy;
    p.ToWorld(lx[i], ly[i], wx, wy);
    view_.ToPixel(wx, wy, v[i].position.x, v[i].position.y);
    SnapTurned(v[i].position);
    v[i].color = c;
    v[i].tex_coord = {tu[i], tv[i]};
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void Primitives::GeometryRoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius,
                                   SDL_Color c) {
  double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  double pixels = r * std::min(std::abs(p.scaleX), std::abs(p.scaleY)) * view_.scale;
  if (pixels < 0.75) {
    GeometryQuad(textures_.WhiteDisc(), p, x0, y0, x1, y1, 0.5f, 0.5f, 0.5f, 0.5f, c);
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
      SnapTurned(v.position);
      v.color = c;
      v.tex_coord = {ux[i], uy[j]};
    }
  indices_.clear();
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      int a = j * nx + i;
      indices_.insert(indices_.end(), {a, a + 1, a + nx + 1, a, a + nx + 1, a + nx});
    }
  SDL_RenderGeometry(sdl_, textures_.WhiteDisc(), vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

bool Primitives::ShapeQuad(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c) {
  const double sx = std::abs(p.scaleX) * view_.scale, sy = std::abs(p.scaleY) * view_.scale;
  const int w = static_cast<int>(std::lround((x1 - x0) * sx)), h = static_cast<int>(std::lround((y1 - y0) * sy));
  const double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}) * std::min(sx, sy);
  if (w < 2 || h < 2) return false;
  SDL_Texture* tex = textures_.Shape(w, h, static_cast<int>(std::lround(r)), c);
  if (!tex) return false;
  // Cut along the long side into pieces about as long as the shape is thick (each triangle's
  // bounding box is worked through pixel by pixel).
  const bool across = x1 - x0 >= y1 - y0;
  const int pieces = std::clamp(across ? w / std::max(h, 1) : h / std::max(w, 1), 1, 64);
  const SDL_Color plain{255, 255, 255, 255};  // the colour is in the shape already
  for (int k = 0; k < pieces; ++k) {
    const float t0 = static_cast<float>(k) / pieces, t1 = static_cast<float>(k + 1) / pieces;
    if (across)
      GeometryQuad(tex, p, x0 + (x1 - x0) * t0, y0, x0 + (x1 - x0) * t1, y1, t0, 0, t1, 1, plain);
    else
      GeometryQuad(tex, p, x0, y1 - (y1 - y0) * t1, x1, y1 - (y1 - y0) * t0, 0, t0, 1, t1, plain);
  }
  return true;
}

bool Primitives::Upright(const Placed& p) {
  double r = std::fmod(p.rotation, 360.0);
  if (r < 0) r += 360.0;
  return (r < 1e-6 || r > 360.0 - 1e-6) && p.scaleX > 0 && p.scaleY > 0;
}

SDL_FRect Primitives::PixelRect(const Placed& p, double x0, double y0, double x1, double y1) const {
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

void Primitives::Fill(const SDL_FRect& r, SDL_Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  if (c.a != 255 && HandFill(r, c)) return;
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  // Opaque fills need no blending: in software that is a plain memory fill.
  SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderFillRectF(sdl_, &r);
}

bool Primitives::HandFill(const SDL_FRect& r, SDL_Color c) {
  // A see-through fill straight into the window's pixels: the renderer's own blends each
  // pixel with divisions, which on a large fill (a fading screen) is slow.
  if (!handFills_ || c.a == 0 || SDL_GetRenderTarget(sdl_)) return c.a == 0;
  SDL_Surface* out = SDL_GetWindowSurface(SDL_RenderGetWindow(sdl_));
  if (!out || SDL_MUSTLOCK(out) || out->format->BytesPerPixel != 4) return false;
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  SDL_Rect fill{x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0, static_cast<int>(std::lround(r.y + r.h)) - y0};
  const SDL_Rect window{0, 0, out->w, out->h};
  SDL_Rect on;
  if (!SDL_IntersectRect(&fill, clipOn_ ? &clip_ : &base_, &fill) || !SDL_IntersectRect(&fill, &window, &on))
    return true;
  SDL_RenderFlush(sdl_);  // what was asked before lies under it
  auto pre = [&](Uint8 v) { return Weigh(v, c.a); };
  const Uint32 over =
      static_cast<Uint32>(c.a) << 24 |
      SDL_MapRGB(out->format, static_cast<Uint8>(pre(c.r)), static_cast<Uint8>(pre(c.g)), static_cast<Uint8>(pre(c.b)));
  for (int y = on.y; y < on.y + on.h; ++y)
    Spans().fill(
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch) + on.x,
        over, on.w);
  return true;
}

bool Primitives::HandTurned(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c) {
  // A turned rectangle with round corners, straight into the window's pixels: each pixel
  // covered by how far its centre lies inside the shape (smooth edges), row by row over the
  // part of the row the shape crosses.
  if (!handFills_ || SDL_GetRenderTarget(sdl_)) return false;
  if (c.a == 0) return true;
  SDL_Surface* out = SDL_GetWindowSurface(SDL_RenderGetWindow(sdl_));
  if (!out || SDL_MUSTLOCK(out) || out->format->BytesPerPixel != 4) return false;
  const double sx = std::abs(p.scaleX) * view_.scale, sy = std::abs(p.scaleY) * view_.scale;
  const double hx = (x1 - x0) / 2 * sx, hy = (y1 - y0) / 2 * sy;
  if (!(hx > 0 && hy > 0) || hx > 1e5 || hy > 1e5) return true;
  const double r = std::clamp(radius * std::min(sx, sy), 0.0, std::min(hx, hy));
  double wx, wy;
  float cx, cy;
  p.ToWorld((x0 + x1) / 2, (y0 + y1) / 2, wx, wy);
  view_.ToPixel(wx, wy, cx, cy);
  const double a = p.rotation * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
  // From the centre, a pixel offset (dx, dy) lies at u = dx cos - dy sin along the object's x
  // axis and v = -dx sin - dy cos along its y axis (the window's y runs down).
  SDL_Rect area = clipOn_ ? clip_ : base_;
  const SDL_Rect window{0, 0, out->w, out->h};
  if (!SDL_IntersectRect(&area, &window, &area)) return true;
  const double ex = std::abs(hx * cs) + std::abs(hy * sn) + 1, ey = std::abs(hx * sn) + std::abs(hy * cs) + 1;
  const int top = std::max(area.y, static_cast<int>(std::floor(cy - ey)));
  const int bottom = std::min(area.y + area.h, static_cast<int>(std::ceil(cy + ey)));
  if (top >= bottom) return true;
  SDL_RenderFlush(sdl_);  // what was asked before lies under it
  const Uint8 cr = c.r, cg = c.g, cb = c.b;
  const SDL_PixelFormat& fmt = *out->format;
  const double ix = hx - r, iy = hy - r;
  // Wholly covered where |u| <= fullX and |v| <= fullY (the corners' rounding lies outside).
  const double fullX = std::min(ix, hx - 0.5), fullY = hy - 0.5;
  auto preWhole = [&](Uint8 v) { return Weigh(v, c.a); };
  const Uint32 whole = static_cast<Uint32>(c.a) << 24 | preWhole(cr) << fmt.Rshift | preWhole(cg) << fmt.Gshift |
                       preWhole(cb) << fmt.Bshift;
  const Uint32 rgb = static_cast<Uint32>(cr) << fmt.Rshift | static_cast<Uint32>(cg) << fmt.Gshift |
                     static_cast<Uint32>(cb) << fmt.Bshift;
  for (int y = top; y < bottom; ++y) {
    const double dy = y + 0.5 - cy;
    // The columns where |u| < hx + 0.5 and |v| < hy + 0.5.
    double lo = cx - ex, hi = cx + ex;
    auto slab = [&](double k, double rest, double half, double& low, double& high) {
      // |k * dx + rest| <= half
      if (std::abs(k) < 1e-9) {
        if (std::abs(rest) > half) high = low - 1;
        return;
      }
      double a0 = (-half - rest) / k, a1 = (half - rest) / k;
      if (a0 > a1) std::swap(a0, a1);
      low = std::max(low, cx + a0);
      high = std::min(high, cx + a1);
    };
    // A pixel whose centre lies half a pixel or more beyond the rectangle is not covered at
    // all: the row's columns end where the centres come that far.
    slab(cs, -dy * sn, hx + 0.5, lo, hi);
    slab(-sn, -dy * cs, hy + 0.5, lo, hi);
    const int from = std::max(area.x, static_cast<int>(std::ceil(lo - 0.5)));
    const int to = std::min(area.x + area.w, static_cast<int>(std::floor(hi - 0.5)) + 1);
    // The pixels whose centres lie half a pixel or more inside the shape are wholly covered:
    // those inside the rectangle shrunk by the radius across and by half a pixel along (and
    // the other way round, within the corners' reach) take the colour as it is, in one run.
    double inLo = cx - ex, inHi = cx + ex;
    if (fullX < 0 || fullY < 0) inHi = inLo - 1;  // too thin to cover a pixel wholly
    slab(cs, -dy * sn, fullX, inLo, inHi);
    slab(-sn, -dy * cs, fullY, inLo, inHi);
    const int runFrom = std::clamp(static_cast<int>(std::ceil(inLo - 0.5)), from, std::max(from, to));
    const int runTo = std::clamp(static_cast<int>(std::floor(inHi - 0.5)) + 1, runFrom, std::max(runFrom, to));
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    const double uRow = -dy * sn, vRow = -dy * cs;
    // The edges pixel by pixel: how far each centre lies inside, as an alpha; then laid.
    auto edges = [&](int a, int b) {
      Uint8 alpha[64];
      for (int x = a; x < b;) {
        const int n = std::min(b - x, 64);
        for (int k = 0; k < n; ++k) {
          const double dx = x + k + 0.5 - cx;
          const double qx = std::abs(dx * cs + uRow) - ix, qy = std::abs(vRow - dx * sn) - iy;
          const double mx = std::max(qx, 0.0), my = std::max(qy, 0.0);
          const double beyond = mx > 0 && my > 0 ? std::sqrt(mx * mx + my * my) : mx + my;
          const double cover = std::clamp(0.5 - (beyond + std::min(std::max(qx, qy), 0.0) - r), 0.0, 1.0);
          // Rounded to the nearest alpha (without a call to the maths library per pixel).
          const double scaled = cover * c.a;
          auto al = static_cast<Uint32>(scaled);
          if (scaled - al >= 0.5) ++al;
          alpha[k] = static_cast<Uint8>(al);
        }
        Spans().fillCovered(row + x, rgb, alpha, n);
        x += n;
      }
    };
    edges(from, runFrom);
    if (runTo > runFrom) Spans().fill(row + runFrom, whole, runTo - runFrom);
    edges(runTo, to);
  }
  return true;
}

bool Primitives::ByHand() const { return handFills_ && !SDL_GetRenderTarget(sdl_); }

SDL_Surface* Primitives::HandTarget(SDL_Rect& area) const {
  if (!ByHand()) return nullptr;
  SDL_Surface* out = SDL_GetWindowSurface(SDL_RenderGetWindow(sdl_));
  if (!out || SDL_MUSTLOCK(out) || out->format->BytesPerPixel != 4) return nullptr;
  const SDL_Rect window{0, 0, out->w, out->h};
  if (!SDL_IntersectRect(clipOn_ ? &clip_ : &base_, &window, &area)) area = SDL_Rect{0, 0, 0, 0};
  return out;
}

namespace {
// A tint of premultiplied pixels: each colour channel weighed by its colour and the alpha,
// the alpha by the alpha; all 255 when the pixels are laid as they are.
Uint32 TintOf(SDL_Color c, const SDL_PixelFormat& f) {
  auto w = [&](Uint8 v) { return Weigh(v, c.a); };
  return static_cast<Uint32>(c.a) << 24 | w(c.r) << f.Rshift | w(c.g) << f.Gshift | w(c.b) << f.Bshift;
}

Uint32* RowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

const Uint32* RowOf(const SDL_Surface* s, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}
}  // namespace

bool Primitives::HandCopy(const SDL_Surface* pixels, int x, int y, SDL_Color c) {
  SDL_Rect area;
  SDL_Surface* out = pixels ? HandTarget(area) : nullptr;
  if (!out) return false;
  if (c.a == 0) return true;
  const SDL_Rect at{x, y, pixels->w, pixels->h};
  SDL_Rect on;
  if (!SDL_IntersectRect(&at, &area, &on)) return true;
  SDL_RenderFlush(sdl_);  // what was asked before lies under it
  const Uint32 tint = TintOf(c, *out->format);
  for (int row = on.y; row < on.y + on.h; ++row)
    Spans().tint(RowOf(out, row) + on.x, RowOf(pixels, row - y) + (on.x - x), tint, on.w);
  return true;
}

bool Primitives::HandTurnedCopy(const SDL_Surface* pixels, const Placed& p, double x0, double y0, double x1, double y1,
                                SDL_Color c) {
  SDL_Rect area;
  SDL_Surface* out = pixels && p.scaleX > 0 && p.scaleY > 0 ? HandTarget(area) : nullptr;
  if (!out) return false;
  if (c.a == 0 || area.w <= 0 || area.h <= 0) return true;
  const double sx = p.scaleX * view_.scale, sy = p.scaleY * view_.scale;
  const double hx = (x1 - x0) / 2 * sx, hy = (y1 - y0) / 2 * sy;
  if (!(hx > 0 && hy > 0) || hx > 1e5 || hy > 1e5) return true;
  double wx, wy;
  float cx, cy;
  p.ToWorld((x0 + x1) / 2, (y0 + y1) / 2, wx, wy);
  view_.ToPixel(wx, wy, cx, cy);
  const double a = p.rotation * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
  // From the centre a pixel offset (dx, dy) lies at u = dx cos - dy sin along the object's x
  // axis and v = -dx sin - dy cos along its y axis (the window's y runs down); the pixels'
  // top row is the rectangle's top edge.
  const double ex = std::abs(hx * cs) + std::abs(hy * sn) + 1, ey = std::abs(hx * sn) + std::abs(hy * cs) + 1;
  const int top = std::max(area.y, static_cast<int>(std::floor(cy - ey)));
  const int bottom = std::min(area.y + area.h, static_cast<int>(std::ceil(cy + ey)));
  if (top >= bottom) return true;
  SDL_RenderFlush(sdl_);
  const Uint32 tint = TintOf(c, *out->format);
  const double perU = pixels->w / (2 * hx), perV = pixels->h / (2 * hy);
  for (int y = top; y < bottom; ++y) {
    const double dy = y + 0.5 - cy;
    // The pixel centres of this row inside the rectangle: |u| < hx and |v| < hy.
    double lo = cx - ex, hi = cx + ex;
    auto slab = [&](double k, double rest, double half) {
      if (std::abs(k) < 1e-9) {
        if (std::abs(rest) >= half) hi = lo - 1;
        return;
      }
      double a0 = (-half - rest) / k, a1 = (half - rest) / k;
      if (a0 > a1) std::swap(a0, a1);
      lo = std::max(lo, cx + a0);
      hi = std::min(hi, cx + a1);
    };
    slab(cs, -dy * sn, hx);
    slab(-sn, -dy * cs, hy);
    const int from = std::max(area.x, static_cast<int>(std::ceil(lo - 0.5)));
    const int to = std::min(area.x + area.w, static_cast<int>(std::floor(hi - 0.5)) + 1);
    Uint32* row = RowOf(out, y);
    // The pixel's place in the pixels, stepped along the row in 1/65536ths (the centres lie
    // inside, so both are at least 0 but for rounding); the row's samples are gathered and
    // laid in one run.
    const double dx0 = from + 0.5 - cx;
    const double col = (dx0 * cs - dy * sn + hx) * perU, line = (hy + dx0 * sn + dy * cs) * perV;
    const auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * 65536)); };
    if (to > from)
      SampledCopy(row + from, static_cast<const Uint32*>(pixels->pixels), pixels->pitch / 4, pixels->w, pixels->h,
                  fixed(col), fixed(line), fixed(cs * perU), fixed(sn * perV), tint, to - from);
  }
  return true;
}

void Primitives::Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color c) {
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  // An opaque picture drawn at full alpha needs no blending (much cheaper in software).
  SDL_SetTextureBlendMode(tex, c.a == 255 && textures_.Opaque(tex) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(sdl_, tex, src, &dst);
}

void Primitives::Quad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0, float v0,
                      float u1, float v1, SDL_Color c) {
  if (!Upright(p)) {
    // Turned pictures and labels take the nearest pixel on both paths, as the software
    // renderer's triangles and the copies by hand do (the white disc stays smooth).
    if (tex != textures_.WhiteDisc()) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    GeometryQuad(tex, p, x0, y0, x1, y1, u0, v0, u1, v1, c);
    return;
  }
  // Upright objects are plain copies and fills: exact at pixel edges and fast everywhere.
  SDL_FRect dst = PixelRect(p, x0, y0, x1, y1);
  if (tex == textures_.WhiteDisc() && u0 == u1 && v0 == v1) {
    Fill(dst, c);
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
  Copy(tex, &src, dst, c);
}

void Primitives::RoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c) {
  if (!Upright(p)) {
    // A disc centred on the object looks the same however it is turned.
    bool disc = x0 == -x1 && y0 == -y1 && x1 == y1 && radius >= x1 && p.scaleX == p.scaleY && p.scaleX > 0;
    if (!disc) {
      if (HandTurned(p, x0, y0, x1, y1, radius, c)) return;
      if (!snap_ || !ShapeQuad(p, x0, y0, x1, y1, radius, c)) GeometryRoundRect(p, x0, y0, x1, y1, radius, c);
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
  SDL_Texture* corners = rp >= 1 ? textures_.Disc(rp, c) : nullptr;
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

}  // namespace desktop
