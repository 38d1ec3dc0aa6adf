#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/desktop/SceneLayout.h"

namespace desktop {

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

// Draws the laid-out scene with SDL's renderer: images (colour, picture, rounded corners),
// text labels (DejaVu Sans, wrapped inside the object's width), sliders, scroll clips, and the
// particle effects that play. Owns every texture it makes; textures of labels are made again
// only when a label's text, colour, font size or wrap width changes.
class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer) : sdl_(renderer) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Opens the fonts and makes the shape textures; false with a one-line reason.
  bool Init(std::string& error);
  // Reads every picture the scene names now; false with "FILE: cannot read the picture (...)"
  // for a picture file that exists but cannot be read. A missing picture is no fault.
  bool CheckScenePictures(const platform::Scene& scene, std::string& error);

  // Fits the logical screen into the renderer's current output.
  void UpdateViewport(int logicalW, int logicalH);
  const Viewport& View() const { return view_; }

  // Moves the particles by dt seconds and draws the frame into the back buffer (no present).
  // With the software renderer only the part of the screen that changed since the last draw
  // is drawn again, unless full is set; returns false when nothing needed drawing.
  bool Draw(const SceneLayout& layout, float dt, bool full = false);
  // The window's pixels were lost (exposed, resized): the next draw is whole.
  void Invalidate() { invalid_ = true; }
  // Frees every cached texture (after a resize the sizes change, after a device reset they
  // are lost).
  void DropCaches();

  // Counters for tests and the benchmark.
  long labelRenders = 0;
  long wholeDraws = 0, partDraws = 0;
  size_t CachedLabelCount() const { return labels_.size(); }
  size_t LiveParticleCount() const { return particles_.size(); }

 private:
  struct LabelTexture {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrap = 0;
    int align = 0;
    SDL_Color color{};
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long lastUsed = 0;
  };
  struct Particle {
    double x, y, vx, vy, angle, spin, life, maxLife, size;
    SDL_Color color;
    int kind;  // 0 coin, 1 banknote
    const platform::GameObject* from;
  };
  struct Seen {
    uint64_t signature;
    Box bounds;
    long frame;
  };
  struct Emitter {
    double carry = 0;  // fractional particles owed
    long lastSeen = 0;
  };

  TTF_Font* Font(int pixelSize, bool bold);
  SDL_Texture* Picture(const std::string& path);
  void DrawEntry(const Placed& p);
  void DrawImage(const Placed& p);
  void DrawSlider(const Placed& p);
  void DrawSwitch(const Placed& p);
  void DrawLabel(const Placed& p);
  void Emit(const Placed& p, float dt);
  // Draws the particles of one emitter, or with null those whose emitter was not drawn.
  void DrawParticles(const platform::GameObject* from);
  // A textured quad over the local rectangle (object axes, unscaled) with texture coordinates.
  // Upright objects are drawn with copies and fills, turned ones with triangles.
  void Quad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0, float v0, float u1,
            float v1, SDL_Color c);
  // A rectangle with round corners (radius in local pixels) from the disc texture.
  void RoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);
  void GeometryQuad(SDL_Texture* tex, const Placed& p, double x0, double y0, double x1, double y1, float u0, float v0,
                    float u1, float v1, SDL_Color c);
  void GeometryRoundRect(const Placed& p, double x0, double y0, double x1, double y1, double radius, SDL_Color c);
  static bool Upright(const Placed& p);
  // What the drawing of an entry depends on, and where it may draw.
  static uint64_t Signature(const Placed& p);
  Box DrawnBounds(const Placed& p) const;
  // The logical rectangles whose drawing changed since the last draw (none: nothing did).
  std::vector<Box> Changes(const SceneLayout& layout);
  // New particles of every playing effect, once a frame.
  void EmitAll(const SceneLayout& layout);
  // A disc of this radius in pixels and this colour, made once (and again after a resize).
  SDL_Texture* Disc(int radius, SDL_Color c);
  static bool Opaque(SDL_Surface* s);
  SDL_FRect PixelRect(const Placed& p, double x0, double y0, double x1, double y1) const;
  void Fill(const SDL_FRect& r, SDL_Color c);
  void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color c);
  void SetClip(const Placed& p);
  // The software renderer leaves a row unfilled where two triangles meet on a pixel centre:
  // there every corner goes to a whole pixel.
  void Snap(SDL_FPoint& p) const {
    if (snap_) p = {std::round(p.x), std::round(p.y)};
  }

  SDL_Renderer* sdl_;
  Viewport view_;
  std::string fontPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  SDL_Texture* disc_ = nullptr;  // white anti-aliased disc: corners, dots, plain fills
  std::unordered_map<std::string, SDL_Texture*> pictures_;
  std::unordered_set<SDL_Texture*> opaque_;
  std::unordered_map<uint64_t, SDL_Texture*> discs_;  // pictures without any transparent pixel
  std::unordered_map<const platform::GameObject*, LabelTexture> labels_;
  std::unordered_map<const platform::GameObject*, Emitter> emitters_;
  std::vector<Particle> particles_;
  std::mt19937 random_{20260101u};
  long frame_ = 0;
  float dt_ = 0;
  bool snap_ = false;
  bool partial_ = false;  // draw only what changed (the window keeps the last frame)
  bool invalid_ = true;
  SDL_Rect base_{};  // pixels drawn this time: the logical screen, or the changed part
  Box dirty_;        // the same in logical pixels
  Box particleBounds_{1e300, 1e300, -1e300, -1e300};
  std::unordered_map<const platform::GameObject*, Seen> seen_;
  bool clipOn_ = false;
  SDL_Rect clip_{};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace desktop
