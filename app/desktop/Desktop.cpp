#include "app/desktop/Desktop.h"

#include <fstream>
#include <iostream>

#include "app/desktop/DesktopApp.h"
#include "app/headless/ScriptRunner.h"
#include "platform/Scene.h"

int RunDesktop(const Options& options) {
  std::ifstream script;
  if (!options.script.empty()) {
    script.open(options.script);
    if (!script) {
      std::cerr << "zandorix: cannot read the script " << options.script << "\n";
      return 2;
    }
  }
  desktop::DesktopApp app;
  platform::Status started = app.Open();
  if (started) started = app.Boot(options);
  if (!started) {
    std::cerr << "zandorix: " << started.Error() << "\n";
    return 1;
  }
  if (!options.script.empty()) {
    // The script's commands run between rendered frames, paced as in play.
    ScriptRunner runner(app.Driver(), app, std::cout, std::cerr);
    return runner.Run(script);
  }
  try {
    return app.Play();
  } catch (const platform::SceneFault& e) {
    std::cerr << "zandorix: " << e.what() << "\n";
    return 1;
  }
}
