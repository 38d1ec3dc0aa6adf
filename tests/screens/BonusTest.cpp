#include <gtest/gtest.h>

#include <vector>

#include "economy/GlobalVariables.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "screens/BonusController.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using platform::GameObject;
using platform::TheScene;

namespace {

// The bonus controller with its template, "Canvas", the money label and the floating numbers.
void LoadBonusScene() {
  LoadTestScene(R"json(
    {"name": "Bonus", "controllers": ["BonusController"]},
    {"name": "Canvas", "pos": [0, 0]},
    {"name": "Templates", "pos": [-3000, 0], "children": [
      {"name": "BonusMoneyInst", "size": [240, 240], "image": {}, "button": {"call": "GlobalVariables.OnClickOnBonus"}},
      {"name": "NumberSky", "text": {"text": "", "size": 130}}]},
    {"name": "NumbersSkyLayer"},
    {"name": "MoneyText", "text": {"text": ""}})json");
}

BonusController& Bonus() { return *TheScene().FindController<BonusController>(); }
GameObject* Flying() { return TheScene().Find(BonusController::kCopyName); }
GameObject& Canvas() { return *TheScene().Find("Canvas"); }

// Runs frames of dt until a bonus appears or limit seconds pass; returns the seconds run.
double RunUntilABonus(double limit, float dt = 0.1f) {
  double t = 0;
  while (!Flying() && t < limit) {
    RunFrames(1, dt);
    t += dt;
  }
  return t;
}

TEST(BonusController, NoBonusDuringTheTutorialHoweverLong) {
  LoadBonusScene();
  TutorialLogic::TutorialDone = false;
  RunFrames(1);
  const float due = Bonus().CurrentTime;
  RunFrames(3000, 1.0f);
  EXPECT_EQ(Canvas().ChildCount(), 0);
  EXPECT_EQ(Bonus().CurrentTime, due) << "the countdown waits for the end of the tutorial";
  TutorialLogic::TutorialDone = true;
  EXPECT_LE(RunUntilABonus(100, 1.0f), due + 1);
  EXPECT_EQ(Canvas().ChildCount(), 1);
}

TEST(BonusController, BonusesComeFiftyToNinetyNineWholeSecondsApart) {
  LoadBonusScene();
  TutorialLogic::TutorialDone = true;
  RunFrames(1, 0.0f);
  std::vector<float> intervals{Bonus().CurrentTime};
  // Creation to creation, whether or not the last one is still flying.
  for (int i = 0; i < 40; ++i) {
    float before = Bonus().CurrentTime;
    RunFrames(1, before);
    ASSERT_NE(Flying(), nullptr);
    intervals.push_back(Bonus().CurrentTime);
    TheScene().Destroy(Flying());
    RunFrames(1, 0.0f);
  }
  bool differ = false;
  for (float s : intervals) {
    EXPECT_GE(s, 50.0f);
    EXPECT_LE(s, 99.0f);
    EXPECT_EQ(s, static_cast<float>(static_cast<int>(s))) << s;
    differ = differ || s != intervals.front();
  }
  EXPECT_TRUE(differ) << "drawn, not fixed";
}

TEST(BonusController, StartsHalfAScreenLeftAtMidHeightAndZigzags) {
  LoadBonusScene();
  TheScene().SetScreenSize(1081, 1921);  // the halves round toward zero
  TutorialLogic::TutorialDone = true;
  RunFrames(1, 0.0f);
  Bonus().CurrentTime = 0.01f;
  RunFrames(1, 0.01f);
  GameObject* b = Flying();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Parent(), &Canvas());
  EXPECT_EQ(b->localScale, (platform::Vec3{1, 1, 1}));
  // The first step is taken in the frame of creation once the step timer has run out.
  EXPECT_EQ(b->Position().x, -540.0);
  EXPECT_EQ(b->Position().y, 960.0);
  // Down by 40 a step (the first bonus of a run goes down) until at or below a quarter of
  // the height (480), then up until above two thirds (1921 - 640 = 1281), then down again.
  std::vector<double> ys;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1, 0.02f);
    ys.push_back(b->Position().y);
  }
  EXPECT_EQ(ys[0], 920);
  EXPECT_EQ(ys[11], 480);  // the twelfth step reaches 480, at a quarter: the next goes up
  EXPECT_EQ(ys[12], 520);
  EXPECT_EQ(ys[32], 1320);  // above 1281: the next step goes down
  EXPECT_EQ(ys[33], 1280);
  EXPECT_EQ(ys[53], 480);
  EXPECT_EQ(ys[54], 520);
  EXPECT_EQ(b->Position().x, -540.0 + 60 * 12);
  EXPECT_TRUE(Bonus().MoveUP);
}

TEST(BonusController, TheDirectionIsKeptForTheNextBonus) {
  LoadBonusScene();
  TutorialLogic::TutorialDone = true;
  RunFrames(1, 0.0f);
  Bonus().MoveUP = true;
  Bonus().CurrentTime = 0.01f;
  RunFrames(1, 0.02f);  // made, and its first step taken
  ASSERT_NE(Flying(), nullptr);
  EXPECT_EQ(Flying()->Position().y, 1000) << "up from mid-height";
}

