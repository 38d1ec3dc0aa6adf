#pragma once

namespace platform {

// Runs the game: start steps in the required order, then frames. A frame sets the frame's
// elapsed seconds, starts controllers that have not started (copies made during the last
// frame), runs every frame step in scene order, removes what was destroyed, and commits the
// preferences store's writes as one unit.
class FrameDriver {
 public:
  // Start steps: GlobalVariables first (it loads the saved game), then LanguageController and
  // TutorialLogic, then every other controller in scene order.
  void Start();
  // One frame of dt seconds.
  void Frame(float dt);
  // Application events: quit (saves the game; the store is committed), focus lost or gained.
  void Quit();
  void Focus(bool hasFocus);

  // The headless runner's local clock moves with frame time.
  bool advanceClockWithFrames = false;
  bool Started() const { return started_; }

  // Order of start steps by class; lower first.
  static int StartRank(const char* typeName);

 private:
  void StartPending();
  bool started_ = false;
};

}  // namespace platform
