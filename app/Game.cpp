#include "app/Game.h"

#include <cstdlib>
#include <filesystem>

#include "app/GameRegistry.h"
#include "app/device/DatedBackups.h"
#include "app/device/SaveStore.h"
#include "app/device/Store.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"

#ifndef ZANDORIX_ASSETS
#define ZANDORIX_ASSETS "assets"
#endif
#ifndef ZANDORIX_BUILD_ASSETS
#define ZANDORIX_BUILD_ASSETS "assets"
#endif

namespace {

// An installed game's share/zandorix/assets beside the program's bin folder; else the folder
// the game was built with (a game run from its build tree has no such folder beside it).
std::string BuiltOrInstalled(const char* built) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "zandorix" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
  return built;
}

}  // namespace

std::string GameSession::AssetsDir() {
  if (const char* d = std::getenv("ZANDORIX_ASSETS"); d && *d) return d;
  return BuiltOrInstalled(ZANDORIX_ASSETS);
}

std::string GameSession::GeneratedAssetsDir() {
  if (const char* d = std::getenv("ZANDORIX_GENERATED_ASSETS"); d && *d) return d;
  return BuiltOrInstalled(ZANDORIX_BUILD_ASSETS);
}

platform::Status GameSession::Boot(const Options& o, bool headless) {
  RegisterGame();
  platform::Environment& env = platform::Env();
  env.log.SetEcho(true);
  if (o.seed) env.random.SetSeed(*o.seed);
  if (!o.clock.empty()) {
    env.clock = std::make_unique<platform::SettableClock>(*platform::ParseDateTime(o.clock.c_str()));
    driver_.advanceClockWithFrames = true;
  } else if (headless) {
    env.clock = std::make_unique<platform::SettableClock>(platform::SystemClock().Now());
    driver_.advanceClockWithFrames = true;
  }
  env.resources.SetRoot(GeneratedAssetsDir());

  std::string scenePath = o.scene.empty() ? AssetsDir() + "/scene.json" : o.scene;
  try {
    platform::LoadSceneFile(scenePath, *env.scene);
  } catch (const std::exception& e) {
    return e.what();
  }
  if (o.screenWidth > 0) env.scene->SetScreenSize(o.screenWidth, o.screenHeight);

  // A script (in the window too) and every headless game (a balancing run among them) play
  // on a store in memory unless --data-dir names one, so they never touch the player's own
  // saved game.
  if (!o.dataDir.empty() || (!headless && o.script.empty())) {
    std::string dir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    std::string error;
    auto store = OpenPlayerStore(dir, error, !headless);
    if (!store) return error;
    env.prefs = std::move(store);
    if (auto view = ViewSaveStore(*env.prefs, dir)) DatedBackups(dir).KeepDaily(*view, env.clock->Now());
  }
  try {
    driver_.Start();
  } catch (const platform::SceneFault& e) {
    return scenePath + ": " + e.what();
  }
  return {};
}
