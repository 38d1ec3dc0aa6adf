// The economy's per-frame cost and the money text against plain number formatting.
//
//   build/release/bench/bench_economy
//
// Prints the frame step's time as a share of a 60 fps frame and the money text's time as a
// multiple of std::to_chars formatting the same doubles.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "economy/GlobalVariables.h"
#include "platform/FrameDriver.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"
#include "support/TestScene.h"

namespace {

std::vector<double> Amounts() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> exp10(0, 29);
  std::vector<double> v(4096);
  for (double& d : v) d = std::pow(10.0, exp10(rng)) * 1.2345;
  return v;
}

void BM_MoneyText(benchmark::State& state) {
  auto amounts = Amounts();
  platform::TextLabel label;
  size_t i = 0;
  for (auto _ : state) {
    GlobalVariables::GUIMoneyTextOutput(&label, amounts[i++ & 4095], "", "/sec");
    benchmark::DoNotOptimize(label.text.data());
  }
}
BENCHMARK(BM_MoneyText);

void BM_ToCharsBaseline(benchmark::State& state) {
  auto amounts = Amounts();
  platform::TextLabel label;
  size_t i = 0;
  for (auto _ : state) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, amounts[i++ & 4095]);
    label.text.assign(buf, r.ptr);
    label.text += "/sec";
    benchmark::DoNotOptimize(label.text.data());
  }
}
BENCHMARK(BM_ToCharsBaseline);

// One frame of the whole game's scene with every catalogue owned, at 60 fps.
void BM_FrameStep(benchmark::State& state) {
  static bool started = false;
  if (!started) {
    platform::Env().log.SetEcho(false);
    StartGame();
    started = true;
    using G = GlobalVariables;
    for (auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn})
      for (auto& n : *own) n = 2;
    G::Money = 1e9;
  }
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) RunFrames(1);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double perFrame = state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0;
  state.counters["share_of_60fps_frame_%"] = perFrame / (1.0 / 60.0) * 100.0;
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

// Reports the money text / to_chars ratio after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& r : runs) {
      if (r.benchmark_name() == "BM_MoneyText") text_ = r.GetAdjustedRealTime();
      if (r.benchmark_name() == "BM_ToCharsBaseline") base_ = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (text_ > 0 && base_ > 0)
      std::printf("money text / to_chars baseline: %.2f x (target: at most 3 x)\n", text_ / base_);
  }

 private:
  double text_ = 0, base_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
