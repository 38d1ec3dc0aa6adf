#pragma once

namespace platform {

// Runs the game: start steps in the required order, then frames. A frame sets the frame's
// elapsed seconds, starts controllers that have not started (copies made during the last
// frame), runs every frame step in scene order, removes what was destroyed, and commits the
// preferences store's writes as one unit.
class FrameDriver {
 public:
  // Start steps by the rank each controller class was registered with (lower first), and in
  // scene order within one rank.
  void Start();
  // One frame of dt seconds.
  void Frame(float dt);
  // Application events: quit (saves the game; the store is committed), focus lost or gained.
  void Quit();
  void Focus(bool hasFocus);

  // The headless runner's local clock moves with frame time.
  bool advanceClockWithFrames = false;
  bool Started() const { return started_; }

 private:
  void StartPending();
  bool started_ = false;
};

}  // namespace platform
