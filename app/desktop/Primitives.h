#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/PictureStore.h"
#include "app/desktop/SceneLayout.h"
#include "app/desktop/Spans.h"
#include "platform/Math.h"

namespace desktop {

// Where the logical screen sits in the window's pixels: scaled to fit, centred, the rest
// letterboxed.
struct Viewport {
  int outW = 1, outH = 1;  // output pixels (high-density pixels on such screens)
  int logicalW = 1080, logicalH = 1920;
  double scale = 1, offsetX = 0, offsetY = 0;
  void Fit(int outputW, int outputH, int logicalWidth, int logicalHeight);
  void ToPixel(double x, double y, float& px, float& py) const;
  // A point of the object's own axes.
  void ToPixel(const Placed& p, double lx, double ly, float& px, float& py) const;
  void ToLogical(double px, double py, double& x, double& y) const;
  // Every whole pixel a logical box reaches (its edges rounded outwards).
  SDL_Rect Reach(const Box& b) const;
  // Where an upright object's local rectangle lands in the window's pixels (on whole pixels).
  SDL_Rect PixelRect(const Placed& p, double x0, double y0, double x1, double y1) const;
  // The size in pixels a local rectangle is drawn at: upright on whole pixels, turned by its scale.
  void SizeShown(const Placed& p, double x0, double y0, double x1, double y1, int& w, int& h) const;
  bool InsideLogical(double x, double y) const { return x >= 0 && y >= 0 && x <= logicalW && y <= logicalH; }
};

inline SDL_Color ToSdl(const platform::Color& c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Premultiplied 32-bit pixels the software path draws into (the window's, or the steady
// layer's): rows pitch pixels apart, alpha in the top byte, red at rShift and blue at bShift.
struct Frame {
  Uint32* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  int rShift = 16, bShift = 0;
  Uint32* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
  // The colour weighed by its alpha, in these pixels' channel order.
  Uint32 Premultiplied(SDL_Color c) const {
    return static_cast<Uint32>(c.a) << 24 | Weigh(c.r, c.a) << rShift | Weigh(c.g, c.a) << 8 |
           Weigh(c.b, c.a) << bShift;
  }
};

// The shapes every drawing is made of, over an object's local rectangle inside the clip of
// its scroll views and of the pixels drawn this pass: rectangles with round corners,
// pictures and labels. Upright ones are put on whole pixels. One rasteriser per path: on the
// software path the span routines draw into a Frame; on the accelerated path SDL's renderer.
class Primitives {
 public:
  // Without a renderer: the software path (call Into before each pass).
  Primitives(SDL_Renderer* sdl, const Viewport& view, PictureStore& store) : sdl_(sdl), view_(view), store_(store) {}

  void Into(const Frame& frame) { frame_ = frame; }

  // Drawing from here on stays inside these pixels (the logical screen or a changed part).
  void BeginPass(const SDL_Rect& pixels);
  // Lifts every clip; nothing may be drawn until the next pass.
  void EndPass();
  // Clips to the pass and to the object's scroll views.
  void SetClip(const Placed& p);

  // A rectangle with round corners (radius in local pixels) over the local rectangle, its
  // edges smoothed: each pixel covered by how far its centre lies inside.
  void RoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);
  // A picture (or label) over the local rectangle, tinted by c: upright it is copied pixel
  // for pixel with its top left on the rectangle's (so it is stored at the size it shows);
  // turned, each pixel takes the stored pixel nearest to its place.
  void Picture(const Stored& s, const Placed& p, double x0, double y0, double x1, double y1, SDL_Color c);
  // A plain rectangle of pixels (the bars around the logical screen).
  void Fill(const SDL_Rect& r, SDL_Color c);

  long frame = 0;  // the store's clock

 private:
  void Sampled(const SDL_Surface& pixels, const Placed& p, double x0, double y0, double x1, double y1, Uint32 tint);
  // Accelerated path: the store's texture of a round shape, rasterised as the software path draws it.
  SDL_Texture* ShapeTexture(int w, int h, int r, SDL_Color c);
  void Quad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, SDL_Color c);

  SDL_Renderer* sdl_;
  const Viewport& view_;
  PictureStore& store_;
  Frame frame_;
  SDL_Rect pass_{};  // pixels drawn this pass
  // What the clips leave of the pass (and, on the software path, of the frame).
  SDL_Rect clip_{};
};

}  // namespace desktop
