// Speed of the balancing run: simulated seconds of play per real second, with the scripted
// player, at the balancing run's 6 frames a second and at 60.
//
//   build/release/bench/bench_simulation
//   build/release/bench/bench_simulation --benchmark_filter=HourAfter/8784   # a year first
//
// Each iteration plays one more hour of the same game (it grows richer as it goes, as in a
// long run). BM_HourAfter plays the game on, untimed, until it has been played for the
// given hours and then times the hours after it: a long run must not slow down as it goes.
// The last lines give the time 24 hours take at each frame rate, the time of an hour at
// each point of the run and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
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
std::map<int64_t, double> g_hourAfter;  // hours played before -> real seconds of the next hour
double g_played = 0;                    // hours the game has been played

SimulationResult Play(double hours, int frameRate = 6) {
  SimulationSettings s;
  s.hours = hours;
  s.frameRate = frameRate;
  SimulationResult r = Simulation(Game().Driver(), s).Run();
  g_played += r.simulatedSeconds / 3600;
  return r;
}

void BM_SimulateHour(benchmark::State& state) {
  SimulationSettings s;
  s.hours = 1;
  s.frameRate = static_cast<int>(state.range(0));
  double simulated = 0, real = 0;
  for (auto _ : state) {
    SimulationResult r = Play(s.hours, s.frameRate);
    simulated += r.simulatedSeconds;
    real += r.realSeconds;
    benchmark::DoNotOptimize(r.purchases);
  }
  double ratio = real > 0 ? simulated / real : 0;
  g_ratio[s.frameRate] = ratio;
  state.counters["simulated_s_per_real_s"] = ratio;
}
BENCHMARK(BM_SimulateHour)->Arg(6)->Arg(60)->Iterations(3)->Unit(benchmark::kSecond);

void BM_HourAfter(benchmark::State& state) {
  const auto after = static_cast<double>(state.range(0));
  if (g_played < after) Play(after - g_played);
  // Processor time, not the clock's: on a busy machine the clock counts the waits too.
  double cpu = 0;
  int hours = 0;
  for (auto _ : state) {
    const std::clock_t before = std::clock();
    Play(1);
    cpu += static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    ++hours;
  }
  g_hourAfter[state.range(0)] = hours ? cpu / hours : 0;
  state.counters["cpu_s_per_hour"] = g_hourAfter[state.range(0)];
}
BENCHMARK(BM_HourAfter)->Arg(24)->Arg(2000)->Arg(8784)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (auto [rate, ratio] : g_ratio)
    if (ratio > 0)
      std::printf("24 h of play at %d frames a second: %.1f s (%.0f simulated seconds a second)\n", rate, 86400 / ratio,
                  ratio);
  for (auto [after, seconds] : g_hourAfter)
    std::printf("an hour of play after %lld h: %.3f s of processor time\n", static_cast<long long>(after), seconds);
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  std::printf("peak memory after %.0f h of play: %.1f MB\n", g_played, use.ru_maxrss / 1024.0);
  benchmark::Shutdown();
  return 0;
}
