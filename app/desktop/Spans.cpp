#include "app/desktop/Spans.h"

#include <algorithm>
#include <cstring>

// The routines are written once over the number of pixels a step, in the compiler's own vector
// types (no intrinsics), so they build for whatever processor the function they are inlined
// into targets: one pixel a step anywhere (the browser's, and --simd scalar), four in SSE2,
// which every x86-64 has, and eight in functions made for AVX2, taken when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define ZX_VECTOR_SPANS 1
// The helpers of eight pixels a step return vectors that wide, which would change how they are
// returned from a call made without AVX; no such call is made (the helpers are always inlined).
// The compiler tells of it at the end of the file, so it is not told in this one at all.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace desktop {

namespace {
// Inlined into each routine, so that they take its processor; never called as they are.
#define ZX_LANES inline __attribute__((always_inline)) static

// N pixels; a pixel is also two lanes of 16 bits, each holding one channel (channels 0 and 2,
// or 1 and 3) with room for a channel times a channel.
template <int N>
struct Lanes {
  typedef Uint32 Pixels __attribute__((vector_size(4 * N)));
  typedef Uint16 Pairs __attribute__((vector_size(4 * N)));
  typedef Uint8 Bytes __attribute__((vector_size(4 * N)));
};
// The routines N pixels a step.
template <int N>
struct Wide {
  using Pixels = typename Lanes<N>::Pixels;  // (declared there: here GCC would drop the vector size)
  using Pairs = typename Lanes<N>::Pairs;
  using Bytes = typename Lanes<N>::Bytes;

