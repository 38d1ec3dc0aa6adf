// The desktop window's cost: one rendered frame of the main screen with the settings popup
// open, the CPU share of the window left idle at the frame cap, and the peak memory.
// Without a display it draws on SDL's offscreen driver (the software renderer).
#if __has_include(<SDL.h>)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/desktop/DesktopApp.h"
#include "audio/MusicController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "screens/CameraMotion.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

desktop::DesktopApp& App() {
  static desktop::DesktopApp* app = [] {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* a = new desktop::DesktopApp();
    std::filesystem::path data = std::filesystem::temp_directory_path() / "zandorix-bench-render";
    std::filesystem::remove_all(data);
    Options o;
    o.dataDir = data.string();
    o.seed = 3;
    platform::Status started = a->Open();
    if (started) started = a->Boot(o);
    if (!started) {
      std::cerr << "bench_render: " << started.Error() << "\n";
      std::exit(1);
    }
    for (int i = 0; i < 30; ++i) a->Step(1.0f / 60.0f, false);
    (void)platform::Registry::Instance().Call("GlobalVariables.ShowPopup", "PopupSettings", true);
    for (int i = 0; i < 10; ++i) a->Step(1.0f / 60.0f, false);
    return a;
  }();
  return *app;
}

// A whole frame as in play: events, the game's frame, layout, drawing and presenting.
void BM_FrameWithPopupOpen(benchmark::State& state) {
  auto& app = App();
  for (auto _ : state) app.Step(1.0f / 60.0f, false);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_FrameWithPopupOpen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Drawing alone (layout and renderer) of the same screen.
void BM_DrawWithPopupOpen(benchmark::State& state) {
  auto& app = App();
  for (auto _ : state) app.Render();
}
BENCHMARK(BM_DrawWithPopupOpen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// What every renderer pays on the CPU: the game's frame and the layout of the scene (the
// software renderer adds rasterising; a display's GPU renderer does that off the CPU).
void BM_GameFrameAndLayout(benchmark::State& state) {
  auto& app = App();
  for (auto _ : state) {
    app.Driver().Frame(1.0f / 60.0f);
    app.Layout().Build(platform::TheScene());
  }
}
BENCHMARK(BM_GameFrameAndLayout)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The window left alone for five seconds at the frame cap: the CPU it takes as a share of
// one core, frames paced as in play (vsync or sleeping, never spinning).
void BM_IdleWindowAtFrameCap(benchmark::State& state) {
  auto& app = App();
  (void)platform::Registry::Instance().Call("GlobalVariables.ClosePopupWindow", "PopupSettings", true);
  // Let the screen settle (the money of the first shower falls away) before measuring.
  for (int i = 0; i < 180; ++i) app.Step(1.0f / 60.0f, false);
  for (auto _ : state) {
    double cpu0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    long frames = 0, whole = app.Renderer().wholeDraws, part = app.Renderer().partDraws;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
      app.Step(1.0f / static_cast<float>(desktop::DesktopApp::kFrameCap), true);
      ++frames;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["idle_cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
    state.counters["fps"] = frames / wall;
    state.counters["whole_draws"] = static_cast<double>(app.Renderer().wholeDraws - whole);
    state.counters["part_draws"] = static_cast<double>(app.Renderer().partDraws - part);
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_IdleWindowAtFrameCap)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same idle window with the music switched off (the tune goes on, muted), against the
// run above where it plays.
void BM_IdleWindowMusicMuted(benchmark::State& state) {
  auto& app = App();
  MusicController::MusicMuted = true;
  for (int i = 0; i < 10; ++i) app.Step(1.0f / 60.0f, false);
  for (auto _ : state) {
    double cpu0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
      app.Step(1.0f / static_cast<float>(desktop::DesktopApp::kFrameCap), true);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["idle_cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
  }
  MusicController::MusicMuted = false;
}
BENCHMARK(BM_IdleWindowMusicMuted)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same idle window with the camera standing still, against the swaying one above: the
// sway moves the whole backdrop, so the frames in which it moves are drawn whole.
void BM_IdleWindowCameraStill(benchmark::State& state) {
  auto& app = App();
  auto* camera = platform::TheScene().FindController<CameraMotion>();
  const float speed = camera->speed;
  camera->speed = 0;
  for (int i = 0; i < 10; ++i) app.Step(1.0f / 60.0f, false);
  for (auto _ : state) {
    double cpu0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    long whole = app.Renderer().wholeDraws, part = app.Renderer().partDraws;
    while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
      app.Step(1.0f / static_cast<float>(desktop::DesktopApp::kFrameCap), true);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["idle_cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
    state.counters["whole_draws"] = static_cast<double>(app.Renderer().wholeDraws - whole);
    state.counters["part_draws"] = static_cast<double>(app.Renderer().partDraws - part);
  }
  camera->speed = speed;
}
BENCHMARK(BM_IdleWindowCameraStill)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
#else
int main() { return 0; }
#endif
