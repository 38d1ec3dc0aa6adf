/*
 * Puts the game state, the purchase operations and the activity counters into the shared platform
 * registry. Each of the three functions first registers its controller class, then its fields,
 * then operations where it has them to offer. GlobalVariables alone of the three passes a start
 * rank and names scene objects it cannot do without. No game value is read or changed here, and a
 * new member does not join by itself: it needs its own line.
 */
#include "audio/SoundController.h"
#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/Registry.h"

void GlobalVariables::Register() {
  auto& r = platform::Registry::Instance();
  // Starts first: its start loads the saved game that other starts read.
  r.ControllerClass<GlobalVariables>(/*startRank=*/0);
  REGISTER_FIELD(GlobalVariables::Money);
  REGISTER_FIELD(GlobalVariables::MoneyToCome);
  REGISTER_FIELD(GlobalVariables::MoneyToComeInSec);
  REGISTER_FIELD(GlobalVariables::RestartCurrency);
  REGISTER_FIELD(GlobalVariables::curr_time);
  REGISTER_FIELD(GlobalVariables::curr_timeSave);
  REGISTER_FIELD(GlobalVariables::PerSec);
  REGISTER_FIELD(GlobalVariables::RateToPropertyRise);
  REGISTER_FIELD(GlobalVariables::RateToClicksRise);
  REGISTER_FIELD(GlobalVariables::RateToVaultRise);
  REGISTER_FIELD(GlobalVariables::RateToRestartIncrease);
  REGISTER_FIELD(GlobalVariables::PropertyCount);
  // The Property arrays are parallel: one index means one item in all of them. Index 0 is "Newbie
  // Thief" with base cost 200 and income 1. Code that replaces one array through the registry must
  // keep length and order in step with the others.
  REGISTER_FIELD(GlobalVariables::PropertyNames);
  REGISTER_FIELD(GlobalVariables::PropertyCost);
  REGISTER_FIELD(GlobalVariables::PropertyCostNew);
  REGISTER_FIELD(GlobalVariables::PropertyOwn);
  REGISTER_FIELD(GlobalVariables::PropertyCanBuy);
  REGISTER_FIELD(GlobalVariables::PropertyIncome);
  REGISTER_FIELD(GlobalVariables::ClicksCount);
  REGISTER_FIELD(GlobalVariables::ClicksNames);
  REGISTER_FIELD(GlobalVariables::ClicksCost);
  REGISTER_FIELD(GlobalVariables::ClicksCostNew);
  REGISTER_FIELD(GlobalVariables::ClicksOwn);
  REGISTER_FIELD(GlobalVariables::ClicksIncome);
  // Code that reads the unlock arrays generically cannot assume one element type: this one is a
  // vector of float, the other three hold int32_t.
  REGISTER_FIELD(GlobalVariables::ClicksCanBuy);
  REGISTER_FIELD(GlobalVariables::AorB);
  REGISTER_FIELD(GlobalVariables::ACount);
  REGISTER_FIELD(GlobalVariables::BCount);
  REGISTER_FIELD(GlobalVariables::VaultACount);
  REGISTER_FIELD(GlobalVariables::VaultANames);
  REGISTER_FIELD(GlobalVariables::VaultACost);
  REGISTER_FIELD(GlobalVariables::VaultACostNew);
  REGISTER_FIELD(GlobalVariables::VaultAOwn);
  REGISTER_FIELD(GlobalVariables::VaultACanBuy);
  REGISTER_FIELD(GlobalVariables::VaultAIncome);
  REGISTER_FIELD(GlobalVariables::VaultBCount);
  REGISTER_FIELD(GlobalVariables::VaultBNames);
  REGISTER_FIELD(GlobalVariables::VaultBCost);
  REGISTER_FIELD(GlobalVariables::VaultBCostNew);
  REGISTER_FIELD(GlobalVariables::VaultBOwn);
  REGISTER_FIELD(GlobalVariables::VaultBCanBuy);
  REGISTER_FIELD(GlobalVariables::VaultBIncome);
  // The neutral value of these multipliers is 1, not 0. CirclePay multiplies by this one, so a
  // circle worth 200 pays 200 at 1 and nothing at 0.
  REGISTER_FIELD(GlobalVariables::RestartModifierPerCircle);
  REGISTER_FIELD(GlobalVariables::RestartModifierPerSec);
  REGISTER_FIELD(GlobalVariables::RestartModifierVaultPerHour);
  REGISTER_FIELD(GlobalVariables::RestartModifierVaultMAX);
  REGISTER_FIELD(GlobalVariables::CVaultA);
  REGISTER_FIELD(GlobalVariables::CVaultB);
  REGISTER_FIELD(GlobalVariables::YesOnReview);
  REGISTER_FIELD(GlobalVariables::NeedToShowReview);
  REGISTER_FIELD(GlobalVariables::ShowReviewInt);

  REGISTER_OP(GlobalVariables::CheckSizeOfAllArrays);
  REGISTER_OP(GlobalVariables::MoneyComeInSecSet);
  REGISTER_OP(GlobalVariables::MoneyComeInClickSet);
  REGISTER_OP(GlobalVariables::Timer);
  REGISTER_OP(GlobalVariables::MoneyComeInSecAdd);
  REGISTER_OP(GlobalVariables::MoneyComeFinger);
  REGISTER_OP(GlobalVariables::MoneyFromVaultAdd);
  REGISTER_OP(GlobalVariables::UpgradeCostOfAll);
  REGISTER_OP(GlobalVariables::MoneyFullUpdate);
  REGISTER_OP(GlobalVariables::SaveGame);
  REGISTER_OP(GlobalVariables::LoadGame);
  REGISTER_OP(GlobalVariables::OnReviewYesClick);
  REGISTER_OP(GlobalVariables::SetPropertyName);
  REGISTER_OP(GlobalVariables::SetClickUpgradeName);
  REGISTER_OP(GlobalVariables::SetVaultName);
  REGISTER_OP(GlobalVariables::LanguageTextUpdate);
  // ShowPopup, ClosePopupWindow and OnClickOnBonus are non-static members and need a controller
  // object. The two static variants below do not; StaticShowPopup reaches the same routine as
  // ShowPopup but passes true for isStatic.
  REGISTER_OP(GlobalVariables::ShowPopup);
  REGISTER_OP(GlobalVariables::ClosePopupWindow);
  REGISTER_OP(GlobalVariables::OnClickOnBonus);
  REGISTER_OP(GlobalVariables::StaticShowPopup);
  REGISTER_OP(GlobalVariables::StaticClosePopupWindow);

  // The objects the start and frame sequences need.
  for (const char* name : {"MoneyText", "MoneyToComeName", "MoneyFullText", "FormOfVault", "FormOfVault (1)",
                           "NumbersSkyLayer", "NumberSky"})
    r.Require(name, "GlobalVariables");
}

