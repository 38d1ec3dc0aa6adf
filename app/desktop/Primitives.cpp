#include "app/desktop/Primitives.h"

#include <numbers>
#include <tuple>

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

void Viewport::ToPixel(const Placed& p, double lx, double ly, float& px, float& py) const {
  double wx, wy;
  p.ToWorld(lx, ly, wx, wy);
  ToPixel(wx, wy, px, py);
}

void Viewport::ToLogical(double px, double py, double& x, double& y) const {
  x = (px - offsetX) / scale;
  y = logicalH - (py - offsetY) / scale;
}

SDL_Rect Viewport::Reach(const Box& b) const {
  float x0, y0, x1, y1;
  ToPixel(b.left, b.top, x0, y0);
  ToPixel(b.right, b.bottom, x1, y1);
  const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
  return {left, top, std::max(0, static_cast<int>(std::ceil(x1)) - left),
          std::max(0, static_cast<int>(std::ceil(y1)) - top)};
}

SDL_Rect Viewport::PixelRect(const Placed& p, double x0, double y0, double x1, double y1) const {
  float ax, ay, bx, by;
  ToPixel(p, x0, y1, ax, ay);  // top left
  ToPixel(p, x1, y0, bx, by);  // bottom right
  const int left = static_cast<int>(std::lround(ax)), top = static_cast<int>(std::lround(ay));
  return {left, top, static_cast<int>(std::lround(bx)) - left, static_cast<int>(std::lround(by)) - top};
}

void Viewport::SizeShown(const Placed& p, double x0, double y0, double x1, double y1, int& w, int& h) const {
  const SDL_Rect at = PixelRect(p, x0, y0, x1, y1);
  w = p.Upright() ? at.w : static_cast<int>(std::lround((x1 - x0) * std::abs(p.scaleX) * scale));
  h = p.Upright() ? at.h : static_cast<int>(std::lround((y1 - y0) * std::abs(p.scaleY) * scale));
}

