/*
 * Tests how experience points become levels and how a finished level pays. ExpAdd counts a point
 * and opens the reward popup at once when the threshold is reached, the next frame step advances
 * the level, and closing the popup pays out. The state lives in static members of ExperienceLogic,
 * GlobalVariables and DiamondLogic, so each test loads the progression scene first and then sets
 * the values it needs.
 */
#include <tuple>

#include "platform/Registry.h"
#include "progression/ProgressionFixture.h"

using E = ExperienceLogic;
using G = GlobalVariables;

namespace {

// Looks the controller up anew on each call, so it follows the scene loaded last. It needs a
// loaded scene that holds an ExperienceLogic.
ExperienceLogic& Experience() { return *platform::TheScene().FindController<ExperienceLogic>(); }

// Puts the player at the end of level L, one point before the next.
void AtEndOfLevel(int L) {
  E::CurrentLevel = L;
  E::NeedToNextLevelVisual = 100 * L;
  // Experience counts from the start of the game, ExperienceVisual from the start of the level.
  // Level L takes 100 x L points, which sum to 50 x L x (L + 1): at level 4 that is 1000 in total
  // and 400 within the level, so the two counts become 999 and 399.
  E::NeedToNextLevel = 50 * L * (L + 1);
  E::Experience = E::NeedToNextLevel - 1;
  E::ExperienceVisual = E::NeedToNextLevelVisual - 1;
}

TEST(Levels, TheHundredthPointOfANewGameOpensTheFirstRewardAndTheNextFrameAdvances) {
  LoadProgressionScene();
  UseEnglishTexts();
  RunFrames(1);
  EXPECT_EQ(TextOf("LevelText"), "1");
  EXPECT_EQ(TextOf("ExperienceLevel"), "0/100");
  // Stops one short of the threshold to show that no popup opens early.
  for (int i = 0; i < 99; ++i) E::ExpAdd(1);
  EXPECT_EQ(OpenPopups(), 0);
  G::MoneyToCome = 3;
  G::MoneyToComeInSec = 2;
  E::ExpAdd(1);
  ASSERT_EQ(OpenPopups(), 1);
  EXPECT_EQ(E::RewardM, 180.0) << "the greater unit amount, x 60 at level 1";
  EXPECT_EQ(TextBelow("PopupLevel(Clone)", "PopupLevelValue"), "180$");
  EXPECT_EQ(Obj("PopupLevelValue")->text->color, Obj("PopupMoneyInVaultAdd")->text->color);
  EXPECT_EQ(E::CurrentLevel, 1) << "the level advances at the frame step";
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 2);
  EXPECT_EQ(E::NeedToNextLevel, 300);
  EXPECT_EQ(TextOf("LevelText"), "2");
  EXPECT_EQ(TextOf("ExperienceLevel"), "0/200");
  EXPECT_EQ(Obj("LevelSlider")->slider->value, 0.0);
  // Level 2 is 200 points long, so 50 of them fill a quarter of the slider.
  E::ExpAdd(50);
  RunFrames(1);
  EXPECT_EQ(Obj("LevelSlider")->slider->value, 0.25);
}

struct Reward {
  int level;  // the level being completed
  // Assigned to MoneyToCome and MoneyToComeInSec; the greater of the two sets the money reward.
  double perCircle, perTick;
  double diamonds, money;
};

class LevelReward : public testing::TestWithParam<Reward> {};

// Calls SetReward directly, without points or popup, so just the computed amounts are checked. A
// case expects diamonds or money, never both.
TEST_P(LevelReward, FollowsTheLevelAndTheGreaterUnitAmount) {
  Reward r = GetParam();
  LoadProgressionScene();
  G::MoneyToCome = r.perCircle;
  G::MoneyToComeInSec = r.perTick;
  E::CurrentLevel = r.level;
  E::SetReward();
  EXPECT_EQ(E::giveDiamonds, r.diamonds != 0);
  EXPECT_EQ(E::RewardD, r.diamonds);
  EXPECT_EQ(E::RewardM, r.money);
}

