// The window's cost on whatever display it is given, measured against a bare SDL window in
// the same run: for four screens (the idle main screen, the settings popup open, the crew list
// open, the crew list scrolling by a steady drag) each window runs in a process of its own for
// the same seconds from launch, at the same 60 fps cap. Printed per screen: CPU % of one core,
// peak memory, frames per second, start to first frame, and the ratios to the bare windows.
//
//   bench_window [--seconds S] [--renderer software|accelerated|both] [--screens idle,popup,crew,scroll]
//
// Each game starts past the first-run guide; the screen "guide" (not run unless named) is a
// first launch, the guide's black screen with the language popup.
//
// scripts/bench-window.sh builds it and starts a virtual display when none is set.
#if __has_include(<SDL.h>)
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "platform/Registry.h"
#include "platform/Services.h"

namespace {

constexpr double kCap = desktop::DesktopApp::kFrameCap;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Sleeps out the rest of the frame as the game's own loop does.
void Cap(double frameStart) {
  double left = frameStart + 1.0 / kCap - Now();
  if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000));
}

void Report(double launched, double firstFrame, long frames, double startedLoop) {
  double wall = Now() - startedLoop;
  std::printf("first=%.4f fps=%.2f\n", firstFrame - launched, frames / std::max(wall, 1e-9));
  std::fflush(stdout);
}

// A bare window: clears and pushes its framebuffer (gl false) or clears and presents through
// SDL's default renderer (gl true), until the seconds from launch are over.
int Bare(bool gl, double launched, double seconds) {
  if (!gl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   desktop::DesktopApp::kFirstWidth, desktop::DesktopApp::kFirstHeight, 0);
  if (!w) return 1;
  SDL_Renderer* r = gl ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  if (gl && !r) return 1;
  double first = 0, loop = 0;
  long frames = 0;
  while (Now() - launched < seconds) {
    double t = Now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    if (gl) {
      SDL_SetRenderDrawColor(r, 16, 19, 28, 255);
      SDL_RenderClear(r);
      SDL_RenderPresent(r);
    } else {
      SDL_Surface* s = SDL_GetWindowSurface(w);
      if (!s) return 1;
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 16, 19, 28));
      SDL_UpdateWindowSurface(w);
    }
    if (frames++ == 0) {
      first = Now();
      loop = first;
    }
    Cap(t);
  }
  Report(launched, first, frames - 1, loop);
  if (r) SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

// The game's window on one screen, played as the game's own loop plays it.
int Play(const std::string& screen, const std::string& path, double launched, double seconds,
         const std::filesystem::path& data) {
  desktop::DesktopApp app;
  app.AskForPath(desktop::ParsePath(path));
  Options o;
  o.dataDir = data.string();
  o.seed = 3;
  platform::Status started = app.Open();
  if (started) started = app.Boot(o);
  if (!started) {
    std::fprintf(stderr, "bench_window: %s\n", started.Error().c_str());
    return 1;
  }
  auto& registry = platform::Registry::Instance();
  // The main screen as a player leaves it open: past the first-run guide (whose black screen
  // would hide the game).
  if (screen != "guide") (void)registry.SetField("TutorialLogic.TutorialDone", "true");
  if (screen == "popup") (void)registry.Call("GlobalVariables.ShowPopup", "PopupSettings", true);
  if (screen == "crew" || screen == "scroll") (void)registry.Call("MenuController.OpenMenu", "1", true);
  double first = 0, loop = 0, previous = Now();
  long frames = 0;
  // The steady drag: held on the list, up and down by a few pixels a frame.
  double dragY = 0;
  int direction = 1;
  bool pressed = false;
  while (Now() - launched < seconds && app.Running()) {
    double t = Now();
    if (screen == "scroll" && frames > 30) {
      platform::GameObject* list = platform::TheScene().Find("ScrollViewProperty");
      if (list) {
        platform::Vec3 at = list->Position();
        SDL_Event e{};
        int wx = 0, wy = 0;
        if (!pressed) {
          dragY = at.y - 150;
          app.LogicalToWindow(at.x, dragY, wx, wy);
          e.type = SDL_MOUSEBUTTONDOWN;
          e.button.windowID = SDL_GetWindowID(app.Window());
          e.button.button = SDL_BUTTON_LEFT;
          e.button.state = SDL_PRESSED;
          e.button.clicks = 1;
          e.button.x = wx;
          e.button.y = wy;
          pressed = true;
        } else {
          dragY += direction * 6;
          if (std::abs(dragY - at.y) > 150) direction = -direction;
          app.LogicalToWindow(at.x, dragY, wx, wy);
          e.type = SDL_MOUSEMOTION;
          e.motion.windowID = SDL_GetWindowID(app.Window());
          e.motion.state = SDL_BUTTON_LMASK;
          e.motion.x = wx;
          e.motion.y = wy;
        }
        SDL_PushEvent(&e);
      }
    }
    float dt = static_cast<float>(std::clamp(t - previous, 1.0 / 240, 0.25));
    previous = t;
    app.Step(frames == 0 ? static_cast<float>(1.0 / kCap) : dt, false);
    if (frames++ == 0) {
      first = Now();
      loop = first;
    }
    Cap(t);
  }
  Report(launched, first, frames - 1, loop);
  std::fprintf(stderr, "bench_window: %s on the %s path: %ld frames pushed, %ld drawn whole, %ld in part\n",
               screen.c_str(), path.c_str(), app.presents, app.Renderer().wholeDraws, app.Renderer().partDraws);
  return frames > 1 ? 0 : 1;
}

