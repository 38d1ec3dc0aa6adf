#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/Services.h"

#ifndef ZANDORIX_STORE_LINK
#error "ZANDORIX_STORE_LINK (the store page link) must be set by the build"
#endif

namespace {
constexpr int32_t kReviewInterval = 40;
}  // namespace

void GlobalVariables::ReviewMilestone() {
  int32_t bought = StatisticScript::StatForBuyAllTypes;
  // ShowReviewInt is not saved, so a saved count that is already a multiple asks again on the
  // first frame of the next run.
  if (bought % kReviewInterval == 0 && !NeedToShowReview && bought != ShowReviewInt) {
    NeedToShowReview = true;
    ShowReviewInt = bought;
  }
}

void GlobalVariables::ReviewCheck() {
  ReviewMilestone();
  if (!YesOnReview && NeedToShowReview) {
    // With another popup open the request is lost until the next multiple.
    StaticShowPopupImpl("PopupLeaveAReview", false);
    NeedToShowReview = false;
  }
}

void GlobalVariables::OnReviewYesClick() {
  YesOnReview = true;
  platform::Env().links->Open(ZANDORIX_STORE_LINK);
}
