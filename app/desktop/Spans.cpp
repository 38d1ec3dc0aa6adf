#include "app/desktop/Spans.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can make code for a later x86 than the build's own, the routines also
// come eight pixels at a time, taken when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define ZX_AVX2_SPANS 1
#include <immintrin.h>
#endif

namespace desktop {

namespace {
// One channel of a premultiplied colour over another: add what the first lets through.
inline Uint32 Through(Uint32 over, Uint32 under, Uint32 keep) {
  const Uint32 v = under * keep + 128;
  return std::min<Uint32>(255, over + ((v + (v >> 8)) >> 8));
}

inline Uint32 Over(Uint32 o, Uint32 u) {
  const Uint32 keep = 255 - (o >> 24);
  return Through(o & 255, u & 255, keep) | Through((o >> 8) & 255, (u >> 8) & 255, keep) << 8 |
         Through((o >> 16) & 255, (u >> 16) & 255, keep) << 16 | Through(o >> 24, u >> 24, keep) << 24;
}

inline Uint32 Tinted(Uint32 o, Uint32 tint) {
  return Weigh(o & 255, tint & 255) | Weigh((o >> 8) & 255, (tint >> 8) & 255) << 8 |
         Weigh((o >> 16) & 255, (tint >> 16) & 255) << 16 | Weigh(o >> 24, tint >> 24) << 24;
}

// The colour rgb at alpha al, premultiplied.
inline Uint32 AtAlpha(Uint32 rgb, Uint32 al) {
  return al << 24 | Weigh(rgb & 255, al) | Weigh((rgb >> 8) & 255, al) << 8 | Weigh((rgb >> 16) & 255, al) << 16;
}

void CompositeScalar(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
  for (int x = 0; x < n; ++x) {
    const Uint32 u = under ? under[x] : ground;
    out[x] = over ? Over(over[x], u) : u & 0xffffff;
  }
}

void FillScalar(Uint32* row, Uint32 over, int n) {
  if (over >> 24 == 255) {
    std::fill_n(row, n, over);  // what an opaque colour lets through is nothing
    return;
  }
  for (int x = 0; x < n; ++x) row[x] = Over(over, row[x]);
}

void FillCoveredScalar(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) {
  for (int x = 0; x < n; ++x) row[x] = Over(AtAlpha(rgb, alpha[x]), row[x]);
}

void TintScalar(Uint32* row, const Uint32* over, Uint32 tint, int n) {
  const bool plain = tint == 0xffffffffu;
  for (int x = 0; x < n; ++x) row[x] = Over(plain ? over[x] : Tinted(over[x], tint), row[x]);
}

constexpr SpanRoutines kScalar{CompositeScalar, FillScalar, FillCoveredScalar, TintScalar};

#if defined(__SSE2__)
// Four pixels of Over at once.
inline __m128i Over4(__m128i o, __m128i u) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255), half = _mm_set1_epi16(128);
  const __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(o, 24));
  const __m128i keepLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi32(keep, keep), 0), 0);
  const __m128i keepHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi32(keep, keep), 0), 0);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), keepLo), half);
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), keepHi), half);
  lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), o);
}

inline __m128i Load4(const Uint32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(Uint32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Every channel of four pixels weighed by t's (t: the tint's channels in 16-bit lanes).
inline __m128i Weigh4(__m128i o, __m128i t) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), t), half);
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), t), half);
  lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
  return _mm_packus_epi16(lo, hi);
}

// Weigh(v, al) for four alphas (in 32-bit lanes), exactly.
inline __m128i Pre4(__m128i al, Uint32 v) {
  const __m128i t = _mm_add_epi32(_mm_mullo_epi16(al, _mm_set1_epi32(static_cast<int>(v))), _mm_set1_epi32(127));
  return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(t, _mm_set1_epi32(1)), _mm_srli_epi32(t, 8)), 8);
}

void CompositeSse2(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
  if (!over) {
    CompositeScalar(out, over, under, ground, n);
    return;
  }
  const __m128i plain = _mm_set1_epi32(static_cast<int>(ground));
  int x = 0;
  for (; x + 4 <= n; x += 4) Store4(out + x, Over4(Load4(over + x), under ? Load4(under + x) : plain));
  CompositeScalar(out + x, over + x, under ? under + x : nullptr, ground, n - x);
}

void FillSse2(Uint32* row, Uint32 over, int n) {
  if (over >> 24 == 255) return FillScalar(row, over, n);
  const __m128i o = _mm_set1_epi32(static_cast<int>(over));
  int x = 0;
  for (; x + 4 <= n; x += 4) Store4(row + x, Over4(o, Load4(row + x)));
  FillScalar(row + x, over, n - x);
}

void FillCoveredSse2(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) {
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    int four = 0;
    std::memcpy(&four, alpha + x, 4);
    const __m128i al = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
    const __m128i o = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(al, 24), Pre4(al, rgb & 255)),
        _mm_or_si128(_mm_slli_epi32(Pre4(al, (rgb >> 8) & 255), 8), _mm_slli_epi32(Pre4(al, (rgb >> 16) & 255), 16)));
    Store4(row + x, Over4(o, Load4(row + x)));
  }
  FillCoveredScalar(row + x, rgb, alpha + x, n - x);
}

void TintSse2(Uint32* row, const Uint32* over, Uint32 tint, int n) {
  const bool plain = tint == 0xffffffffu;
  const __m128i t = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), _mm_setzero_si128());
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i o = Load4(over + x);
    Store4(row + x, Over4(plain ? o : Weigh4(o, t), Load4(row + x)));
  }
  TintScalar(row + x, over + x, tint, n - x);
}

