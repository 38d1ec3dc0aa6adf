#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/SceneLayout.h"
#include "platform/Math.h"

namespace desktop {

class TextureCache;

// Where the logical screen sits in the window's pixels: scaled to fit, centred, the rest
// letterboxed.
struct Viewport {
  int outW = 1, outH = 1;  // output pixels (high-density pixels on such screens)
  int logicalW = 1080, logicalH = 1920;
  double scale = 1, offsetX = 0, offsetY = 0;
  void Fit(int outputW, int outputH, int logicalWidth, int logicalHeight);
  void ToPixel(double x, double y, float& px, float& py) const;
  void ToLogical(double px, double py, double& x, double& y) const;
  bool InsideLogical(double x, double y) const { return x >= 0 && y >= 0 && x <= logicalW && y <= logicalH; }
};

inline SDL_Color ToSdl(const platform::Color& c, float alpha = 1) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

// The shapes every drawing is made of: textured quads and rectangles with round corners over
// an object's local rectangle, inside the clip of its scroll views and of the pixels drawn
// this pass. Upright objects become copies and fills, turned ones triangles.
class Primitives {
 public:
  Primitives(SDL_Renderer* sdl, const Viewport& view, TextureCache& textures)
      : sdl_(sdl), view_(view), textures_(textures) {}

  // With snapping every corner of an upright copy or fill goes to a whole pixel.
  void SetSnap(bool on) { snap_ = on; }
  // The corners of turned triangles too: the software renderer leaves a row unfilled where two
  // triangles meet on a pixel centre.
  void SetSnapTurned(bool on) { snapTurned_ = on; }
  // See-through fills into the window go straight into its 32-bit pixels (the renderer draws
  // into the window's own framebuffer).
  void SetHandFills(bool on) { handFills_ = on; }
  bool HandFills() const { return handFills_; }
  bool Snapping() const { return snap_; }

  // Drawing from here on stays inside these pixels (the logical screen or a changed part).
  void BeginPass(const SDL_Rect& pixels);
  // Lifts every clip.
  void EndPass();
  // Clips to the pass and to the object's scroll views.
  void SetClip(const Placed& p);

  // A textured quad over the local rectangle (object axes, unscaled) with texture coordinates.
  void Quad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0, float v0, float u1,
            float v1, SDL_Color c);
  // A rectangle with round corners (radius in local pixels) from the disc texture.
  void RoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);

  // True when drawing now goes straight into the window's 32-bit pixels by hand (see-through
  // fills, turned shapes, copies of premultiplied pixels) rather than through the renderer.
  bool ByHand() const;
  // Premultiplied pixels (alpha in the top byte, the window's channel order) into the window:
  // upright at their own size with their top left at (x, y), or over the object's turned
  // local rectangle (sampling the nearest pixel); tinted by c. False when the window is not
  // drawn into by hand (the caller draws it the usual way).
  bool HandCopy(const SDL_Surface* pixels, int x, int y, SDL_Color c);
  bool HandTurnedCopy(const SDL_Surface* pixels, const Placed& p, double x0, double y0, double x1, double y1,
                      SDL_Color c);

  static bool Upright(const Placed& p);
  // Where an upright object's local rectangle lands in the window's pixels (snapped as drawn).
  SDL_FRect PixelRect(const Placed& p, double x0, double y0, double x1, double y1) const;
  // Sets the clip again after drawing into another target (which lifts it).
  void Reclip();

 private:
  void GeometryQuad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0, float v0,
                    float u1, float v1, SDL_Color c);
  void GeometryRoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);
  // A turned rectangle with round corners as a few textured quads of one ready-made shape;
  // false when the shape is too large to keep.
  bool ShapeQuad(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);
  void Fill(const SDL_FRect& r, SDL_Color c);
  bool HandFill(const SDL_FRect& r, SDL_Color c);
  bool HandTurned(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);
  // The window's surface when drawing by hand into it is possible now, else null; area is
  // then the pixels this pass may touch.
  SDL_Surface* HandTarget(SDL_Rect& area) const;
  void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color c);
  void SnapTurned(SDL_FPoint& p) const {
    if (snapTurned_) Snap(p);
  }
  void Snap(SDL_FPoint& p) const {
    if (snap_) p = {std::round(p.x), std::round(p.y)};
  }

  SDL_Renderer* sdl_;
  const Viewport& view_;
  TextureCache& textures_;
  bool snap_ = false;
  bool snapTurned_ = false;
  bool handFills_ = false;
  SDL_Rect base_{};  // pixels drawn this pass
  bool clipOn_ = false;
  SDL_Rect clip_{};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace desktop
