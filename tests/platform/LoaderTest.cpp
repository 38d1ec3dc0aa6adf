/*
 * Checks what the scene loader accepts, what it refuses and with which words, and how a loaded
 * scene reacts to a change of screen height. Broken scene text goes through a helper that turns
 * the thrown SceneLoadError into a string, with an empty string for a load that succeeded, and two
 * parameterized suites compare that string whole with a table. The other tests load a scene
 * directly and examine the error or the objects it made. The game has to be registered before a
 * load, so the tests do that themselves, directly or through a helper, and can run alone or in any
 * order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/GameRegistry.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using platform::GameObject;

namespace {

// Takes what stands between the brackets of "objects", not a whole document. An empty result means
// the scene loaded, so it can never be mistaken for one of the messages in the table below.
std::string LoadError(const std::string& objects) {
  RegisterGame();
  platform::Scene scene;
  try {
    // "s.json" is only the name the messages begin with; the text comes from the string. The final
    // false leaves out the check for objects the game needs, which a fragment of one object would
    // fail before its own fault could show.
    platform::LoadSceneText("{\"objects\": [" + objects + "]}", "s.json", ".", scene, false);
  } catch (const platform::SceneLoadError& e) {
    return e.what();
  }
  return "";
}

// One faulty object and the complete message it must give. The comparison is exact, so rewording a
// loader message means changing its row here too.
struct BadScene {
  const char* objects;
  const char* message;
};
class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneFileErrors, StopWithOneLineNamingTheObject) {
  EXPECT_EQ(LoadError(GetParam().objects), GetParam().message);
}

// Where two rules lie close together, the numbers pick one. A minimum of 30 in a box 20 high
// breaks the box rule, while a minimum of 40 in a box 60 high is refused because the font size is
// 30. The index goes into the case name because gtest needs the names within a suite to be unique.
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
        BadScene{R"({"name": "C", "anchor": "left"})",
                 "s.json: object \"C\": \"anchor\" must be \"bottom\", \"middle\", \"top\", \"stretch\" or \"fill\""},
        BadScene{R"({"name": "C", "anchor": 1})",
                 "s.json: object \"C\": \"anchor\" must be \"bottom\", \"middle\", \"top\", \"stretch\" or \"fill\""},
        BadScene{R"({"name": "C", "anchor": ""})",
                 "s.json: object \"C\": \"anchor\" must be \"bottom\", \"middle\", \"top\", \"stretch\" or \"fill\""},
        BadScene{R"({"name": "T", "text": {"size": -3}})",
                 "s.json: object \"T\": font size must be a whole number from 1 to 400"},
        BadScene{R"({"name": "T", "text": {"text": "CREW", "ru": ""}})",
                 "s.json: object \"T\": \"ru\" must be a text that is not empty"},
        BadScene{R"({"name": "T", "size": [200, 20], "text": {"size": 40, "fit": {"min": 30}}})",
                 "s.json: object \"T\": fit: the minimum size 30 does not fit the box 200 x 20"},
        BadScene{R"({"name": "T", "size": [200, 60], "text": {"size": 30, "fit": {"min": 40}}})",
                 "s.json: object \"T\": fit: the minimum size 40 is larger than the font size 30"},
        BadScene{R"({"name": "T", "size": [200, 60], "text": {"fit": {"lines": 0}}})",
                 "s.json: object \"T\": fit: \"lines\" must be a whole number from 1 to 20"},
        BadScene{R"({"name": "T", "size": [200, 60], "text": {"fit": {"min": "small"}}})",
                 "s.json: object \"T\": fit: \"min\" must be a whole number from 1 to 400"},
        BadScene{R"({"name": "T", "size": [200, 60], "text": {"fit": 24}})",
                 "s.json: object \"T\": \"fit\" must be {\"min\": SIZE, \"lines\": N}"},
        BadScene{R"({"name": "T", "size": [200, 60], "text": {"fit": {"min": 20, "shrink": true}}})",
                 "s.json: object \"T\": fit has unknown key \"shrink\""},
        BadScene{R"({"name": "T", "text": {"fit": {"min": 20}}})",
                 "s.json: object \"T\": fit needs the object's \"size\": the box the text keeps inside"},
        BadScene{R"({"name": "S", "states": {"disabledLike": "CantBuy"}})",
                 "s.json: object \"S\": \"states\" belong to a button"},
        BadScene{R"({"name": "S", "button": [], "states": {"selected": {"field": "MenuController.Nothing", "is": 1}}})",
                 "s.json: object \"S\": \"selected\" names no known field \"MenuController.Nothing\""},
        BadScene{R"({"name": "S", "button": [], "states": {"selected": {"field": "MenuController.SelectedInVault"}}})",
                 "s.json: object \"S\": \"selected\" must be {\"field\": \"Class.Field\", \"is\": value}"},
        BadScene{
            R"({"name": "S", "button": [], "states": {"selected": {"field": "MenuController.SelectedInVault", "is": []}}})",
            "s.json: object \"S\": \"selected\" needs at least one value in \"is\""},
        BadScene{R"({"name": "S", "button": [], "states": {"glow": true}})",
                 "s.json: object \"S\": \"states\" has unknown key \"glow\""},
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
    // rfind with position 0 can match only at the very start, so this is a prefix test. What
    // follows the prefix is left open, except that the next check allows no line break in it.
    EXPECT_EQ(m.rfind("bad.json: not valid JSON", 0), 0u) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos);
  }
}

TEST(SceneFile, MissingNeededObjectNamesWhoNeedsIt) {
  RegisterGame();
  platform::Scene scene;
  try {
    // Here the last argument is true, which turns on the check for needed objects. The text names
    // neither MoneyToComeName nor GlobalVariables, so the demand comes from outside the scene.
    platform::LoadSceneText(R"({"objects": [{"name": "MoneyText", "text": {}}]})", "s.json", ".", scene, true);
    FAIL();
  } catch (const platform::SceneLoadError& e) {
    EXPECT_EQ(std::string(e.what()),
              "s.json: scene has no active object \"MoneyToComeName\" (needed by GlobalVariables)");
  }
}

// Follows the last of three rows, index 2. Its y is 300 + 2 * -100 = 100, {n} counts from 0 and
// gives 2, {n1} counts from 1 and gives 3, and {half1} gives 2. The first row keeps the plain name
// and a later one carries its index in brackets.
TEST(SceneFile, RepeatNamesRowsAndSubstitutesNumbers) {
  RegisterGame();
  platform::Scene scene;
  platform::LoadSceneText(R"({"objects": [{"name": "List", "children": [
      {"repeat": 3, "name": "Row", "step": [0, -100], "template": {"pos": [5, 300], "size": [10, 10],
        "button": {"call": "BuyLogic.BuyProperty", "arg": "{n1}"},
        "children": [{"name": "Label", "text": {"text": "item {n} half {half1}"}}]}}]}]})",
                          "s.json", ".", scene, false);
  auto* list = scene.Find("List");
  // Fatal on a wrong count, because the lines below index up to Child(2).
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

// The text of a whole scene file and the one line its load stops with ("" when it loads).
std::string DocError(const std::string& doc, const std::string& file = "s.json") {
  RegisterGame();
  platform::Scene scene;
  try {
    platform::LoadSceneText(doc, file, ".", scene, false);
  } catch (const platform::SceneLoadError& e) {
    return e.what();
  }
  return "";
}

// A count of zero gives an empty string, which Nested(1) relies on.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Children nested `depth` deep below one top-level object.
std::string Nested(int depth) {
  // The depth counts the top-level object and the innermost Z: Nested(3) is A, A, Z. One object
  // adds a brace and its "children" a bracket, so depth 49 is 99 levels of JSON. That stays below
  // the JSON limit of 200 and lets the limit of 48 objects be the one that answers.
  return R"({"objects": [)" + Repeat(R"({"name": "A", "children": [)", depth - 1) + R"({"name": "Z"})" +
         Repeat("]}", depth - 1) + "]}";
}

// A whole document rather than a list of objects, since prototypes stand beside "objects". An
// empty message means the document must load.
struct Oversized {
  const char* what;
  std::string doc;
  const char* message;
};
class OversizedScenes : public ::testing::TestWithParam<Oversized> {};

// Each of these took the loader minutes, gigabytes or its stack; each now stops in one line.
TEST_P(OversizedScenes, StopInOneLineBeforeExhaustingAnything) {
  EXPECT_EQ(DocError(GetParam().doc), GetParam().message);
}
// Depths 48 and 49 pin the object limit from both sides: the first loads, the second does not. The
// nested repeats ask for 1000 * 1000 * 1000 innermost objects against a limit of 20000, so the
// count has to be checked while objects are being made, not afterwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, OversizedScenes,
    ::testing::Values(Oversized{"children 200000 deep", Nested(200000), "s.json: JSON nested more than 200 deep"},
                      Oversized{"children 20000 deep", Nested(20000), "s.json: JSON nested more than 200 deep"},
                      Oversized{"children 49 deep", Nested(49),
                                "s.json: object \"Z\": objects nested more than 48 deep"},
                      Oversized{"children 48 deep", Nested(48), ""},
                      Oversized{"three nested repeats of 1000",
                                R"({"objects": [{"repeat": 1000, "name": "A", "template": {"children": [
                     {"repeat": 1000, "name": "B", "template": {"children": [
                       {"repeat": 1000, "name": "C", "template": {}}]}}]}}]})",
                                "s.json: the scene makes more than 20000 objects"},
                      Oversized{"a prototype starting from itself", R"({"prototypes": {"Loop": {"use": "Loop"}},
                     "objects": [{"use": "Loop", "name": "A"}]})",
                                "s.json: prototype \"Loop\" starts from prototypes more than 16 deep"}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

// Only regular files are read as scenes: a folder, a device or a pipe stops the load at once
// with one line, as does a file above the size limit, named or included.
TEST(SceneFile, OnlyRegularFilesWithinTheLimitAreRead) {
  namespace fs = std::filesystem;
  // The process id keeps two test runs on one machine out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("zandorix-scene-kinds-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here. A loader
  // that opened it before looking at its kind would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  {
    // The inner block closes both streams, so the files are complete on disk before a load reads
    // them. The padding alone is 5 * 1048576 = 5242880 bytes, above the 4 MiB limit of 4194304.
    std::ofstream big(dir / "big.json");
    big << R"({"objects": [], "pad": ")" << std::string(5u << 20, 'x') << "\"}";
    std::ofstream inc(dir / "includes-pipe.json");
    inc << R"({"objects": [{"include": "pipe"}]})";
  }
  struct Case {
    std::string path, message;
  };
  std::string d = dir.string();
  // /dev/zero has no end, so it must be refused by kind and not by reading up to the limit. In the
  // last case the message leads with the pipe and then names the file that included it.
  for (const Case& c : {Case{d + "/folder", d + "/folder: cannot read the scene file (it is a folder)"},
                        Case{d + "/pipe", d + "/pipe: cannot read the scene file (it is not a regular file)"},
                        Case{"/dev/zero", "/dev/zero: cannot read the scene file (it is not a regular file)"},
                        Case{d + "/big.json", d + "/big.json: cannot read the scene file (it is larger than 4 MiB)"},
                        Case{d + "/includes-pipe.json", d +
                                                            "/pipe: cannot read the scene file (it is not a regular "
                                                            "file; included by " +
                                                            d + "/includes-pipe.json)"}}) {
    RegisterGame();
    platform::Scene scene;
    try {
      platform::LoadSceneFile(c.path, scene);
      // Not fatal, so the remaining cases still run and the folder is removed at the end.
      ADD_FAILURE() << c.path << " loaded";
    } catch (const platform::SceneLoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  fs::remove_all(dir);
}

}  // namespace

// A taller screen moves and grows every object by its anchor, templates and inactive objects
// too; a copy made afterwards keeps what its template became, and going back to the scene's
// own height puts everything back.
TEST(SceneFile, AnchoredObjectsFollowTheScreensHeight) {
  RegisterGame();
  platform::Scene scene;
  // The "screen" height of 1920 is the base the anchors are measured from. Low names no anchor and
  // is expected to stay where it is.
  platform::LoadSceneText(R"({"screen": [1080, 1920], "objects": [
      {"name": "Low", "pos": [10, 100], "size": [10, 10]},
      {"name": "Mid", "anchor": "middle", "pos": [10, 960], "size": [10, 10], "active": false},
      {"name": "High", "anchor": "top", "pos": [10, 1850], "size": [10, 10],
       "children": [{"name": "Under", "anchor": "top", "pos": [0, -20], "size": [4, 4]}]},
      {"name": "Tall", "anchor": "stretch", "pos": [-3000, 960], "size": [1080, 1920]},
      {"name": "Cover", "anchor": "fill", "pos": [540, 960], "size": [1080, 1920]}
    ]})",
                          "s.json", ".", scene, false);
  auto* low = scene.FindAny("Low");
  auto* mid = scene.FindAny("Mid");
  auto* high = scene.FindAny("High");
  auto* under = scene.FindAny("Under");
  auto* tall = scene.FindAny("Tall");
  auto* cover = scene.FindAny("Cover");
  // The screen grows by 2340 - 1920 = 420. A middle anchor moves by half, 960 + 210 = 1170, and a
  // top anchor by all of it, 1850 + 420 = 2270. Stretch adds 420 to the height and keeps its y,
  // while fill adds the same height and also moves by 210.
  scene.SetScreenSize(1080, 2340);
  EXPECT_EQ(low->localPosition.y, 100);
  EXPECT_EQ(mid->localPosition.y, 1170);
  EXPECT_EQ(high->localPosition.y, 2270);
  // The position is local to High, so -20 + 420 = 400 comes on top of the parent's own move.
  EXPECT_EQ(under->localPosition.y, 400);  // moved with its parent and by its own anchor
  EXPECT_EQ(tall->localPosition.y, 960);
  EXPECT_EQ(tall->height, 2340);
  EXPECT_EQ(cover->localPosition.y, 1170);
  EXPECT_EQ(cover->height, 2340);
  EXPECT_EQ(cover->width, 1080);

  // Copied while the template is already 2340 high: the copy must take that height as it is,
  // without growing by another 420.
  GameObject* copy = scene.Instantiate(*tall, {540, 1170, 0}, {}, nullptr);
  EXPECT_EQ(copy->height, 2340);

  // The copy has to shrink as well, so it must have taken over the anchor and not just the height
  // of its template.
  scene.SetScreenSize(1080, 1920);
  EXPECT_EQ(mid->localPosition.y, 960);
  EXPECT_EQ(high->localPosition.y, 1850);
  EXPECT_EQ(cover->height, 1920);
  EXPECT_EQ(copy->height, 1920);
}