// Money is the greater amount times 60, 90 or 120 for finishing level 1, 2 or 3, with fractions
// dropped: 0.35 x 90 = 31.5 gives 31. Reaching a multiple of five gives diamonds instead, one for
// each five levels up to 5, so level 20 gives 4 and level 30 still 5.
INSTANTIATE_TEST_SUITE_P(Cases, LevelReward,
                         testing::Values(Reward{3, 2, 10, 0, 1200},      // 10 x 120 reaching level 4
                                         Reward{3, 25, 10, 0, 3000},     // the circle pays more
                                         Reward{1, 0.015, 0.001, 0, 0},  // 0.9 rounds down, fallback 0.06 too
                                         Reward{2, 0.001, 0.004, 0, 0},  // 0.36 and 0.24 round down to 0
                                         Reward{2, 0.35, 0.1, 0, 31},    // 31.5 rounds down, not to even
                                         Reward{4, 1, 1, 1, 0}, Reward{9, 1, 1, 2, 0}, Reward{19, 1, 1, 4, 0},
                                         Reward{24, 1, 1, 5, 0}, Reward{29, 1, 1, 5, 0}, Reward{99, 1, 1, 5, 0}));

class DiamondLevelPopup : public testing::TestWithParam<std::tuple<int, int, std::string>> {};

// The first parameter is the level being reached, so the player is put at the end of the one
// before it.
TEST_P(DiamondLevelPopup, ShowsTheCountWithTheRightWordAndPaysOnClose) {
  auto [level, diamonds, text] = GetParam();
  LoadProgressionScene();
  UseEnglishTexts();
  // Distinct words, so that a wrong choice shows.
  LanguageController::DiamondSkl1 = "one";
  LanguageController::DiamondSkl2 = "few";
  LanguageController::DiamondSkl3 = "many";
  AtEndOfLevel(level - 1);
  E::ExpAdd(1);
  ASSERT_EQ(OpenPopups(), 1);
  EXPECT_EQ(TextBelow("PopupLevel(Clone)", "PopupLevelValue"), text);
  EXPECT_EQ(Obj("PopupLevelValue")->text->color, Obj("DiamondText")->text->color);
  // Takes the name of the template, not of the copy on screen. The diamonds are added within this
  // call, while the copy and the old level last until the next frame.
  Experience().CloseLevelPopup("PopupLevel");
  EXPECT_EQ(DiamondLogic::Diamond, diamonds);
  RunFrames(1);
  EXPECT_EQ(Obj("PopupLevel(Clone)"), nullptr);
  EXPECT_EQ(E::CurrentLevel, level);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiamondLevelPopup,
                         testing::Values(std::make_tuple(5, 1, "1 one"), std::make_tuple(10, 2, "2 few"),
                                         std::make_tuple(20, 4, "4 few"), std::make_tuple(25, 5, "5 many"),
                                         std::make_tuple(30, 5, "5 many")));

TEST(Levels, ARewardOfNothingOpensNoPopup) {
  LoadProgressionScene();
  G::MoneyToCome = 0;
  G::MoneyToComeInSec = 0;
  // Level 1 leads to level 2, which gives no diamonds, so with both money amounts at zero nothing
  // is left to pay.
  AtEndOfLevel(1);
  E::ExpAdd(1);
  EXPECT_EQ(OpenPopups(), 0);
}

TEST(Levels, ALoadedThousandPointsGiveLevelFiveSilently) {
  LoadProgressionScene();
  // Levels 1 to 4 take 100 + 200 + 300 + 400 = 1000 points, so this is exactly the first point of
  // level 5 and the count within the level ends at 0. ExpAdd is bypassed, so no reward is set.
  E::Experience = 1000;  // as the load leaves it
  E::ExperienceVisual = 1000;
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 5);
  EXPECT_EQ(E::ExperienceVisual, 0);
  EXPECT_EQ(E::NeedToNextLevelVisual, 500);
  EXPECT_EQ(E::NeedToNextLevel, 1500);
  EXPECT_EQ(OpenPopups(), 0);
  EXPECT_EQ(E::RewardM, 0.0);
  EXPECT_EQ(TextOf("ExperienceLevel"), "0/500");
}

TEST(Levels, MoreThan250LevelStepsCatchUpOverSeveralFrames) {
  LoadProgressionScene();
  E::Experience = 50 * 299 * 300 + 7;  // 7 points into level 300
  E::ExperienceVisual = E::Experience;
  // A frame takes at most 250 level steps: 1 to 251 here, the remaining 49 to level 300 in the
  // next frame, and none in the third.
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 251);
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 300);
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 300);
  EXPECT_EQ(E::ExperienceVisual, 7);
  EXPECT_EQ(E::NeedToNextLevel, 50 * 300 * 301);
  EXPECT_EQ(TextOf("ExperienceLevel"), "7/30000");
  EXPECT_EQ(OpenPopups(), 0);
}

