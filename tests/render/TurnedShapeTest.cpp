#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

#include "app/desktop/Primitives.h"
#include "app/desktop/RenderCaches.h"
#include "tests/render/SpanWidths.h"

namespace desktop {
namespace {

// A turned rectangle with round corners drawn by hand into the window must cover every pixel
// by how far its centre lies inside the shape: the inside of each row is filled in one run,
// and a run one pixel too long or short shows as a pixel far off the shape's own coverage.
struct TurnedCase {
  double angle, w, h, radius;
  Uint8 alpha;
};

void PrintTo(const TurnedCase& t, std::ostream* os) {
  *os << t.w << " x " << t.h << " px, corners " << t.radius << ", turned " << t.angle << " deg, alpha "
      << static_cast<int>(t.alpha);
}

class TurnedShape : public ::testing::TestWithParam<TurnedCase> {};

// Coverage of the pixel whose centre is (px, py) by a w x h rectangle with round corners of
// radius r centred on (cx, cy) and turned by angle degrees (counter-clockwise, y down).
double Coverage(double px, double py, double cx, double cy, const TurnedCase& t) {
  const double a = t.angle * std::numbers::pi / 180, dx = px - cx, dy = py - cy;
  const double u = dx * std::cos(a) - dy * std::sin(a), v = -dx * std::sin(a) - dy * std::cos(a);
  const double r = std::clamp(t.radius, 0.0, std::min(t.w, t.h) / 2);
  const double qx = std::abs(u) - (t.w / 2 - r), qy = std::abs(v) - (t.h / 2 - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
  return std::clamp(0.5 - outside, 0.0, 1.0);
}

TEST_P(TurnedShape, EveryPixelIsCoveredAsFarAsItLiesInside) {
  const TurnedCase t = GetParam();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("turned", 0, 0, 160, 160, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  SDL_Surface* out = SDL_GetWindowSurface(window);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->format->BytesPerPixel, 4);
  // Drawn whole, and inside a clip that cuts through it (a pass, or a scroll view's clip):
  // nothing outside the clip is touched, everything inside is as drawn whole.
  const SDL_Rect whole{0, 0, 160, 160}, cut{47, 61, 41, 29};
  for (SpanWidth width : WidthsThatRun())
    for (const SDL_Rect& clip : {whole, cut}) {
      DrawingAtWidth use(width);
      {
        Viewport view;
        view.Fit(160, 160, 160, 160);
        TextureCache textures(sdl);
        Primitives draw(sdl, view, textures);
        draw.SetHandFills(true);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderFlush(sdl);
        draw.BeginPass(clip);
        Placed p;
        p.x = 80.25;  // off the pixel grid
        p.y = 79.6;
        p.rotation = t.angle;
        draw.RoundRect(p, -t.w / 2, -t.h / 2, t.w / 2, t.h / 2, t.radius, SDL_Color{255, 255, 255, t.alpha});
        draw.EndPass();
        SDL_RenderFlush(sdl);
      }
      float cx = 0, cy = 0;
      Viewport view;
      view.Fit(160, 160, 160, 160);
      view.ToPixel(80.25, 79.6, cx, cy);
      int off = 0, outside = 0;
      for (int y = 0; y < 160; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < 160; ++x) {
          Uint8 r, g, b;
          SDL_GetRGB(row[x], out->format, &r, &g, &b);
          const bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
          const double want = in ? std::lround(Coverage(x + 0.5, y + 0.5, cx, cy, t) * t.alpha) : 0;
          if (std::abs(r - want) > 1 || r != g || g != b) ++(in ? off : outside);
        }
      }
      const char* name = clip.w == 160 ? "whole" : "clipped";
      EXPECT_EQ(off, 0) << SpanWidthName(width) << ", " << name << ": " << off << " pixels unlike the shape's coverage";
      EXPECT_EQ(outside, 0) << SpanWidthName(width) << ": " << outside << " pixels drawn outside the clip";
    }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Turns the two spokes take, a square one, a hairline too thin to cover any pixel wholly,
// sharp corners and corners rounder than half the short side; opaque and see-through.
INSTANTIATE_TEST_SUITE_P(Shapes, TurnedShape,
                         ::testing::Values(TurnedCase{30, 120, 14, 7, 255}, TurnedCase{-75, 120, 14, 7, 255},
                                           TurnedCase{45, 60, 60, 12, 255}, TurnedCase{12, 100, 0.8, 0.4, 255},
                                           TurnedCase{101, 90, 20, 0, 255}, TurnedCase{200, 80, 16, 30, 180},
                                           TurnedCase{89.9, 130, 9, 2, 90}));

}  // namespace
}  // namespace desktop
