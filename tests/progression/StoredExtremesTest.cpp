// Stored values at the ends of their range: a saved game edited by hand (or written by a
// broken build) must load and play at the usual speed, with defined arithmetic.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <ostream>
#include <thread>

#include "economy/GlobalVariables.h"
#include "persistence/PackedPrefs.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using E = ExperienceLogic;
using R = RestartLogic;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Ends the process with a message when the guarded work takes longer than the limit: a loop
// that steps once per stored unit takes minutes there, the game's own work well under one
// second.
class Watchdog {
 public:
  explicit Watchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(20))
      : thread_([this, what, limit] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "watchdog: %s still running after %lld s\n", what,
                         static_cast<long long>(limit.count()));
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

// A saved game holding one extreme value on top of an otherwise fresh save.
struct StoredExtreme {
  const char* name;
  std::function<void()> store;
  std::function<void()> check;  // after the load and 300 frames
};

void PrintTo(const StoredExtreme& c, std::ostream* os) { *os << c.name; }

class StoredExtremes : public testing::TestWithParam<StoredExtreme> {};

TEST_P(StoredExtremes, LoadAndPlayWithinTheWatchdog) {
  const StoredExtreme& c = GetParam();
  platform::Env().prefs->SetInt("TutorialDone", 1);
  c.store();
  {
    Watchdog guard(c.name);
    StartGame();
    RunFrames(300);
  }
  c.check();
}

std::vector<int32_t> All(int32_t v, size_t n = 30) { return std::vector<int32_t>(n, v); }

int LevelPopups() {
  int n = 0;
  for (auto& c : platform::TheScene().Get("POPUpLayer", "the test")->Children()) n += c->Name() == "PopupLevel(Clone)";
  return n;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, StoredExtremes,
    testing::Values(StoredExtreme{"ModifierLevelsInTheBillions",
                                  [] { PackedPrefs::SetIntArray("RestartPropertyOwn", All(2000000000, 4)); },
                                  [] {
                                    EXPECT_EQ(R::RestartPropertyNewCost, All(kMax, 4)) << "prices saturate";
                                    EXPECT_NEAR(G::RestartModifierPerCircle, 2e8, 1e3);
                                  }},
                    StoredExtreme{"ModifierLevelsAtTheLimit",
                                  [] { PackedPrefs::SetIntArray("RestartPropertyOwn", All(kMax, 4)); },
                                  [] {
                                    EXPECT_EQ(R::RestartPropertyNewCost, All(kMax, 4));
                                    EXPECT_NEAR(G::RestartModifierVaultMAX, 214748365.7, 1e3);
                                  }},
                    StoredExtreme{"OwnedCountsAtTheLimit",
                                  [] {
                                    for (const char* key : {"PropertyOwn", "ClicksOwn", "VaultAOwn", "VaultBOwn"})
                                      PackedPrefs::SetIntArray(key, All(kMax));
                                  },
                                  [] {
                                    EXPECT_EQ(G::PropertyOwn[0], kMax);
                                    EXPECT_EQ(G::PropertyCostNew[0], std::numeric_limits<float>::infinity());
                                  }},
                    StoredExtreme{"ExperienceAtTheLimit", [] { platform::Env().prefs->SetInt("Experience", kMax); },
                                  [] {
                                    // 50 x 6553 x 6554 = 2 147 418 100 fits; the next threshold would not.
                                    EXPECT_EQ(E::CurrentLevel, 6553);
                                    EXPECT_EQ(E::NeedToNextLevel, 2147418100);
                                    EXPECT_EQ(E::NeedToNextLevelVisual, 655300);
                                    EXPECT_EQ(E::ExperienceVisual, kMax - 2146762800);
                                    E::ExpAdd(1);
                                    EXPECT_EQ(E::Experience, kMax) << "points saturate";
                                    EXPECT_EQ(LevelPopups(), 0) << "no level beyond the last, so no reward";
                                  }}),
    [](const testing::TestParamInfo<StoredExtreme>& info) { return std::string(info.param.name); });

