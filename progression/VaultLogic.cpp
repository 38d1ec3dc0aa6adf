#include "progression/VaultLogic.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/AdvertismentLogic.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "persistence/SavedValues.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "screens/MoneyText.h"
#include "screens/ShopEffects.h"

using platform::Env;
using platform::TheScene;

// Capacity and rate come first, so that Timer fills with this frame's values and the label shows
// the result.
void VaultLogic::Update() {
  SetSizeOfVault();
  MoneyComeToVault();
  Timer();
  ShowMoneyInVault();
}

double VaultLogic::CapacityOfOwned() {
  using G = GlobalVariables;
  return G::RestartModifierVaultMAX * G::SumOfProducts(G::VaultBIncome, G::VaultBOwn, G::VaultBCount);
}

double VaultLogic::HourlyIncomeOfOwned() {
  using G = GlobalVariables;
  return G::SumOfProducts(G::VaultAIncome, G::VaultAOwn, G::VaultACount);
}

double VaultLogic::FillingPerSecond(double hourlyIncome) {
  return hourlyIncome / 60 / 60 * GlobalVariables::RestartModifierVaultPerHour;
}

void VaultLogic::SetSizeOfVault() {
  const char* who = "VaultLogic.SetSizeOfVault";
  SizeOfVault = CapacityOfOwned();
  GlobalVariables::GUIMoneyTextOutput(&TheScene().Get("MoneyVaultSize", who)->GetLabel(who), SizeOfVault,
                                      LanguageController::Max + ": ", "");
}

void VaultLogic::MoneyComeToVault() {
  const char* who = "VaultLogic.MoneyComeToVault";
  double perHour = HourlyIncomeOfOwned();
  ValueMoneyToVault = FillingPerSecond(perHour);
  // The label shows the hourly income before the restart multiplier.
  GlobalVariables::GUIMoneyTextOutput(&TheScene().Get("MoneyVaultInHour", who)->GetLabel(who), perHour, "",
                                      LanguageController::PostfixForHour);
}

void VaultLogic::Timer() {
  // One filling step a frame at most, the overshoot of the timer dropped.
  if (!GlobalVariables::TickDue(curr_time, Env().time.deltaTime)) return;
  if (!Full())
    MoneyInVault += FillStep(ValueMoneyToVault);
  else
    MoneyInVault = SizeOfVault;
}

void VaultLogic::ShowMoneyInVault() {
  const char* who = "VaultLogic.ShowMoneyInVault";
  GlobalVariables::GUIMoneyTextOutput(&TheScene().Get("MoneyVault", who)->GetLabel(who), MoneyInVault, "", "");
}

void VaultLogic::GrabMoney(bool YesOrNot) {
  if (MoneyInVault >= 1 && YesOrNot) {
    GlobalVariables::MoneyFromVaultAdd(MoneyInVault);
    ShopEffects::MoneyTravels(MoneyInVault);
    MoneyInVault = 0;
  }
}

bool VaultLogic::OnVaultResume() {
  // No save made yet, or a saved time that is no date: nothing to measure from.
  auto saved = saved_values::StoredSaveTime();
  if (!saved) return false;
  platform::DateTime now = Env().clock->Now();
  PastHoursFromQuit = platform::DiffHours(now, *saved);
  PastSecondsFromQuit = platform::RoundHalfEven(platform::DiffSeconds(now, *saved));
  Env().log.Info(NumberText(PastHoursFromQuit) + " hours / " + NumberText(PastSecondsFromQuit) + " seconds");
  return true;
}

