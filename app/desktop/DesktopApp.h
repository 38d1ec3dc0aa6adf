#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "app/desktop/AdvertScreen.h"
#include "app/desktop/PointerRouter.h"
#include "app/desktop/RenderPath.h"
#include "app/desktop/SceneLayout.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/WindowPlace.h"
#include "app/headless/ScriptRunner.h"
#include "app/probe/DisplayProbe.h"

namespace desktop {

class MixerAudio;

// The desktop game: one window showing the logical screen scaled to fit, the game session,
// the renderer and the pointer. One exists per process (the game's state is class-wide).
class DesktopApp : public ScriptHost {
 public:
  static constexpr int kFirstWidth = 540, kFirstHeight = 960;
  static constexpr double kFrameCap = 60;  // frames per second when vsync does not pace

  DesktopApp() = default;
  ~DesktopApp() override;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // The drawing path Open takes; unset: chosen by the display.
  void AskForPath(std::optional<RenderPath> path) { asked_ = path; }
  // The screens' usable areas the window is placed on, in place of the display's (for tests
  // on SDL's in-memory drivers, whose one screen is no screen a player sees).
  void PretendScreens(std::vector<ScreenRect> screens) { pretendScreens_ = std::move(screens); }
  // Opens the window and its renderer; fails with a one-line reason (no display, ...).
  platform::Status Open();
  // Starts the game as the headless runner does, then checks the scene's pictures; fails with
  // a one-line reason.
  platform::Status Boot(const Options& options);

  // Plays until the window is closed; returns the exit code.
  int Play();

  // One frame as in play: events, the game's frame of dt seconds, drawing, presenting, and
  // (with pace) waiting out the rest of the frame's time.
  void Step(float dt, bool pace);

  // ScriptHost: frames paced as in play, screenshots of the current frame.
  void RunFrame(float dt) override { Step(dt, true); }
  platform::Status Screenshot(const std::string& path) override;
  bool Running() const override { return running_; }

  // Draws the current state without running a frame (for screenshots and the benchmark).
  void Render();
  // Window coordinates of a logical point (for tests that send real mouse events).
  void LogicalToWindow(double x, double y, int& wx, int& wy) const;

  SDL_Window* Window() const { return window_; }
  RenderPath Path() const { return path_; }
  // Frames whose pixels were pushed to the display (a frame where nothing changed pushes none).
  long presents = 0;
  SceneRenderer& Renderer() { return *renderer_; }
  const SceneRenderer& Renderer() const { return *renderer_; }
  SceneLayout& Layout() { return layout_; }
  platform::FrameDriver& Driver() { return game_.Driver(); }
  bool Minimised() const { return minimised_; }
  // The test adverts of the desktop (the environment's advert service).
  TestAdverts& Adverts() { return *adverts_; }
  // A test advert covers the game.
  bool Covered() const { return covered_; }
  // Called before every drawing of the game's layout (null: the test advert is drawn over the
  // whole window instead); the browser decides there what the page shows itself.
  std::function<void(SceneRenderer&, const SceneLayout*)> beforeDraw;

 private:
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  void WindowToLogical(double wx, double wy, double& x, double& y) const;
  void UpdateKeys();
  void Relayout();
  // F11 and Alt+Enter: full screen on the window's display, or back to the window.
  void ToggleFullScreen();
  void CloseWindow();
  // The window's size and place kept in the data folder: used at the start (fitted onto the
  // screens; true when it was maximised), written when the window closes.
  bool UseKeptPlace();
  void KeepPlace();
  // The usable areas of the screens, the first one first.
  std::vector<ScreenRect> Screens() const;
  // Notes the window's own size and place while it is neither full screen nor maximised.
  void RememberPlace();
  // Pushes what the last draw changed to the display.
  void Present();
  // On a display whose cheaper path is being found: the idle cost of this one.
  void Measure();
  // A press or release while a test advert covers the game goes to the advert's buttons.
  void AdvertPointer(double x, double y, bool released);
  bool AdvertShowing() const { return adverts_ && adverts_->Showing(); }
  // A test advert takes the screen as a phone's advert does: the game loses focus as it
  // opens, runs no frames and is silent under it, and gets focus back as it goes.
  void FollowAdvert();
  // Draws the test advert over the whole window, or the game.
  bool DrawFrame(float dt, bool full);

  GameSession game_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SceneRenderer> renderer_;
  SceneLayout layout_;
  PointerRouter pointer_{layout_};
  TestAdverts* adverts_ = nullptr;
  std::unique_ptr<AdvertScreen> advertScreen_;
  bool advertShown_ = false;  // the last frame drawn was the advert
  bool covered_ = false;      // an advert covers the game: it has no focus and runs no frames
  bool windowFocus_ = true;   // the window's own focus, as its last event said
  bool running_ = true;
  bool minimised_ = false;
  std::string placeDir_;  // where the window's size and place are kept; empty: not kept
  WindowPlace place_;
  std::vector<ScreenRect> pretendScreens_;
  bool inMemory_ = false;  // SDL's offscreen or dummy driver
  bool sdlStarted_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  Uint64 lastFrame_ = 0;
  std::optional<RenderPath> asked_;
  RenderPath path_ = RenderPath::Software;
  std::string pathReason_;
  MixerAudio* mixer_ = nullptr;  // the environment's, until its device is opened
  probe::DisplayProbe probe_;    // finding the display's OpenGL
  bool unpushed_ = false;        // drawn whole for a screenshot, not yet on the display
  // Measuring this path's cost: from a few seconds after start, over ten seconds of play.
  bool measuring_ = false;
  long measuredFrames_ = 0;
  double measureCpu_ = 0;
  Uint64 measureStart_ = 0;
};

}  // namespace desktop
