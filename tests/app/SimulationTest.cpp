#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/headless/Simulation.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"

namespace {

// One game per process: each test boots the real game headless, in memory, at a fixed clock.
class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player's own folder, where a balancing run must never write.
    home_ = std::filesystem::temp_directory_path() / ("zandorix-sim-" + std::to_string(getpid()));
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    Options o;
    o.headless = true;
    o.seed = 1;
    o.clock = "2026-03-01 12:00:00";
    platform::Status booted = game_.Boot(o, true);
    ASSERT_TRUE(booted.Ok()) << booted.Error();
    platform::Env().log.SetEcho(false);
  }
  SimulationResult Run(double hours, BuyStrategy strategy, double circlesPerSecond) {
    SimulationSettings s;
    s.hours = hours;
    s.strategy = strategy;
    s.circlesPerSecond = circlesPerSecond;
    return Simulation(game_.Driver(), s).Run();
  }
  static const FirstPurchase* Find(const SimulationResult& r, Catalogue c, int item) {
    for (const auto& p : r.firstPurchases)
      if (p.catalogue == c && p.item == item) return &p;
    return nullptr;
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  GameSession game_;
  std::filesystem::path home_;
};

// One circle a second pays 1 $ until the first tool. Taking always the cheapest item (tools
// first among equal prices), the rules give, at 6 frames a second where a circle drawn at
// second n is paid in the frame that ends at n + 1/6:
//   Flashlight (10 $) after the 10th circle; circles then pay 1 + 2 = 3 $;
//   Icecream (10 $) once 0 + 3 x 4 = 12 $ are there, at 14 s, leaving 2 $;
//   a second Flashlight (15 $) at 19 s (2 + 3 x 5 = 17), leaving 2 $; circles pay 5 $;
//   a second Icecream (15 $) at 22 s (2 + 5 x 3 = 17), leaving 2 $;
//   Icecream Cart (20 $) at 26 s (2 + 5 x 4 = 22).
TEST_F(SimulationTest, FirstPurchasesComeAtTheTimesTheRulesGive) {
  SimulationResult r = Run(0.1, BuyStrategy::Cheapest, 1);
  ASSERT_GE(r.firstPurchases.size(), 3u);
  struct Expected {
    Catalogue catalogue;
    int item;
    const char* name;
    double seconds, price;
  };
  const Expected expected[] = {{Catalogue::Clicks, 1, "Flashlight", 10, 10},
                               {Catalogue::VaultA, 1, "Icecream", 14, 10},
                               {Catalogue::VaultB, 1, "Icecream Cart", 26, 20}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const FirstPurchase& p = r.firstPurchases[i];
    EXPECT_EQ(p.catalogue, expected[i].catalogue);
    EXPECT_EQ(p.item, expected[i].item);
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_NEAR(p.seconds, expected[i].seconds + 1.0 / 6, 1e-6);
    EXPECT_EQ(p.price, expected[i].price);
  }
  // The first crew member costs 200 $ and is bought as soon as the money is there: the
  // money before it is less than 200 $ plus what one circle and one vault grab can bring.
  const FirstPurchase* thief = Find(r, Catalogue::Property, 1);
  ASSERT_NE(thief, nullptr);
  EXPECT_EQ(thief->price, 200);
  EXPECT_GE(thief->moneyBefore, 200);
  EXPECT_LT(thief->seconds, 200);
  // A circle each second from the first; the one due at the very end would be paid after it.
  EXPECT_EQ(r.circles, 359);
  // Levels come from circles alone: 100 points for level 2.
  ASSERT_GE(r.levels.size(), 2u);
  EXPECT_EQ(r.levels[1].level, 2);
  EXPECT_NEAR(r.levels[1].seconds, 100 + 1.0 / 6, 1e-6);
}

// A rich player at level 10 restarts through the restart screen and its confirmation, and
// spends the currency on the cheapest modifier levels, one level a frame.
TEST_F(SimulationTest, RestartsWhenTheStrategySaysAndBuysModifiers) {
  using G = GlobalVariables;
  // One Worldwide Database owner brings 500 000 000 a second; 4 500 points are level 10.
  G::PropertyOwn[29] = 1;
  ExperienceLogic::Experience = ExperienceLogic::ExperienceVisual = 4500;
  G::Money = 60e9;
  for (int i = 0; i < 2; ++i) game_.Driver().Frame(1.0f / 6);
  SimulationResult r = Run(0.01, BuyStrategy::Cheapest, 2);
  ASSERT_EQ(r.restarts.size(), 1u);
  const RestartRecord& x = r.restarts[0];
  EXPECT_EQ(x.gained, 250);
  EXPECT_EQ(x.level, 10);
  EXPECT_GE(x.moneyBefore, 57e9);
  EXPECT_EQ(G::PropertyOwn[29], 0);
  // 250 credit cards: the circle modifier for 100, then the per-second one for 100 (the
  // circle modifier's second level costs 150 by then).
  EXPECT_EQ(RestartLogic::RestartPropertyOwn, (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(G::RestartCurrency, 50);
  EXPECT_EQ(platform::TheScene().Find("RestartMenu(Clone)"), nullptr);
  // Nothing was bought before the restart: every first purchase belongs to the second run.
  ASSERT_FALSE(r.firstPurchases.empty());
  for (const auto& p : r.firstPurchases) EXPECT_EQ(p.run, 2) << p.name;
}

// Every popup that opens is answered: after a run with levels and review requests none is
// left open, and no link was opened (the review request is declined).
TEST_F(SimulationTest, PopupsAreAnsweredAndTheReviewDeclined) {
  SimulationResult r = Run(0.1, BuyStrategy::Cheapest, 6);
  EXPECT_GE(r.purchases, 40);
  EXPECT_GE(r.levels.size(), 3u);
  game_.Driver().Frame(1.0f / 6);
  EXPECT_EQ(platform::TheScene().Find("POPUpLayer")->ChildCount(), 0);
  EXPECT_EQ(platform::Env().links->LastOpened(), "");
  EXPECT_FALSE(GlobalVariables::YesOnReview);
  // The run played in memory: the player's folder was not even created.
  EXPECT_FALSE(std::filesystem::exists(home_ / "zandorix"));
}

// A run's report holds a few thousand points a series whatever its length: the samples are
// spread over the run, and the other series hold one point an event.
TEST_F(SimulationTest, TheReportsSeriesStayAFewThousandPointsLong) {
  // 36 minutes: long enough that the samples are thinned to one every 1.08 s.
  const double seconds = 0.6 * 3600;
  SimulationResult r = Run(0.6, BuyStrategy::BestReturn, 4);
  EXPECT_GE(r.samples.size(), 1900u);
  EXPECT_LE(r.samples.size(), 2002u);
  EXPECT_DOUBLE_EQ(r.samples.front().seconds, 0);
  EXPECT_DOUBLE_EQ(r.samples.back().seconds, seconds);
  for (size_t i = 1; i + 1 < r.samples.size(); ++i)
    ASSERT_NEAR(r.samples[i].seconds - r.samples[i - 1].seconds, seconds / 2000, 0.2) << i;
  EXPECT_LE(r.firstPurchases.size(), 120u);
  EXPECT_LT(r.levels.size(), 2000u);
  EXPECT_LE(platform::Env().log.Lines().size(), 100000u);
}

}  // namespace
