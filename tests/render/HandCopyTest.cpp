#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/PictureStore.h"
#include "app/desktop/Primitives.h"
#include "tests/render/SpanWidths.h"
#include "tests/render/WindowFixture.h"

namespace desktop {
namespace {

Uint32 Channel(Uint32 v, int shift) { return (v >> shift) & 255; }

// A picture copied by the span routines shows what SDL's own renderer shows copying it:
// upright at a see-through alpha or tinted, and turned (the way the falling money is drawn)
// with every part of it where the renderer's triangles put it. The two rasterisers are the
// game's two paths, each drawing into pixels of its own.
class HandCopy : public ::testing::Test {
 protected:
  void SetUp() override {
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
        for (int shift = 0; shift < 24; shift += 8)
          pre |= static_cast<Uint32>(std::lround(((v >> shift) & 255) * a / 255.0)) << shift;
        static_cast<Uint32*>(premultiplied->pixels)[y * premultiplied->pitch / 4 + x] = pre;
      }
    view.Fit(kSize, kSize, kSize, kSize);
  }
  void TearDown() override {
    SDL_FreeSurface(picture);
    SDL_FreeSurface(premultiplied);
  }

  // The pixels after drawing on a grey ground: by the spans, or by SDL's software renderer.
  std::vector<Uint32> Drawn(bool spans, const std::function<void(Primitives&, const Stored&)>& draw) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 60, 60, 60));
    SDL_Renderer* sdl = spans ? nullptr : SDL_CreateSoftwareRenderer(out);
    SDL_Texture* texture = sdl ? SDL_CreateTextureFromSurface(sdl, picture) : nullptr;
    {
      PictureStore store(sdl, SDL_PIXELFORMAT_ARGB8888);
      Primitives primitives(sdl, view, store);
      primitives.Into(Frame{static_cast<Uint32*>(out->pixels), out->pitch / 4, kSize, kSize});
      Stored s;
      s.w = s.h = 32;
      s.pixels = premultiplied;
      s.texture = texture;
      if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      primitives.BeginPass(pass);
      draw(primitives, s);
      primitives.EndPass();
      if (sdl) SDL_RenderFlush(sdl);
    }
    std::vector<Uint32> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        pixels[y * kSize + x] = static_cast<const Uint32*>(out->pixels)[y * out->pitch / 4 + x] & 0xffffff;
    if (texture) SDL_DestroyTexture(texture);
    if (sdl) SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(out);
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
  SDL_Rect pass{0, 0, kSize, kSize};
  SDL_Surface* picture = nullptr;
  SDL_Surface* premultiplied = nullptr;
  Viewport view;
};

TEST_F(HandCopy, UprightAtAnAlphaIsTheRenderersCopy) {
  const SDL_Color faded{255, 255, 255, 140}, tinted{200, 255, 120, 255};
  // At the top left of the local rectangle, inside the clip and cut by it.
  Placed p;
  p.x = 37 + 16;
  p.y = kSize - 41 - 16;
  const SDL_Rect whole = pass, cut{45, 50, 17, 9};
  for (SpanWidth width : WidthsThatRun())
    for (SDL_Color c : {faded, tinted})
      for (SDL_Rect clip : {whole, cut}) {
        DrawingAtWidth use(width);
        pass = clip;
        auto draw = [&](Primitives& d, const Stored& s) { d.Picture(s, p, -16, -16, 16, 16, c); };
        const auto bySpans = Drawn(true, draw), byRenderer = Drawn(false, draw);
        EXPECT_EQ(Unlike(bySpans, byRenderer, 2), 0) << SpanWidthName(width) << ", alpha " << int(c.a) << ", tint "
                                                     << int(c.r) << "," << int(c.b) << ", clip " << clip.w;
        const int shown = std::min(32, clip.w) * std::min(32, clip.h);
        EXPECT_GT(Unlike(bySpans, Drawn(true, [](Primitives&, const Stored&) {}), 40), shown / 2) << "it is drawn";
      }
}

TEST_F(HandCopy, TurnedIsWhereTheRenderersTrianglesPutIt) {
  struct Turn {
    double angle, scale;
  };
  for (SpanWidth width : WidthsThatRun())
    for (Turn t : {Turn{30, 1.5}, Turn{90, 1}, Turn{-135, 2}, Turn{200, 0.7}}) {
      DrawingAtWidth use(width);
      Placed p;
      p.x = 60.3;
      p.y = 58.8;
      p.rotation = t.angle;
      p.scaleX = p.scaleY = t.scale;
      const SDL_Color c{255, 255, 255, 230};
      auto draw = [&](Primitives& d, const Stored& s) { d.Picture(s, p, -16, -16, 16, 16, c); };
      const auto bySpans = Drawn(true, draw), byRenderer = Drawn(false, draw);
      // The two sample the nearest pixel of the picture each their own way: only along the
      // edges of the shape and of the quarters (six sides' length) may a pixel differ.
      const double side = 32 * t.scale;
      const int edges = static_cast<int>(std::lround(6 * side));
      EXPECT_LE(Unlike(bySpans, byRenderer, 40), edges)
          << SpanWidthName(width) << ", turned " << t.angle << ", scale " << t.scale;
      EXPECT_GT(Unlike(bySpans, Drawn(true, [](Primitives&, const Stored&) {}), 40), side * side / 2)
          << "it is drawn at all";
    }
}

