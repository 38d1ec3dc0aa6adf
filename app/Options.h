#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Status.h"

// Command-line options shared by the window and the headless runner.
struct Options {
  bool headless = false;
  std::string script;
  std::string dataDir;  // empty: in memory (headless) or the default data directory (window)
  std::optional<uint64_t> seed;
  int screenWidth = 0, screenHeight = 0;  // 0: the scene's own size
  std::string clock;                      // "YYYY-MM-DD HH:MM:SS", empty: system time
  std::string scene;                      // scene file; empty: the game's own
  bool help = false;
};

// Parses argv; a bad or unknown flag fails with the reason.
platform::Status ParseOptions(int argc, char** argv, Options& out);
// The usage text printed for --help and for a bad flag.
const char* UsageText();
