// Speed of the balancing run: simulated seconds of play per real second, with the scripted
// player, at the balancing run's 6 frames a second and at 60.
//
//   build/release/bench/bench_simulation
//
// Each iteration plays one more hour of the same game (it grows richer as it goes, as in a
// long run). The last line gives the time 24 hours take at each frame rate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "app/Game.h"
#include "app/headless/Simulation.h"
#include "platform/Services.h"

namespace {

GameSession& Game() {
  static GameSession game;
  static bool booted = false;
  if (!booted) {
    Options o;
    o.headless = true;
    o.seed = 1;
    o.clock = "2026-03-01 12:00:00";
    if (platform::Status booted = game.Boot(o, true); !booted) {
      std::fprintf(stderr, "cannot start the game: %s\n", booted.Error().c_str());
      std::exit(1);
    }
    platform::Env().log.SetEcho(false);
    booted = true;
  }
  return game;
}

std::map<int, double> g_ratio;

void BM_SimulateHour(benchmark::State& state) {
  SimulationSettings s;
  s.hours = 1;
  s.frameRate = static_cast<int>(state.range(0));
  double simulated = 0, real = 0;
  for (auto _ : state) {
    SimulationResult r = Simulation(Game().Driver(), s).Run();
    simulated += r.simulatedSeconds;
    real += r.realSeconds;
    benchmark::DoNotOptimize(r.purchases);
  }
  double ratio = real > 0 ? simulated / real : 0;
  g_ratio[s.frameRate] = ratio;
  state.counters["simulated_s_per_real_s"] = ratio;
}
BENCHMARK(BM_SimulateHour)->Arg(6)->Arg(60)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (auto [rate, ratio] : g_ratio)
    if (ratio > 0)
      std::printf("24 h of play at %d frames a second: %.1f s (%.0f simulated seconds a second)\n", rate, 86400 / ratio,
                  ratio);
  benchmark::Shutdown();
  return 0;
}
