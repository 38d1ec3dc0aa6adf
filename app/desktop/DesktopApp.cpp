#include "app/desktop/DesktopApp.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/desktop/MixerAudio.h"
#include "app/desktop/WindowPlace.h"
#include "app/device/DesktopLinks.h"
#include "app/device/Store.h"
#ifdef __EMSCRIPTEN__
#include "app/web/Browser.h"
#endif
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/RecordingAudio.h"
#include "platform/Services.h"

namespace desktop {

namespace {
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

DesktopApp::~DesktopApp() {
  probe_.Ended(true);
  // The mixer closes before SDL does.
  mixer_ = nullptr;
  platform::Env().audio = std::make_unique<platform::RecordingAudio>();
  renderer_.reset();
  advertScreen_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) {
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

platform::Status DesktopApp::Open() {
#if defined(__GLIBC__)
  // Large pixel buffers (a backdrop while it is made, a picture while it is read) go straight
  // back to the system when freed: a game left open for hours should not keep their peak.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  const char* headless =
      "; run zandorix --headless --script FILE, or set SDL_VIDEODRIVER=offscreen to draw without one";
  // The display's OpenGL is found out by a program of its own; a software path never loads
  // the GL driver into the game.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool inMemory = asked && (std::strcmp(asked, "offscreen") == 0 || std::strcmp(asked, "dummy") == 0);
  auto factsFile = probe::DisplayFactsFile::ForThisDisplay();
  probe::DisplayFacts facts = factsFile && !asked_ && !inMemory ? factsFile->Read() : probe::DisplayFacts{};
  if (!factsFile) facts.probed = true;  // nowhere to keep what a probe finds: software
  PathChoice choice = ChoosePath(asked_, inMemory, facts);
#ifdef __EMSCRIPTEN__
  // A browser draws with WebGL (on the phone's graphics chip, at every device pixel) unless
  // the page asks for the software path.
  if (!asked_) choice = PathChoice{RenderPath::Accelerated, "the browser's WebGL", false, false};
#endif
  if (choice.probe && factsFile && !probe_.Start(*factsFile, probe::ProbeProgram()))
    choice.reason += "; the OpenGL probe " + probe::ProbeProgram() + " cannot start";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return std::string("no display to open the window on (") + SDL_GetError() + ")" + headless;
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  inMemory_ = offscreen;
  // SDL falls back to drawing offscreen when no display answers; a player would get a game
  // nobody can see. Only an explicit SDL_VIDEODRIVER asks for that.
  if (offscreen && !(asked && *asked)) return std::string("no display to open the window on") + headless;
  // SDL_RENDER_DRIVER names the accelerated renderer to use (the benchmark compares them).
  const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
  if (!asked_ && chosen && *chosen && std::strcmp(chosen, "software") != 0) {
    choice.path = RenderPath::Accelerated;
    choice.reason = std::string("SDL_RENDER_DRIVER is ") + chosen;
  }
  path_ = choice.path;
  measuring_ = choice.measure;
  pathReason_ = choice.reason;
  // The software path draws into the window's own framebuffer: without this SDL would make
  // that framebuffer a texture of a hidden OpenGL renderer and load the GL driver anyway.
  if (path_ == RenderPath::Software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (TTF_Init() != 0) return std::string("cannot start the font library (") + TTF_GetError() + ")";
  IMG_Init(IMG_INIT_PNG);

  // Portrait, 540 x 960 at first; smaller when the screen cannot hold that.
  int w = kFirstWidth, h = kFirstHeight;
  SDL_Rect usable;
  if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200 && usable.h < h + 60) {
    h = usable.h - 60;
    w = h * kFirstWidth / kFirstHeight;
  }
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas. SDL's software framebuffer in the browser is as many pixels as
  // the canvas has CSS pixels (a high-density canvas would show it in its top-left corner);
  // WebGL draws every device pixel.
  const Uint32 density = path_ == RenderPath::Accelerated ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
#else
  const Uint32 density = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow("Zandorix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | density | SDL_WINDOW_HIDDEN);
  if (!window_) return std::string("no display to open the window on (") + SDL_GetError() + ")" + headless;
  if (path_ == RenderPath::Accelerated) {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) {
      pathReason_ += std::string("; no accelerated renderer (") + SDL_GetError() + ")";
      path_ = RenderPath::Software;
      measuring_ = false;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef __EMSCRIPTEN__
      // The software framebuffer needs a canvas of CSS pixels.
      SDL_DestroyWindow(window_);
      window_ = SDL_CreateWindow("Zandorix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
      if (!window_) return std::string("no canvas to draw on (") + SDL_GetError() + ")";
#endif
    }
  }
  // The software path draws into the window's own framebuffer: no renderer there.
  if (!sdl_ && !SDL_GetWindowSurface(window_)) return std::string("cannot draw in the window (") + SDL_GetError() + ")";
  if (sdl_) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  renderer_ = std::make_unique<SceneRenderer>(window_, sdl_);
  advertScreen_ = std::make_unique<AdvertScreen>(window_, sdl_);
  std::string error;
  if (!renderer_->Init(error) || !advertScreen_->Init(error)) return error;
#ifdef __EMSCRIPTEN__
  // A canvas that keeps its drawing buffer shows the last frame until it is drawn again.
  if (path_ == RenderPath::Accelerated && web::CanvasKeepsItsPixels()) renderer_->DrawOnlyChanges();
#endif
  return {};
}

platform::Status DesktopApp::Boot(const Options& options) {
#ifdef __EMSCRIPTEN__
  platform::Env().links = std::make_unique<web::BrowserLinkOpener>();
#else
  platform::Env().links = std::make_unique<DesktopLinkOpener>();
#endif
  platform::Env().log.SetEcho(true);
  // The audio device opens after the first frame is on the screen (opening it takes a while);
  // until then the players keep time silently.
  auto audio = std::make_unique<MixerAudio>();
  mixer_ = audio.get();
  platform::Env().audio = std::move(audio);
  auto adverts = std::make_unique<TestAdverts>();
  adverts_ = adverts.get();
  platform::Env().adverts = std::move(adverts);
  if (platform::Status booted = game_.Boot(options, false); !booted) return booted;
  platform::Env().log.Info(std::string("Drawing: ") + PathName(path_) + " (" + pathReason_ + ")");
  std::string error;
  if (!renderer_->CheckScenePictures(platform::TheScene(), error)) return error;
  auto& scene = platform::TheScene();
  advertScreen_->Build(scene.ScreenWidth(), scene.ScreenHeight());
  renderer_->UpdateViewport(scene.ScreenWidth(), scene.ScreenHeight());
  Relayout();
  // The game's icon on the window (drawn at build time with the other pictures); without it
  // the desktop shows its default one.
  const std::string icon = GameSession::GeneratedAssetsDir() + "/OwnGraphics/ICONS/AppIcon.png";
  std::string wrong;
  if (SDL_Surface* s = PictureStore::ReadPicture(icon, wrong)) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  } else {
    platform::Env().log.Info("no window icon (" + icon + ": " + wrong + ")");
  }
  // The window's size and place of the last run, for a game that keeps the player's data (in
  // the browser the page sizes the canvas).
#ifndef __EMSCRIPTEN__
  if (!options.dataDir.empty() || options.script.empty())
    placeDir_ = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
#endif
  bool maximise = UseKeptPlace();
  SDL_ShowWindow(window_);
  if (maximise) SDL_MaximizeWindow(window_);
  lastFrame_ = SDL_GetPerformanceCounter();
  return {};
}

std::vector<ScreenRect> DesktopApp::Screens() const {
  if (!pretendScreens_.empty()) return pretendScreens_;
  std::vector<ScreenRect> screens;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) screens.push_back({r.x, r.y, r.w, r.h});
  }
  return screens;
}

bool DesktopApp::UseKeptPlace() {
  RememberPlace();
  std::string why;
  std::optional<WindowPlace> kept;
  if (!placeDir_.empty()) kept = ReadWindowPlace(placeDir_, why);
  if (!why.empty()) platform::Env().log.Info("The window's size and place of the last run are not used (" + why + ")");
  const std::vector<ScreenRect> screens = Screens();
  if (!kept) {
    // A first run: fitted onto the screen as a kept place is. A window drawn in memory keeps
    // its first size (its screen is no screen a player sees); in the browser the page sizes
    // the canvas.
#ifndef __EMSCRIPTEN__
    if (!screens.empty() && (!inMemory_ || !pretendScreens_.empty())) {
      WindowPlace p = FirstWindowPlace(kFirstWidth, kFirstHeight, screens);
      SDL_SetWindowSize(window_, p.w, p.h);
      SDL_SetWindowPosition(window_, p.x, p.y);
      RememberPlace();
    }
#endif
    return false;
  }
  bool offScreen = false;
  WindowPlace p = FitOnScreens(*kept, screens, offScreen);
  if (offScreen) platform::Env().log.Info("The window's place of the last run lies on no screen: it opens centred");
  SDL_SetWindowSize(window_, p.w, p.h);
  SDL_SetWindowPosition(window_, p.x, p.y);
  RememberPlace();
  return p.maximised;
}

void DesktopApp::RememberPlace() {
  // Full screen and maximised are states over the window's own size and place, which stay.
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
    return;
  SDL_GetWindowPosition(window_, &place_.x, &place_.y);
  SDL_GetWindowSize(window_, &place_.w, &place_.h);
}

void DesktopApp::KeepPlace() {
  if (placeDir_.empty()) return;
  RememberPlace();
  WindowPlace p = place_;
  p.maximised = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
  std::string why;
  if (!WriteWindowPlace(placeDir_, p, why))
    platform::Env().log.Info("The window's size and place are not kept for the next run (" + why + ")");
}

void DesktopApp::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    platform::Env().log.Error(std::string("cannot change to full screen (") + SDL_GetError() + ")");
  renderer_->Invalidate();
}