// The level a listing of saved games shows for an experience is the one the game reaches when
// it loads that experience: the first points of each level, the last level of the 32-bit
// curve and what lies beyond it, a negative count.
TEST(Levels, TheLevelOfAnExperienceIsWhereTheLoadedGameSettles) {
  LoadProgressionScene();
  struct Case {
    int32_t experience, level;
  };
  // Level 6553 begins at 50 x 6552 x 6553 = 2146762800. Level 6554 would begin at 2147418100, but
  // its own end, 2148073500, exceeds the 32-bit maximum of 2147483647, so the level stays at 6553
  // from there on.
  const Case cases[] = {{-5, 1},
                        {0, 1},
                        {99, 1},
                        {100, 2},
                        {299, 2},
                        {300, 3},
                        {1000, 5},
                        {4500, 10},
                        {2146762799, 6552},
                        {2146762800, 6553},
                        {2147418099, 6553},
                        {2147418100, 6553},
                        {2147483647, 6553}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.experience);
    // A new game's curve, the experience as the load leaves it.
    E::CurrentLevel = 1;
    E::NeedToNextLevel = E::NeedToNextLevelVisual = 100;
    E::Experience = E::ExperienceVisual = c.experience;
    // The highest case needs 6552 steps, which is 27 frames, so 30 let each case settle.
    RunFrames(30);  // 250 level steps a frame
    EXPECT_EQ(E::CurrentLevel, c.level);
    EXPECT_EQ(E::LevelForExperience(c.experience), c.level);
  }
}

TEST(Levels, TwoPointsInTheFrameOfTheCrossingOpenTwoPopupsThatEachPay) {
  LoadProgressionScene();
  G::MoneyToCome = 1;
  G::MoneyToComeInSec = 0;
  AtEndOfLevel(1);
  E::ExpAdd(1);
  // The level has not advanced yet, so this point also finds the threshold reached and opens a
  // popup of its own, worth 1 x 60.
  E::ExpAdd(1);
  EXPECT_EQ(OpenPopups(), 2);
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 2);
  Experience().CloseLevelPopup("PopupLevel");
  EXPECT_EQ(G::Money, 60.0);
  // Lets the closed copy disappear, so that the next close acts on the second one.
  RunFrames(1);
  EXPECT_EQ(OpenPopups(), 1);
  Experience().CloseLevelPopup("PopupLevel");
  EXPECT_EQ(G::Money, 120.0) << "the pending reward is not cleared by the first payment";
  RunFrames(1);
  EXPECT_EQ(OpenPopups(), 0);
}

TEST(Levels, ASecondTapOnAClosingLevelPopupPaysNothing) {
  LoadProgressionScene();
  G::MoneyToCome = 1;
  G::MoneyToComeInSec = 0;
  AtEndOfLevel(1);
  E::ExpAdd(1);
  ASSERT_EQ(OpenPopups(), 1);
  Experience().CloseLevelPopup("PopupLevel");
  Experience().CloseLevelPopup("PopupLevel");  // before the frame ends, the copy still there
  EXPECT_EQ(G::Money, 60.0);
  RunFrames(1);
  EXPECT_EQ(OpenPopups(), 0);
  Experience().CloseLevelPopup("PopupLevel");
  EXPECT_EQ(G::Money, 60.0) << "no popup, no reward";
}

TEST(Levels, TheTakeButtonOfTheCopyClosesItThroughItsBinding) {
  LoadProgressionScene();
  AtEndOfLevel(2);
  G::MoneyToComeInSec = 10;
  E::ExpAdd(1);
  platform::GameObject* button = Obj("PopupLevel(Clone)")->FindChild("ButtonOK");
  ASSERT_TRUE(button && button->button);
  // Runs the button's bindings through the registry as a tap would, and an empty error means that
  // the call was found and accepted. The reward is 10 x 90 for finishing level 2.
  for (auto& b : button->button->onClick)
    EXPECT_EQ(platform::Registry::Instance().Call(b.call, b.arg, b.hasArg).Error(), "");
  EXPECT_EQ(G::Money, 900.0);
  RunFrames(1);
  EXPECT_EQ(OpenPopups(), 0);
}

}  // namespace
