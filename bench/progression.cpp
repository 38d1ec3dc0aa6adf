// The per-frame cost of the progression controllers on the game's scene: the vault filling
// and its labels, the level bar, the restart screen refresh (template or open copy) and the
// diamond balance with the offer rows shown.
//
//   build/release/bench/bench_progression
#include <benchmark/benchmark.h>

#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"
#include "support/TestScene.h"

namespace {

void StartOnce() {
  static bool started = false;
  if (started) return;
  platform::Env().log.SetEcho(false);
  StartGame();
  GlobalVariables::VaultAOwn[0] = 60;
  GlobalVariables::VaultBOwn[0] = 100;
  GlobalVariables::Money = 6e10;
  // The diamond page of the vault menu, shown.
  platform::TheScene().FindAny("ScrollViewDiamond")->SetActive(true);
  started = true;
}

// Time per iteration over a 60 fps frame in percent.
const auto kShareOf60fps =
    benchmark::Counter(1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

void BM_VaultFrame(benchmark::State& state) {
  StartOnce();
  auto* vault = platform::TheScene().FindController<VaultLogic>();
  for (auto _ : state) vault->Update();
  state.counters["share_of_60fps_frame_%"] = kShareOf60fps;
}
BENCHMARK(BM_VaultFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelBarFrame(benchmark::State& state) {
  StartOnce();
  auto* levels = platform::TheScene().FindController<ExperienceLogic>();
  for (auto _ : state) levels->RefreshLevel();
  state.counters["share_of_60fps_frame_%"] = kShareOf60fps;
}
BENCHMARK(BM_LevelBarFrame)->Unit(benchmark::kMicrosecond);

// Argument 1: with the restart screen open, so that its copy is refreshed.
void BM_RestartScreenFrame(benchmark::State& state) {
  StartOnce();
  if (state.range(0)) GlobalVariables::StaticShowPopup("RestartMenu");
  auto* restart = platform::TheScene().FindController<RestartLogic>();
  for (auto _ : state) restart->Update();
  if (state.range(0)) {
    GlobalVariables::StaticClosePopupWindow("RestartMenu");
    platform::TheScene().EndFrame();
  }
  state.counters["share_of_60fps_frame_%"] = kShareOf60fps;
}
BENCHMARK(BM_RestartScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DiamondRows(benchmark::State& state) {
  StartOnce();
  for (auto _ : state) {
    DiamondLogic::DiamondAppear();
    DiamondLogic::SetDiamondName();
  }
  state.counters["share_of_60fps_frame_%"] = kShareOf60fps;
}
BENCHMARK(BM_DiamondRows)->Unit(benchmark::kMicrosecond);

// Ten thousand points at once: the silent catch-up of 250 level steps in one frame step.
void BM_LevelCatchUp(benchmark::State& state) {
  StartOnce();
  auto* levels = platform::TheScene().FindController<ExperienceLogic>();
  for (auto _ : state) {
    state.PauseTiming();
    ExperienceLogic::CurrentLevel = 1;
    ExperienceLogic::NeedToNextLevel = 100;
    ExperienceLogic::NeedToNextLevelVisual = 100;
    ExperienceLogic::Experience = ExperienceLogic::ExperienceVisual = 50 * 250 * 251;
    state.ResumeTiming();
    levels->RefreshLevel();
  }
}
BENCHMARK(BM_LevelCatchUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