void DesktopApp::Relayout() {
  layout_.SetPixelSize(1 / renderer_->View().scale);
  layout_.Build(platform::TheScene());
  pointer_.bindingsRan = false;
}

void DesktopApp::CloseWindow() {
  if (!running_) return;
  running_ = false;
  KeepPlace();
  Driver().Quit();  // the game saves
}

void DesktopApp::WindowToLogical(double wx, double wy, double& x, double& y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Viewport& v = renderer_->View();
  double px = wx * v.outW / std::max(ww, 1), py = wy * v.outH / std::max(wh, 1);
  v.ToLogical(px, py, x, y);
}

void DesktopApp::LogicalToWindow(double x, double y, int& wx, int& wy) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Viewport& v = renderer_->View();
  float px, py;
  v.ToPixel(x, y, px, py);
  wx = static_cast<int>(std::lround(px * std::max(ww, 1) / v.outW));
  wy = static_cast<int>(std::lround(py * std::max(wh, 1) / v.outH));
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
  auto& scene = platform::TheScene();
  double x = 0, y = 0;
  switch (e.type) {
    case SDL_QUIT:
      CloseWindow();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          CloseWindow();
          break;
        // Under a test advert the game has no focus whatever the window's; it gets the
        // window's back when the advert goes.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          windowFocus_ = true;
          if (!covered_) Driver().Focus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          windowFocus_ = false;
          pointer_.Cancel();
          if (!covered_) Driver().Focus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          renderer_->Invalidate();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          renderer_->Invalidate();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointer_.Leave();
          break;
        case SDL_WINDOWEVENT_MOVED:
          RememberPlace();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          RememberPlace();
          renderer_->Invalidate();
          renderer_->UpdateViewport(scene.ScreenWidth(), scene.ScreenHeight());
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        // Closes the popup on top as its close button would; nothing else.
        if (!AdvertShowing()) pointer_.Escape();
      } else if (e.key.keysym.sym == SDLK_F11 ||
                 ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                  (e.key.keysym.mod & KMOD_ALT))) {
        ToggleFullScreen();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      renderer_->DropCaches();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      WindowToLogical(e.button.x, e.button.y, x, y);
      if (AdvertShowing()) {
        AdvertPointer(x, y, false);
        break;
      }
      // A press in the letterbox bars is outside the game.
      if (renderer_->View().InsideLogical(x, y)) pointer_.Press(x, y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      WindowToLogical(e.motion.x, e.motion.y, x, y);
      if (!AdvertShowing()) pointer_.Move(x, y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      WindowToLogical(e.button.x, e.button.y, x, y);
      if (AdvertShowing()) {
        AdvertPointer(x, y, true);
        break;
      }
      pointer_.Release(x, y);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      WindowToLogical(e.wheel.mouseX, e.wheel.mouseY, x, y);
      double clicks = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      if (renderer_->View().InsideLogical(x, y) && !AdvertShowing()) pointer_.Wheel(x, y, clicks);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The first finger drives the pointer; further fingers are ignored until it lifts.
      if (e.type == SDL_FINGERDOWN && !fingerDown_) {
        finger_ = e.tfinger.fingerId;
      } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
        break;
      }
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      WindowToLogical(e.tfinger.x * ww, e.tfinger.y * wh, x, y);
      if (AdvertShowing()) {
        fingerDown_ = e.type != SDL_FINGERUP;
        if (e.type != SDL_FINGERMOTION) AdvertPointer(x, y, e.type == SDL_FINGERUP);
        break;
      }
      if (e.type == SDL_FINGERDOWN) {
        if (!renderer_->View().InsideLogical(x, y)) break;
        fingerDown_ = true;
        pointer_.Press(x, y);
      } else if (e.type == SDL_FINGERMOTION) {
        pointer_.Move(x, y);
      } else {
        fingerDown_ = false;
        pointer_.Release(x, y);
        pointer_.Leave();
      }
      break;
    }
    default:
      break;
  }
}

