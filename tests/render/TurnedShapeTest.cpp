#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include "app/desktop/PictureStore.h"
#include "app/desktop/Primitives.h"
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
  // Drawn whole, and inside a clip that cuts through it (a pass, or a scroll view's clip):
  // nothing outside the clip is touched, everything inside is as drawn whole.
  std::vector<Uint32> pixels(160 * 160);
  const SDL_Rect whole{0, 0, 160, 160}, cut{47, 61, 41, 29};
  for (SpanWidth width : WidthsThatRun())
    for (const SDL_Rect& clip : {whole, cut}) {
      DrawingAtWidth use(width);
      {
        Viewport view;
        view.Fit(160, 160, 160, 160);
        PictureStore store(nullptr, SDL_PIXELFORMAT_ARGB8888);
        Primitives draw(nullptr, view, store);
        std::fill(pixels.begin(), pixels.end(), 0xff000000u);
        draw.Into(Frame{pixels.data(), 160, 160, 160});
        draw.BeginPass(clip);
        Placed p;
        p.x = 80.25;  // off the pixel grid
        p.y = 79.6;
        p.rotation = t.angle;
        draw.RoundRect(p, -t.w / 2, -t.h / 2, t.w / 2, t.h / 2, t.radius, SDL_Color{255, 255, 255, t.alpha});
        draw.EndPass();
      }
      float cx = 0, cy = 0;
      Viewport view;
      view.Fit(160, 160, 160, 160);
      view.ToPixel(80.25, 79.6, cx, cy);
      TurnedCase shape = t;
      if (t.angle == 0) {
        // Upright, the shape stands on whole pixels, its corners rounded by whole pixels.
        const double left = std::lround(cx - t.w / 2), right = std::lround(cx + t.w / 2);
        const double top = std::lround(cy - t.h / 2), bottom = std::lround(cy + t.h / 2);
        cx = static_cast<float>((left + right) / 2);
        cy = static_cast<float>((top + bottom) / 2);
        shape.w = right - left;
        shape.h = bottom - top;
        shape.radius = std::floor(std::min({t.radius, shape.w / 2, shape.h / 2}));
      }
      int off = 0, outside = 0, rounded = 0;
      for (int y = 0; y < 160; ++y) {
        const Uint32* row = pixels.data() + y * 160;
        for (int x = 0; x < 160; ++x) {
          const int r = (row[x] >> 16) & 255, g = (row[x] >> 8) & 255, b = row[x] & 255;
          const bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
          const double want = in ? std::lround(Coverage(x + 0.5, y + 0.5, cx, cy, shape) * t.alpha) : 0;
          if (std::abs(r - want) > 1 || r != g || g != b) ++(in ? off : outside);
          if (std::abs(r - want) == 1) ++rounded;
        }
      }
      const char* name = clip.w == 160 ? "whole" : "clipped";
      EXPECT_EQ(off, 0) << SpanWidthName(width) << ", " << name << ": " << off << " pixels unlike the shape's coverage";
      EXPECT_EQ(outside, 0) << SpanWidthName(width) << ": " << outside << " pixels drawn outside the clip";
      // Each edge pixel takes the nearest alpha to its coverage: only a tie worked out a hair
      // apart may round the other way.
      EXPECT_LE(rounded, 2) << SpanWidthName(width) << ", " << name << ": " << rounded << " pixels a step off";
    }
}

// Turns the two spokes take, a square one, a hairline too thin to cover any pixel wholly,
// sharp corners and corners rounder than half the short side; opaque and see-through; and
// upright ones (a button, a badge rounder than it is tall, a dot) off the pixel grid.
INSTANTIATE_TEST_SUITE_P(Shapes, TurnedShape,
                         ::testing::Values(TurnedCase{30, 120, 14, 7, 255}, TurnedCase{-75, 120, 14, 7, 255},
                                           TurnedCase{45, 60, 60, 12, 255}, TurnedCase{12, 100, 0.8, 0.4, 255},
                                           TurnedCase{101, 90, 20, 0, 255}, TurnedCase{200, 80, 16, 30, 180},
                                           TurnedCase{89.9, 130, 9, 2, 90}, TurnedCase{0, 101.3, 37.7, 9.5, 255},
                                           TurnedCase{0, 60.6, 20.2, 30, 200}, TurnedCase{0, 36.4, 36.4, 18.2, 160}));

}  // namespace
}  // namespace desktop
