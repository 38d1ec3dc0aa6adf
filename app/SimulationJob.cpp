/*
 * Plays a balancing run from start to report. The job tests the report path, boots a GameSession
 * in memory, gives its frame driver to Simulation and writes the result. While it runs, Simulation
 * calls back into ProgressBar with seconds done and in total. Progress and messages go to standard
 * error.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>

#include "app/Game.h"
#include "app/Jobs.h"
#include "app/headless/BalanceReport.h"
#include "app/headless/Simulation.h"
#include "platform/Registry.h"

namespace {

// Simulated time on standard error: a bar redrawn in place on a terminal, a line every
// tenth of the run elsewhere.
class ProgressBar {
 public:
  ProgressBar() : terminal_(isatty(STDERR_FILENO) != 0) {}
  void Show(double done, double total) {
    // Capped at 1 so that a last step past the end cannot make filled exceed kWidth, which would
    // turn the count of dots negative. A quarter of the run gives 10 marks and 30 dots.
    double share = total > 0 ? std::min(1.0, done / total) : 1.0;
    if (terminal_) {
      constexpr int kWidth = 40;
      int filled = static_cast<int>(share * kWidth);
      std::string bar(static_cast<size_t>(filled), '#');
      bar.append(static_cast<size_t>(kWidth - filled), '.');
      std::fprintf(stderr, "\rsimulating [%s] %6.2f of %.2f h", bar.c_str(), done / 3600, total / 3600);
      std::fflush(stderr);
      drawn_ = true;
      return;
    }
    // The small addition absorbs rounding: 2.9999999999 becomes 3 and not 2. As lastTenth_ starts
    // at 0, nothing is printed before the first tenth is complete.
    int tenth = static_cast<int>(share * 10 + 1e-9);
    if (tenth > lastTenth_) {
      lastTenth_ = tenth;
      std::fprintf(stderr, "simulated %.2f of %.2f h\n", done / 3600, total / 3600);
    }
  }
  // The bar leaves the cursor on its own line, so a newline is due before other text, but only if
  // a bar was drawn.
  void End() {
    if (drawn_) std::fprintf(stderr, "\n");
  }

 private:
  bool terminal_;
  bool drawn_ = false;
  int lastTenth_ = 0;
};

}  // namespace

int RunSimulationJob(const Options& options) {
  std::string error;
  // A report that cannot be written is found out before hours of play, not after.
  if (!CheckReportPath(options.report, error)) {
    std::cerr << "zandorix: " << error << "\n";
    return 1;
  }
  Options boot = options;
  boot.headless = true;
  boot.dataDir.clear();  // a game of its own, in memory: the player's save is not touched
  // A fixed seed by default makes runs with the same options draw the same random numbers, so
  // their reports can be compared.
  if (!boot.seed) boot.seed = 1;
  GameSession game;
  if (platform::Status booted = game.Boot(boot, true); !booted) {
    std::cerr << "zandorix: " << booted.Error() << "\n";
    return 1;
  }
  SimulationSettings settings;
  settings.hours = options.simulateHours;
  settings.strategy = options.strategy;
  settings.circlesPerSecond = options.circlesPerSecond;
  settings.frameRate = options.frameRate;
  settings.seed = *boot.seed;
  SimulationResult result;
  ProgressBar bar;
  try {
    result = Simulation(game.Driver(), settings).Run([&](double done, double total) { bar.Show(done, total); });
  } catch (const std::exception& e) {
    bar.End();
    std::cerr << "zandorix: the simulation stopped: " << e.what() << "\n";
    return 1;
  }
  bar.End();
  if (!WriteReportFile(options.report, result, error)) {
    std::cerr << "zandorix: " << error << "\n";
    return 1;
  }
  std::fprintf(stderr, "%.2f h of play in %.2f s (%.0f simulated seconds a second); report %s\n",
               result.simulatedSeconds / 3600, result.realSeconds,
               result.realSeconds > 0 ? result.simulatedSeconds / result.realSeconds : 0.0, options.report.c_str());
  return 0;
}