void DesktopApp::FollowAdvert() {
  const bool covered = AdvertShowing();
  if (covered == covered_) return;
  covered_ = covered;
  if (auto* mixer = dynamic_cast<MixerAudio*>(platform::Env().audio.get())) mixer->Pause(covered);
  if (windowFocus_) Driver().Focus(!covered);
}

void DesktopApp::AdvertPointer(double x, double y, bool released) {
  // A button acts when the finger lifts on it, like the game's own.
  if (!released) return;
  if (!adverts_) return;
  switch (advertScreen_->At(x, y)) {
    case AdvertScreen::Hit::Skip:
      adverts_->Skip();
      break;
    case AdvertScreen::Hit::Close:
      adverts_->Close();
      break;
    case AdvertScreen::Hit::None:
      break;
  }
}

bool DesktopApp::DrawFrame(float dt, bool full) {
  if (AdvertShowing()) {
    if (!advertShown_) pointer_.Cancel();  // the press that started the advert ends here
    advertShown_ = true;
    if (beforeDraw) beforeDraw(*renderer_, nullptr);
    advertScreen_->Update(*adverts_, LanguageController::PrefferedLanguage);
    advertScreen_->Draw();
    unpushed_ = true;  // over the whole window
    return true;
  }
  if (advertShown_) {
    // The advert covered everything: the game is drawn whole again.
    advertShown_ = false;
    renderer_->Invalidate();
  }
  if (beforeDraw) beforeDraw(*renderer_, &layout_);
  return renderer_->Draw(layout_, dt, full);
}

