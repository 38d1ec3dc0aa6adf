#include <gtest/gtest.h>

#include "app/GameRegistry.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"
#include "support/TestScene.h"

namespace {

std::string LoadError(const std::string& objects) {
  RegisterGame();
  platform::Scene scene;
  try {
    platform::LoadSceneText("{\"objects\": [" + objects + "]}", "s.json", ".", scene, false);
  } catch (const platform::SceneLoadError& e) {
    return e.what();
  }
  return "";
}

struct BadScene {
  const char* objects;
  const char* message;
};
class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneFileErrors, StopWithOneLineNamingTheObject) {
  EXPECT_EQ(LoadError(GetParam().objects), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadScene{R"({"name": "A", "sparkle": {}})", "s.json: object \"A\": unknown component or key \"sparkle\""},
        BadScene{R"({"name": "A", "controllers": ["Nobody"]})", "s.json: object \"A\": unknown controller \"Nobody\""},
        BadScene{R"({"name": "B", "button": {"call": "BuyLogic.Steal", "arg": 1}})",
                 "s.json: object \"B\": unknown operation \"BuyLogic.Steal\""},
        BadScene{R"({"name": "B", "button": {"call": "BuyLogic.BuyProperty", "arg": "two"}})",
                 "s.json: object \"B\": operation \"BuyLogic.BuyProperty\" needs a whole number, got \"two\""},
        BadScene{R"({"name": "C", "image": {"color": [2, 0, 0]}})",
                 "s.json: object \"C\": colour parts must lie between 0 and 1"},
        BadScene{R"({"name": "C", "pos": "left"})", "s.json: object \"C\": \"pos\" must be [x, y] or [x, y, z]"},
        BadScene{R"({"name": "T", "text": {"size": -3}})",
                 "s.json: object \"T\": font size must be a whole number from 1 to 400"},
        BadScene{R"({"include": "../../etc/passwd"})",
                 "s.json: include \"../../etc/passwd\" must name a file inside the scene folder"},
        BadScene{R"({"pos": [1, 2]})", "s.json: an object has no \"name\""}),
    [](const auto& info) { return CaseName(info.index, info.param.objects); });

TEST(SceneFile, NotJsonIsOneLine) {
  RegisterGame();
  platform::Scene scene;
  try {
    platform::LoadSceneText("{\"objects\": [", "bad.json", ".", scene);
    FAIL();
  } catch (const platform::SceneLoadError& e) {
    std::string m = e.what();
    EXPECT_EQ(m.rfind("bad.json: not valid JSON", 0), 0u) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos);
  }
}

TEST(SceneFile, MissingNeededObjectNamesWhoNeedsIt) {
  RegisterGame();
  platform::Scene scene;
  try {
    platform::LoadSceneText(R"({"objects": [{"name": "MoneyText", "text": {}}]})", "s.json", ".", scene, true);
    FAIL();
  } catch (const platform::SceneLoadError& e) {
    EXPECT_EQ(std::string(e.what()),
              "s.json: scene has no active object \"MoneyToComeName\" (needed by GlobalVariables)");
  }
}

TEST(SceneFile, RepeatNamesRowsAndSubstitutesNumbers) {
  RegisterGame();
  platform::Scene scene;
  platform::LoadSceneText(R"({"objects": [{"name": "List", "children": [
      {"repeat": 3, "name": "Row", "step": [0, -100], "template": {"pos": [5, 300], "size": [10, 10],
        "button": {"call": "BuyLogic.BuyProperty", "arg": "{n1}"},
        "children": [{"name": "Label", "text": {"text": "item {n} half {half1}"}}]}}]}]})",
                          "s.json", ".", scene, false);
  auto* list = scene.Find("List");
  ASSERT_EQ(list->ChildCount(), 3);
  EXPECT_EQ(list->Child(0)->Name(), "Row");
  EXPECT_EQ(list->Child(2)->Name(), "Row (2)");
  EXPECT_EQ(list->Child(2)->localPosition.y, 100);
  EXPECT_EQ(list->Child(2)->button->onClick[0].arg, "3");
  EXPECT_EQ(list->Child(2)->FindChild("Label")->text->text, "item 2 half 2");
}

TEST(SceneFile, TheGamesOwnSceneLoads) {
  RegisterGame();
  platform::Scene scene;
  EXPECT_NO_THROW(platform::LoadSceneFile(TestAssetsDir() + "/scene.json", scene));
}

}  // namespace