namespace {
// A rectangle of half sizes hx, hy turned by angle degrees about its centre (cx, cy), in window
// pixels. From the centre, a pixel offset (dx, dy) lies at u = dx cos - dy sin along its x
// axis and v = -dx sin - dy cos along its y axis (the window's y runs down).
struct Turned {
  double cx, cy, cs, sn;
  double ex, ey;  // how far from the centre it reaches across and down, and a pixel more
  // The rows it may reach inside the area, from top to one before bottom.
  int Top(const SDL_Rect& area) const { return std::max(area.y, static_cast<int>(std::floor(cy - ey))); }
  int Bottom(const SDL_Rect& area) const { return std::min(area.y + area.h, static_cast<int>(std::ceil(cy + ey))); }
  // The window x from lo to hi of the pixel centres dy below the centre where |u| <= halfU and
  // |v| <= halfV (where open, a centre on an upright edge is left out); hi < lo where none are.
  void Columns(double dy, double halfU, double halfV, bool open, double& lo, double& hi) const {
    lo = cx - ex;
    hi = cx + ex;
    if (halfU < 0 || halfV < 0) hi = lo - 1;
    for (auto [k, rest, half] : {std::tuple{cs, -dy * sn, halfU}, std::tuple{-sn, -dy * cs, halfV}}) {
      if (std::abs(k) < 1e-9) {
        if (open ? std::abs(rest) >= half : std::abs(rest) > half) hi = lo - 1;
        continue;
      }
      double a0 = (-half - rest) / k, a1 = (half - rest) / k;
      if (a0 > a1) std::swap(a0, a1);
      lo = std::max(lo, cx + a0);
      hi = std::min(hi, cx + a1);
    }
  }
};

Turned TurnedBy(double angle, double cx, double cy, double hx, double hy) {
  const double a = angle * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
  return {cx, cy, cs, sn, std::abs(hx * cs) + std::abs(hy * sn) + 1, std::abs(hx * sn) + std::abs(hy * cs) + 1};
}

// The first pixel whose centre lies at x or right of it, and the first one right of x.
int FirstFrom(double x) { return static_cast<int>(std::ceil(x - 0.5)); }
int EndAt(double x) { return static_cast<int>(std::floor(x - 0.5)) + 1; }

// A rectangle with round corners of half sizes hx, hy and radius r (window pixels) turned by
// angle degrees about its centre (cx, cy), drawn inside area of the frame.
void Shape(Frame frame, SDL_Rect area, double cx, double cy, double hx, double hy, double r, double angle,
           SDL_Color c) {
  // Row by row over the part of the row the shape crosses: the pixels wholly inside in one
  // run of the colour as it is, the edges each covered by how far its centre lies inside.
  if (c.a == 0 || !(hx > 0 && hy > 0) || hx > 1e5 || hy > 1e5) return;
  r = std::clamp(r, 0.0, std::min(hx, hy));
  const Turned t = TurnedBy(angle, cx, cy, hx, hy);
  const double cs = t.cs, sn = t.sn, ix = hx - r, iy = hy - r;
  const Uint32 whole = frame.Premultiplied(c);
  const Uint32 rgb = static_cast<Uint32>(c.r) << frame.rShift | static_cast<Uint32>(c.g) << 8 |
                     static_cast<Uint32>(c.b) << frame.bShift;
  for (int y = t.Top(area); y < t.Bottom(area); ++y) {
    const double dy = y + 0.5 - cy, uRow = -dy * sn, vRow = -dy * cs;
    // A pixel whose centre lies half a pixel or more beyond the rectangle is not covered.
    double lo, hi;
    t.Columns(dy, hx + 0.5, hy + 0.5, false, lo, hi);
    const int from = std::max(area.x, FirstFrom(lo)), to = std::min(area.x + area.w, EndAt(hi));
    if (from >= to) continue;
    // Wholly covered: centres half a pixel inside either band of the shape (the rectangle
    // shrunk by the radius across, or along): both where they meet, else whichever reaches
    // further in this row.
    double aLo, aHi, bLo, bHi;
    t.Columns(dy, std::min(ix, hx - 0.5), hy - 0.5, false, aLo, aHi);
    t.Columns(dy, hx - 0.5, std::min(iy, hy - 0.5), false, bLo, bHi);
    if (bHi >= bLo && aHi >= aLo && bLo <= aHi && bHi >= aLo) {
      aLo = std::min(aLo, bLo);
      aHi = std::max(aHi, bHi);
    } else if (bHi - bLo > aHi - aLo) {
      aLo = bLo;
      aHi = bHi;
    }
    int first = from, last = to;
    if (sn == 0 && std::abs(vRow) > iy) {
      // Upright, a row through the corners: a pixel is wholly covered where its centre lies
      // within r - 0.5 of the corner's centre, and not at all from r + 0.5 on.
      const double qy = std::abs(vRow) - iy, in = r - 0.5, out = r + 0.5;
      if (in > qy) {
        aLo = std::min(aLo, cx - ix - std::sqrt(in * in - qy * qy));
        aHi = 2 * cx - aLo;
      }
      const double reach = ix + std::sqrt(std::max(out * out - qy * qy, 0.0));
      first = std::max(from, FirstFrom(cx - reach));
      last = std::min(to, EndAt(cx + reach));
    }
    const int runFrom = std::clamp(FirstFrom(aLo), from, to);
    const int runTo = std::clamp(EndAt(aHi), runFrom, to);
    Uint32* row = frame.Row(y);
    auto edges = [&](int x0, int x1) {
      Uint8 alpha[64];
      for (int x = x0; x < x1;) {
        const int n = std::min(x1 - x, 64);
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
    edges(std::min(first, runFrom), runFrom);
    if (runTo > runFrom) Spans().fill(row + runFrom, whole, runTo - runFrom);
    edges(runTo, std::max(last, runTo));
  }
}
}  // namespace

void Primitives::BeginPass(const SDL_Rect& pixels) {
  pass_ = pixels;
  SetClip(Placed{});
}

void Primitives::EndPass() {
  if (sdl_) SDL_RenderSetClipRect(sdl_, nullptr);
  clip_ = SDL_Rect{};
}

void Primitives::SetClip(const Placed& p) {
  // The span routines write only inside the frame; SDL's renderer clips to its target itself.
  const SDL_Rect frame = sdl_ ? pass_ : SDL_Rect{0, 0, frame_.w, frame_.h};
  const SDL_Rect clip = p.clipped ? view_.Reach(p.clip) : pass_;
  SDL_Rect inFrame{};
  if (!SDL_IntersectRect(&pass_, &frame, &inFrame) || !SDL_IntersectRect(&inFrame, &clip, &clip_)) clip_ = SDL_Rect{};
  // An empty clip would mean "no clip" to SDL: a one-pixel rectangle off the screen instead.
  const SDL_Rect off{-10, -10, 1, 1};
  if (sdl_) SDL_RenderSetClipRect(sdl_, clip_.w > 0 ? &clip_ : &off);
}

void Primitives::Fill(const SDL_Rect& r, SDL_Color c) {
  if (r.w <= 0 || r.h <= 0 || c.a == 0) return;
  if (sdl_) {
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(sdl_, &r);
    return;
  }
  SDL_Rect on;
  if (!SDL_IntersectRect(&r, &clip_, &on)) return;
  const Uint32 over = frame_.Premultiplied(c);
  for (int y = on.y; y < on.y + on.h; ++y) Spans().fill(frame_.Row(y) + on.x, over, on.w);
}

void Primitives::Sampled(const SDL_Surface& pixels, const Placed& p, double x0, double y0, double x1, double y1,
                         Uint32 tint) {
  const double hx = (x1 - x0) / 2 * std::abs(p.scaleX) * view_.scale,
               hy = (y1 - y0) / 2 * std::abs(p.scaleY) * view_.scale;
  if (!(hx > 0 && hy > 0) || hx > 1e5 || hy > 1e5 || p.scaleX <= 0 || p.scaleY <= 0) return;
  float cx, cy;
  view_.ToPixel(p, (x0 + x1) / 2, (y0 + y1) / 2, cx, cy);
  // The pixels' top row is the rectangle's top edge.
  const Turned t = TurnedBy(p.rotation, cx, cy, hx, hy);
  const double perU = pixels.w / (2 * hx), perV = pixels.h / (2 * hy);
  for (int y = t.Top(clip_); y < t.Bottom(clip_); ++y) {
    const double dy = y + 0.5 - cy;
    double lo, hi;
    t.Columns(dy, hx, hy, true, lo, hi);
    const int from = std::max(clip_.x, FirstFrom(lo)), to = std::min(clip_.x + clip_.w, EndAt(hi));
    if (to <= from) continue;
    // The place in the pixels, stepped along the row in 1/65536ths.
    const double dx0 = from + 0.5 - cx;
    const double col = (dx0 * t.cs - dy * t.sn + hx) * perU, line = (hy + dx0 * t.sn + dy * t.cs) * perV;
    const auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * 65536)); };
    SampledCopy(frame_.Row(y) + from, static_cast<const Uint32*>(pixels.pixels), pixels.pitch / 4, pixels.w, pixels.h,
                fixed(col), fixed(line), fixed(t.cs * perU), fixed(t.sn * perV), tint, to - from);
  }
}