void BuyLogic::Register() {
  auto& r = platform::Registry::Instance();
  // No rank is passed, so nothing here fixes when BuyLogic starts relative to other controllers.
  r.ControllerClass<BuyLogic>();
  REGISTER_FIELD(BuyLogic::CooldownBuy);
  REGISTER_OP(BuyLogic::BuyProperty);
  REGISTER_OP(BuyLogic::BuyClicks);
  REGISTER_OP(BuyLogic::BuyAVault);
  REGISTER_OP(BuyLogic::BuyBVault);
  REGISTER_OP(BuyLogic::BuyPropertyBatch);
  REGISTER_OP(BuyLogic::BuyClicksBatch);
  REGISTER_OP(BuyLogic::BuyAVaultBatch);
  REGISTER_OP(BuyLogic::BuyBVaultBatch);
}

void StatisticScript::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<StatisticScript>();
  REGISTER_FIELD(StatisticScript::StatFingerCircles);
  REGISTER_FIELD(StatisticScript::StatForDiamondsBuy);
  // ReviewMilestone reads this count, so a write through the registry can trigger or skip a review
  // request. At 40 it asks; at 0 it does not, because ShowReviewInt also begins at 0.
  REGISTER_FIELD(StatisticScript::StatForBuyAllTypes);
}
