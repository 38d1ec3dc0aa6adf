/*
 * Checks buying in the four catalogues: what a unit costs, what a purchase unlocks, and when it is
 * refused. Each test loads the scene and runs one frame, in which the start step sizes the arrays
 * and works out the current prices. It then either buys through the buyer or writes owned counts
 * directly and has UpgradeCostOfAll derive prices from them. State lives in static arrays, so
 * values standing for a loaded game are written after the load and before that first frame. Buy
 * methods take item numbers from 1, while the arrays are indexed from 0.
 */
#include <vector>

#include "economy/EconomyFixture.h"
#include "economy/StatisticScript.h"

using G = GlobalVariables;

namespace {

// Buys item 1 of a catalogue again and again with plenty of money and returns the prices paid.
std::vector<double> PricesPaid(void (BuyLogic::*buy)(int), int times) {
  // Money is refilled before each purchase, so the drop from 1e12 is exactly the price; a refused
  // purchase would show up as 0. Item 1 must already be unlocked.
  std::vector<double> paid;
  for (int i = 0; i < times; ++i) {
    G::Money = 1e12;
    (Buyer().*buy)(1);
    paid.push_back(1e12 - G::Money);
  }
  return paid;
}

TEST(Purchases, CrewPricesGrowIterativelyRoundedDown) {
  LoadEconomyScene();
  RunFrames(1);
  // Each price is the previous one times 1.5, rounded down: 675 gives 1012.5, so 1012, and the
  // next step starts from 1012. The seventh price tells this from a single power: 200 x 1.5^6 is
  // 2278.125, but the chain gives 2277.
  EXPECT_EQ(PricesPaid(&BuyLogic::BuyProperty, 8), (std::vector<double>{200, 300, 450, 675, 1012, 1518, 2277, 3415}));
  EXPECT_EQ(G::PropertyOwn[0], 8);
  EXPECT_EQ(StatisticScript::StatForBuyAllTypes, 8);
}

TEST(Purchases, FourthToolIsRefusedAndThirdUnlocksTheNext) {
  LoadEconomyScene();
  RunFrames(1);
  EXPECT_EQ(PricesPaid(&BuyLogic::BuyClicks, 2), (std::vector<double>{10, 15}));
  EXPECT_EQ(G::ClicksCanBuy[1], 0.0f) << "two of a tool unlock nothing";
  // With money to spare, only the lock can refuse tool 2 here.
  G::Money = 1e12;
  Buyer().BuyClicks(2);
  EXPECT_EQ(G::ClicksOwn[1], 0);
  EXPECT_EQ(PricesPaid(&BuyLogic::BuyClicks, 1), (std::vector<double>{22}));
  EXPECT_FLOAT_EQ(G::ClicksCostNew[0], 33.0f);
  EXPECT_EQ(G::ClicksCanBuy[1], 1.0f);
  EXPECT_EQ(G::ClicksCanBuy[2], 0.0f);
  G::Money = 1e12;
  Buyer().BuyClicks(1);
  EXPECT_EQ(G::Money, 1e12);
  EXPECT_EQ(G::ClicksOwn[0], 3);
  EXPECT_EQ(StatisticScript::StatForBuyAllTypes, 3);
}

TEST(Purchases, SinglePrecisionPricesAboveTwoToTheTwentyFour) {
  LoadEconomyScene();
  RunFrames(1);
  EXPECT_EQ(G::PropertyCostNew[22], 4499999744.0f);
  EXPECT_EQ(static_cast<double>(G::PropertyCostNew[29]), 575999967232.0);
  // Setting the count and recalculating reaches the price without having to buy the units.
  G::PropertyOwn[29] = 1;
  G::UpgradeCostOfAll("Property");
  EXPECT_EQ(static_cast<double>(G::PropertyCostNew[29]), 863999950848.0);
  G::PropertyOwn[29] = 2;
  G::UpgradeCostOfAll("Property");
  // The exact product, 1295999926272, is no float: above 2^40 floats lie 131072 apart, so it
  // rounds up by 32768.
  EXPECT_EQ(static_cast<double>(G::PropertyCostNew[29]), 1295999959040.0);
}

// Where single precision parts from double: from about 2^23 on a float cannot hold the half
// of an odd price, and the float product rounds it to even before the floor, where a double
// product would be floored to the whole number below. Each case is the first step of its
// sequence where the two differ (the tools' sequences part only beyond their three units).
struct PriceStep {
  const char* item;
  std::vector<float>* costNew;
  std::vector<int32_t>* own;
  const char* selector;
  int index;
  int owned;
  // The prices with owned - 1 and with owned units. For SpecialRobber, 9568125 x 1.5 is
  // 14352187.5, which as a float becomes the even 14352188; a double floored would give 14352187.
  double before, price;
};

class SinglePrecisionSteps : public ::testing::TestWithParam<PriceStep> {};

TEST_P(SinglePrecisionSteps, RoundTheProductToAFloatBeforeTheFloor) {
  const PriceStep& c = GetParam();
  LoadEconomyScene();
  RunFrames(1);
  (*c.own)[c.index] = c.owned - 1;
  G::UpgradeCostOfAll(c.selector);
  EXPECT_EQ(static_cast<double>((*c.costNew)[c.index]), c.before);
  (*c.own)[c.index] = c.owned;
  // The price is derived from the owned count, so both steps can be checked by changing that count
  // alone.
  G::UpgradeCostOfAll(c.selector);
  EXPECT_EQ(static_cast<double>((*c.costNew)[c.index]), c.price) << "not " << c.price - 1;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SinglePrecisionSteps,
    ::testing::Values(
        PriceStep{"SpecialRobber", &G::PropertyCostNew, &G::PropertyOwn, "Property", 9, 8, 9568125, 14352188},
        PriceStep{"NewbieBurglar", &G::PropertyCostNew, &G::PropertyOwn, "Property", 1, 23, 6731221, 10096832},
        PriceStep{"BlackGlasses", &G::ClicksCostNew, &G::ClicksOwn, "Clicks", 9, 6, 7365937, 11048906},
        PriceStep{"Vase", &G::VaultACostNew, &G::VaultAOwn, "VaultA", 11, 6, 7403905, 11105858},
        PriceStep{"Bicycle", &G::VaultACostNew, &G::VaultAOwn, "VaultA", 7, 16, 8319897, 12479846},
        PriceStep{"SilverPlate", &G::VaultBCostNew, &G::VaultBOwn, "VaultB", 12, 4, 9838125, 14757188},
        PriceStep{"Motocycle", &G::VaultBCostNew, &G::VaultBOwn, "VaultB", 7, 14, 5643937, 8465906}),
    [](const auto& info) { return std::string(info.param.item); });

TEST(Purchases, ExactMoneyIsEnoughAndLeavesZero) {
  LoadEconomyScene();
  RunFrames(1);
  G::Money = 200;
  Buyer().BuyProperty(1);
  EXPECT_EQ(G::Money, 0.0);
  EXPECT_EQ(G::PropertyOwn[0], 1);
  EXPECT_EQ(G::PropertyCanBuy[1], 1);
  // The second unit costs 300, so this falls short by a cent.
  G::Money = 299.99;
  Buyer().BuyProperty(1);
  EXPECT_EQ(G::PropertyOwn[0], 1) << "one below the price is refused";
}

TEST(Purchases, LockedItemsAndCooldownRefuse) {
  LoadEconomyScene();
  RunFrames(1);
  G::Money = 1e12;
  Buyer().BuyAVault(2);
  Buyer().BuyBVault(2);
  Buyer().BuyProperty(2);
  Buyer().BuyClicks(2);
  EXPECT_EQ(G::Money, 1e12);
  BuyLogic::CooldownBuy = true;
  Buyer().BuyAVault(1);
  EXPECT_EQ(G::VaultAOwn[0], 0);
  G::UpgradeCostOfAll("nothing");
  EXPECT_FALSE(BuyLogic::CooldownBuy) << "any selector clears the cooldown";
  Buyer().BuyAVault(1);
  EXPECT_EQ(G::VaultAOwn[0], 1);
  EXPECT_EQ(G::VaultACanBuy[1], 1);
  EXPECT_EQ(G::VaultBCanBuy[1], 0) << "catalogues unlock separately";
}

TEST(Purchases, OutOfRangeItemNumbersDoNothing) {
  LoadEconomyScene();
  RunFrames(1);
  G::Money = 1e12;
  // Valid numbers run from 1 to 30; 0 and 31 are the nearest ones outside.
  for (int n : {0, -1, 31, 1000}) {
    Buyer().BuyProperty(n);
    Buyer().BuyClicks(n);
    Buyer().BuyAVault(n);
    Buyer().BuyBVault(n);
  }
  EXPECT_EQ(G::Money, 1e12);
}

TEST(Purchases, LastItemUnlocksNothingAndStillCounts) {
  LoadEconomyScene();
  RunFrames(1);
  // Unlocked by hand, since nothing before it is owned. The size check below shows that buying the
  // last item does not grow the array.
  G::PropertyCanBuy[29] = 1;
  G::Money = 1e12;
  Buyer().BuyProperty(30);
  EXPECT_EQ(G::PropertyOwn[29], 1);
  EXPECT_EQ(G::PropertyCanBuy.size(), 30u);
  EXPECT_EQ(StatisticScript::StatForBuyAllTypes, 1);
}

TEST(Purchases, LostToolUnlockIsRegainedFromOwnedCounts) {
  LoadEconomyScene();
  // Three units of the tool at index 4 are what unlocks index 5, so the cleared flag can be
  // derived again.
  G::ClicksOwn[4] = 3;
  G::ClicksCanBuy[5] = 0.0f;
  RunFrames(1);
  EXPECT_EQ(G::ClicksCanBuy[5], 1.0f) << "the start's pass over all catalogues regains it";
  G::ClicksCanBuy[5] = 0.0f;
  G::UpgradeCostOfAll("Property");
  EXPECT_EQ(G::ClicksCanBuy[5], 0.0f) << "only a pass that handles Clicks re-derives tool unlocks";
  // Exactly the base price of the first tool; buying it runs a pass that handles Clicks.
  G::Money = 10;
  Buyer().BuyClicks(1);
  EXPECT_EQ(G::ClicksCanBuy[5], 1.0f);
}

TEST(Purchases, ShortLoadedUnlockArrayIsResizedAndToolUnlocksRegained) {
  LoadEconomyScene();
  G::ClicksCanBuy = {1.0f, 1.0f, 1.0f};  // a loaded tools unlock array cut short
  G::ClicksOwn[0] = G::ClicksOwn[1] = G::ClicksOwn[2] = 3;
  G::ClicksOwn[9] = 3;
  G::PropertyCanBuy = {1, 1};
  RunFrames(1);
  ASSERT_EQ(G::ClicksCanBuy.size(), 30u);
  // Index 3 follows from three units at index 2, and index 10 from three at index 9; index 4 stays
  // locked because no unit of index 3 is owned.
  EXPECT_EQ(G::ClicksCanBuy[3], 1.0f);
  EXPECT_EQ(G::ClicksCanBuy[4], 0.0f);
  EXPECT_EQ(G::ClicksCanBuy[10], 1.0f);
  ASSERT_EQ(G::PropertyCanBuy.size(), 30u);
  EXPECT_EQ(G::PropertyCanBuy[1], 1);
  EXPECT_EQ(G::PropertyCanBuy[2], 0);
}

TEST(Purchases, ResizedOwnedArrayKeepsEntriesBeforeTheFirstTick) {
  LoadEconomyScene();
  G::PropertyOwn = {2, 1, 7, 9, 9};  // a loaded array of the wrong length
  G::PropertyCostNew = {};
  // Too long rather than too short: the start cuts it back to 30.
  G::ClicksOwn.assign(40, 1);
  RunFrames(1);
  ASSERT_EQ(G::PropertyOwn.size(), 30u);
  EXPECT_EQ(G::PropertyOwn[0], 2);
  EXPECT_EQ(G::PropertyOwn[4], 9);
  EXPECT_EQ(G::PropertyOwn[5], 0);
  EXPECT_EQ(G::ClicksOwn.size(), 30u);
  // Rebuilt from the two units owned: 200, 300, 450.
  EXPECT_EQ(G::PropertyCostNew[0], 450.0f);
  // 2x1 + 1x2 + 7x5 + 9x10 + 9x20 per second.
  EXPECT_DOUBLE_EQ(G::MoneyToComeInSec * 6.0, 2 + 2 + 35 + 90 + 180);
}

}  // namespace
