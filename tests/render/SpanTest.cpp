#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/desktop/Spans.h"
#include "tests/render/SpanWidths.h"

namespace desktop {
namespace {

// Each span routine against the sum a pixel should get, worked out here on its own terms in
// floating point: at every width the processor runs, for runs of every length up to a few
// registers (so each width's tail is reached), without touching a pixel past either end.
Uint32 Channel(Uint32 v, int shift) { return (v >> shift) & 255; }

// A premultiplied colour over another: what the first lets through of the second, added, on
// every channel (a layer drawn over clear pixels keeps how much it hides in its alpha).
Uint32 Laid(Uint32 over, Uint32 under) {
  const double keep = (255 - (over >> 24)) / 255.0;
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<Uint32>(255, Channel(over, shift) + static_cast<Uint32>(std::lround(Channel(under, shift) * keep)))
           << shift;
  return out;
}

// Every channel (alpha too) weighed by the tint's.
Uint32 Weighed(Uint32 v, Uint32 tint) {
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= static_cast<Uint32>(std::lround(Channel(v, shift) * Channel(tint, shift) / 255.0)) << shift;
  return out;
}

// A plain colour at an alpha, premultiplied.
Uint32 AtAlpha(Uint32 rgb, Uint32 alpha) {
  Uint32 out = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<Uint32>(std::lround(Channel(rgb, shift) * alpha / 255.0)) << shift;
  return out;
}

// A premultiplied pixel: no channel above its alpha; some wholly clear, some wholly solid.
Uint32 Premultiplied(std::mt19937& rng) {
  const Uint32 kind = rng() % 4;
  if (kind == 0) return 0;
  const Uint32 a = kind == 1 ? 255 : rng() % 256;
  Uint32 v = a << 24;
  for (int shift = 0; shift < 24; shift += 8) v |= (a ? rng() % (a + 1) : 0) << shift;
  return v;
}

struct Pixels {
  std::vector<Uint32> over, under;
  std::vector<Uint8> alpha;
};

TEST(SpanRoutines, EveryWidthGivesEachPixelItsOwnSumAndNothingPastTheRun) {
  const Uint32 ground = 0x10131c, fill = 0x80402010, tint = 0x99ff7f33, rgb = 0x30c0f0;
  struct Case {
    std::string name;
    std::function<void(const SpanRoutines&, Uint32*, const Pixels&, int)> run;
    std::function<Uint32(const Pixels&, int)> want;  // the pixel i of the run
  };
  const std::vector<Case> cases = {
      {"composite over a layer",
       [](auto& s, Uint32* out, auto& r, int n) { s.composite(out, r.over.data(), r.under.data(), 0, n); },
       [](auto& r, int i) { return Laid(r.over[i], r.under[i]); }},
      {"composite over the ground",
       [&](auto& s, Uint32* out, auto& r, int n) { s.composite(out, r.over.data(), nullptr, ground, n); },
       [&](auto& r, int i) { return Laid(r.over[i], ground); }},
      {"copy", [](auto& s, Uint32* out, auto& r, int n) { s.composite(out, nullptr, r.under.data(), 0, n); },
       [](auto& r, int i) { return r.under[i] & 0xffffff; }},
      {"fill", [&](auto& s, Uint32* out, auto&, int n) { s.fill(out, fill, n); },
       [&](auto& r, int i) { return Laid(fill, r.under[i]); }},
      {"opaque fill", [&](auto& s, Uint32* out, auto&, int n) { s.fill(out, 0xff402010, n); },
       [&](auto& r, int i) { return Laid(0xff402010, r.under[i]); }},
      // A colour brighter than its alpha (as a tint can make) takes channels past 255.
      {"fill brighter than its alpha", [&](auto& s, Uint32* out, auto&, int n) { s.fill(out, 0x40ff8020, n); },
       [&](auto& r, int i) { return Laid(0x40ff8020, r.under[i]); }},
      {"fill with coverage", [&](auto& s, Uint32* out, auto& r, int n) { s.fillCovered(out, rgb, r.alpha.data(), n); },
       [&](auto& r, int i) { return Laid(AtAlpha(rgb, r.alpha[i]), r.under[i]); }},
      {"copy as it is", [](auto& s, Uint32* out, auto& r, int n) { s.tint(out, r.over.data(), 0xffffffffu, n); },
       [](auto& r, int i) { return Laid(r.over[i], r.under[i]); }},
      {"tinted copy", [&](auto& s, Uint32* out, auto& r, int n) { s.tint(out, r.over.data(), tint, n); },
       [&](auto& r, int i) { return Laid(Weighed(r.over[i], tint), r.under[i]); }},
  };
  for (SpanWidth width : WidthsThatRun()) {
    std::mt19937 rng(7);
    const SpanRoutines& spans = *SpanRoutinesOf(width);
    for (const Case& c : cases)
      for (int n = 0; n <= 41; ++n) {
        Pixels r;
        for (int i = 0; i < n; ++i) {
          r.over.push_back(Premultiplied(rng));
          r.under.push_back(rng());
          // Edges are mostly clear or solid, some in between.
          const Uint32 k = rng() % 3;
          r.alpha.push_back(static_cast<Uint8>(k == 0 ? 0 : k == 1 ? 255 : rng() % 256));
        }
        std::vector<Uint32> out(n + 2);
        out.front() = 0xdeadbeef;
        out.back() = 0xfeedface;
        std::copy(r.under.begin(), r.under.end(), out.begin() + 1);
        c.run(spans, out.data() + 1, r, n);
        int off = 0;
        for (int i = 0; i < n; ++i)
          if (out[i + 1] != c.want(r, i)) ++off;
        const std::string where =
            std::string(SpanWidthName(width)) + ", " + c.name + ", " + std::to_string(n) + " pixels";
        EXPECT_EQ(off, 0) << where;
        EXPECT_EQ(out.front(), 0xdeadbeefu) << where;
        EXPECT_EQ(out.back(), 0xfeedfaceu) << where;
      }
  }
}

// A turned picture sampled row by row: each window pixel takes the picture's pixel under
// its place (stepped in 1/65536ths of a picture pixel), held to the picture at its edges.
TEST(SpanRoutines, ASampledCopyTakesTheNearestPixelAtEveryStepAndStaysInsideThePicture) {
  constexpr int kW = 7, kH = 5, kPitch = 9;  // rows with room after them, which must not be read
  std::mt19937 rng(3);
  std::vector<Uint32> picture(kPitch * kH, 0xff00ff00);  // the room between rows: never shown
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) picture[y * kPitch + x] = Premultiplied(rng);
  struct Walk {
    double col, line, dCol, dLine;  // in picture pixels
    int n;
  };
  const Uint32 tint = 0xe0ffc080;
  for (SpanWidth width : WidthsThatRun()) {
    DrawingAtWidth use(width);
    // Along a row, down a column, slantwise both ways, past both ends (held to the edge).
    for (Walk w : {Walk{0.2, 1.5, 0.75, 0, 9}, Walk{3.5, -0.4, 0, 0.6, 11}, Walk{6.9, 4.9, -0.45, -0.3, 30},
                   Walk{-2, 2.2, 0.37, 0.11, 70}, Walk{0.5, 0.5, 0, 0, 1}}) {
      auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * 65536)); };
      std::vector<Uint32> row(w.n + 2), under(w.n);
      for (Uint32& u : under) u = rng() & 0xffffff;
      std::copy(under.begin(), under.end(), row.begin() + 1);
      row.front() = row.back() = 0x12345678;
      SampledCopy(row.data() + 1, picture.data(), kPitch, kW, kH, fixed(w.col), fixed(w.line), fixed(w.dCol),
                  fixed(w.dLine), tint, w.n);
      int off = 0;
      for (int i = 0; i < w.n; ++i) {
        // The place of pixel i, in the 1/65536ths the routine is given.
        const double at = (fixed(w.col) + i * fixed(w.dCol)) / 65536.0,
                     down = (fixed(w.line) + i * fixed(w.dLine)) / 65536.0;
        const int x = std::clamp(static_cast<int>(std::floor(at)), 0, kW - 1);
        const int y = std::clamp(static_cast<int>(std::floor(down)), 0, kH - 1);
        if (row[i + 1] != Laid(Weighed(picture[y * kPitch + x], tint), under[i])) ++off;
      }
      EXPECT_EQ(off, 0) << SpanWidthName(width) << ": " << w.n << " pixels from " << w.col << ", " << w.line;
      EXPECT_EQ(row.front(), 0x12345678u);
      EXPECT_EQ(row.back(), 0x12345678u);
    }
  }
}