void VaultLogic::VaultAddFromResume() {
  platform::GameObject* popup = TheScene().Get("PopupVault", "VaultLogic.VaultAddFromResume");
  // Credited at the rate that the loaded catalogue and modifiers give now.
  MoneyAddFromQuitTime = PastHoursFromQuit * (ValueMoneyToVault * 60 * 60);
  if (MoneyAddFromQuitTime > SizeOfVault) MoneyAddFromQuitTime = SizeOfVault;
  // A clock set back measures a time away below nothing: that earns nothing, and the double
  // money offer must not hold a debt either.
  if (!(MoneyAddFromQuitTime > 0)) MoneyAddFromQuitTime = 0;
  AppearPopupVault(popup);
  if (MoneyAddFromQuitTime >= 1) MoneyInVault += MoneyAddFromQuitTime;
  if (MoneyInVault > SizeOfVault) MoneyInVault = SizeOfVault;
  // The credit capped at the capacity (not at the free room), also when below 1.
  AdvertismentLogic::MoneyHaveEarnedFromExit = MoneyAddFromQuitTime;
}

void VaultLogic::AppearPopupVault(platform::GameObject* POPUP) {
  const char* who = "VaultLogic.AppearPopupVault";
  auto& scene = TheScene();
  scene.Get("POPUpLayer", who);
  double shown = std::min(MoneyAddFromQuitTime, SizeOfVault - MoneyInVault);
  if (shown < 1) return;
  // One welcome offer at a time: this credit takes the place of a welcome or resume popup
  // still open (a reload on focus measures the time away again). Their copies leave the
  // look-ups at once, so the labels found next are the templates'.
  AdvertismentLogic::WithdrawDoubleOffer();
  platform::TextLabel& amount = scene.Get("PopupMoneyInVaultAdd", who)->GetLabel(who);
  platform::TextLabel& amountResume = scene.Get("PopupMoneyInVaultAddResume", who)->GetLabel(who);
  // Written into the templates before the copy: the copy shows the amount, and the resume
  // template keeps it for a later offer.
  GlobalVariables::GUIMoneyTextOutput(&amount, shown, "", "");
  GlobalVariables::GUIMoneyTextOutput(&amountResume, shown, "", "");
  GlobalVariables::CopyPopup(POPUP);
  // The doubling pays the whole credit, which may be more than the part that fits and shows.
  AdvertismentLogic::OfferDouble(MoneyAddFromQuitTime, amount.text);
}

void VaultLogic::AppearPopupVaultResume() {
  GlobalVariables::CopyPopup(TheScene().Get("PopupVaultResume", "VaultLogic.AppearPopupVaultResume"));
}

void VaultLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<VaultLogic>();
  REGISTER_FIELD(VaultLogic::curr_time);
  REGISTER_FIELD(VaultLogic::SizeOfVault);
  REGISTER_FIELD(VaultLogic::MoneyInVault);
  REGISTER_FIELD(VaultLogic::ValueMoneyToVault);
  REGISTER_FIELD(VaultLogic::MoneyAddFromQuitTime);
  REGISTER_FIELD(VaultLogic::PastSecondsFromQuit);
  REGISTER_FIELD(VaultLogic::PastHoursFromQuit);

  REGISTER_OP(VaultLogic::SetSizeOfVault);
  REGISTER_OP(VaultLogic::MoneyComeToVault);
  REGISTER_OP(VaultLogic::Timer);
  REGISTER_OP(VaultLogic::ShowMoneyInVault);
  REGISTER_OP(VaultLogic::GrabMoney);
  REGISTER_OP(VaultLogic::LoadValues);
  REGISTER_OP(VaultLogic::SaveValues);
  REGISTER_OP(VaultLogic::OnVaultResume);
  REGISTER_OP(VaultLogic::VaultAddFromResume);
  // Registered by hand: the method takes an object, so the operation accepts a name and looks the
  // object up first.
  r.Op(
      "VaultLogic.AppearPopupVault",
      +[](const std::string& name) { AppearPopupVault(TheScene().Get(name, "VaultLogic.AppearPopupVault")); });
  REGISTER_OP(VaultLogic::AppearPopupVaultResume);

  for (const char* name : {"MoneyVaultSize", "MoneyVaultInHour", "MoneyVault", "PopupVault", "PopupVaultResume",
                           "PopupMoneyInVaultAdd", "PopupMoneyInVaultAddResume"})
    r.Require(name, "VaultLogic");
}
