#include "app/desktop/Spans.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The vector routines are written once over the number of pixels a step, in the compiler's
// own vector types (no intrinsics), so they build for whatever processor the function they are
// inlined into targets: four pixels a step in SSE2, which every x86-64 has, and eight in
// functions made for AVX2, taken when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#define ZX_VECTOR_SPANS 1
// The helpers of eight pixels a step return vectors that wide, which would change how they are
// returned from a call made without AVX; no such call is made (the helpers are always inlined).
// The compiler tells of it at the end of the file, so it is not told in this one at all.
#pragma GCC diagnostic ignored "-Wpsabi"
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

#if defined(ZX_VECTOR_SPANS)
// Inlined into each routine, so that they take the routine's processor; never called as they are.
#define ZX_LANES inline __attribute__((always_inline))

// N pixels, and the same bits as 2N lanes of 16 bits: two channels of each pixel, each in the
// low byte of its lane, with room for a channel times a channel.
template <int N>
struct Lanes {
  typedef Uint32 Pixels __attribute__((vector_size(4 * N)));
  typedef Uint16 Pairs __attribute__((vector_size(4 * N)));
  typedef Uint8 Bytes __attribute__((vector_size(4 * N)));
};
template <int N>
using Pixels = typename Lanes<N>::Pixels;
template <int N>
using Pairs = typename Lanes<N>::Pairs;

