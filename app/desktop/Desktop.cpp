/*
 * Takes the windowed game from parsed options to an exit code: checks what can fail without a
 * window, opens and boots the app, then hands control to the script or to play.
 */
#include "app/desktop/Desktop.h"

#include <iostream>
#include <sstream>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/Spans.h"
#include "app/headless/ScriptRunner.h"
#include "platform/Scene.h"

int RunDesktop(const Options& options) {
  std::string text;
  // Read before the window opens, so an unreadable script ends the run with nothing shown.
  if (!options.script.empty()) {
    if (platform::Status read = ScriptRunner::Read(options.script, text); !read) {
      std::cerr << "zandorix: " << read.Error() << "\n";
      return 1;
    }
  }
  // The width of the drawing's span routines, chosen once before the first frame.
  if (auto width = desktop::ParseSpanWidth(options.simd); width && !desktop::UseSpanWidth(*width)) {
    std::cerr << "zandorix: --simd " << options.simd << ": this processor does not run it\n";
    return 1;
  }
  desktop::DesktopApp app;
  // Must precede Open, which settles the drawing path.
  app.AskForPath(desktop::ParsePath(options.renderer));
  platform::Status started = app.Open();
  // Boot uses the window and renderer Open made, so it is skipped when Open fails and the first
  // error is kept.
  if (started) started = app.Boot(options);
  if (!started) {
    std::cerr << "zandorix: " << started.Error() << "\n";
    return 1;
  }
  if (!options.script.empty()) {
    // The script's commands run between rendered frames, paced as in play.
    ScriptRunner runner(app.Driver(), app, std::cout, std::cerr);
    std::istringstream script(text);
    return runner.Run(script);
  }
  try {
    // Returns 0 once the window is closed.
    return app.Play();
  } catch (const platform::SceneFault& e) {
    std::cerr << "zandorix: " << e.what() << "\n";
    return 1;
  }
}