TEST(SpanRoutines, TheWidthIsChosenOnceAndOnlyAmongThoseThatRun) {
  EXPECT_EQ(ParseSpanWidth("scalar"), SpanWidth::Scalar);
  EXPECT_EQ(ParseSpanWidth("sse2"), SpanWidth::Sse2);
  EXPECT_EQ(ParseSpanWidth("avx2"), SpanWidth::Avx2);
  EXPECT_FALSE(ParseSpanWidth("SSE2"));
  EXPECT_FALSE(ParseSpanWidth(""));
  EXPECT_TRUE(SpanRoutinesOf(SpanWidth::Scalar));
  EXPECT_EQ(SpanWidthInUse(), WidthsThatRun().back()) << "the widest, unless asked otherwise";
  const SpanWidth before = SpanWidthInUse();
  for (SpanWidth w : {SpanWidth::Scalar, SpanWidth::Sse2, SpanWidth::Avx2}) {
    const bool runs = SpanRoutinesOf(w) != nullptr;
    EXPECT_EQ(UseSpanWidth(w), runs) << SpanWidthName(w);
    if (runs) {
      EXPECT_EQ(SpanWidthInUse(), w);
      EXPECT_EQ(&Spans(), SpanRoutinesOf(w));
    }
  }
  UseSpanWidth(before);
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
  EXPECT_TRUE(SpanRoutinesOf(SpanWidth::Sse2)) << "every x86-64 has SSE2";
#endif
}

}  // namespace
}  // namespace desktop
