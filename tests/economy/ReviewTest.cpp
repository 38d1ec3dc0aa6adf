/*
 * Checks when the game asks for a review. Tests set the purchase counter by hand and run a frame,
 * which opens a copy of the popup when the counter stands at a new multiple of 40. ShowReviewInt
 * remembers the multiple already used, so the same count doesn't ask twice, and YesOnReview stops
 * later requests.
 */
#include <gtest/gtest.h>

#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/RecordingLinks.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using S = StatisticScript;
using platform::TheScene;

namespace {

bool ReviewOpen() { return TheScene().Find("PopupLeaveAReview(Clone)") != nullptr; }

void CloseReview() {
  G::StaticClosePopupWindow("PopupLeaveAReview");
  // A closed popup leaves the scene only with the next frame, so the check has to wait for it.
  RunFrames(1);
  ASSERT_FALSE(ReviewOpen());
}

TEST(Review, TheFortiethPurchaseAsksInTheSameFrameAndTheNextThirtyNineDoNot) {
  StartGame();
  S::StatForBuyAllTypes = 39;
  RunFrames(1);
  EXPECT_FALSE(ReviewOpen());
  S::StatForBuyAllTypes = 40;
  RunFrames(1);
  EXPECT_TRUE(ReviewOpen());
  EXPECT_EQ(G::ShowReviewInt, 40);
  EXPECT_FALSE(G::NeedToShowReview);
  CloseReview();
  for (int n = 41; n < 80; ++n) {
    S::StatForBuyAllTypes = n;
    RunFrames(1);
    ASSERT_FALSE(ReviewOpen()) << n;
  }
  RunFrames(5);
  EXPECT_FALSE(ReviewOpen()) << "one request per multiple";
  S::StatForBuyAllTypes = 80;
  RunFrames(1);
  EXPECT_TRUE(ReviewOpen());
}

TEST(Review, ASavedCountOfFortyAsksOnTheFirstFrameAndZeroNever) {
  StartGame();
  S::StatForBuyAllTypes = 40;  // as loaded: the run's ShowReviewInt starts at 0
  RunFrames(1);
  EXPECT_TRUE(ReviewOpen());
  CloseReview();
  S::StatForBuyAllTypes = 0;
  // Zero is a multiple of 40 too. Clearing the remembered value gives the state of a new game, in
  // which nothing may open.
  G::ShowReviewInt = 0;
  RunFrames(10);
  EXPECT_FALSE(ReviewOpen());
}

TEST(Review, OnceAcceptedNoRequestComesAgain) {
  StartGame();
  S::StatForBuyAllTypes = 40;
  RunFrames(1);
  ASSERT_TRUE(ReviewOpen());
  auto* yes = TheScene().Find("PopupLeaveAReview(Clone)")->FindChild("ButtonYES");
  auto& r = platform::Registry::Instance();
  for (auto& b : yes->button->onClick) ASSERT_EQ(r.Call(b.call, b.arg, b.hasArg).Error(), "");
  EXPECT_TRUE(G::YesOnReview);
  // The cast needs the environment's links to be a RecordingLinks, which keeps the opened
  // addresses in a list; with another type it would throw.
  auto& opened = dynamic_cast<platform::RecordingLinks&>(*platform::Env().links).opened;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
  RunFrames(1);
  EXPECT_FALSE(ReviewOpen()) << "the yes button closes the popup too";
  for (int n : {80, 120, 160}) {
    S::StatForBuyAllTypes = n;
    RunFrames(1);
    EXPECT_FALSE(ReviewOpen()) << n;
  }
}

TEST(Review, ARequestDueWhileAnotherPopupIsOpenIsLostUntilTheNextMultiple) {
  StartGame();
  G::StaticShowPopup("PopupSettings");
  S::StatForBuyAllTypes = 40;
  RunFrames(1);
  EXPECT_FALSE(ReviewOpen());
  // The request is used up although no popup appeared, so closing the settings doesn't bring it
  // back. Only the next multiple, 80, asks again.
  EXPECT_FALSE(G::NeedToShowReview);
  G::StaticClosePopupWindow("PopupSettings");
  RunFrames(3);
  EXPECT_FALSE(ReviewOpen());
  S::StatForBuyAllTypes = 80;
  RunFrames(1);
  EXPECT_TRUE(ReviewOpen());
}

}  // namespace
