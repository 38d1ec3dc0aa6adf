#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "persistence/PackedPrefs.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "screens/MenuController.h"
#include "support/TestScene.h"

using platform::GameObject;
using platform::TheScene;
using T = TutorialLogic;

namespace {

// Task text k, 1 to 20, in the current language.
const std::string& TextOf(int k) {
  using LC = LanguageController;
  static const std::string* const texts[20] = {
      &LC::Traning1PopUP,  &LC::Traning2PopUP,  &LC::Traning3PopUP,  &LC::Traning4PopUP,  &LC::Traning5PopUP,
      &LC::Traning6PopUP,  &LC::Traning7PopUP,  &LC::Traning8PopUP,  &LC::Traning9PopUP,  &LC::Traning10PopUP,
      &LC::Traning11PopUP, &LC::Traning12PopUP, &LC::Traning13PopUP, &LC::Traning14PopUP, &LC::Traning15PopUP,
      &LC::Traning16PopUP, &LC::Traning17PopUP, &LC::Traning18PopUP, &LC::Traning19PopUP, &LC::Traning20PopUP};
  return *texts[k - 1];
}

// The game's own scene, started as a first run; helpers press the scene's buttons and read
// the guide's pictures.
class Guide : public ::testing::Test {
 protected:
  static GameObject* Object(const std::string& path) {
    size_t at = path.find('/');
    GameObject* o = TheScene().Find(path.substr(0, at));
    while (o && at != std::string::npos) {
      size_t next = path.find('/', at + 1);
      o = o->FindDescendant(path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
      at = next;
    }
    return o;
  }
  // Runs the bindings of a button as a click does.
  static void Press(const std::string& path) {
    GameObject* o = Object(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->button) << path;
    for (const auto& b : o->button->onClick) {
      platform::Status done = platform::Registry::Instance().Call(b.call, b.arg, b.hasArg);
      ASSERT_TRUE(done.Ok()) << path << ": " << done.Error();
    }
  }
  static int Layer() { return TheScene().Find("POPUpLayer")->ChildCount(); }
  static float Alpha(const std::string& name) { return Object(name)->image->color.a; }
  static std::string TaskText() { return Object("PopupWithText(Clone)/NoticePWT")->text->text; }
  static T* Controller() { return TheScene().FindController<T>(); }

  // Straight to the tasks: the before phase over and START pressed in the welcome popup,
  // which leaves with the next frame.
  static void AtTheTasks() {
    StartGame();
    T::LogoDone = T::BeforeStart = T::BeforeDone = T::BeforeDoneDone = true;
    T::ShownBeforePopups = 6;
    RunFrames(1);
    Press("PopupTutorial(Clone)/ButtonStartTraning");
  }
  // Closes the open task popup and runs the frame in which it leaves.
  static void CloseTaskPopup() {
    Press("PopupWithText(Clone)/ButtonClosePWT");
    RunFrames(1);
  }
  // Opens or closes a menu with its tab.
  static void Tab(const std::string& name) {
    Press(name);
    RunFrames(1);
  }
};

TEST_F(Guide, NothingHappensBeforeTheLogoIsOverEvenForASavedBeforePhase) {
  auto& p = *platform::Env().prefs;
  p.SetInt("TutorialDone", 0);
  PackedPrefs::SetBool("BeforeStart", true);
  PackedPrefs::SetBool("BeforeDone", true);
  StartGame();
  // Saved before the backdrop had faded: the before phase starts again.
  EXPECT_FALSE(T::BeforeStart);
  EXPECT_FALSE(T::BeforeDone);
  int frames = 0;
  while (Object("LogoScreen") && frames < 1000) {
    EXPECT_FALSE(T::SettingsCalled);
    EXPECT_EQ(Layer(), 0);
    EXPECT_EQ(Alpha("RobberClown"), 0.0f);
    EXPECT_EQ(Alpha("BlackBackground"), 1.0f);
    EXPECT_EQ(T::curr_timeFade, 0.05f);
    RunFrames(1);
    ++frames;
  }
  EXPECT_GT(frames, 60);
  // The logo's last frame tells the guide; the intro opens in the next one.
  EXPECT_TRUE(T::LogoDone);
  RunFrames(1);
  EXPECT_TRUE(T::SettingsCalled);
  EXPECT_NE(Object("PopupIntro(Clone)"), nullptr);
}

TEST_F(Guide, TheIntroIsAskedForOnceAndWaitsForNoOtherPopup) {
  StartGame();
  GlobalVariables::StaticShowPopup("PopupSettings");
  T::LogoDone = true;
  RunFrames(1);
  // The intro could not open over the settings; it is not asked for again this run.
  EXPECT_TRUE(T::SettingsCalled);
  EXPECT_EQ(Object("PopupIntro(Clone)"), nullptr);
  GlobalVariables::StaticClosePopupWindow("PopupSettings");
  RunFrames(10);
  EXPECT_EQ(Object("PopupIntro(Clone)"), nullptr);
  EXPECT_GT(Alpha("RobberClown"), 0.0f);
}

// Frames of 0.05 s give one fade step each.
TEST_F(Guide, FadesTakeTwentyStepsInAndOutAndNineteenForTheBackdrop) {
  StartGame();
  T::LogoDone = true;
  RunFrames(1);
  Press("PopupIntro(Clone)/ButtonOK");
  RunFrames(1);
  int steps = 0;
  while (!T::BeforeStart && steps < 100) {
    RunFrames(1, 0.05f);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
  EXPECT_GT(Alpha("RobberClown"), 1.0f);  // just above: twenty float steps of 0.05
  EXPECT_EQ(Alpha("RobberClown"), Controller()->ClownImageColor.a);

  // The five lines, each closed at once; the robber stays while they run.
  for (int i = 0; i < 5; ++i) {
    RunFrames(1);
    Press("BeforePopup(Clone)/BeforeButtonOK");
    RunFrames(1);
  }
  EXPECT_EQ(T::ShownBeforePopups, 5);
  steps = 0;
  while (!T::BeforeDone && steps < 100) {
    RunFrames(1, 0.05f);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
  EXPECT_LT(Alpha("RobberClown"), 0.01f);
  // The welcome popup opened in that frame, and the backdrop's first step with it.
  EXPECT_EQ(T::ShownBeforePopups, 6);
  EXPECT_NE(Object("PopupTutorial(Clone)"), nullptr);

  int backdropSteps = 1;
  float last = Alpha("BlackBackground");
  while (!T::BeforeDoneDone && backdropSteps < 100) {
    RunFrames(1, 0.05f);
    if (Object("BlackBackground") && Alpha("BlackBackground") != last) {
      last = Alpha("BlackBackground");
      ++backdropSteps;
    }
  }
  EXPECT_EQ(backdropSteps, 19);
  EXPECT_LT(last, 0.05f);
  RunFrames(1);
  EXPECT_EQ(Object("BlackBackground"), nullptr);
  EXPECT_EQ(Object("RobberClown"), nullptr);
  RunFrames(5);  // nothing is left to fade, and nothing breaks
}

TEST_F(Guide, AtSixtyFramesASecondAFullRobberFadeTakesAboutASecond) {
  StartGame();
  T::LogoDone = true;
  RunFrames(1);
  Press("PopupIntro(Clone)/ButtonOK");
  RunFrames(1);
  int frames = 0;
  while (!T::BeforeStart && frames < 1000) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_GE(frames, 55);
  EXPECT_LE(frames, 65);
}

TEST_F(Guide, TheNextBeforePopupOpensOneFrameAfterTheClosingFrame) {
  StartGame();
  T::LogoDone = true;
  RunFrames(1);
  Press("PopupIntro(Clone)/ButtonOK");
  RunFrames(1);
  RunFrames(20, 0.05f);
  ASSERT_TRUE(T::BeforeStart);
  RunFrames(1);
  GameObject* first = Object("BeforePopup(Clone)");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Object("BeforePopup(Clone)/NoticeBefore")->text->text, "Hey, you!");
  EXPECT_EQ(Object("BeforePopup(Clone)/BeforeButtonOK/Text")->text->text, "Continue");
  // Low on the screen, under the robber, at its full size.
  EXPECT_EQ(first->Position().x, 540);
  EXPECT_EQ(first->Position().y, 427);
  EXPECT_EQ(first->localScale.x, 1);

  Press("BeforePopup(Clone)/BeforeButtonOK");
  RunFrames(1);  // the closing frame: the copy still counts until its end
  EXPECT_EQ(Layer(), 0);
  EXPECT_EQ(T::ShownBeforePopups, 1);
  RunFrames(1);
  EXPECT_EQ(Layer(), 1);
  EXPECT_EQ(T::ShownBeforePopups, 2);
  EXPECT_EQ(Object("BeforePopup(Clone)/NoticeBefore")->text->text, "Well, you signed that deal. So...");
}

TEST_F(Guide, TheWelcomePopupClosedWithoutAChoiceReopensAndCounts) {
  StartGame();
  T::LogoDone = T::BeforeStart = T::BeforeDone = true;
  T::SettingsCalled = true;
  T::ShownBeforePopups = 5;
  RunFrames(1);
  ASSERT_NE(Object("PopupTutorial(Clone)"), nullptr);
  EXPECT_EQ(Object("PopupTutorial(Clone)")->Position().y, 960);
  EXPECT_EQ(T::ShownBeforePopups, 6);
  GlobalVariables::StaticClosePopupWindow("PopupTutorial");
  RunFrames(1);
  RunFrames(1);
  EXPECT_NE(Object("PopupTutorial(Clone)"), nullptr);
  EXPECT_EQ(T::ShownBeforePopups, 7);
  // Past six the backdrop stays where it was, and stays until the guide is done.
  const float held = Alpha("BlackBackground");
  RunFrames(200);
  EXPECT_EQ(Alpha("BlackBackground"), held);
  EXPECT_FALSE(T::BeforeDoneDone);
  Press("PopupTutorial(Clone)/ButtonSkipTraning");
  RunFrames(1);
  EXPECT_EQ(Object("BlackBackground"), nullptr);
}

TEST_F(Guide, SkipRemovesPictureBackdropAndControllerAtTheEndOfTheFrame) {
  StartGame();
  T::LogoDone = T::BeforeStart = T::BeforeDone = true;
  T::SettingsCalled = true;
  T::ShownBeforePopups = 5;
  RunFrames(1);
  Press("PopupTutorial(Clone)/ButtonSkipTraning");
  EXPECT_TRUE(T::TutorialDone);
  EXPECT_FALSE(T::TutorialStart);
  EXPECT_EQ(T::ShownPopups, 1);
  ASSERT_NE(Controller(), nullptr);
  RunFrames(1);
  EXPECT_EQ(Object("BlackBackground"), nullptr);
  EXPECT_EQ(Object("RobberClown"), nullptr);
  EXPECT_EQ(Controller(), nullptr);
  EXPECT_EQ(Layer(), 0);
  RunFrames(10);
  EXPECT_EQ(Layer(), 0);
}

TEST_F(Guide, ASavedGameWithTheGuideDoneRemovesItAtStartBeforeTheLogo) {
  platform::Env().prefs->SetInt("TutorialDone", 1);
  StartGame();
  EXPECT_TRUE(T::BeforeDone);
  EXPECT_TRUE(T::BeforeDoneDone);
  RunFrames(1);
  EXPECT_FALSE(T::LogoDone);
  EXPECT_EQ(Object("BlackBackground"), nullptr);
  EXPECT_EQ(Object("RobberClown"), nullptr);
  EXPECT_EQ(Controller(), nullptr);
}

TEST_F(Guide, AGuideSwitchedOffInTheSceneLeavesNoBackdrop) {
  LoadGameScene();
  TheScene().FindController<T>()->TutorialIsOn = false;
  RunFrames(1);
  EXPECT_EQ(Controller(), nullptr);
  EXPECT_EQ(Object("BlackBackground"), nullptr);
  EXPECT_EQ(Object("RobberClown"), nullptr);
}

TEST_F(Guide, StartOpensTheFirstTaskAndCirclesMadeBeforeStartCountOnceItIsClosed) {
  StartGame();
  T::LogoDone = T::BeforeStart = T::BeforeDone = T::BeforeDoneDone = true;
  T::ShownBeforePopups = 6;
  RunFrames(1);
  StatisticScript::StatFingerCircles += 10;  // drawn while the welcome popup was up
  RunFrames(1);
  EXPECT_FALSE(T::TasksDone[0]);  // no task runs before the choice
  // START pressed twice before the popup leaves is one choice.
  Press("PopupTutorial(Clone)/ButtonStartTraning");
  Press("PopupTutorial(Clone)/ButtonStartTraning");
  EXPECT_EQ(T::ShownPopups, 1);
  RunFrames(1);
  // The first task popup opens; the circles already drawn count once it has been closed...
  EXPECT_EQ(TaskText(), LanguageController::Traning1PopUP);
  RunFrames(30);
  EXPECT_FALSE(T::TasksDone[0]);
  EXPECT_EQ(Layer(), 1);
  CloseTaskPopup();
  EXPECT_TRUE(T::TasksDone[0]);
  // ...and the next text follows in the next frame, alone.
  RunFrames(1);
  EXPECT_EQ(Layer(), 1);
  EXPECT_EQ(TaskText(), LanguageController::Traning2PopUP);
  EXPECT_EQ(T::ShownPopups, 3);
}

TEST_F(Guide, TaskZeroWantsTenCirclesSinceTheSceneStarted) {
  StatisticScript::StatFingerCircles = 7;
  AtTheTasks();
  RunFrames(1);
  CloseTaskPopup();
  StatisticScript::StatFingerCircles = 16;
  RunFrames(1);
  EXPECT_FALSE(T::TasksDone[0]);
  StatisticScript::StatFingerCircles = 17;
  RunFrames(1);
  EXPECT_TRUE(T::TasksDone[0]);
}

TEST_F(Guide, TaskOneWaitsForTheToolsMenuToClose) {
  AtTheTasks();
  T::TasksDone[0] = true;
  T::ShownPopups = 2;
  RunFrames(1);
  CloseTaskPopup();
  CloseTaskPopup();
  EXPECT_EQ(T::LetterPulse, "C");
  EXPECT_EQ(Alpha("ArrowC") > 0, true);
  Tab("ButtonTools");
  GlobalVariables::ClicksOwn[0] = 1;
  RunFrames(30);
  EXPECT_FALSE(T::TasksDone[1]);
  Tab("ButtonTools");
  EXPECT_TRUE(T::TasksDone[1]);
  EXPECT_EQ(Alpha("ArrowC"), 0.0f);
  EXPECT_EQ(T::LetterPulse, "");
  RunFrames(1);
  EXPECT_EQ(TaskText(), LanguageController::Traning4PopUP);
}

// A task whose condition already holds waits for every text of its stage to be shown and
// closed, and then counts in the first frame after the last one was closed.
struct EarlyTask {
  const char* what;
  int task;         // the task done early; the tasks before it are done
  int firstText;    // the stage's first text
  int lastText;     // the text after which it counts
  const char* tab;  // the tab pressed while the first text is up (null: none)
  bool thief;       // the first crew member owned
};

class GuideEarly : public Guide, public ::testing::WithParamInterface<EarlyTask> {};

TEST_P(GuideEarly, ATaskDoneEarlyWaitsForEveryTextOfItsStage) {
  const EarlyTask c = GetParam();
  AtTheTasks();
  for (int i = 0; i < c.task; ++i) T::TasksDone[i] = true;
  T::ShownPopups = c.firstText;
  if (c.thief) GlobalVariables::PropertyOwn[0] = 1;
  const int diamonds = DiamondLogic::Diamond;
  RunFrames(1);
  ASSERT_EQ(TaskText(), TextOf(c.firstText)) << c.what;
  if (c.tab) Tab(c.tab);
  for (int k = c.firstText; k <= c.lastText; ++k) {
    EXPECT_EQ(TaskText(), TextOf(k)) << c.what;
    RunFrames(20);
    EXPECT_FALSE(T::TasksDone[c.task]) << c.what << ", text " << k;
    CloseTaskPopup();
  }
  EXPECT_TRUE(T::TasksDone[c.task]) << c.what;
  EXPECT_EQ(DiamondLogic::Diamond, diamonds + (c.task == 6 ? 3 : 0)) << c.what;
  // The next stage's first text follows.
  RunFrames(1);
  EXPECT_EQ(TaskText(), TextOf(c.lastText + 1)) << c.what;
  EXPECT_EQ(Layer(), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, GuideEarly,
    ::testing::Values(EarlyTask{"the crew opened after text 4, before text 5", 2, 4, 5, "ButtonCrew", false},
                      EarlyTask{"the first thief bought before text 12", 6, 12, 13, nullptr, true},
                      EarlyTask{"the vault opened while text 14 is up", 7, 14, 15, "ButtonVault", false},
                      EarlyTask{"the side panel opened while text 9 is up", 4, 9, 9, "ButtonVaultMenuTab", false}),
    [](const auto& info) { return "task" + std::to_string(info.param.task); });

TEST_F(Guide, TasksFinishOnlyInTheirOrder) {
  AtTheTasks();
  RunFrames(1);
  CloseTaskPopup();
  // Right after text 1: the crew tab, the side panel, a tool and a thief; none of it counts
  // before the ten circles.
  Tab("ButtonCrew");
  Tab("ButtonVaultMenuTab");
  GlobalVariables::ClicksOwn[0] = 1;
  GlobalVariables::PropertyOwn[0] = 1;
  RunFrames(60);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(T::TasksDone[i]) << i;
  EXPECT_EQ(Layer(), 0);
  StatisticScript::StatFingerCircles += 10;
  RunFrames(1);
  EXPECT_TRUE(T::TasksDone[0]);
  EXPECT_FALSE(T::TasksDone[1]);
  // Texts 2 and 3, then the tool (owned, tools tab closed) counts in the frame after the
  // closing; texts 4 and 5, then the open crew tab counts.
  for (int k = 2; k <= 5; ++k) {
    RunFrames(1);
    EXPECT_EQ(TaskText(), TextOf(k));
    EXPECT_EQ(Layer(), 1);
    Press("PopupWithText(Clone)/ButtonClosePWT");
    if (k == 3) {
      RunFrames(1);
      EXPECT_TRUE(T::TasksDone[1]);
      EXPECT_FALSE(T::TasksDone[2]);
    }
  }
  RunFrames(1);
  EXPECT_TRUE(T::TasksDone[2]);
  EXPECT_FALSE(T::TasksDone[3]);
  EXPECT_FALSE(T::TasksDone[4]);
}

TEST_F(Guide, TaskSixPaysThreeDiamondsOnce) {
  AtTheTasks();
  for (int i = 0; i <= 5; ++i) T::TasksDone[i] = true;
  T::ShownPopups = 14;
  DiamondLogic::Diamond = 1;
  StatisticScript::StatForDiamondsBuy = 4;
  GlobalVariables::PropertyOwn[0] = 1;
  Tab("ButtonCrew");  // open: not yet
  RunFrames(10);
  EXPECT_EQ(DiamondLogic::Diamond, 1);
  Tab("ButtonCrew");
  EXPECT_TRUE(T::TasksDone[6]);
  EXPECT_EQ(DiamondLogic::Diamond, 4);
  EXPECT_EQ(Controller()->CounterOfDiamondStat, 4);
  RunFrames(200);
  EXPECT_EQ(DiamondLogic::Diamond, 4);
}

TEST_F(Guide, TaskNineNeedsOneMoreOfferThanAtTaskSix) {
  AtTheTasks();
  for (int i = 0; i <= 8; ++i) T::TasksDone[i] = true;
  T::ShownPopups = 19;  // text 18 shown and closed
  Controller()->CounterOfDiamondStat = 2;
  Controller()->DiamondCountTaken = true;
  StatisticScript::StatForDiamondsBuy = 2;  // bought before task 6
  RunFrames(10);
  EXPECT_FALSE(T::TasksDone[9]);
  StatisticScript::StatForDiamondsBuy = 3;
  Tab("ButtonVault");
  EXPECT_FALSE(T::TasksDone[9]);  // the vault menu must be closed
  Tab("ButtonVault");
  EXPECT_TRUE(T::TasksDone[9]);
}

// Task 6 finished in an earlier run: its offer count is gone with that run, and the vault
// closed after text 18 is enough.
TEST_F(Guide, TaskNineAfterARelaunchNeedsTheVaultClosedOnly) {
  AtTheTasks();
  for (int i = 0; i <= 8; ++i) T::TasksDone[i] = true;
  T::ShownPopups = 18;
  RunFrames(1);
  EXPECT_EQ(TaskText(), LanguageController::Traning18PopUP);
  Tab("ButtonVault");
  Tab("ButtonVault");
  EXPECT_FALSE(T::TasksDone[9]) << "text 18 is still up";
  Tab("ButtonVault");
  CloseTaskPopup();
  EXPECT_FALSE(T::TasksDone[9]) << "the vault is open";
  Tab("ButtonVault");
  EXPECT_TRUE(T::TasksDone[9]);
  EXPECT_EQ(StatisticScript::StatForDiamondsBuy, 0);
}

TEST_F(Guide, TheLastPopupEndsTheGuideAndStillClosesAfterIt) {
  AtTheTasks();
  for (int i = 0; i <= 9; ++i) T::TasksDone[i] = true;
  T::ShownPopups = 19;
  RunFrames(1);
  EXPECT_EQ(TaskText(), LanguageController::Traning19PopUP);
  CloseTaskPopup();
  EXPECT_EQ(TaskText(), LanguageController::Traning20PopUP);
  EXPECT_TRUE(T::TutorialDone);
  EXPECT_FALSE(T::TutorialStart);
  RunFrames(1);
  EXPECT_EQ(Controller(), nullptr);
  CloseTaskPopup();
  EXPECT_EQ(Layer(), 0);
  EXPECT_FALSE(T::PopupAlreadyShown);
}

TEST_F(Guide, NoTaskPopupOpensWhileOneIsShownOrTwiceInAFrame) {
  AtTheTasks();
  T::TasksDone[0] = true;
  T::ShownPopups = 2;
  RunFrames(1);
  EXPECT_EQ(T::ShownPopups, 3);
  RunFrames(30);
  EXPECT_EQ(T::ShownPopups, 3);
  EXPECT_EQ(Layer(), 1);
  // A task popup writes into the template; the open copy keeps its own text.
  EXPECT_EQ(Object("PopupWithText/NoticePWT")->text->text, LanguageController::Traning2PopUP);
}

// The pulse from the activation value: ten steps down to 0.5, ten up to 1, again and again.
TEST_F(Guide, TheArrowPulsesInTwentyStepsAndOnlyWhileOneIsShown) {
  AtTheTasks();
  T::PopupAlreadyShown = true;  // no task popup: the pulse alone
  RunFrames(3, 0.05f);
  EXPECT_EQ(T::curr_timePulse, 0.05f);  // no arrow: the timer does not run
  T::AcceptArrowColor("L2", 1.0f);
  T::LetterPulse = "L2";
  std::vector<float> seen;
  for (int i = 0; i < 40; ++i) {
    RunFrames(1, 0.05f);
    seen.push_back(Alpha("ArrowL2"));
  }
  EXPECT_NEAR(seen[9], 0.5f, 1e-5);
  EXPECT_NEAR(seen[19], 1.0f, 1e-5);
  EXPECT_NEAR(seen[29], 0.5f, 1e-5);
  EXPECT_NEAR(seen[39], 1.0f, 1e-5);
  for (float a : seen) {
    EXPECT_GE(a, 0.5f - 1e-5f);
    EXPECT_LE(a, 1.0f + 1e-5f);
  }
  // Red, green and blue stay as the scene has them.
  EXPECT_EQ(Object("ArrowL2")->image->color.r, 1.0f);
  // A hidden arrow stays hidden.
  T::AcceptArrowColor("L2", 0.0f);
  RunFrames(5, 0.05f);
  EXPECT_EQ(Alpha("ArrowL2"), 0.0f);
}

struct Resume {
  int highest;
  int shownPopups;
  int alsoDone;  // -1: none
};

class GuideResume : public ::testing::TestWithParam<Resume> {};

TEST_P(GuideResume, TheHighestFinishedTaskSetsThePopupCount) {
  const Resume r = GetParam();
  std::vector<bool> done(11, false);
  for (int i = 0; i <= r.highest; ++i) done[i] = true;
  auto& p = *platform::Env().prefs;
  p.SetInt("TutorialDone", 0);
  PackedPrefs::SetBoolArray("TasksDone", done);
  PackedPrefs::SetBool("TutorialStart", true);
  p.SetInt("ShownPopups", 77);
  PackedPrefs::SetBool("BeforeDoneDone", true);
  T::PopupAlreadyShown = true;
  T::LoadTutorial();
  EXPECT_EQ(T::ShownPopups, r.highest < 0 ? 77 : r.shownPopups);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(T::TasksDone[i], i <= r.highest || i == r.alsoDone) << i;
  EXPECT_FALSE(T::PopupAlreadyShown);
}

INSTANTIATE_TEST_SUITE_P(Stages, GuideResume,
                         ::testing::Values(Resume{9, 19, -1}, Resume{8, 18, -1}, Resume{7, 18, 8}, Resume{6, 15, -1},
                                           Resume{5, 12, -1}, Resume{4, 12, 5}, Resume{3, 9, -1}, Resume{2, 9, 3},
                                           Resume{1, 5, -1}, Resume{0, 2, -1}, Resume{-1, 0, -1}),
                         [](const auto& info) {
                           return info.param.highest < 0 ? std::string("none")
                                                         : "task" + std::to_string(info.param.highest);
                         });

// Saved before the tasks kept their order (task 2 done before tasks 0 and 1): the resume rows
// put it at text 9, and the guide goes on from there without asking for task 1 again.
TEST_F(Guide, ASaveWithTasksOutOfOrderGoesOnFromItsResumedStage) {
  auto& p = *platform::Env().prefs;
  std::vector<bool> done(11, false);
  done[0] = done[2] = true;
  p.SetInt("TutorialDone", 0);
  PackedPrefs::SetBoolArray("TasksDone", done);
  PackedPrefs::SetBool("TutorialStart", true);
  p.SetInt("ShownPopups", 5);
  PackedPrefs::SetBool("BeforeDoneDone", true);
  StartGame();
  T::LogoDone = true;
  EXPECT_EQ(T::ShownPopups, 9);
  EXPECT_TRUE(T::TasksDone[3]);
  EXPECT_FALSE(T::TasksDone[1]);
  RunFrames(1);
  EXPECT_EQ(TaskText(), TextOf(9));
  EXPECT_EQ(T::LetterPulse, "L2");
  GlobalVariables::ClicksOwn[0] = 1;  // task 1's tool: not asked for any more
  Tab("ButtonVaultMenuTab");
  CloseTaskPopup();
  EXPECT_TRUE(T::TasksDone[4]);
  EXPECT_FALSE(T::TasksDone[1]);
  EXPECT_EQ(T::LetterPulse, "");
  RunFrames(1);
  EXPECT_EQ(TaskText(), TextOf(10));
}

TEST(GuideLoad, BeforePhaseRepeatsUnlessTheBackdropHadFadedOrAChoiceWasMade) {
  auto& p = *platform::Env().prefs;
  p.SetInt("TutorialDone", 0);
  PackedPrefs::SetBool("BeforeStart", true);
  PackedPrefs::SetBool("BeforeDone", true);
  T::LoadTutorial();
  EXPECT_FALSE(T::BeforeStart);
  EXPECT_FALSE(T::BeforeDone);
  EXPECT_FALSE(T::BeforeDoneDone);

  // START pressed before the backdrop was gone: the welcome popup that fades it never
  // returns, so the before phase counts as over.
  PackedPrefs::SetBool("TutorialStart", true);
  T::LoadTutorial();
  EXPECT_TRUE(T::BeforeDone);
  EXPECT_TRUE(T::BeforeDoneDone);

  PackedPrefs::SetBool("TutorialStart", false);
  p.SetInt("TutorialDone", 1);
  T::LoadTutorial();
  EXPECT_TRUE(T::BeforeDone);
  EXPECT_TRUE(T::BeforeDoneDone);
}

TEST(GuideLoad, ATaskListOfAnotherLengthGivesElevenFlags) {
  auto& p = *platform::Env().prefs;
  const struct {
    size_t stored;
    int shownPopups;
  } cases[] = {{0, 4}, {3, 9}, {40, 19}};
  for (const auto& c : cases) {
    p.SetInt("ShownPopups", 4);
    PackedPrefs::SetBoolArray("TasksDone", std::vector<bool>(c.stored, true));
    T::LoadTutorial();
    ASSERT_EQ(T::TasksDone.size(), 11u) << c.stored;
    EXPECT_EQ(T::ShownPopups, c.shownPopups) << c.stored;
  }
  p.SetString("TasksDone", "not base64 at all");
  T::LoadTutorial();
  EXPECT_EQ(T::TasksDone.size(), 11u);
}

}  // namespace
