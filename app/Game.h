#pragma once

#include <string>

#include "app/Options.h"
#include "platform/FrameDriver.h"

// One launch of the game: registers the game, fills the platform environment from the
// options (store, clock, seed, screen), loads the scene and runs the start steps.
class GameSession {
 public:
  // Fails with a one-line reason when the game cannot start (bad scene file, store in use by
  // another copy, ...).
  platform::Status Boot(const Options& options, bool headless);
  platform::FrameDriver& Driver() { return driver_; }
  // The folder of the scene file and the resource tree.
  static std::string AssetsDir();
  static std::string GeneratedAssetsDir();

 private:
  platform::FrameDriver driver_;
};
