#include <algorithm>

#include "economy/EconomyFixture.h"
#include "language/LanguageController.h"
#include "persistence/PackedPrefs.h"

using G = GlobalVariables;

namespace {

TEST(Income, FirstRunStartsFromTheInitialState) {
  // A store that holds values but no saved game: the first run reads none of them.
  platform::Env().prefs->SetDouble("Money", 5000);
  PackedPrefs::SetIntArray("PropertyOwn", std::vector<int32_t>(30, 4));
  LoadEconomyScene();
  RunFrames(1);
  EXPECT_EQ(G::Money, 0.0);
  EXPECT_EQ(G::MoneyToCome, 1.0);
  EXPECT_EQ(G::MoneyToComeInSec, 0.0);
  // Every catalogue sized by the start, nothing owned, only its first item unlocked.
  for (auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn})
    EXPECT_EQ(*own, std::vector<int32_t>(30, 0));
  for (auto* v : {&G::PropertyCanBuy, &G::VaultACanBuy, &G::VaultBCanBuy}) {
    EXPECT_EQ((*v)[0], 1);
    EXPECT_EQ(std::count(v->begin(), v->end(), 1), 1);
  }
  std::vector<float> toolUnlocks(30, 0.0f);
  toolUnlocks[0] = 1.0f;
  EXPECT_EQ(G::ClicksCanBuy, toolUnlocks);
  // Every current price worked out by the start from nothing owned: the base price, held
  // as a float (the "Pro Spy" costs 4 499 999 744).
  EXPECT_EQ(G::PropertyCostNew, G::PropertyCost);
  EXPECT_EQ(G::ClicksCostNew, G::ClicksCost);
  EXPECT_EQ(G::VaultACostNew, G::VaultACost);
  EXPECT_EQ(G::VaultBCostNew, G::VaultBCost);
  EXPECT_EQ(static_cast<double>(G::PropertyCostNew[22]), 4499999744.0);
  EXPECT_EQ(Text("MoneyToComeName"), "0$/sec");
  EXPECT_EQ(G::CVaultA, (platform::Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(G::CVaultB, (platform::Color{0.4f, 0.5f, 0.6f, 1}));
  // A circle brings exactly 1.
  G::MoneyComeFinger();
  EXPECT_EQ(G::Money, 1.0);
  EXPECT_EQ(Text("MoneyFullText"), "1$");
}

TEST(Income, OneThiefEarnsASixthEachTickOfTenFrames) {
  LoadEconomyScene();
  G::PropertyOwn[0] = 1;
  // Nine frames of 1/60 s make 0.15 s, and the tenth brings about 0.1667 s, just past 0.166.
  RunFrames(9);
  EXPECT_EQ(G::Money, 0.0) << "the first tick comes after 0.166 s";
  RunFrames(1);
  EXPECT_DOUBLE_EQ(G::Money, 1.0 / 6.0);
  EXPECT_EQ(Text("MoneyToComeName"), "1$/sec");
  RunFrames(50);
  EXPECT_DOUBLE_EQ(G::Money, 1.0) << "six ticks a second at 60 frames per second";
}

TEST(Income, ALongFrameStillTicksOnceAndDropsTheOvershoot) {
  LoadEconomyScene();
  G::PropertyOwn[0] = 6;
  // A whole second would hold six ticks, but a frame pays at most one. The timer then starts again
  // at the full 0.166 s, so another 0.1 s isn't enough.
  RunFrames(1, 1.0f);
  EXPECT_DOUBLE_EQ(G::Money, 1.0);
  EXPECT_FLOAT_EQ(G::curr_time, 0.166f);
  RunFrames(1, 0.1f);
  EXPECT_DOUBLE_EQ(G::Money, 1.0);
}

TEST(Income, FiftyFramesASecondTickEveryNineFrames) {
  LoadEconomyScene();
  G::PropertyOwn[0] = 6;
  // Eight frames make 0.16 s and the ninth 0.18 s. The 0.014 s left over is dropped, so the next
  // tick takes nine frames again.
  RunFrames(8, 0.02f);
  EXPECT_EQ(G::Money, 0.0);
  RunFrames(1, 0.02f);
  EXPECT_DOUBLE_EQ(G::Money, 1.0);
  RunFrames(9, 0.02f);
  EXPECT_DOUBLE_EQ(G::Money, 2.0);
}

TEST(Income, MoneyLabelShowsTheShortFormOnlyAbove999) {
  LoadEconomyScene();
  G::PropertyOwn[0] = 6;  // one per tick
  G::Money = 998;
  RunFrames(10);
  EXPECT_EQ(G::Money, 999.0);
  EXPECT_EQ(Text("MoneyText"), "");
  EXPECT_EQ(Text("MoneyFullText"), "999$");
  // The tick makes 999.5, which is above 999, so the short label is written, and rounding down
  // shows 999$.
  G::Money = 998.5;
  RunFrames(10);
  EXPECT_EQ(Text("MoneyText"), "999$");
  G::MoneyFromVaultAdd(-500);
  EXPECT_EQ(Text("MoneyText"), "499$") << "money from the vault writes the label with no threshold";
}

TEST(Income, CirclesPayToolsTimesTheRestartModifier) {
  LoadEconomyScene();
  G::ClicksOwn[0] = 3;
  G::RestartModifierPerCircle = 1.5;
  RunFrames(1);
  // The base 1 plus three tools at 2 give 7. The restart modifier isn't part of this value; it
  // applies at the payment, 7 x 1.5 = 10.5.
  EXPECT_EQ(G::MoneyToCome, 7.0);
  G::MoneyComeFinger();
  EXPECT_EQ(G::Money, 10.5);
  EXPECT_EQ(Text("MoneyFullText"), "10$");
}

TEST(Income, CircleIncomeAddsEachToolInTurnOntoTheBaseOne) {
  // A loaded game with an absurd count of the last tool: its product lies above 2^53, where
  // doubles step by 2, so the order of the additions shows in the result.
  LoadEconomyScene();
  G::ClicksOwn[0] = 1;
  G::ClicksOwn[4] = 1;
  G::ClicksOwn[29] = 6000000;
  RunFrames(1);
  double x = 1.0;
  x += static_cast<double>(G::ClicksIncome[0] * 1.0f);
  x += static_cast<double>(G::ClicksIncome[4] * 1.0f);
  x += static_cast<double>(G::ClicksIncome[29] * 6000000.0f);
  // Guards the premise of the test: with a smaller sum the order of additions might not show.
  ASSERT_GE(x, 9007199254740992.0);
  EXPECT_EQ(G::MoneyToCome, x);
}

TEST(Income, TickUsesItsModifierButTheLabelShowsTheBaseIncome) {
  LoadEconomyScene();
  G::PropertyOwn[1] = 3;  // 6 per second
  G::RestartModifierPerSec = 2;
  RunFrames(10);
  EXPECT_DOUBLE_EQ(G::Money, 2.0);
  EXPECT_EQ(Text("MoneyToComeName"), "6$/sec");
}

TEST(Income, UnknownLanguageLeavesTheIncomeLabelWhileMoneyFlows) {
  LoadEconomyScene();
  RunFrames(1);
  LanguageController::PrefferedLanguage = "DE";
  G::PropertyOwn[0] = 6;
  RunFrames(10);
  EXPECT_EQ(Text("MoneyToComeName"), "0$/sec");
  EXPECT_DOUBLE_EQ(G::Money, 1.0);
  LanguageController::PrefferedLanguage = "RU";
  LanguageController::PerSecRU = "/сек";
  // No tick falls in this frame, since the last came two frames earlier, so the label is refreshed
  // independently of ticks.
  RunFrames(1);
  EXPECT_EQ(Text("MoneyToComeName"), "6$/сек");
}

}  // namespace
