#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Status.h"

// What this launch does: open the window, play a script, or one of the command-line jobs
// that run without a window and end.
enum class RunMode { Window, Script, Simulate, ExportSave, ImportSave, ListSaves, RestoreSave };

// The scripted player's way of spending money in a balancing run.
enum class BuyStrategy { Cheapest, BestReturn, ToolsFirst };

// Command-line options shared by the window and the headless runner.
struct Options {
  RunMode mode = RunMode::Window;
  bool headless = false;
  std::string script;
  std::string dataDir;  // empty: in memory (headless) or the default data directory (window)
  std::optional<uint64_t> seed;
  int screenWidth = 0, screenHeight = 0;  // 0: the scene's own size
  std::string clock;                      // "YYYY-MM-DD HH:MM:SS", empty: system time
  std::string scene;                      // scene file; empty: the game's own
  std::string renderer;                   // "software" or "accelerated"; empty: by the display
  std::string simd;                       // "scalar", "sse2" or "avx2": the drawing's span width; empty: widest
  bool help = false;
  bool version = false;

  // Balancing run: hours of play, the buying strategy, circles a second, frames a second,
  // and the report file (.html or .csv).
  double simulateHours = 0;
  BuyStrategy strategy = BuyStrategy::Cheapest;
  double circlesPerSecond = 2;
  int frameRate = 6;
  std::string report;

  // Saved-game jobs: the file to export to ("-" for standard output) or import from, and
  // the backup to restore: its name as --list-saves shows it ("YYYY-MM-DD_HHMMSS"), or a date
  // ("YYYY-MM-DD") for that day's newest.
  std::string saveFile;
  std::string restoreDate;
};

// Parses argv; a bad or unknown flag fails with the reason.
platform::Status ParseOptions(int argc, char** argv, Options& out);
// The usage text printed for --help and for a bad flag.
const char* UsageText();
// The line printed for --version: "zandorix VERSION".
const char* VersionText();
// The strategy's name on the command line and in reports.
const char* StrategyName(BuyStrategy s);
