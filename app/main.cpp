/*
 * Turns the command line into one run of the game and its exit status. The job modes return from
 * the switch; Window and Script leave it, and options.headless then picks between a script played
 * on a headless host and the desktop window, which is compiled in when ZANDORIX_HAVE_DESKTOP is
 * defined. Arguments that don't parse give 2; an unreadable script, a failed boot or a build
 * without a window gives 1.
 */
#include <iostream>
#include <sstream>

#include "app/Game.h"
#include "app/Jobs.h"
#include "app/Options.h"
#include "app/headless/ScriptRunner.h"

#ifdef ZANDORIX_HAVE_DESKTOP
#include "app/desktop/Desktop.h"
#endif

int main(int argc, char** argv) {
  Options options;
  if (platform::Status parsed = ParseOptions(argc, argv, options); !parsed) {
    std::cerr << "zandorix: " << parsed.Error() << "\n" << UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << VersionText();
    return 0;
  }
  switch (options.mode) {
    case RunMode::Simulate:
      return RunSimulationJob(options);
    case RunMode::ExportSave:
      return RunExportSaveJob(options);
    case RunMode::ImportSave:
      return RunImportSaveJob(options);
    case RunMode::ListSaves:
      return RunListSavesJob(options);
    case RunMode::RestoreSave:
      return RunRestoreSaveJob(options);
    case RunMode::Window:
    case RunMode::Script:
      break;
  }
  if (options.headless) {
    std::string text;
    // Reading comes before booting, so an unreadable script ends the run before a game session
    // exists.
    if (platform::Status read = ScriptRunner::Read(options.script, text); !read) {
      std::cerr << "zandorix: " << read.Error() << "\n";
      return 1;
    }
    GameSession game;
    if (platform::Status booted = game.Boot(options, true); !booted) {
      std::cerr << "zandorix: " << booted.Error() << "\n";
      return 1;
    }
    HeadlessHost host(game.Driver());
    ScriptRunner runner(game.Driver(), host, std::cout, std::cerr);
    std::istringstream script(text);
    return runner.Run(script);
  }
#ifdef ZANDORIX_HAVE_DESKTOP
  return RunDesktop(options);
#else
  std::cerr << "zandorix: this build has no window; run zandorix --headless --script FILE\n";
  return 1;
#endif
}
