#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/desktop/Primitives.h"
#include "app/desktop/RenderCaches.h"
#include "tests/render/SpanWidths.h"
#include "tests/render/WindowFixture.h"

namespace desktop {
namespace {

Uint32 Channel(Uint32 v, int shift) { return (v >> shift) & 255; }

// A picture copied by hand into the window shows what the renderer's own copy shows: upright
// at a see-through alpha, and turned (the way the falling money is drawn) with every part of
// it where the renderer's triangles put it.
class HandCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("copy", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    out = SDL_GetWindowSurface(window);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->format->BytesPerPixel, 4);
    view.Fit(kSize, kSize, kSize, kSize);
    // Four quarters of different colours, the top right one see-through: a picture drawn
    // mirrored or turned the wrong way shows the wrong colour over a quarter of it.
    picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    premultiplied = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(picture && premultiplied);
    const Uint32 quarters[4] = {0xffe03030, 0x8030e030, 0xff3030e0, 0xffe0e030};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const Uint32 v = quarters[(y / 16) * 2 + x / 16];
        static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] = v;
        const Uint32 a = v >> 24;
        Uint32 pre = a << 24;
        for (int shift = 0; shift < 24; shift += 8) pre |= ((((v >> shift) & 255) * a + 127) / 255) << shift;
        static_cast<Uint32*>(premultiplied->pixels)[y * premultiplied->pitch / 4 + x] = pre;
      }
    texture = SDL_CreateTextureFromSurface(sdl, picture);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  void TearDown() override {
    if (texture) SDL_DestroyTexture(texture);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(premultiplied);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The window's pixels after drawing on a grey ground, by hand or by the renderer.
  std::vector<Uint32> Drawn(bool byHand, const std::function<void(Primitives&)>& draw) {
    TextureCache textures(sdl);
    Primitives primitives(sdl, view, textures);
    primitives.SetHandFills(byHand);
    SDL_SetRenderDrawColor(sdl, 60, 60, 60, 255);
    SDL_RenderClear(sdl);
    SDL_RenderFlush(sdl);
    primitives.BeginPass(SDL_Rect{0, 0, kSize, kSize});
    draw(primitives);
    primitives.EndPass();
    SDL_RenderFlush(sdl);
    std::vector<Uint32> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        pixels[y * kSize + x] = static_cast<const Uint32*>(out->pixels)[y * out->pitch / 4 + x] & 0xffffff;
    return pixels;
  }

  // Pixels where the two drawings differ by more than tolerance in a channel.
  static int Unlike(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int tolerance) {
    int off = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>(Channel(a[i], shift)) - static_cast<int>(Channel(b[i], shift))) > tolerance) {
          ++off;
          break;
        }
    return off;
  }

  static constexpr int kSize = 120;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Surface* out = nullptr;
  SDL_Surface* picture = nullptr;
  SDL_Surface* premultiplied = nullptr;
  SDL_Texture* texture = nullptr;
  Viewport view;
};

TEST_F(HandCopy, UprightAtAnAlphaIsTheRenderersCopy) {
  const SDL_Color faded{255, 255, 255, 140}, tinted{200, 255, 120, 255};
  for (SpanWidth width : WidthsThatRun())
    for (SDL_Color c : {faded, tinted}) {
      DrawingAtWidth use(width);
      auto byHand = Drawn(true, [&](Primitives& d) { EXPECT_TRUE(d.HandCopy(premultiplied, 37, 41, c)); });
      auto byRenderer = Drawn(false, [&](Primitives& d) {
        EXPECT_FALSE(d.HandCopy(premultiplied, 37, 41, c)) << "not by hand when hand drawing is off";
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_Rect at{37, 41, 32, 32};
        SDL_RenderCopy(sdl, texture, nullptr, &at);
      });
      EXPECT_EQ(Unlike(byHand, byRenderer, 2), 0)
          << SpanWidthName(width) << ", alpha " << int(c.a) << ", tint " << int(c.r) << "," << int(c.b);
    }
}

TEST_F(HandCopy, TurnedIsWhereTheRenderersTrianglesPutIt) {
  struct Turn {
    double angle, scale;
  };
  for (SpanWidth width : WidthsThatRun())
    for (Turn t : {Turn{0, 1.5}, Turn{30, 1.5}, Turn{90, 1}, Turn{-135, 2}, Turn{200, 0.7}}) {
      DrawingAtWidth use(width);
      Placed p;
      p.x = 60.3;
      p.y = 58.8;
      p.rotation = t.angle;
      p.scaleX = p.scaleY = t.scale;
      const SDL_Color c{255, 255, 255, 230};
      auto byHand =
          Drawn(true, [&](Primitives& d) { EXPECT_TRUE(d.HandTurnedCopy(premultiplied, p, -16, -16, 16, 16, c)); });
      auto byRenderer = Drawn(false, [&](Primitives& d) { d.Quad(texture, p, -16, -16, 16, 16, 0, 0, 1, 1, c); });
      // The two sample the nearest pixel of the picture each their own way: only along the
      // edges of the shape and of the quarters (six sides' length) may a pixel differ.
      const double side = 32 * t.scale;
      const int edges = static_cast<int>(std::lround(6 * side));
      EXPECT_LE(Unlike(byHand, byRenderer, 40), edges)
          << SpanWidthName(width) << ", turned " << t.angle << ", scale " << t.scale;
      EXPECT_GT(Unlike(byHand, Drawn(true, [](Primitives&) {}), 40), side * side / 2) << "it is drawn at all";
    }
}

// The pixels of pictures copied by hand are kept within a budget: past it the least recently
// used go, but never one the frame still draws; with no room left the picture is not read at
// all (it is drawn the usual way), and once a frame has passed there is room again.
class BlendPixelsBudget : public WindowTest {};

TEST_F(BlendPixelsBudget, TheLeastUsedGoButNeverOneThisFrameDraws) {
  TextureCache cache(SDL_GetRenderer(app.Window()));
  const std::string logo = "OwnGraphics/LOGO/LogoGame";
  const size_t side = 700, bytes = side * side * 4;  // two fit in the budget, three do not
  const SDL_Surface* a = cache.BlendPixels(logo, side, side, 1);
  const SDL_Surface* b = cache.BlendPixels(logo, side + 1, side, 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(cache.BlendPixelsBytes(), bytes + (side + 1) * side * 4);
  EXPECT_EQ(cache.BlendPixels(logo, side, side + 1, 1), nullptr) << "no room while both are drawn this frame";
  EXPECT_EQ(cache.BlendPixels(logo, side, side, 1), a) << "kept as it was";
  // The next frame uses only the second: the first makes room for a third.
  EXPECT_EQ(cache.BlendPixels(logo, side + 1, side, 2), b);
  const SDL_Surface* c = cache.BlendPixels(logo, side, side + 1, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(cache.BlendPixelsBytes(), 2 * bytes + 2 * side * 4);
  // Premultiplied: no channel is above the alpha.
  bool over = false;
  for (int y = 0; y < c->h && !over; ++y)
    for (int x = 0; x < c->w; ++x) {
      const Uint32 v = static_cast<const Uint32*>(c->pixels)[y * c->pitch / 4 + x];
      if (Channel(v, 0) > v >> 24 || Channel(v, 8) > v >> 24 || Channel(v, 16) > v >> 24) over = true;
    }
  EXPECT_FALSE(over);
  // Unused for a while, all are given back.
  cache.ForgetBlendPixels(200);
  EXPECT_EQ(cache.BlendPixelsBytes(), 0u);
}

}  // namespace
}  // namespace desktop
