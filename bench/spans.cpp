// The span routines one row of the window at a time: 1080 pixels, at every width this
// processor runs. The colours are a mix of clear, solid and half-covering pixels, as the
// window's layers are.
#if __has_include(<SDL.h>)
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/desktop/Spans.h"

namespace {

using desktop::SpanRoutines;
using desktop::SpanWidth;

constexpr int kRow = 1080;

// The fixed seed gives each routine and width the same pixels, so their times can be compared.
struct Row {
  std::vector<Uint32> out, over, under;
  std::vector<Uint8> alpha;
  Row() {
    std::mt19937 rng(11);
    for (int i = 0; i < kRow; ++i) {
      // Alpha repeats in threes: pixel 0 is clear, pixel 1 solid, pixel 2 takes a random value
      // from 0 to 255.
      const Uint32 a = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : rng() % 256;
      Uint32 v = a << 24;
      // No channel exceeds the alpha, as in premultiplied colour: alpha 0 gives 0 in the three
      // channels, alpha 128 gives values from 0 to 128.
      for (int shift = 0; shift < 24; shift += 8) v |= (rng() % (a + 1)) << shift;
      over.push_back(v);
      under.push_back(rng() | 0xff000000u);
      alpha.push_back(static_cast<Uint8>(rng()));
    }
    // Gives out its kRow pixels up front, since the routines get only a bare pointer to write
    // through.
    out = under;
  }
};

// Times one call of `run` per iteration with the routines of the width in the benchmark's
// argument. The row is built once, outside the loop, so out carries over from one iteration to the
// next.
template <class Run>
void AtWidth(benchmark::State& state, Run run) {
  const auto width = static_cast<SpanWidth>(state.range(0));
  const SpanRoutines* routines = desktop::SpanRoutinesOf(width);
  if (!routines) {
    state.SkipWithError("this processor does not run the width");
    return;
  }
  state.SetLabel(desktop::SpanWidthName(width));
  const SpanRoutines& spans = *routines;
  Row r;
  for (auto _ : state) {
    run(spans, r);
    // Makes the pixels count as used, so the compiler can't drop writes that nothing reads.
    benchmark::DoNotOptimize(r.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}

void BM_Composite(benchmark::State& state) {
  AtWidth(state,
          [](const SpanRoutines& s, Row& r) { s.composite(r.out.data(), r.over.data(), r.under.data(), 0, kRow); });
}
// A null under goes with one ground colour for the whole row.
void BM_CompositeOverGround(benchmark::State& state) {
  AtWidth(state,
          [](const SpanRoutines& s, Row& r) { s.composite(r.out.data(), r.over.data(), nullptr, 0x10131c, kRow); });
}
void BM_Fill(benchmark::State& state) {
  AtWidth(state, [](const SpanRoutines& s, Row& r) { s.fill(r.out.data(), 0x80402010, kRow); });
}
void BM_FillCovered(benchmark::State& state) {
  AtWidth(state, [](const SpanRoutines& s, Row& r) { s.fillCovered(r.out.data(), 0x30c0f0, r.alpha.data(), kRow); });
}
void BM_Copy(benchmark::State& state) {
  AtWidth(state, [](const SpanRoutines& s, Row& r) { s.tint(r.out.data(), r.over.data(), 0xffffffffu, kRow); });
}
void BM_TintedCopy(benchmark::State& state) {
  AtWidth(state, [](const SpanRoutines& s, Row& r) { s.tint(r.out.data(), r.over.data(), 0x99ff7f33, kRow); });
}

// The width travels as an int argument, which AtWidth casts back.
void Widths(benchmark::internal::Benchmark* b) {
  for (SpanWidth w : {SpanWidth::Scalar, SpanWidth::Sse2, SpanWidth::Avx2}) b->Arg(static_cast<int>(w));
}

BENCHMARK(BM_Composite)->Apply(Widths);
BENCHMARK(BM_CompositeOverGround)->Apply(Widths);
BENCHMARK(BM_Fill)->Apply(Widths);
BENCHMARK(BM_FillCovered)->Apply(Widths);
BENCHMARK(BM_Copy)->Apply(Widths);
BENCHMARK(BM_TintedCopy)->Apply(Widths);

}  // namespace

BENCHMARK_MAIN();
#else
int main() { return 0; }
#endif