void DesktopApp::PumpEvents() {
  SDL_Event e;
  while (running_ && SDL_PollEvent(&e)) HandleEvent(e);
}

void DesktopApp::UpdateKeys() {
  float axis = 0;
  if (SDL_GetKeyboardFocus() == window_) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    if (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A]) axis -= 1;
    if (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D]) axis += 1;
  }
  platform::Env().input.horizontal = axis;
}

void DesktopApp::Render() {
  auto& scene = platform::TheScene();
  renderer_->UpdateViewport(scene.ScreenWidth(), scene.ScreenHeight());
  Relayout();
  DrawFrame(0, true);
  if (sdl_) SDL_RenderFlush(sdl_);  // draw now: queued drawing would pile up until the next present
  unpushed_ = true;
}

void DesktopApp::Present() {
  ++presents;
  bool whole = unpushed_ || renderer_->DrewWhole();
  unpushed_ = false;
  // The software path pushes only the changed pixels.
  renderer_->Show(whole);
}

void DesktopApp::Measure() {
  if (probe_.Running()) probe_.Ended(false);
  if (!measuring_) return;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  ++measuredFrames_;
  if (measuredFrames_ == 180) {
    measureStart_ = SDL_GetPerformanceCounter();
    measureCpu_ = ProcessCpuSeconds();
    return;
  }
  if (measuredFrames_ < 180) return;
  double wall = (SDL_GetPerformanceCounter() - measureStart_) / freq;
  if (wall < 10) return;
  measuring_ = false;
  double percent = 100 * (ProcessCpuSeconds() - measureCpu_) / wall;
  auto file = probe::DisplayFactsFile::ForThisDisplay();
  if (!file) return;
  probe::DisplayFacts facts = file->Read();
  (path_ == RenderPath::Software ? facts.softwareCpu : facts.acceleratedCpu) = percent;
  if (file->Write(facts))
    platform::Env().log.Info(std::string("Drawing: the ") + PathName(path_) + " path costs " + std::to_string(percent) +
                             " % of a core here");
}