void Primitives::Quad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, SDL_Color c) {
  SDL_Vertex v[4];
  const double lx[4] = {x0, x1, x1, x0}, ly[4] = {y1, y1, y0, y0};
  const float tu[4] = {0, 1, 1, 0}, tv[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    view_.ToPixel(p, lx[i], ly[i], v[i].position.x, v[i].position.y);
    v[i].color = c;
    v[i].tex_coord = {tu[i], tv[i]};
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void Primitives::Picture(const Stored& s, const Placed& p, double x0, double y0, double x1, double y1, SDL_Color c) {
  if (c.a == 0) return;
  const bool upright = p.Upright();
  if (sdl_) {
    SDL_SetTextureColorMod(s.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(s.texture, c.a);
    // Turned, the nearest pixel, as the software path samples it.
    SDL_SetTextureScaleMode(s.texture, upright ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (!upright) {
      Quad(s.texture, p, x0, y0, x1, y1, c);
      return;
    }
    const SDL_Rect at = view_.PixelRect(p, x0, y0, x1, y1);
    if (at.w > 0 && at.h > 0) SDL_RenderCopy(sdl_, s.texture, nullptr, &at);
    return;
  }
  const Uint32 tint = frame_.Premultiplied(c);
  if (!upright) {
    Sampled(*s.pixels, p, x0, y0, x1, y1, tint);
    return;
  }
  const SDL_Rect at = view_.PixelRect(p, x0, y0, x1, y1), own{at.x, at.y, s.w, s.h};
  SDL_Rect on;
  if (!SDL_IntersectRect(&own, &clip_, &on)) return;
  for (int y = on.y; y < on.y + on.h; ++y)
    Spans().tint(frame_.Row(y) + on.x, RowOf(s.pixels, y - at.y) + (on.x - at.x), tint, on.w);
}

SDL_Texture* Primitives::ShapeTexture(int w, int h, int r, SDL_Color c) {
  r = std::clamp(r, 0, std::min(w, h) / 2);
  return store_.Shape(w, h, r, c, frame, [&](SDL_Surface* s) {
    const Frame into{static_cast<Uint32*>(s->pixels), s->pitch / 4, w, h};
    Shape(into, SDL_Rect{0, 0, w, h}, w / 2.0, h / 2.0, w / 2.0, h / 2.0, r, 0, c);
  });
}

void Primitives::RoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c) {
  if (!p.Upright()) {
    // A disc centred on the object looks the same however it is turned.
    const bool disc = x0 == -x1 && y0 == -y1 && x1 == y1 && radius >= x1 && p.scaleX == p.scaleY && p.scaleX > 0;
    if (disc) {
      Placed upright = p;
      upright.rotation = 0;
      RoundRect(upright, x0, y0, x1, y1, radius, c);
      return;
    }
    const double sx = std::abs(p.scaleX) * view_.scale, sy = std::abs(p.scaleY) * view_.scale;
    const double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}) * std::min(sx, sy);
    if (sdl_) {
      // The same smoothed shape, made once at the size it shows and turned as a picture.
      int w = 0, h = 0;
      view_.SizeShown(p, x0, y0, x1, y1, w, h);
      SDL_Texture* shape = w >= 2 && h >= 2 ? ShapeTexture(w, h, static_cast<int>(std::lround(r)), c) : nullptr;
      if (shape) SDL_SetTextureScaleMode(shape, SDL_ScaleModeLinear);
      Quad(shape, p, x0, y0, x1, y1, shape ? SDL_Color{255, 255, 255, 255} : c);
      return;
    }
    float cx, cy;
    view_.ToPixel(p, (x0 + x1) / 2, (y0 + y1) / 2, cx, cy);
    Shape(frame_, clip_, cx, cy, (x1 - x0) / 2 * sx, (y1 - y0) / 2 * sy, r, p.rotation, c);
    return;
  }
  const SDL_Rect all = view_.PixelRect(p, x0, y0, x1, y1);
  const double r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  const int rp = static_cast<int>(
      std::floor(std::min<double>({r * std::min(p.scaleX, p.scaleY) * view_.scale, all.w / 2.0, all.h / 2.0})));
  if (!sdl_) {
    Shape(frame_, clip_, all.x + all.w / 2.0, all.y + all.h / 2.0, all.w / 2.0, all.h / 2.0, rp, 0, c);
    return;
  }
  SDL_Texture* corners = rp >= 1 ? ShapeTexture(2 * rp, 2 * rp, rp, c) : nullptr;
  if (!corners) {
    Fill(all, c);
    return;
  }
  // The corners are quarters of a disc made at this very radius (copied without scaling); the
  // rest is three plain fills that do not overlap.
  const int right = all.x + all.w - rp, low = all.y + all.h - rp;
  for (int k = 0; k < 4; ++k) {
    const SDL_Rect quarter{k % 2 * rp, k / 2 * rp, rp, rp}, at{k % 2 ? right : all.x, k / 2 ? low : all.y, rp, rp};
    SDL_RenderCopy(sdl_, corners, &quarter, &at);
  }
  Fill(SDL_Rect{all.x + rp, all.y, all.w - 2 * rp, rp}, c);
  Fill(SDL_Rect{all.x, all.y + rp, all.w, all.h - 2 * rp}, c);
  Fill(SDL_Rect{all.x + rp, low, all.w - 2 * rp, rp}, c);
}

}  // namespace desktop