TEST(BonusController, AMissedBonusGoesPastOneAndAHalfScreensAndPaysNothing) {
  LoadBonusScene();
  TutorialLogic::TutorialDone = true;
  G::Money = 100;
  RunFrames(1, 0.0f);
  Bonus().CurrentTime = 0.01f;
  RunFrames(1, 0.02f);
  GameObject* b = Flying();
  ASSERT_NE(b, nullptr);
  // From -540 to beyond 1620 in steps of 12: 180 steps bring it to exactly 1620, still there.
  RunFrames(179, 0.02f);
  ASSERT_EQ(Flying(), b);
  EXPECT_EQ(b->Position().x, 1620.0);
  RunFrames(1, 0.02f);
  RunFrames(1, 0.0f);
  EXPECT_EQ(Flying(), nullptr);
  EXPECT_EQ(Canvas().ChildCount(), 0);
  EXPECT_EQ(G::Money, 100.0);
  EXPECT_EQ(TheScene().Find("NumbersSkyLayer")->ChildCount(), 0);
}

// The step timer is set back to 0.02 s at each step, the overshoot dropped: at most one step
// a frame, and after a step at least 0.02 s of frames before the next.
struct FlightPace {
  const char* name;
  float dt;
  int frames, steps;
};

class BonusPace : public testing::TestWithParam<FlightPace> {};

TEST_P(BonusPace, StepsAtMostOnceAFrameAndOncePerStepTime) {
  const FlightPace p = GetParam();
  LoadBonusScene();
  TutorialLogic::TutorialDone = true;
  RunFrames(1, 0.0f);
  Bonus().CurrentTime = 0.001f;
  Bonus().MoveTimer = 0.001f;
  RunFrames(1, p.dt);  // made, and its first step taken
  GameObject* b = Flying();
  ASSERT_NE(b, nullptr);
  const double x = b->Position().x;
  RunFrames(p.frames, p.dt);
  ASSERT_EQ(Flying(), b);
  EXPECT_EQ((b->Position().x - x) / 12, p.steps);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BonusPace,
                         testing::Values(FlightPace{"Sixty", 1.0f / 60, 60, 30},  // every second frame
                                         FlightPace{"SixtySix", 0.015f, 40, 20},
                                         FlightPace{"EightyThree", 0.012f, 30, 15}, FlightPace{"Forty", 0.025f, 40, 40},
                                         FlightPace{"Ten", 0.1f, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name) + "FramesASecond"; });

TEST(BonusController, ABonusDueWhileOneStillFliesTakesItsPlace) {
  LoadBonusScene();
  TutorialLogic::TutorialDone = true;
  RunFrames(1, 0.0f);
  Bonus().CurrentTime = 0.01f;
  RunFrames(1, 0.02f);
  ASSERT_NE(Flying(), nullptr);
  Bonus().CurrentTime = 0.01f;
  RunFrames(1, 0.02f);
  RunFrames(1, 0.02f);
  ASSERT_EQ(Canvas().ChildCount(), 1);
  EXPECT_EQ(Flying()->Position().x, -540.0 + 12 * 2) << "the new one flies";
}

struct Tap {
  double moneyToCome, moneyToComeInSec, money;
  double after;
  std::string label;
  friend void PrintTo(const Tap& t, std::ostream* os) {
    *os << t.moneyToCome << " a circle, " << t.moneyToComeInSec << " a tick, " << t.money << " money";
  }
};

class BonusTap : public testing::TestWithParam<Tap> {};

TEST_P(BonusTap, PaysTenCirclesAndTenSecondsAndWritesTheMoney) {
  const Tap t = GetParam();
  LoadBonusScene();
  TutorialLogic::TutorialDone = true;
  G::MoneyToCome = t.moneyToCome;
  G::MoneyToComeInSec = t.moneyToComeInSec;
  G::Money = t.money;
  RunFrames(1, 0.0f);
  Bonus().CurrentTime = 0.01f;
  RunFrames(1, 0.02f);
  ASSERT_NE(Flying(), nullptr);
  platform::Env().input.touchX = 200;
  platform::Env().input.touchY = 900;
  // The copy's own button calls the payment (of the scene's GlobalVariables object, which
  // this small scene leaves out: its frame sequence needs the whole game).
  ASSERT_EQ(Flying()->button->onClick.size(), 1u);
  EXPECT_EQ(Flying()->button->onClick[0].call, "GlobalVariables.OnClickOnBonus");
  GlobalVariables().OnClickOnBonus();
  EXPECT_EQ(G::Money, t.after);
  EXPECT_EQ(TheScene().Find("MoneyText")->text->text, t.label);
  GameObject* number = TheScene().Find("NumbersSkyLayer")->Child(0);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text->fontSize, 320);
  EXPECT_EQ(number->Position(), (platform::Vec3{200, 900, 0}));
  RunFrames(1, 0.0f);
  EXPECT_EQ(Flying(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rewards, BonusTap,
                         testing::Values(Tap{2, 5, 0, 320, "320$"}, Tap{2, 5, 500, 820, "820$"},
                                         Tap{1, 0, 0, 10, "10$"}, Tap{100, 0, 0, 1000, "1 K$"}));

}  // namespace
