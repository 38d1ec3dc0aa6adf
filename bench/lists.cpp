// What the open shop lists cost: the whole game's frame step with every menu closed against
// the same step with the crew list and a vault page open (60 rows rewritten every frame) and
// with the tools list open as well (90 rows), in one run; the three list refreshes alone; and,
// when the window front end is built, the rendered frame of an open list.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/bench_lists
//
// Prints each frame step as a share of a 60 fps frame and what the rows add to it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "economy/GlobalVariables.h"
#include "platform/FrameDriver.h"
#include "platform/Services.h"
#include "screens/MenuController.h"
#include "support/TestScene.h"

#if __has_include(<SDL.h>)
#include "app/desktop/DesktopApp.h"
#define LISTS_BENCH_WINDOW 1
#endif

namespace {

using G = GlobalVariables;
constexpr float kDt = 1.0f / 60.0f;

#ifdef LISTS_BENCH_WINDOW
std::unique_ptr<desktop::DesktopApp> window;
#endif

// One frame of the game without drawing.
void GameFrame() {
#ifdef LISTS_BENCH_WINDOW
  if (window) {
    window->Driver().Frame(kDt);
    return;
  }
#endif
  RunFrames(1, kDt);
}

// Starts the game once: in the window when it can open (offscreen works), else headless. Every
// item is revealed and owned twice, and the money lies between the prices, so every row shows
// real texts and both buy colours.
void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  platform::Env().log.SetEcho(false);
#ifdef LISTS_BENCH_WINDOW
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  window = std::make_unique<desktop::DesktopApp>();
  Options o;
  o.seed = 1;
  o.dataDir = (std::filesystem::temp_directory_path() / "zandorix-bench-lists").string();
  std::filesystem::remove_all(o.dataDir);
  platform::Status opened = window->Open();
  if (opened) opened = window->Boot(o);
  if (!opened) {
    std::fprintf(stderr, "no window (%s): measuring the frame step headless\n", opened.Error().c_str());
    window.reset();
  }
  if (!window) StartGame();
#else
  StartGame();
#endif
  platform::Env().log.SetEcho(false);
  for (auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn})
    for (auto& n : *own) n = 2;
  for (auto* flags : {&G::PropertyCanBuy, &G::VaultACanBuy, &G::VaultBCanBuy})
    for (auto& f : *flags) f = 1;
  for (auto& f : G::ClicksCanBuy) f = 1.0f;
  G::UpgradeCostOfAll("All");
  G::Money = 1e9;
}

// Opens exactly the named menus (crew, tools, vault) and waits until they have slid and the
// closed lists have been switched off.
void ShowMenus(bool crew, bool tools, bool vault) {
  StartOnce();
  auto* menu = platform::TheScene().FindController<MenuController>();
  const bool want[3] = {crew, tools, vault};
  for (int i = 0; i < 3; ++i) {
    if (MenuController::OpenedMenuGlob[i] != want[i]) {
      menu->OpenMenu(i + 1);
      for (int f = 0; f < 12; ++f) GameFrame();
    }
  }
  MenuController::SelectedInVault = 1;
  for (int f = 0; f < 80; ++f) GameFrame();
}

std::map<std::string, double> shares;  // benchmark name -> share of a 60 fps frame, in %

void MeasureFrames(benchmark::State& state, const char* name) {
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) GameFrame();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double perFrame = state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0;
  shares[name] = perFrame / kDt * 100.0;
  state.counters["share_of_60fps_frame_%"] = shares[name];
}

void BM_FrameStepMenusClosed(benchmark::State& state) {
  ShowMenus(false, false, false);
  MeasureFrames(state, "closed");
}
BENCHMARK(BM_FrameStepMenusClosed)->Unit(benchmark::kMicrosecond);

void BM_FrameStepCrewAndVaultPage(benchmark::State& state) {
  ShowMenus(true, false, true);
  MeasureFrames(state, "rows60");
}
BENCHMARK(BM_FrameStepCrewAndVaultPage)->Unit(benchmark::kMicrosecond);

void BM_FrameStepCrewToolsAndVaultPage(benchmark::State& state) {
  ShowMenus(true, true, true);
  MeasureFrames(state, "rows90");
}
BENCHMARK(BM_FrameStepCrewToolsAndVaultPage)->Unit(benchmark::kMicrosecond);

// The three refreshes alone over their 90 rows.
void BM_RefreshNinetyRows(benchmark::State& state) {
  ShowMenus(true, true, true);
  for (auto _ : state) {
    G::SetPropertyName();
    G::SetClickUpgradeName();
    G::SetVaultName();
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(90.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefreshNinetyRows)->Unit(benchmark::kMicrosecond);

#ifdef LISTS_BENCH_WINDOW
// A whole frame in the window: events, the game's step, layout, drawing and presenting to the
// offscreen target (no pacing), with every menu closed and with the crew list open.
void RenderedFrames(benchmark::State& state, bool crew) {
  ShowMenus(crew, false, false);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  long renders = window->Renderer().labelRenders;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) window->Step(kDt, false);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double perFrame = state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0;
  state.counters["share_of_60fps_frame_%"] = perFrame / kDt * 100.0;
  state.counters["label_renders_per_frame"] =
      static_cast<double>(window->Renderer().labelRenders - renders) / static_cast<double>(state.iterations());
}
void BM_RenderedFrameMenusClosed(benchmark::State& state) { RenderedFrames(state, false); }
void BM_RenderedFrameCrewOpen(benchmark::State& state) { RenderedFrames(state, true); }
BENCHMARK(BM_RenderedFrameMenusClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedFrameCrewOpen)->Unit(benchmark::kMicrosecond);
#endif

class ListsReporter : public benchmark::ConsoleReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!shares.count("closed")) return;
    for (const char* k : {"rows60", "rows90"}) {
      if (!shares.count(k)) continue;
      std::printf("frame step with %s rows: %.3f %% of a 60 fps frame (menus closed: %.3f %%; the rows add %.3f %%)\n",
                  k + 4, shares[k], shares["closed"], shares[k] - shares["closed"]);
    }
    std::printf("target: the frame step with the lists open under 1 %% of a 60 fps frame\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ListsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
#ifdef LISTS_BENCH_WINDOW
  window.reset();
#endif
  return 0;
}
