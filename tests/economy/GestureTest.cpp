/*
 * Drives the circle gesture through the scene's pointer bindings and checks when it pays. Pointer
 * events change the hold and the zone flags, and RunFrames then lets the controller's frame step
 * turn four set flags into one payment. Paid checks the money against the circle statistic, so
 * both must agree. Zone events reach MoneyEarnLogic but not Recycler_Logic, so tests of the
 * rotating object call that controller directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/GlobalVariables.h"
#include "economy/MoneyEarnLogic.h"
#include "economy/Recycler_Logic.h"
#include "economy/StatisticScript.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using platform::TheScene;

namespace {

// Runs the scene's bindings of a pointer event on an object, as the front end does.
void Pointer(const std::string& event, const std::string& object) {
  auto* o = TheScene().Get(object, "test");
  ASSERT_TRUE(o->pointer) << object;
  auto& p = *o->pointer;
  const auto& list = event == "down" ? p.onDown : event == "up" ? p.onUp : p.onEnter;
  // A missing binding has to fail here, because looping over an empty list would look like an
  // event without effect. A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_FALSE(list.empty()) << object << " has no " << event << " binding";
  for (auto& b : list) ASSERT_EQ(platform::Registry::Instance().Call(b.call, b.arg, b.hasArg).Error(), "");
}

void Enter(const std::vector<std::string>& zones) {
  for (auto& z : zones) Pointer("enter", z);
}

MoneyEarnLogic& Earn() { return *TheScene().FindController<MoneyEarnLogic>(); }
bool ShowerPlaying() { return TheScene().Find("Money_FX")->particles->playing; }

class Gesture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGame();
    RunFrames(1);
    // Taken after the first frame, so Paid measures only what comes later.
    money_ = G::Money;
  }
  // Circles paid since the start, from the money and from the statistic.
  int Paid() const {
    // Holds only while circles are the sole income and MoneyToCome stays the same: two circles at
    // 1 must show as exactly 2 more money.
    EXPECT_EQ(G::Money - money_, StatisticScript::StatFingerCircles * G::MoneyToCome);
    return StatisticScript::StatFingerCircles;
  }
  double money_ = 0;
};

// Joins the started game of Gesture with a parameter, the order in which the zones are entered.
class GestureOrder : public Gesture, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(GestureOrder, AllFourZonesInOneHoldPayOneCircle) {
  Pointer("down", "Playfield");
  Enter(GetParam());
  RunFrames(1);
  EXPECT_EQ(Paid(), 1);
  RunFrames(5);
  EXPECT_EQ(Paid(), 1) << "the flags were cleared with the payment";
}

// The last two orders enter one zone twice, RU in the third and LD in the fourth. A repeat must
// neither count as a further zone nor spoil the circle.
INSTANTIATE_TEST_SUITE_P(Orders, GestureOrder,
                         ::testing::Values(std::vector<std::string>{"RU", "RD", "LD", "LU"},
                                           std::vector<std::string>{"LU", "LD", "RD", "RU"},
                                           std::vector<std::string>{"RD", "RU", "LU", "RU", "LD"},
                                           std::vector<std::string>{"LD", "LD", "RU", "LU", "RD"}));

TEST_F(Gesture, ZonesSpreadOverTwoHoldsPayNothing) {
  Pointer("down", "Playfield");
  Enter({"RU", "RD"});
  RunFrames(1);
  Pointer("up", "Playfield");
  RunFrames(1);
  Pointer("down", "Playfield");
  Enter({"LD", "LU"});
  RunFrames(3);
  EXPECT_EQ(Paid(), 0);
  // Only the second hold's pair is left, so the lift dropped RU and RD. Without that, the four
  // flags would have added up to a circle across two holds.
  EXPECT_TRUE(Earn().LD && Earn().LU);
  EXPECT_FALSE(Earn().RU || Earn().RD);
}

TEST_F(Gesture, LiftingInTheFrameOfTheFourthZonePaysNothing) {
  Pointer("down", "Playfield");
  Enter({"RU", "RD", "LD", "LU"});
  // All four zones have been entered, but no frame has run since, so the payment step first sees
  // them with the pointer already lifted.
  Pointer("up", "Playfield");
  RunFrames(1);
  EXPECT_EQ(Paid(), 0);
  Pointer("down", "Playfield");
  Enter({"RU"});
  RunFrames(1);
  EXPECT_EQ(Paid(), 0) << "the lifted hold's flags are gone";
}

TEST_F(Gesture, AFifthZoneAfterAPaidCircleStartsTheNextCircleFromOneFlag) {
  Pointer("down", "Playfield");
  Enter({"RU", "RD", "LD", "LU"});
  RunFrames(1);
  // The hold goes on, but the payment used up the four flags, so this RU is the first of a new
  // circle. RD and LD bring it to three, and only LU completes it.
  Enter({"RU"});
  RunFrames(1);
  EXPECT_TRUE(Earn().RU);
  EXPECT_FALSE(Earn().RD || Earn().LD || Earn().LU);
  Enter({"RD", "LD"});
  RunFrames(1);
  EXPECT_EQ(Paid(), 1);
  Enter({"LU"});
  RunFrames(1);
  EXPECT_EQ(Paid(), 2);
}

TEST_F(Gesture, OtherZoneNamesChangeNothing) {
  Pointer("down", "Playfield");
  // Zone names must match exactly: wrong case, an inner space or a longer name that begins with RU
  // sets no flag.
  for (const char* name : {"ru", "R U", "", "LR", "RUX"}) Earn().SetCycleVar(name);
  EXPECT_FALSE(Earn().RU || Earn().RD || Earn().LD || Earn().LU);
}

TEST_F(Gesture, TheShowerPlaysUntilSixTenthsAfterTheLastOfTwoCircles) {
  const float dt = 0.125f;  // exact in binary, so the timer's steps are exact too
  // Five steps of 0.125 s make 0.625 s, enough for the shower that plays at the start to run out.
  RunFrames(5, dt);
  ASSERT_FALSE(ShowerPlaying()) << "the first shower after the start is over";
  Pointer("down", "Playfield");
  Enter({"RU", "RD", "LD", "LU"});
  RunFrames(1, dt);
  EXPECT_TRUE(ShowerPlaying());
  RunFrames(2, dt);  // the second circle pays 0.375 s after the first, while its shower plays
  Enter({"RU", "RD", "LD", "LU"});
  RunFrames(1, dt);
  ASSERT_EQ(Paid(), 2);
  // This is 0.875 s after the first circle, well past six tenths, so a shower still playing proves
  // that the second circle restarted the timer.
  RunFrames(4, dt);  // 0.5 s after the second circle
  EXPECT_TRUE(ShowerPlaying());
  RunFrames(1, dt);  // 0.625 s
  EXPECT_FALSE(ShowerPlaying());
  EXPECT_FALSE(TheScene().Find("Money_FX")->FindChild("Money_FX_Coins")->particles->playing)
      << "the child effects stop with it";
}

TEST_F(Gesture, TheRotatingObjectPaysOnItsOwnFourFlagsWhileHeld) {
  auto* recycler = TheScene().FindController<Recycler_Logic>();
  ASSERT_NE(recycler, nullptr);
  Pointer("down", "Playfield");
  EXPECT_TRUE(recycler->HoldOnScreen) << "the playfield reports the hold to the rotating object too";
  Enter({"RU", "RD", "LD", "LU"});
  EXPECT_FALSE(recycler->RU) << "the zones feed one controller, so a circle pays once";
  // Sets the rotating object's own flags while MoneyEarnLogic holds its four, so the next frame
  // pays from both.
  for (const char* z : {"RU", "RD", "LD", "LU"}) recycler->SetCycleVar(z);
  double turn = recycler->gameObject->localRotation.z;
  RunFrames(1);
  EXPECT_EQ(Paid(), 2) << "one circle from each controller";
  // A held frame turns 4.5 degrees, three times the idle step of 135 / 90 = 1.5.
  EXPECT_NEAR(recycler->gameObject->localRotation.z - turn, 4.5, 1e-9);
}

// Degrees per frame, not per second: 90 idle frames turn 135 degrees at any frame rate.
class RecyclerTurn : public ::testing::TestWithParam<float> {};

TEST_P(RecyclerTurn, NinetyIdleFramesTurnOneHundredThirtyFiveDegrees) {
  LoadTestScene(R"json({"name": "Wheel", "controllers": ["Recycler_Logic"]})json");
  RunFrames(90, GetParam());
  EXPECT_NEAR(TheScene().Find("Wheel")->localRotation.z, 135.0, 1e-9);
  TheScene().FindController<Recycler_Logic>()->Holding(true);
  // Ten held frames add 10 x 4.5 = 45 degrees to the 135 already turned.
  RunFrames(10, GetParam());
  EXPECT_NEAR(TheScene().Find("Wheel")->localRotation.z, 180.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RecyclerTurn, ::testing::Values(1.0f / 30, 1.0f / 60, 1.0f / 144));

}  // namespace
