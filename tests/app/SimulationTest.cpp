#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/headless/BalanceReport.h"
#include "app/headless/Simulation.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"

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
// The state recorded with each purchase is the game just after it: the incomes it brings
// from the next frame on (a vault income without capacity fills nothing).
TEST_F(SimulationTest, FirstPurchasesComeAtTheTimesTheRulesGive) {
  SimulationResult r = Run(0.1, BuyStrategy::Cheapest, 1);
  ASSERT_GE(r.firstPurchases.size(), 3u);
  struct Expected {
    Catalogue catalogue;
    int item;
    const char* name;
    double seconds, price;
    double perCircleAfter, vaultPerHourAfter;
  };
  const Expected expected[] = {{Catalogue::Clicks, 1, "Flashlight", 10, 10, 3, 0},
                               {Catalogue::VaultA, 1, "Icecream", 14, 10, 3, 0},
                               {Catalogue::VaultB, 1, "Icecream Cart", 26, 20, 5, 2 * 60}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const FirstPurchase& p = r.firstPurchases[i];
    EXPECT_EQ(p.catalogue, expected[i].catalogue);
    EXPECT_EQ(p.item, expected[i].item);
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_NEAR(p.seconds, expected[i].seconds + 1.0 / 6, 1e-6);
    EXPECT_EQ(p.price, expected[i].price);
    EXPECT_EQ(p.after.perCircle, expected[i].perCircleAfter);
    EXPECT_EQ(p.after.vaultPerHour, expected[i].vaultPerHourAfter);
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
  // Recorded just after the restart, before any modifier: nothing owned, a circle pays 1 $.
  EXPECT_EQ(x.after.crewPerSecond, 0);
  EXPECT_EQ(x.after.IncomePerSecond(), 2);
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

// A stretch of play in which nothing is for sale: what the owned items bring, the player's
// circles and the vault's filling, at a frame rate.
struct Stretch {
  const char* name;
  int frameRate;
  double circlesPerSecond;
  int crew;            // units of each of the first three crew members
  int tools;           // units of each of the first two tools (below three: no tool unlocks another)
  int vaultIncome;     // units of each of the first three vault income items
  int vaultCapacity;   // units of the first vault capacity item
  int modifierLevels;  // levels of each of the four restart modifiers
};

void PrintTo(const Stretch& s, std::ostream* o) { *o << s.name; }

// The last sample row of the CSV report, by column.
std::map<std::string, double> LastSample(const SimulationResult& r) {
  std::ostringstream text;
  WriteCsvReport(r, text);
  std::istringstream in(text.str());
  auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) out.push_back(cell);
    return out;
  };
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = cells(line);
  std::map<std::string, double> last;
  while (std::getline(in, line)) {
    std::vector<std::string> row = cells(line);
    if (row.size() < 2 || row[1] != "sample") continue;
    for (size_t i = 0; i < header.size() && i < row.size(); ++i)
      if (i != 1 && i != 2) last[header[i]] = std::stod(row[i]);
  }
  return last;
}

class IncomeOverAStretch : public SimulationTest, public ::testing::WithParamInterface<Stretch> {};

// The income the report shows is the money the game pays: over two minutes without purchases,
// what the money (and the vault) gained is the report's income a second times the seconds, to
// within one tick, one vault step and two circles at the ends of the stretch.
TEST_P(IncomeOverAStretch, IsWhatTheGamePays) {
  using G = GlobalVariables;
  const Stretch& c = GetParam();
  for (int i = 0; i < 3; ++i) G::PropertyOwn[i] = c.crew;
  for (int i = 0; i < 2; ++i) G::ClicksOwn[i] = c.tools;
  for (int i = 0; i < 3; ++i) G::VaultAOwn[i] = c.vaultIncome;
  G::VaultBOwn[0] = c.vaultCapacity;
  for (auto* flags : {&G::PropertyCanBuy, &G::VaultACanBuy, &G::VaultBCanBuy})
    for (auto& f : *flags) f = 0;
  for (auto& f : G::ClicksCanBuy) f = 0;
  RestartLogic::RestartPropertyOwn.assign(4, c.modifierLevels);
  RestartLogic::RecountRestartModifiers();
  // The first point of level 100, whose 10 000 points no stretch of circles completes.
  ExperienceLogic::Experience = ExperienceLogic::ExperienceVisual = 50 * 99 * 100;
  for (int i = 0; i < 2; ++i) game_.Driver().Frame(1.0f / static_cast<float>(c.frameRate));
  ASSERT_EQ(ExperienceLogic::CurrentLevel, 100);
  const double before = G::Money + VaultLogic::MoneyInVault;

  SimulationSettings s;
  s.hours = 120.0 / 3600;
  s.frameRate = c.frameRate;
  s.circlesPerSecond = c.circlesPerSecond;
  SimulationResult r = Simulation(game_.Driver(), s).Run();
  ASSERT_EQ(r.purchases, 0) << "the stretch must have nothing for sale";
  ASSERT_TRUE(r.restarts.empty());
  const double gained = G::Money + VaultLogic::MoneyInVault - before;

  std::map<std::string, double> shown = LastSample(r);
  const double income = shown["income_per_second"];
  EXPECT_DOUBLE_EQ(income, shown["crew_per_second"] + shown["circles_per_second"] + shown["vault_per_hour"] / 3600);
  const double ticks = r.frames / static_cast<double>(G::FramesPerTick(1.0f / static_cast<float>(c.frameRate)));
  const double slack = (shown["crew_per_second"] + shown["vault_per_hour"] / 3600) * r.simulatedSeconds / ticks +
                       (c.circlesPerSecond > 0 ? 2 * shown["circles_per_second"] / c.circlesPerSecond : 0.0);
  EXPECT_NEAR(gained, income * r.simulatedSeconds, slack)
      << "the report shows " << income << " a second; the game paid " << gained / r.simulatedSeconds;
  EXPECT_GT(gained, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncomeOverAStretch,
    ::testing::Values(Stretch{"crew", 6, 0, 5, 0, 0, 0, 2}, Stretch{"crew at 60 frames", 60, 0, 5, 0, 0, 0, 2},
                      // Not a rate the command line takes: the ticks come every 9 frames, 5.6 a second.
                      Stretch{"crew at 50 frames", 50, 0, 5, 0, 0, 0, 2}, Stretch{"circles", 6, 2, 0, 2, 0, 0, 3},
                      // 110 of capacity fill in about a minute: the player grabs them.
                      Stretch{"vault", 6, 0, 0, 0, 10, 1, 1},
                      // Without capacity the vault fills nothing, whatever its hourly income.
                      Stretch{"vault without capacity", 6, 1, 0, 0, 10, 0, 1},
                      Stretch{"everything at 60 frames", 60, 3, 5, 2, 10, 1, 2}),
    [](const ::testing::TestParamInfo<Stretch>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
