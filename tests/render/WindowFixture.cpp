/*
 * Runs the whole game in-process for the render tests: it opens the window, boots the scene with a
 * fixed seed and drives it by stepped frames and queued SDL mouse events. Input helpers only queue
 * events, so nothing reacts until the next frame is stepped. Captures copy the window's pixels
 * into one shared buffer, which the colour checks then read, so a capture has to come before them.
 * Positions are given in logical points with y growing upwards and are converted through the app's
 * current view.
 */
#include "WindowFixture.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "language/TutorialLogic.h"
#include "platform/Services.h"
#include "screens/CameraMotion.h"

// Leaks of the GL driver's own (see KeepGlDriverLoaded); the game's are still reported.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by name and ignores leaks whose stack mentions one of
  // these libraries.
  return "leak:swrast_dri\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\nleak:libLLVM\n";
}

namespace {
// The environment of every render test, unless the caller set it already.
const bool kEnvironment = [] {
  // The last argument 0 keeps a value that is already set. As a static initialiser this runs
  // before main, and so before SDL chooses its drivers.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef ZANDORIX_TEST_GENERATED_ASSETS
  setenv("ZANDORIX_GENERATED_ASSETS", ZANDORIX_TEST_GENERATED_ASSETS, 0);
#endif
#ifdef ZANDORIX_TEST_RENDER_OUT
  setenv("ZANDORIX_RENDER_OUT", ZANDORIX_TEST_RENDER_OUT, 0);
#endif
  return true;
}();

// The GL driver keeps a few allocations of its own to the end of the process, and SDL unloads
// it before the leak check could name it. Kept loaded, its leaks are told apart by library.
void KeepGlDriverLoaded() {
  std::vector<std::string> names;
  // A lambda without captures is needed for the C callback, so the list travels through the void
  // pointer. Returning 0 continues the walk; libraries are reopened only after it ends.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"dri", "mesa", "gallium", "LLVM", "glapi", "EGL", "GLX", "libGL"})
          if (name.find(part) != std::string::npos) {
            static_cast<std::vector<std::string>*>(out)->push_back(name);
            break;
          }
        return 0;
      },
      &names);
  // RTLD_NOLOAD touches only libraries already in the process, and RTLD_NODELETE keeps them mapped
  // after SDL closes its own handles.
  for (const auto& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

std::string WindowTest::OutputDir() {
  const char* out = std::getenv("ZANDORIX_RENDER_OUT");
  // A variable that is set but empty counts as unset; the fallback folder is relative to the
  // working directory.
  std::string dir = out && *out ? out : "render-out";
  std::filesystem::create_directories(dir);
  return dir;
}

void WindowTest::PassTheLogo(desktop::DesktopApp& app) {
  // Gives up after 600 frames, ten seconds of game time, so a stuck logo fails the test instead of
  // hanging it.
  for (int i = 0; i < 600 && platform::TheScene().Find("LogoScreen"); ++i) app.Step(1.0f / 60.0f, false);
  ASSERT_EQ(platform::TheScene().Find("LogoScreen"), nullptr) << "the logo start screen never went";
}

void WindowTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Each test gets its own folder, such as data/TallScreen.ThePopupsBackdropCoversTheWholeScreen,
  // and it is emptied first so that an earlier run's files cannot leak in.
  dataDir = std::filesystem::path(OutputDir()) / "data" / (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  PrepareDataFolder();
  Options o;
  o.dataDir = dataDir.string();
  o.seed = 5;
  o.screenWidth = screenWidth;
  o.screenHeight = screenHeight;
  app.AskForPath(AskedPath());
  app.PretendScreens(PretendedScreens());
  platform::Status started = app.Open();
  ASSERT_TRUE(started) << started.Error();
  // Comes after Open, because only libraries loaded by then can be found and pinned.
  if (app.Path() == desktop::RenderPath::Accelerated) KeepGlDriverLoaded();
  ASSERT_EQ(app.Path(), AskedPath().value_or(desktop::RenderPath::Software));
  started = app.Boot(o);
  ASSERT_TRUE(started) << started.Error();
  // With the camera swaying, the frames in which the backdrop moves are drawn whole, which
  // makes the sanitizer build's frames several times slower; tests that listen to real-time
  // sound would then hear short clips end. The camera stands still unless a test sets it going.
  if (auto* camera = platform::TheScene().FindController<CameraMotion>()) camera->speed = 0;
  // The tests play the game as it is once the logo is over, for a player who has finished the
  // first-run guide; a guide's own test plays the logo itself.
  if (withGuide) return;
  // Set before the logo's frames are stepped, so that they already run with the guide finished.
  TutorialLogic::TutorialDone = true;
  PassTheLogo(app);
}

std::string PathTestName(const ::testing::TestParamInfo<desktop::RenderPath>& info) {
  return desktop::PathName(info.param);
}

void WindowTest::Frames(int n) {
  for (int i = 0; i < n; ++i) app.Step(1.0f / 60.0f, false);
}

// SDL copies the event into its queue, so callers may pass a local. A result of 0 means an event
// filter dropped it, which fails here too.
static void Push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void WindowTest::MouseDown(double x, double y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(app.Window());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  app.LogicalToWindow(x, y, e.button.x, e.button.y);
  Push(e);
}

void WindowTest::MouseMove(double x, double y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(app.Window());
  e.motion.state = SDL_BUTTON_LMASK;
  app.LogicalToWindow(x, y, e.motion.x, e.motion.y);
  Push(e);
}

void WindowTest::MouseUp(double x, double y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(app.Window());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_RELEASED;
  e.button.clicks = 1;
  app.LogicalToWindow(x, y, e.button.x, e.button.y);
  Push(e);
}

void WindowTest::DrawCircleOnPlayfield(bool release, int framesBeforeRelease) {
  platform::Vec3 c = Object("Playfield").Position();
  const double r = 300, start = 80 * std::numbers::pi / 180;
  MouseDown(c.x + r * std::cos(start), c.y + r * std::sin(start));
  Frames(1);
  for (int k = 1; k <= 36; ++k) {
    // Steps of 10 degrees from 80 to 440, which is the starting point again; a frame every third
    // step makes 12 frames.
    double a = start + k * 2 * std::numbers::pi / 36;
    MouseMove(c.x + r * std::cos(a), c.y + r * std::sin(a));
    if (k % 3 == 0) Frames(1);
  }
  if (framesBeforeRelease > 0) Frames(framesBeforeRelease);
  if (release) ReleaseCircleOnPlayfield();
}

void WindowTest::ReleaseCircleOnPlayfield() {
  platform::Vec3 c = Object("Playfield").Position();
  // Radius and angle must match those in DrawCircleOnPlayfield, or the release lands away from the
  // press.
  const double r = 300, start = 80 * std::numbers::pi / 180;
  MouseUp(c.x + r * std::cos(start), c.y + r * std::sin(start));
}

void WindowTest::TurnRoundThePlayfield() {
  platform::Vec3 c = Object("Playfield").Position();
  MouseDown(c.x + 300, c.y);
  for (int k = 1; k <= 40; ++k) {
    // Forty steps of 10 degrees reach 400, so the path overlaps its own start by 40 degrees.
    double a = k * 2 * std::numbers::pi / 36;
    MouseMove(c.x + 300 * std::cos(a), c.y + 300 * std::sin(a));
    if (k % 4 == 0) Frames(1);
  }
  MouseUp(c.x + 300, c.y);
}

void WindowTest::Click(double x, double y) {
  // Press and release are both queued before a frame runs, so the first of the three frames
  // receives them together.
  MouseDown(x, y);
  MouseUp(x, y);
  Frames(3);
}

void WindowTest::ClickObject(const std::string& name) {
  platform::Vec3 p = Object(name).Position();
  Click(p.x, p.y);
}

void WindowTest::Capture() {
  app.Render();
  CaptureAsShown();
}

void WindowTest::CaptureAsShown() {
  frameW = app.Renderer().View().outW;
  frameH = app.Renderer().View().outH;
  frame.assign(static_cast<size_t>(frameW) * frameH, 0);
  // The surface only borrows the buffer's memory, so freeing it leaves the pixels in place. Each
  // one reads as 0xAARRGGBB.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), frameW, frameH, 32, frameW * 4, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  const bool read = app.Renderer().Read(s);
  // Freed before the check, since a failed ASSERT returns at once.
  SDL_FreeSurface(s);
  ASSERT_TRUE(read) << SDL_GetError();
}

uint32_t WindowTest::Pixel(double x, double y) const {
  const auto& v = app.Renderer().View();
  float px, py;
  v.ToPixel(x, y, px, py);
  // A point outside the window reads the nearest edge pixel.
  int ix = std::clamp(static_cast<int>(px), 0, frameW - 1), iy = std::clamp(static_cast<int>(py), 0, frameH - 1);
  return frame[static_cast<size_t>(iy) * frameW + ix] & 0xffffff;
}

int WindowTest::CountNear(double cx, double cy, double w, double h, uint32_t rgb, int tolerance) const {
  const auto& v = app.Renderer().View();
  float x0, y0, x1, y1;
  // The logical top edge, cy + h / 2, becomes the smaller pixel row.
  v.ToPixel(cx - w / 2, cy + h / 2, x0, y0);
  v.ToPixel(cx + w / 2, cy - h / 2, x1, y1);
  int n = 0;
  // The rectangle is clipped to the frame, so one wholly outside counts 0.
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(frameH, static_cast<int>(y1)); ++y)
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(frameW, static_cast<int>(x1)); ++x) {
      uint32_t c = frame[static_cast<size_t>(y) * frameW + x];
      // Channels are made signed before subtracting, as unsigned differences would wrap. With
      // 0xffd54a and tolerance 40, red passes from 215, green from 173 to 253 and blue from 34 to
      // 114.
      int dr = static_cast<int>((c >> 16) & 255) - static_cast<int>((rgb >> 16) & 255);
      int dg = static_cast<int>((c >> 8) & 255) - static_cast<int>((rgb >> 8) & 255);
      int db = static_cast<int>(c & 255) - static_cast<int>(rgb & 255);
      if (std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance) ++n;
    }
  return n;
}

platform::GameObject& WindowTest::Object(const std::string& name) {
  platform::GameObject* o = platform::TheScene().Find(name);
  // Throwing lets helpers return a reference, and GoogleTest reports the exception as a failure
  // naming the object.
  if (!o) throw std::runtime_error("no active object " + name);
  return *o;
}

std::string WindowTest::Text(const std::string& name) {
  auto& o = Object(name);
  // An object without a label yields this marker, so a text comparison fails readably instead of
  // dereferencing nothing.
  return o.text ? o.text->text : std::string("<no label>");
}
