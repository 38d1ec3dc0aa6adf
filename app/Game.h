#pragma once

#include <string>

#include "app/Options.h"
#include "platform/FrameDriver.h"

// One launch of the game: registers the game, fills the platform environment from the
// options (store, clock, seed, screen), loads the scene and runs the start steps.
class GameSession {
 public:
  // Returns false with a one-line reason when the game cannot start (bad scene file, store
  // in use by another copy, ...).
  bool Boot(const Options& options, bool headless, std::string& error);
  platform::FrameDriver& Driver() { return driver_; }
  // The folder of the scene file and the resource tree.
  static std::string AssetsDir();
  static std::string GeneratedAssetsDir();

 private:
  platform::FrameDriver driver_;
};