template <int N>
ZX_LANES Pixels<N> Load(const Uint32* p) {
  Pixels<N> v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <int N>
ZX_LANES void Store(Uint32* p, const Pixels<N>& v) {
  std::memcpy(p, &v, sizeof v);
}
template <int N>
ZX_LANES Pixels<N> Every(Uint32 v) {
  return Pixels<N>{} + v;
}
// Channels 0 and 2 of each pixel, and channels 1 and 3.
template <int N>
ZX_LANES Pairs<N> Even(const Pixels<N>& v) {
  return reinterpret_cast<Pairs<N>>(v) & 255;
}
template <int N>
ZX_LANES Pairs<N> Odd(const Pixels<N>& v) {
  return reinterpret_cast<Pairs<N>>(v) >> 8;
}
template <int N>
ZX_LANES Pixels<N> Join(const Pairs<N>& even, const Pairs<N>& odd) {
  return reinterpret_cast<Pixels<N>>(even | odd << 8);
}

// The first half of each 16 bytes of a, element by element between those of b: the one
// shuffle the routines need, which SSE2 and AVX2 (within each half of the register) do in one.
template <class V>
constexpr int kCount = sizeof(V) / sizeof(V{}[0]);
template <class V, std::size_t... K>
ZX_LANES V InterleaveLow(const V& a, const V& b, std::index_sequence<K...>) {
  constexpr int kBlock = 16 / sizeof(V{}[0]);
  return __builtin_shufflevector(a, b, static_cast<int>(K / kBlock * kBlock + K % kBlock / 2 + K % 2 * kCount<V>)...);
}
template <class V>
ZX_LANES V InterleaveLow(const V& a, const V& b) {
  return InterleaveLow(a, b, std::make_index_sequence<kCount<V>>());
}

// N bytes of coverage, each in both lanes of its pixel.
template <int N>
ZX_LANES Pairs<N> Coverage(const Uint8* alpha) {
  Pixels<N> v{};  // four at the start of each 16 bytes, where the interleaving takes them from
  for (int b = 0; b < N / 4; ++b) {
    Uint32 four = 0;
    std::memcpy(&four, alpha + 4 * b, 4);
    v[4 * b] = four;
  }
  const auto pairs = reinterpret_cast<Pairs<N>>(
      InterleaveLow(reinterpret_cast<typename Lanes<N>::Bytes>(v), typename Lanes<N>::Bytes{}));
  return InterleaveLow(pairs, pairs);
}

// Weigh on every lane: v times t (both 0-255) over 255, rounded to the nearest.
template <int N>
ZX_LANES Pairs<N> Weighed(const Pairs<N>& v, const Pairs<N>& t) {
  const Pairs<N> m = v * t + 128;
  return (m + (m >> 8)) >> 8;
}
// What a premultiplied colour lets through (255 less its alpha), in both lanes of each pixel.
template <int N>
ZX_LANES Pairs<N> Keep(const Pixels<N>& o) {
  const Pixels<N> keep = 255 - (o >> 24);
  return reinterpret_cast<Pairs<N>>(keep | keep << 16);
}
// Every channel of a plus the same of b, 255 where the sum is more: the least of a and what b
// leaves to 255, then b (for a fill, what its colour leaves is worked out once).
template <int N>
ZX_LANES Pixels<N> Sum(const Pixels<N>& a, const Pixels<N>& b) {
  using Bytes = typename Lanes<N>::Bytes;
  const Bytes x = reinterpret_cast<Bytes>(a), y = reinterpret_cast<Bytes>(b), room = ~y;
  return reinterpret_cast<Pixels<N>>((x > room ? room : x) + y);
}
// What a colour lets through of u: every channel weighed by keep (in both lanes of each pixel).
template <int N>
ZX_LANES Pixels<N> LetThrough(const Pixels<N>& u, const Pairs<N>& keep) {
  return Join<N>(Weighed<N>(Even<N>(u), keep), Weighed<N>(Odd<N>(u), keep));
}
// Over for N pixels; keep is what o lets through.
template <int N>
ZX_LANES Pixels<N> Over(const Pixels<N>& o, const Pixels<N>& u, const Pairs<N>& keep) {
  return Sum<N>(LetThrough<N>(u, keep), o);
}

// Each routine goes N pixels a step, then (for eight) one step of four, then one at a time.
template <int N>
ZX_LANES void Composite(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
  if (!over) return CompositeScalar(out, over, under, ground, n);
  const Pixels<N> plain = Every<N>(ground);
  int x = 0;
  for (; x + N <= n; x += N) {
    const Pixels<N> o = Load<N>(over + x);
    Store<N>(out + x, Over<N>(o, under ? Load<N>(under + x) : plain, Keep<N>(o)));
  }
  if constexpr (N > 4) return Composite<N / 2>(out + x, over + x, under ? under + x : nullptr, ground, n - x);
  CompositeScalar(out + x, over + x, under ? under + x : nullptr, ground, n - x);
}

template <int N>
ZX_LANES void Fill(Uint32* row, Uint32 over, int n) {
  if (over >> 24 == 255) return FillScalar(row, over, n);
  const Pixels<N> o = Every<N>(over);
  const Pairs<N> keep = Keep<N>(o);
  // A premultiplied colour (no channel above its alpha, as every colour the drawing makes)
  // takes no channel past 255: a plain sum.
  const Uint32 a = over >> 24;
  const bool premultiplied = (over & 255) <= a && ((over >> 8) & 255) <= a && ((over >> 16) & 255) <= a;
  int x = 0;
  if (premultiplied)  // then the loop below has nothing left to do
    for (; x + N <= n; x += N) Store<N>(row + x, LetThrough<N>(Load<N>(row + x), keep) + o);
  for (; x + N <= n; x += N) Store<N>(row + x, Over<N>(o, Load<N>(row + x), keep));
  if constexpr (N > 4) return Fill<N / 2>(row + x, over, n - x);
  FillScalar(row + x, over, n - x);
}

template <int N>
ZX_LANES void FillCovered(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) {
  const Pixels<N> colour = Every<N>(rgb | 0xff000000u);
  const Pairs<N> even = Even<N>(colour), odd = Odd<N>(colour);
  int x = 0;
  for (; x + N <= n; x += N) {
    const Pairs<N> al = Coverage<N>(alpha + x);
    Store<N>(row + x, Over<N>(Join<N>(Weighed<N>(even, al), Weighed<N>(odd, al)), Load<N>(row + x), 255 - al));
  }
  if constexpr (N > 4) return FillCovered<N / 2>(row + x, rgb, alpha + x, n - x);
  FillCoveredScalar(row + x, rgb, alpha + x, n - x);
}

template <int N>
ZX_LANES void Tint(Uint32* row, const Uint32* over, Uint32 tint, int n) {
  const bool plain = tint == 0xffffffffu;
  const Pixels<N> t = Every<N>(tint);
  const Pairs<N> even = Even<N>(t), odd = Odd<N>(t);
  int x = 0;
  for (; x + N <= n; x += N) {
    Pixels<N> o = Load<N>(over + x);
    if (!plain) o = Join<N>(Weighed<N>(Even<N>(o), even), Weighed<N>(Odd<N>(o), odd));
    Store<N>(row + x, Over<N>(o, Load<N>(row + x), Keep<N>(o)));
  }
  if constexpr (N > 4) return Tint<N / 2>(row + x, over + x, tint, n - x);
  TintScalar(row + x, over + x, tint, n - x);
}

constexpr SpanRoutines kSse2{Composite<4>, Fill<4>, FillCovered<4>, Tint<4>};

// The same routines eight pixels a step, made for AVX2.
#define ZX_AVX2 __attribute__((target("avx2")))
ZX_AVX2 void CompositeAvx2(Uint32* out, const Uint32* over, const Uint32* under, Uint32 ground, int n) {
  Composite<8>(out, over, under, ground, n);
}
ZX_AVX2 void FillAvx2(Uint32* row, Uint32 over, int n) { Fill<8>(row, over, n); }
ZX_AVX2 void FillCoveredAvx2(Uint32* row, Uint32 rgb, const Uint8* alpha, int n) { FillCovered<8>(row, rgb, alpha, n); }
ZX_AVX2 void TintAvx2(Uint32* row, const Uint32* over, Uint32 tint, int n) { Tint<8>(row, over, tint, n); }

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
#if defined(ZX_VECTOR_SPANS)
  if (w == SpanWidth::Avx2) return __builtin_cpu_supports("avx2");
#endif
#if defined(ZX_VECTOR_SPANS)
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
#if defined(ZX_VECTOR_SPANS)
  if (w == SpanWidth::Avx2 && SpanWidthRuns(w)) return kAvx2;
#endif
#if defined(ZX_VECTOR_SPANS)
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
