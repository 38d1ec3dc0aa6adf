/*
 * Drives the test advert service by hand: Tick moves its time on, Show starts a placement, Skip,
 * Close or Finish ends it, and Deliver hands waiting results to their callbacks. A test that wants
 * an advert on screen calls Initialize and then makes the placement ready, by enough ticks or by
 * SetReady; without that the request fails. A result waits until Deliver, so a test calls that
 * before it expects one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device/TestAdverts.h"

using platform::AdvertResult;

namespace {

// Collects the results a service delivers.
struct Results {
  std::vector<AdvertResult> got;
  // The callback keeps a pointer to this object, so a Results must stay where it is until the last
  // Deliver that may call it.
  std::function<void(AdvertResult)> Callback() {
    return [this](AdvertResult r) { got.push_back(r); };
  }
};

TEST(TestAdverts, PlacementsAreReadyAFewSecondsAfterStartAndAWhileAfterEachShow) {
  TestAdverts ads;
  EXPECT_FALSE(ads.IsReady("oneDiamond")) << "before initialisation";
  ads.Initialize("1234567", true);
  ads.Tick(TestAdverts::kFirstReadySeconds - 0.01);
  EXPECT_FALSE(ads.IsReady("oneDiamond"));
  ads.Tick(0.01);
  EXPECT_TRUE(ads.IsReady("oneDiamond"));
  EXPECT_TRUE(ads.IsReady("doubleVaultMoney"));

  Results r;
  ads.Show("oneDiamond", r.Callback());
  EXPECT_FALSE(ads.IsReady("doubleVaultMoney")) << "nothing else while one shows";
  ASSERT_TRUE(ads.Skip());
  // The wait after a show belongs to the placement shown: the other one is ready again as soon as
  // the advert is gone.
  EXPECT_TRUE(ads.IsReady("doubleVaultMoney"));
  EXPECT_FALSE(ads.IsReady("oneDiamond"));
  ads.Tick(TestAdverts::kReadyAgainSeconds - 0.01);
  EXPECT_FALSE(ads.IsReady("oneDiamond"));
  ads.Tick(0.01);
  EXPECT_TRUE(ads.IsReady("oneDiamond"));
}

TEST(TestAdverts, ResultsArriveOnlyWhenDeliveredAndEachOnce) {
  TestAdverts ads;
  ads.Initialize("1234567", true);
  Results r;
  ads.Show("oneDiamond", r.Callback());  // not ready yet
  EXPECT_FALSE(ads.Showing());
  EXPECT_TRUE(r.got.empty()) << "not inside the request";
  ads.Deliver();
  ads.Deliver();
  EXPECT_EQ(r.got, (std::vector<AdvertResult>{AdvertResult::Failed}));
}

TEST(TestAdverts, SkipWhileItRunsCloseAtItsEnd) {
  TestAdverts ads;
  ads.Initialize("1234567", true);
  ads.Tick(TestAdverts::kFirstReadySeconds);
  Results r;
  ads.Show("oneDiamond", r.Callback());
  EXPECT_EQ(ads.SecondsLeft(), static_cast<int>(TestAdverts::kAdvertSeconds));
  EXPECT_FALSE(ads.Close()) << "no Close button during the countdown";
  EXPECT_FALSE(ads.Tick(TestAdverts::kAdvertSeconds - 0.5));
  // Half a second left reads as 1, so the countdown rounds up and does not show 0 while the advert
  // still runs.
  EXPECT_EQ(ads.SecondsLeft(), 1);
  EXPECT_FALSE(ads.Over());
  EXPECT_EQ(ads.PendingResults(), 0u);
  // The tick that ends the countdown earns the reward: the result waits from then on.
  EXPECT_TRUE(ads.Tick(0.5));
  EXPECT_TRUE(ads.Over());
  EXPECT_TRUE(ads.Showing()) << "until Close";
  ads.Deliver();
  EXPECT_EQ(r.got, (std::vector<AdvertResult>{AdvertResult::Finished}));
  EXPECT_FALSE(ads.Tick(1)) << "earned once";
  EXPECT_FALSE(ads.Skip()) << "no Skip button at the end";
  // The reward was earned when the countdown ended, so ending the advert as Skipped neither
  // replaces that result nor adds another.
  EXPECT_TRUE(ads.Finish(AdvertResult::Skipped)) << "a script ends it as Close would";
  EXPECT_FALSE(ads.Showing());
  EXPECT_FALSE(ads.Close());
  ads.Deliver();
  EXPECT_EQ(r.got, (std::vector<AdvertResult>{AdvertResult::Finished})) << "no second result";

  ads.SetReady("oneDiamond", true);
  ads.Show("oneDiamond", r.Callback());
  ads.Tick(TestAdverts::kAdvertSeconds);
  EXPECT_TRUE(ads.Close()) << "Close only takes the advert away";
  EXPECT_FALSE(ads.Showing());
  ads.Deliver();
  EXPECT_EQ(r.got, (std::vector<AdvertResult>{AdvertResult::Finished, AdvertResult::Finished}));

  ads.SetReady("oneDiamond", true);
  ads.Show("oneDiamond", r.Callback());
  ads.Tick(1);
  EXPECT_TRUE(ads.Skip());
  ads.Deliver();
  EXPECT_EQ(r.got.back(), AdvertResult::Skipped);
}

TEST(TestAdverts, AResultThatAsksForAnotherAdvertWaitsForTheNextDelivery) {
  TestAdverts ads;
  ads.Initialize("1234567", true);
  Results r;
  int calls = 0;
  // The placement is not ready, so both requests fail and queue a result. Deliver must hand over
  // only what waited when it began; otherwise a callback that keeps asking again would hold it in
  // an endless loop.
  ads.Show("oneDiamond", [&](AdvertResult) {
    ++calls;
    ads.Show("oneDiamond", r.Callback());
  });
  ads.Deliver();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r.got.empty());
  ads.Deliver();
  EXPECT_EQ(r.got, (std::vector<AdvertResult>{AdvertResult::Failed}));
  EXPECT_EQ(calls, 1);
}

TEST(TestAdverts, ScriptsSetReadinessAndEndTheAdvert) {
  TestAdverts ads;
  ads.Initialize("1234567", true);
  EXPECT_FALSE(ads.Finish(AdvertResult::Finished)) << "none is showing";
  // SetReady needs no tick: it makes the placement ready before the first waiting time has passed.
  ads.SetReady("doubleVaultMoney", true);
  EXPECT_TRUE(ads.IsReady("doubleVaultMoney"));
  EXPECT_FALSE(ads.IsReady("oneDiamond"));
  Results r;
  ads.Show("doubleVaultMoney", r.Callback());
  ASSERT_TRUE(ads.Finish(AdvertResult::Finished));
  ads.Deliver();
  EXPECT_EQ(r.got, (std::vector<AdvertResult>{AdvertResult::Finished}));
  ads.Tick(1000);
  ads.SetReady("doubleVaultMoney", false);
  EXPECT_FALSE(ads.IsReady("doubleVaultMoney"));
}

}  // namespace
