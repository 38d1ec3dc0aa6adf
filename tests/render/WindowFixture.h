#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "platform/GameObject.h"

// The real window on SDL's offscreen driver, with the game's own scene, a fresh data folder,
// and real SDL events pushed into the queue. One per process, like the game.
// Unless withGuide is set, the player has finished the first-run guide: its backdrop leaves
// with the first frame.
class WindowTest : public ::testing::Test {
 public:
  // The folder for screenshots and data folders of the render tests.
  static std::string OutputDir();
  // Runs frames of 1/60 s until the logo start screen has faded and gone.
  static void PassTheLogo(desktop::DesktopApp& app);

 protected:
  void SetUp() override;
  bool withGuide = false;
  // The logical screen the game is started on (0 x 0: the scene's own 1080 x 1920).
  int screenWidth = 0, screenHeight = 0;
  // The drawing path the window is opened with (unset: chosen as in play).
  virtual std::optional<desktop::RenderPath> AskedPath() const { return std::nullopt; }
  // Runs in the fresh data folder before the game starts (files a test puts there first).
  virtual void PrepareDataFolder() {}
  // The screens the window is placed on (none: the in-memory display, where a first window
  // keeps its first size).
  virtual std::vector<desktop::ScreenRect> PretendedScreens() const { return {}; }

  // Runs n frames of 1/60 s without pacing (events queued so far are handled first).
  void Frames(int n);
  // Queues real mouse events at logical points.
  void MouseDown(double x, double y);
  void MouseMove(double x, double y);
  void MouseUp(double x, double y);
  void Click(double x, double y);
  // Presses at the playfield's edge and moves once round it with real mouse events (a frame
  // every third step, framesBeforeRelease at the end); releases at the start unless release is false.
  void DrawCircleOnPlayfield(bool release = true, int framesBeforeRelease = 2);
  // Releases the mouse where DrawCircleOnPlayfield started.
  void ReleaseCircleOnPlayfield();
  // Presses 300 px right of the playfield's centre, moves one and a bit turns round it with
  // real mouse events (a frame every fourth step) and releases where it pressed.
  void TurnRoundThePlayfield();
  // Presses at a named object's centre, releases there and runs a few frames.
  void ClickObject(const std::string& name);

  // Reads the current frame; Pixel gives the colour at a logical point as 0xRRGGBB.
  void Capture();
  // Reads the frame as the window shows it now, without drawing it again.
  void CaptureAsShown();
  uint32_t Pixel(double x, double y) const;
  // Counts pixels inside the logical rectangle whose colour is within tolerance of rgb.
  int CountNear(double cx, double cy, double w, double h, uint32_t rgb, int tolerance) const;

  platform::GameObject& Object(const std::string& name);
  std::string Text(const std::string& name);

  desktop::DesktopApp app;
  std::filesystem::path dataDir;
  int frameW = 0, frameH = 0;
  std::vector<uint32_t> frame;
};

// The same window on either drawing path.
class WindowOnPath : public WindowTest, public ::testing::WithParamInterface<desktop::RenderPath> {
 protected:
  std::optional<desktop::RenderPath> AskedPath() const override { return GetParam(); }
  // Pixels of what the window shows now that differ by more than tolerance in a channel from
  // a whole drawing of the same moment made afresh (every object again, none from the cached
  // backdrop).
  long PixelsUnlikeAWholeDrawing(int tolerance = 4);
};

std::string PathTestName(const ::testing::TestParamInfo<desktop::RenderPath>& info);
