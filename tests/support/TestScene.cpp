/*
 * Registers the game and loads either an inline object list or the real scene file into the scene
 * held by the platform environment, then steps time through one frame driver shared by the whole
 * process. Frames need a started driver, so RunFrames starts it when StartGame has not.
 */
#include "support/TestScene.h"

#include <cctype>
#include <cstdlib>

#include "app/GameRegistry.h"
#include "platform/FrameDriver.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"

namespace {
platform::FrameDriver& Driver() {
  static platform::FrameDriver d;
  return d;
}
}  // namespace

std::string TestAssetsDir() {
  if (const char* a = std::getenv("ZANDORIX_ASSETS")) return a;
#ifdef ZANDORIX_TEST_ASSETS
  return ZANDORIX_TEST_ASSETS;
#else
  return "assets";
#endif
}

void LoadTestScene(const std::string& objectsJson) {
  RegisterGame();
  platform::LoadSceneText("{\"objects\": [" + objectsJson + "]}", "test-scene", TestAssetsDir(), *platform::Env().scene,
                          false);
}

void LoadGameScene() {
  RegisterGame();
  platform::LoadSceneFile(TestAssetsDir() + "/scene.json", *platform::Env().scene);
}

void StartGame() {
  LoadGameScene();
  Driver().Start();
}

void RunFrames(int n, float dt) {
  if (!Driver().Started()) Driver().Start();
  for (int i = 0; i < n; ++i) Driver().Frame(dt);
}

std::string CaseName(size_t index, const std::string& text) {
  std::string name = "n" + std::to_string(index) + "_";
  for (unsigned char c : text) {
    // Tested before each append, so a long text stops at 41 characters. Runs of other characters
    // become one underscore: index 3 with "a, b" gives n3_a_b.
    if (name.size() > 40) break;
    if (std::isalnum(c))
      name += static_cast<char>(c);
    else if (name.back() != '_')
      name += '_';
  }
  return name;
}