// The levels around the top, reached by play: the last level that exists still opens its
// reward, the one after it never comes.
TEST(Levels, TheLastLevelWhoseThresholdFitsIsTheTop) {
  StartGame();
  E::Experience = E::ExperienceVisual = 2146762799;  // one point short of level 6553
  RunFrames(30);
  ASSERT_EQ(E::CurrentLevel, 6552);
  E::ExpAdd(1);
  EXPECT_EQ(LevelPopups(), 1) << "level 6553 is rewarded";
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 6553);
  E::ExpAdd(655300);
  RunFrames(1);
  EXPECT_EQ(E::CurrentLevel, 6553);
  EXPECT_EQ(LevelPopups(), 1) << "no second reward";
}

// The multipliers are the sum of repeated additions of the rate; long runs are taken at once
// and must land on the very double the additions give.
struct RepeatedSum {
  double rate;
  int32_t levels;
};

void PrintTo(const RepeatedSum& c, std::ostream* os) { *os << c.levels << " x " << c.rate; }

class ModifierSums : public testing::TestWithParam<RepeatedSum> {};

TEST_P(ModifierSums, MatchTheAdditionsOneByOne) {
  const RepeatedSum& c = GetParam();
  LoadTestScene("");
  R::RateToModifiers = {c.rate, c.rate, c.rate, c.rate};
  R::RestartPropertyOwn = {c.levels, c.levels / 3, 1, 0};
  R::RecountRestartModifiers();
  auto byHand = [&](int32_t n) {
    double m = 1.0;
    for (int32_t k = 0; k < n; ++k) m += c.rate;
    return m;
  };
  EXPECT_EQ(G::RestartModifierPerCircle, byHand(c.levels));
  EXPECT_EQ(G::RestartModifierPerSec, byHand(c.levels / 3));
  EXPECT_EQ(G::RestartModifierVaultPerHour, byHand(1));
  EXPECT_EQ(G::RestartModifierVaultMAX, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifierSums,
                         testing::Values(RepeatedSum{0.1, 3}, RepeatedSum{0.1, 1000}, RepeatedSum{0.1, 4999999},
                                         RepeatedSum{0.3, 123457}, RepeatedSum{-0.1, 2000001},
                                         RepeatedSum{0.5, 3000000}, RepeatedSum{1e-17, 1000000},
                                         RepeatedSum{3.0, 2999999}, RepeatedSum{0.7, 5000000},
                                         RepeatedSum{1.0 / 3, 4000000}),
                         [](const auto& info) { return CaseName(info.index, std::to_string(info.param.rate)); });

TEST(Modifiers, TheLastLevelACountCanHoldIsNotSold) {
  StartGame();
  R::RestartPropertyOwn = {kMax, 0, 0, 0};
  G::RestartCurrency = std::numeric_limits<int64_t>::max();
  RunFrames(1);
  platform::TheScene().FindController<RestartLogic>()->BuyLevel(0);
  EXPECT_EQ(R::RestartPropertyOwn[0], kMax);
  EXPECT_EQ(G::RestartCurrency, std::numeric_limits<int64_t>::max());
}

TEST(Diamonds, ABalanceAtTheLimitSaturates) {
  platform::Env().prefs->SetInt("TutorialDone", 1);
  platform::Env().prefs->SetInt("Diamond", kMax);
  StartGame();
  RunFrames(1);
  E::GiveReward(5, true);
  EXPECT_EQ(DiamondLogic::Diamond, kMax);
  E::GiveReward(-1e300, true);
  EXPECT_EQ(DiamondLogic::Diamond, -1);
  E::GiveReward(std::nan(""), true);
  EXPECT_EQ(DiamondLogic::Diamond, -1);
}

TEST(RestartOffer, ALevelAtTheLimitGivesADefinedOffer) {
  StartGame();
  G::Money = 1e12;
  G::MoneyToCome = 1;
  G::MoneyToComeInSec = 5000000;
  E::CurrentLevel = kMax;
  R::CountRestartIncome();
  // ((1 / 214748364700 + 5e6) / 9999999) x 3 x 2147483647
  EXPECT_EQ(R::RestartCurrencyCanGet, 3221225793);
}

}  // namespace