void DesktopApp::Step(float dt, bool pace) {
  PumpEvents();
  if (!running_) return;
  if (minimised_) {
#ifdef __EMSCRIPTEN__
    // A hidden tab: no frame runs, and the browser calls again once it is shown.
    lastFrame_ = SDL_GetPerformanceCounter();
    return;
#endif
    // In the background no frame runs; sleep until the window comes back.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
    lastFrame_ = SDL_GetPerformanceCounter();
    return;
  }
  UpdateKeys();
  FollowAdvert();
  // Advert results reach the game between frames, on its own thread.
  if (adverts_) adverts_->Deliver();
  if (!covered_) Driver().Frame(dt);
  if (adverts_ && adverts_->Tick(dt)) {
    // The countdown has ended and says "Reward earned!": the reward is paid and saved now,
    // whether or not the player ever presses Close.
    adverts_->Deliver();
    GlobalVariables::SaveGame();
    platform::Env().prefs->Commit();
  }
  auto& scene = platform::TheScene();
  renderer_->UpdateViewport(scene.ScreenWidth(), scene.ScreenHeight());
  Relayout();
  // Nothing changed: nothing goes to the display (the game's frame ran all the same).
  if (DrawFrame(dt, false) || unpushed_) Present();
  if (mixer_) {
    mixer_->Open();
    mixer_ = nullptr;
  }
  if (probe_.Running() || measuring_) Measure();
  if (!pace) {
    lastFrame_ = SDL_GetPerformanceCounter();
    return;
  }
  // The frame lasts dt in real time: vsync may have waited already; sleep for the rest.
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 period = static_cast<Uint64>(dt * freq);
  Uint64 due = lastFrame_ + period;
  Uint64 now = SDL_GetPerformanceCounter();
  if (now < due) {
    SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
    lastFrame_ = due;
  } else {
    // Behind by more than a frame: start counting afresh instead of hurrying.
    lastFrame_ = now - due > period ? now : due;
  }
}

int DesktopApp::Play() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 previous = SDL_GetPerformanceCounter();
  while (running_) {
    Uint64 now = SDL_GetPerformanceCounter();
    // The game sees the real time between frames, kept within sane bounds after a stall.
    float dt = static_cast<float>(std::clamp((now - previous) / freq, 1.0 / 240, 0.25));
    if (minimised_) dt = 1.0f / static_cast<float>(kFrameCap);
    previous = now;
    Step(minimised_ ? 0 : dt, false);
    if (!running_) break;
    // Frame cap: at most kFrameCap frames a second, sleeping (never spinning) for the rest.
    Uint64 due = previous + static_cast<Uint64>(freq / kFrameCap);
    Uint64 after = SDL_GetPerformanceCounter();
    if (after < due) SDL_Delay(static_cast<Uint32>((due - after) * 1000 / freq));
  }
  return 0;
}

platform::Status DesktopApp::Screenshot(const std::string& path) {
  Render();
  const Viewport& v = renderer_->View();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, v.outW, v.outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return std::string("cannot take the screenshot (") + SDL_GetError() + ")";
  platform::Status done;
  if (!renderer_->Read(s))
    done = std::string("cannot read the frame (") + SDL_GetError() + ")";
  else if (IMG_SavePNG(s, path.c_str()) != 0)
    done = "cannot write the screenshot " + path + " (" + IMG_GetError() + ")";
  SDL_FreeSurface(s);
  return done;
}

}  // namespace desktop
