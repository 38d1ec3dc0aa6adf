#include "audio/SoundController.h"
#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/Registry.h"

void GlobalVariables::Register() {
  auto& r = platform::Registry::Instance();
  using G = GlobalVariables;
  r.ControllerClass<GlobalVariables>();
  r.Field("GlobalVariables.Money", &G::Money);
  r.Field("GlobalVariables.MoneyToCome", &G::MoneyToCome);
  r.Field("GlobalVariables.MoneyToComeInSec", &G::MoneyToComeInSec);
  r.Field("GlobalVariables.RestartCurrency", &G::RestartCurrency);
  r.Field("GlobalVariables.curr_time", &G::curr_time);
  r.Field("GlobalVariables.curr_timeSave", &G::curr_timeSave);
  r.Field("GlobalVariables.PerSec", &G::PerSec);
  r.Field("GlobalVariables.RateToPropertyRise", &G::RateToPropertyRise);
  r.Field("GlobalVariables.RateToClicksRise", &G::RateToClicksRise);
  r.Field("GlobalVariables.RateToVaultRise", &G::RateToVaultRise);
  r.Field("GlobalVariables.RateToRestartIncrease", &G::RateToRestartIncrease);
  r.Field("GlobalVariables.PropertyCount", &G::PropertyCount);
  r.Field("GlobalVariables.PropertyNames", &G::PropertyNames);
  r.Field("GlobalVariables.PropertyCost", &G::PropertyCost);
  r.Field("GlobalVariables.PropertyCostNew", &G::PropertyCostNew);
  r.Field("GlobalVariables.PropertyOwn", &G::PropertyOwn);
  r.Field("GlobalVariables.PropertyCanBuy", &G::PropertyCanBuy);
  r.Field("GlobalVariables.PropertyIncome", &G::PropertyIncome);
  r.Field("GlobalVariables.ClicksCount", &G::ClicksCount);
  r.Field("GlobalVariables.ClicksNames", &G::ClicksNames);
  r.Field("GlobalVariables.ClicksCost", &G::ClicksCost);
  r.Field("GlobalVariables.ClicksCostNew", &G::ClicksCostNew);
  r.Field("GlobalVariables.ClicksOwn", &G::ClicksOwn);
  r.Field("GlobalVariables.ClicksIncome", &G::ClicksIncome);
  r.Field("GlobalVariables.ClicksCanBuy", &G::ClicksCanBuy);
  r.Field("GlobalVariables.AorB", &G::AorB);
  r.Field("GlobalVariables.ACount", &G::ACount);
  r.Field("GlobalVariables.BCount", &G::BCount);
  r.Field("GlobalVariables.VaultACount", &G::VaultACount);
  r.Field("GlobalVariables.VaultANames", &G::VaultANames);
  r.Field("GlobalVariables.VaultACost", &G::VaultACost);
  r.Field("GlobalVariables.VaultACostNew", &G::VaultACostNew);
  r.Field("GlobalVariables.VaultAOwn", &G::VaultAOwn);
  r.Field("GlobalVariables.VaultACanBuy", &G::VaultACanBuy);
  r.Field("GlobalVariables.VaultAIncome", &G::VaultAIncome);
  r.Field("GlobalVariables.VaultBCount", &G::VaultBCount);
  r.Field("GlobalVariables.VaultBNames", &G::VaultBNames);
  r.Field("GlobalVariables.VaultBCost", &G::VaultBCost);
  r.Field("GlobalVariables.VaultBCostNew", &G::VaultBCostNew);
  r.Field("GlobalVariables.VaultBOwn", &G::VaultBOwn);
  r.Field("GlobalVariables.VaultBCanBuy", &G::VaultBCanBuy);
  r.Field("GlobalVariables.VaultBIncome", &G::VaultBIncome);
  r.Field("GlobalVariables.RestartModifierPerCircle", &G::RestartModifierPerCircle);
  r.Field("GlobalVariables.RestartModifierPerSec", &G::RestartModifierPerSec);
  r.Field("GlobalVariables.RestartModifierVaultPerHour", &G::RestartModifierVaultPerHour);
  r.Field("GlobalVariables.RestartModifierVaultMAX", &G::RestartModifierVaultMAX);
  r.Field("GlobalVariables.CVaultA", &G::CVaultA);
  r.Field("GlobalVariables.CVaultB", &G::CVaultB);
  r.Field("GlobalVariables.YesOnReview", &G::YesOnReview);
  r.Field("GlobalVariables.NeedToShowReview", &G::NeedToShowReview);
  r.Field("GlobalVariables.ShowReviewInt", &G::ShowReviewInt);

  r.Op("GlobalVariables.CheckSizeOfAllArrays", &G::CheckSizeOfAllArrays);
  r.Op("GlobalVariables.MoneyComeInSecSet", &G::MoneyComeInSecSet);
  r.Op("GlobalVariables.MoneyComeInClickSet", &G::MoneyComeInClickSet);
  r.Op("GlobalVariables.Timer", &G::Timer);
  r.Op("GlobalVariables.MoneyComeInSecAdd", &G::MoneyComeInSecAdd);
  r.Op("GlobalVariables.MoneyComeFinger", &G::MoneyComeFinger);
  r.Op("GlobalVariables.MoneyFromVaultAdd", &G::MoneyFromVaultAdd);
  r.Op(
      "GlobalVariables.UpgradeCostOfAll", +[](const std::string& t) { G::UpgradeCostOfAll(t); });
  r.Op("GlobalVariables.MoneyFullUpdate", &G::MoneyFullUpdate);
  r.Op("GlobalVariables.SaveGame", &G::SaveGame);
  r.Op("GlobalVariables.LoadGame", &G::LoadGame);
  r.Op("GlobalVariables.OnReviewYesClick", &G::OnReviewYesClick);
  r.Op("GlobalVariables.SetPropertyName", &G::SetPropertyName);
  r.Op("GlobalVariables.SetClickUpgradeName", &G::SetClickUpgradeName);
  r.Op("GlobalVariables.SetVaultName", &G::SetVaultName);
  r.Op("GlobalVariables.LanguageTextUpdate", &G::LanguageTextUpdate);
  r.InstanceOp<GlobalVariables>("GlobalVariables.ShowPopup", &G::ShowPopup);
  r.InstanceOp<GlobalVariables>("GlobalVariables.ClosePopupWindow", &G::ClosePopupWindow);
  r.InstanceOp<GlobalVariables>("GlobalVariables.OnClickOnBonus", &G::OnClickOnBonus);
  r.Op(
      "GlobalVariables.StaticShowPopup", +[](const std::string& n) { G::StaticShowPopup(n); });
  r.Op(
      "GlobalVariables.StaticClosePopupWindow", +[](const std::string& n) { G::StaticClosePopupWindow(n); });

  // The objects the start and frame sequences need.
  for (const char* name : {"MoneyText", "MoneyToComeName", "MoneyFullText", "FormOfVault", "FormOfVault (1)",
                           "NumbersSkyLayer", "NumberSky"})
    r.Require(name, "GlobalVariables");
}

void BuyLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<BuyLogic>();
  r.Field("BuyLogic.CooldownBuy", &BuyLogic::CooldownBuy);
  r.InstanceOp<BuyLogic>("BuyLogic.BuyProperty", &BuyLogic::BuyProperty);
  r.InstanceOp<BuyLogic>("BuyLogic.BuyClicks", &BuyLogic::BuyClicks);
  r.InstanceOp<BuyLogic>("BuyLogic.BuyAVault", &BuyLogic::BuyAVault);
  r.InstanceOp<BuyLogic>("BuyLogic.BuyBVault", &BuyLogic::BuyBVault);
}

void StatisticScript::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<StatisticScript>();
  r.Field("StatisticScript.StatFingerCircles", &StatisticScript::StatFingerCircles);
  r.Field("StatisticScript.StatForDiamondsBuy", &StatisticScript::StatForDiamondsBuy);
  r.Field("StatisticScript.StatForBuyAllTypes", &StatisticScript::StatForBuyAllTypes);
}