// The one store of pictures keeps within its budget: past it the least recently used go, but
// never one the frame still draws (the budget is then exceeded for that frame); what goes
// unused for a while goes too. Its pixels are premultiplied.
class PictureStoreBudget : public WindowTest {};

TEST_F(PictureStoreBudget, TheLeastUsedGoButNeverOneThisFrameDraws) {
  PictureStore store(nullptr, SDL_PIXELFORMAT_ARGB8888);
  const std::string logo = "OwnGraphics/LOGO/LogoGame";
  const int side = 1200;  // two fit in the budget, three do not
  const size_t bytes = static_cast<size_t>(side) * side * 4;
  ASSERT_LT(2 * bytes + 2 * side * 4, PictureStore::kBudget);
  ASSERT_GT(3 * bytes, PictureStore::kBudget);
  const Stored* a = store.Picture(logo, 1, side, side);
  const Stored* b = store.Picture(logo, 1, side + 1, side);
  const Stored* c = store.Picture(logo, 1, side, side + 1);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(store.Bytes(), bytes + 2 * (side + 1) * side * 4);
  store.Forget(1);
  EXPECT_EQ(store.Count(), 3u) << "none goes while all three are drawn this frame";
  EXPECT_EQ(store.Picture(logo, 1, side, side), a) << "kept as it was";
  // The next frame draws only the last two: the first makes room.
  EXPECT_EQ(store.Picture(logo, 2, side + 1, side), b);
  EXPECT_EQ(store.Picture(logo, 2, side, side + 1), c);
  store.Forget(2);
  EXPECT_EQ(store.Count(), 2u);
  EXPECT_LE(store.Bytes(), PictureStore::kBudget);
  EXPECT_EQ(store.Picture(logo, 3, side, side + 1), c) << "the one still drawn stays";
  // Premultiplied: no channel is above the alpha; and some pixels are see-through.
  bool over = false, clear = false;
  for (int y = 0; y < c->h && !over; ++y)
    for (int x = 0; x < c->w; ++x) {
      const Uint32 v = static_cast<const Uint32*>(c->pixels->pixels)[y * c->pixels->pitch / 4 + x];
      if (Channel(v, 0) > v >> 24 || Channel(v, 8) > v >> 24 || Channel(v, 16) > v >> 24) over = true;
      if (v >> 24 < 255) clear = true;
    }
  EXPECT_FALSE(over);
  EXPECT_TRUE(clear);
  // Unused for a while, all are given back.
  store.Forget(3 + PictureStore::kKeepFrames + 1);
  EXPECT_EQ(store.Bytes(), 0u);
  EXPECT_EQ(store.Count(), 0u);
}

// Each object's label is stored once, as it is now: a label whose text changes every frame (the
// money counting up) gives back the text before as soon as the next is set, instead of keeping
// a frame's worth of old texts until they age out.
TEST_F(PictureStoreBudget, ALabelRewrittenEveryFrameIsStoredOnce) {
  PictureStore store(nullptr, SDL_PIXELFORMAT_ARGB8888);
  std::string error;
  ASSERT_TRUE(store.Init(error)) << error;
  LabelAsk ask;
  ask.pixelSize = 60;
  const int money = 0, other = 0;  // two objects
  bool made = false;
  for (long frame = 1; frame <= 100; ++frame) {
    ask.text = std::to_string(frame * 1234) + " $";
    ASSERT_NE(store.Label(&money, ask, frame, made), nullptr);
    EXPECT_TRUE(made);
    store.Forget(frame);
  }
  EXPECT_EQ(store.Count(), 1u);
  const Stored* red = nullptr;
  ask.color = SDL_Color{255, 0, 0, 255};
  red = store.Label(&money, ask, 101, made);
  EXPECT_TRUE(made) << "a new colour: set again";
  EXPECT_EQ(store.Label(&money, ask, 102, made), red);
  EXPECT_FALSE(made) << "asked the same: kept";
  EXPECT_NE(store.Label(&other, ask, 102, made), nullptr);
  EXPECT_TRUE(made);
  EXPECT_EQ(store.Count(), 2u) << "one for each object";
}

}  // namespace
}  // namespace desktop