// The data folder of a game child (the parent removes it once the child has ended: the saved
// game closes at the child's very exit).
std::filesystem::path DataOf(long pid) {
  return std::filesystem::temp_directory_path() / ("zandorix-bench-window-" + std::to_string(pid));
}

int Game(const std::string& screen, const std::string& path, double launched, double seconds) {
  std::filesystem::path data = DataOf(getpid());
  std::filesystem::remove_all(data);
  return Play(screen, path, launched, seconds, data);
}

struct Run {
  double cpu = 0, peakMB = 0, fps = 0, first = 0;
  bool ok = false;
};

// Runs this program once more as a child doing one window; its CPU and peak memory come from
// the kernel's account of the child.
Run Spawn(const char* self, const std::vector<std::string>& args, double seconds) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  double launched = Now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<std::string> words{self, "--child"};
    words.insert(words.end(), args.begin(), args.end());
    char at[32];
    std::snprintf(at, sizeof at, "%.6f", launched);
    words.emplace_back(at);
    words.push_back(std::to_string(seconds));
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(self, argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  std::error_code ec;
  std::filesystem::remove_all(DataOf(pid), ec);
  double wall = Now() - launched;
  double cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
               static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  run.cpu = 100 * cpu / wall;
  run.peakMB = static_cast<double>(use.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text.c_str(), "first=%lf fps=%lf", &run.first, &run.fps) == 2;
  return run;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string w; std::getline(in, w, ',');)
    if (!w.empty()) out.push_back(w);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
    // --child bare-fb|bare-gl LAUNCHED SECONDS, or --child game SCREEN PATH LAUNCHED SECONDS
    std::string kind = argc > 2 ? argv[2] : "";
    if ((kind == "bare-fb" || kind == "bare-gl") && argc == 5)
      return Bare(kind == "bare-gl", std::atof(argv[3]), std::atof(argv[4]));
    if (kind == "game" && argc == 7) return Game(argv[3], argv[4], std::atof(argv[5]), std::atof(argv[6]));
    std::fprintf(stderr, "bench_window: bad child arguments\n");
    return 2;
  }
  double seconds = 6;
  std::vector<std::string> paths{"software", "accelerated"};
  std::vector<std::string> screens{"idle", "popup", "crew", "scroll"};
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--seconds") {
      seconds = std::atof(v.c_str());
    } else if (a == "--renderer") {
      paths = v == "both" ? paths : std::vector<std::string>{v};
    } else if (a == "--screens") {
      screens = Split(v);
    } else {
      std::fprintf(stderr,
                   "usage: bench_window [--seconds S] [--renderer software|accelerated|both] [--screens ...]\n");
      return 2;
    }
  }
  if (!(seconds > 1 && seconds < 600)) {
    std::fprintf(stderr, "bench_window: --seconds needs a number from 1 to 600\n");
    return 2;
  }
  const char* self = "/proc/self/exe";
  char exe[4096];
  ssize_t n = readlink(self, exe, sizeof exe - 1);
  if (n <= 0) return 1;
  exe[n] = 0;
  const char* display = std::getenv("DISPLAY");
  std::printf("display %s, %.0f s per window from launch, 60 fps cap\n", display ? display : "(none)", seconds);
  const char* names[] = {"idle",   "idle main screen",    "popup", "settings popup open",    "crew", "crew list open",
                         "scroll", "crew list scrolling", "guide", "first launch, the guide"};
  std::printf("%-22s %-26s %7s %8s %6s %9s %10s %10s\n", "screen", "window", "CPU %", "peak MB", "fps", "first s",
              "CPU ratio", "start ratio");
  bool all = true;
  for (const auto& screen : screens) {
    std::string title = screen;
    for (int i = 0; i < 10; i += 2)
      if (screen == names[i]) title = names[i + 1];
    Run fb = Spawn(exe, {"bare-fb"}, seconds);
    Run gl = Spawn(exe, {"bare-gl"}, seconds);
    auto row = [&](const std::string& what, const Run& r, const char* ratios) {
      std::printf("%-22s %-26s %7.1f %8.1f %6.1f %9.3f %s\n", title.c_str(), what.c_str(), r.cpu, r.peakMB, r.fps,
                  r.first, r.ok ? ratios : "  (failed)");
      all = all && r.ok;
    };
    row("bare SDL, framebuffer", fb, "");
    row("bare SDL, default renderer", gl, "");
    for (const auto& path : paths) {
      Run g = Spawn(exe, {"game", screen, path}, seconds);
      char ratios[64];
      std::snprintf(ratios, sizeof ratios, "%9.2fx %10.2fx", g.cpu / std::max(fb.cpu, 1e-9),
                    g.first / std::max(gl.first, 1e-9));
      row("game, " + path, g, ratios);
    }
    std::fflush(stdout);
  }
  std::printf(
      "CPU ratio: the game against the bare framebuffer window; start ratio: against the bare window\n"
      "through SDL's default renderer.\n");
  return all ? 0 : 1;
}
#else
int main() { return 0; }
#endif