  ZX_LANES Pixels Load(const Uint32* p) {
    Pixels v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  ZX_LANES void Store(Uint32* p, const Pixels& v) { std::memcpy(p, &v, sizeof v); }
  ZX_LANES Pixels Every(Uint32 v) { return Pixels{} + v; }
  ZX_LANES Pairs Even(const Pixels& v) { return reinterpret_cast<Pairs>(v) & 255; }
  ZX_LANES Pairs Odd(const Pixels& v) { return reinterpret_cast<Pairs>(v) >> 8; }
  ZX_LANES Pixels Join(const Pairs& even, const Pairs& odd) { return reinterpret_cast<Pixels>(even | odd << 8); }

  // N bytes of coverage, each in both lanes of its pixel.
  ZX_LANES Pairs Coverage(const Uint8* alpha) {
    Pixels v;
    for (int i = 0; i < N; ++i) v[i] = alpha[i];
    return reinterpret_cast<Pairs>(v | v << 16);
  }

  // Weigh on every lane: v times t (both 0-255) over 255, rounded to the nearest.
  ZX_LANES Pairs Weighed(const Pairs& v, const Pairs& t) {
    const Pairs m = v * t + 128;
    return (m + (m >> 8)) >> 8;
  }
  // What a premultiplied colour lets through (255 less its alpha), in both lanes of each pixel.
  ZX_LANES Pairs Keep(const Pixels& o) {
    const Pixels keep = 255 - (o >> 24);
    return reinterpret_cast<Pairs>(keep | keep << 16);
  }
  ZX_LANES Pixels LetThrough(const Pixels& u, const Pairs& keep) {
    return Join(Weighed(Even(u), keep), Weighed(Odd(u), keep));
  }
  // Every channel of a plus the same of b, 255 where the sum is more: the least of a and what b
  // leaves to 255, then b (for a fill, what its colour leaves is worked out once).
  ZX_LANES Pixels Sum(const Pixels& a, const Pixels& b) {
    const Bytes x = reinterpret_cast<Bytes>(a), y = reinterpret_cast<Bytes>(b), room = ~y;
    return reinterpret_cast<Pixels>((x > room ? room : x) + y);
  }
  ZX_LANES Pixels Over(const Pixels& o, const Pixels& u, const Pairs& keep) { return Sum(LetThrough(u, keep), o); }

  // Each routine goes N pixels a step, then (for eight) one step of four, then one at a time.
  static constexpr int kRest = N > 4 ? 4 : 1;
  ZX_LANES void Composite(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
    if (!over) {
      // Nothing of the layer here: what lies under it shows as it is.
      for (int x = 0; x < n; ++x) out[x] = (under ? under[x] : ground) & 0xffffff;
      return;
    }
    const Pixels plain = Every(ground);
    int x = 0;
    for (; x + N <= n; x += N) {
      const Pixels o = Load(over + x);
      Store(out + x, Over(o, under ? Load(under + x) : plain, Keep(o)));
    }
    if constexpr (N > 1) Wide<kRest>::Composite(out + x, over + x, under ? under + x : nullptr, ground, n - x);
  }

  ZX_LANES void Fill(Uint32* row, Uint32 over, int n) {
    if (over >> 24 == 255) {
      std::fill_n(row, n, over);  // what an opaque colour lets through is nothing
      return;
    }
    const Pixels o = Every(over);
    const Pairs keep = Keep(o);
    // A premultiplied colour (no channel above its alpha, as every colour the drawing makes)
    // takes no channel past 255: a plain sum.
    const Uint32 a = over >> 24;
    const bool premultiplied = (over & 255) <= a && ((over >> 8) & 255) <= a && ((over >> 16) & 255) <= a;
    int x = 0;
    if (premultiplied)
      for (; x + N <= n; x += N) Store(row + x, LetThrough(Load(row + x), keep) + o);
    else
      for (; x + N <= n; x += N) Store(row + x, Over(o, Load(row + x), keep));
    if constexpr (N > 1) Wide<kRest>::Fill(row + x, over, n - x);
  }

  ZX_LANES void FillCovered(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) {
    const Pixels colour = Every(rgb | 0xff000000u);
    int x = 0;
    for (; x + N <= n; x += N) {
      const Pairs al = Coverage(alpha + x);
      Store(row + x, Over(LetThrough(colour, al), Load(row + x), 255 - al));
    }
    if constexpr (N > 1) Wide<kRest>::FillCovered(row + x, rgb, alpha + x, n - x);
  }

  ZX_LANES void Tint(Uint32* row, const Uint32* over, Uint32 tint, int n) {
    const bool plain = tint == 0xffffffffu;
    const Pixels t = Every(tint);
    const Pairs even = Even(t), odd = Odd(t);
    int x = 0;
    for (; x + N <= n; x += N) {
      Pixels o = Load(over + x);
      if (!plain) o = Join(Weighed(Even(o), even), Weighed(Odd(o), odd));
      Store(row + x, Over(o, Load(row + x), Keep(o)));
    }
    if constexpr (N > 1) Wide<kRest>::Tint(row + x, over + x, tint, n - x);
  }
};

constexpr SpanRoutines kScalar{SpanWidth::Scalar, Wide<1>::Composite, Wide<1>::Fill, Wide<1>::FillCovered,
                               Wide<1>::Tint};

#if defined(ZX_VECTOR_SPANS)
constexpr SpanRoutines kSse2{SpanWidth::Sse2, Wide<4>::Composite, Wide<4>::Fill, Wide<4>::FillCovered, Wide<4>::Tint};

// The same routines eight pixels a step, made for AVX2.
#define ZX_AVX2 __attribute__((target("avx2")))
ZX_AVX2 void CompositeAvx2(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
  Wide<8>::Composite(out, over, under, ground, n);
}
ZX_AVX2 void FillAvx2(Uint32* row, Uint32 over, int n) { Wide<8>::Fill(row, over, n); }
ZX_AVX2 void FillCoveredAvx2(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) {
  Wide<8>::FillCovered(row, rgb, alpha, n);
}
ZX_AVX2 void TintAvx2(Uint32* row, const Uint32* over, Uint32 tint, int n) { Wide<8>::Tint(row, over, tint, n); }

constexpr SpanRoutines kAvx2{SpanWidth::Avx2, CompositeAvx2, FillAvx2, FillCoveredAvx2, TintAvx2};
#endif

const SpanRoutines* active = nullptr;  // none chosen yet: the widest the processor runs
}  // namespace

const char* SpanWidthName(SpanWidth w) {
  return w == SpanWidth::Avx2 ? "avx2" : w == SpanWidth::Sse2 ? "sse2" : "scalar";
}

std::optional<SpanWidth> ParseSpanWidth(const std::string& text) {
  for (SpanWidth w : {SpanWidth::Scalar, SpanWidth::Sse2, SpanWidth::Avx2})
    if (text == SpanWidthName(w)) return w;
  return std::nullopt;
}

const SpanRoutines* SpanRoutinesOf(SpanWidth w) {
#if defined(ZX_VECTOR_SPANS)
  if (w == SpanWidth::Avx2) return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
  if (w == SpanWidth::Sse2) return &kSse2;
#endif
  return w == SpanWidth::Scalar ? &kScalar : nullptr;
}

bool UseSpanWidth(SpanWidth w) {
  const SpanRoutines* routines = SpanRoutinesOf(w);
  if (routines) active = routines;
  return routines != nullptr;
}

SpanWidth SpanWidthInUse() { return Spans().width; }

const SpanRoutines& Spans() {
  for (SpanWidth w : {SpanWidth::Avx2, SpanWidth::Sse2, SpanWidth::Scalar})
    if (!active) UseSpanWidth(w);
  return *active;
}

void SampledCopy(Uint32* row, const Uint32* pixels, int pitch, int w, int h, int64_t col, int64_t line, int64_t dCol,
                 int64_t dLine, Uint32 tint, int n) {
  const int64_t lastCol = w - 1, lastLine = h - 1;
  const auto tinted = Spans().tint;
  Uint32 samples[64];
  for (int x = 0; x < n;) {
    const int k = std::min(n - x, 64);
    for (int i = 0; i < k; ++i, col += dCol, line += dLine)
      samples[i] = pixels[static_cast<ptrdiff_t>(std::clamp<int64_t>(line >> 16, 0, lastLine)) * pitch +
                          std::clamp<int64_t>(col >> 16, 0, lastCol)];
    tinted(row + x, samples, tint, k);
    x += k;
  }
}

}  // namespace desktop
