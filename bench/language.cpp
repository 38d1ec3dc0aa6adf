// The cost of a language switch and of opening and closing a popup on the game's scene.
//
//   build/release/bench/bench_language
//
// A switch fills every text and refreshes the fixed labels within one frame step, so its
// time is shown as a share of a 60 fps frame.
#include <benchmark/benchmark.h>

#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "support/TestScene.h"

namespace {

void StartOnce() {
  static bool started = false;
  if (started) return;
  platform::Env().log.SetEcho(false);
  StartGame();
  started = true;
}

// Time per iteration over a 60 fps frame in percent: the inverted rate of 1/6000 per iteration.
const auto kShareOf60fps =
    benchmark::Counter(1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

// One fill for Russian or English in turn, with the refresh of the fixed labels.
void BM_LanguageSwitch(benchmark::State& state) {
  StartOnce();
  bool russian = false;
  for (auto _ : state) {
    russian = !russian;
    LanguageController::PrefferedLanguage = russian ? "RU" : "EN";
    LanguageController::UpdateSettings();
    benchmark::DoNotOptimize(LanguageController::Offshore.data());
  }
  LanguageController::PrefferedLanguage = "EN";
  LanguageController::UpdateSettings();
  state.counters["share_of_60fps_frame_%"] = kShareOf60fps;
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond);

// Opening the settings popup (a deep copy of its template) and closing it at the frame's end.
void BM_PopupOpenClose(benchmark::State& state) {
  StartOnce();
  auto& scene = platform::TheScene();
  for (auto _ : state) {
    GlobalVariables::StaticShowPopup("PopupSettings");
    GlobalVariables::StaticClosePopupWindow("PopupSettings");
    scene.EndFrame();
  }
  state.counters["share_of_60fps_frame_%"] = kShareOf60fps;
}
BENCHMARK(BM_PopupOpenClose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