constexpr SpanRoutines kSse2{CompositeSse2, FillSse2, FillCoveredSse2, TintSse2};
#endif

#if defined(ZX_AVX2_SPANS)
#define ZX_AVX2 __attribute__((target("avx2")))
// Eight pixels of Over at once (each half of the register as Over4 does it).
ZX_AVX2 inline __m256i Over8(__m256i o, __m256i u) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255), half = _mm256_set1_epi16(128);
  const __m256i keep = _mm256_sub_epi32(full, _mm256_srli_epi32(o, 24));
  const __m256i keepLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(_mm256_unpacklo_epi32(keep, keep), 0), 0);
  const __m256i keepHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(_mm256_unpackhi_epi32(keep, keep), 0), 0);
  __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(u, zero), keepLo), half);
  __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(u, zero), keepHi), half);
  lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
  hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
  return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), o);
}

ZX_AVX2 inline __m256i Load8(const Uint32* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZX_AVX2 inline void Store8(Uint32* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

ZX_AVX2 inline __m256i Pre8(__m256i al, Uint32 v) {
  const __m256i t =
      _mm256_add_epi32(_mm256_mullo_epi16(al, _mm256_set1_epi32(static_cast<int>(v))), _mm256_set1_epi32(127));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(t, _mm256_set1_epi32(1)), _mm256_srli_epi32(t, 8)), 8);
}

// The whole eights go here, the rest (fewer than eight) to the four-pixel routines.
ZX_AVX2 void CompositeAvx2(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
  if (!over) {
    CompositeScalar(out, over, under, ground, n);
    return;
  }
  const __m256i plain = _mm256_set1_epi32(static_cast<int>(ground));
  int x = 0;
  for (; x + 8 <= n; x += 8) Store8(out + x, Over8(Load8(over + x), under ? Load8(under + x) : plain));
  CompositeSse2(out + x, over + x, under ? under + x : nullptr, ground, n - x);
}

ZX_AVX2 void FillAvx2(Uint32* row, Uint32 over, int n) {
  if (over >> 24 == 255) return FillScalar(row, over, n);
  const __m256i o = _mm256_set1_epi32(static_cast<int>(over));
  int x = 0;
  for (; x + 8 <= n; x += 8) Store8(row + x, Over8(o, Load8(row + x)));
  FillSse2(row + x, over, n - x);
}

ZX_AVX2 void FillCoveredAvx2(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i al = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x)));
    const __m256i o = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(al, 24), Pre8(al, rgb & 255)),
                                      _mm256_or_si256(_mm256_slli_epi32(Pre8(al, (rgb >> 8) & 255), 8),
                                                      _mm256_slli_epi32(Pre8(al, (rgb >> 16) & 255), 16)));
    Store8(row + x, Over8(o, Load8(row + x)));
  }
  FillCoveredSse2(row + x, rgb, alpha + x, n - x);
}

ZX_AVX2 void TintAvx2(Uint32* row, const Uint32* over, Uint32 tint, int n) {
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
  const __m256i t = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), zero);
  const bool plain = tint == 0xffffffffu;
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256i o = Load8(over + x);
    if (!plain) {
      __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(o, zero), t), half);
      __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(o, zero), t), half);
      lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
      hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
      o = _mm256_packus_epi16(lo, hi);
    }
    Store8(row + x, Over8(o, Load8(row + x)));
  }
  TintSse2(row + x, over + x, tint, n - x);
}

constexpr SpanRoutines kAvx2{CompositeAvx2, FillAvx2, FillCoveredAvx2, TintAvx2};
#endif

SpanWidth& InUse() {
  static SpanWidth width = WidestSpanWidth();
  return width;
}
const SpanRoutines* active = nullptr;
}  // namespace

const char* SpanWidthName(SpanWidth w) {
  switch (w) {
    case SpanWidth::Sse2:
      return "sse2";
    case SpanWidth::Avx2:
      return "avx2";
    case SpanWidth::Scalar:
      break;
  }
  return "scalar";
}

std::optional<SpanWidth> ParseSpanWidth(const std::string& text) {
  for (SpanWidth w : {SpanWidth::Scalar, SpanWidth::Sse2, SpanWidth::Avx2})
    if (text == SpanWidthName(w)) return w;
  return std::nullopt;
}

bool SpanWidthRuns(SpanWidth w) {
#if defined(ZX_AVX2_SPANS)
  if (w == SpanWidth::Avx2) return __builtin_cpu_supports("avx2");
#endif
#if defined(__SSE2__)
  if (w == SpanWidth::Sse2) return true;
#endif
  return w == SpanWidth::Scalar;
}

SpanWidth WidestSpanWidth() {
  for (SpanWidth w : {SpanWidth::Avx2, SpanWidth::Sse2})
    if (SpanWidthRuns(w)) return w;
  return SpanWidth::Scalar;
}

const SpanRoutines& SpanRoutinesOf(SpanWidth w) {
#if defined(ZX_AVX2_SPANS)
  if (w == SpanWidth::Avx2 && SpanWidthRuns(w)) return kAvx2;
#endif
#if defined(__SSE2__)
  if (w != SpanWidth::Scalar) return kSse2;
#endif
  (void)w;
  return kScalar;
}

bool UseSpanWidth(SpanWidth w) {
  if (!SpanWidthRuns(w)) return false;
  InUse() = w;
  active = &SpanRoutinesOf(w);
  return true;
}

SpanWidth SpanWidthInUse() { return InUse(); }

const SpanRoutines& Spans() {
  if (!active) active = &SpanRoutinesOf(InUse());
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
