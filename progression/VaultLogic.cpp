#include "progression/VaultLogic.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/AdvertismentLogic.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/SceneParts.h"
#include "screens/MoneyText.h"

using platform::Env;
using platform::TheScene;

namespace {

// Sum over a catalogue of yield x owned: each product in single precision (the count
// converted to float), the sum in double precision from 0.
double SumOfProducts(const std::vector<float>& yield, const std::vector<int32_t>& owned, int count) {
  double sum = 0;
  size_t n = std::min({static_cast<size_t>(std::max(count, 0)), yield.size(), owned.size()});
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(yield[i] * static_cast<float>(owned[i]));
  return sum;
}

}  // namespace

void VaultLogic::Update() {
  SetSizeOfVault();
  MoneyComeToVault();
  Timer();
  ShowMoneyInVault();
}

void VaultLogic::SetSizeOfVault() {
  using G = GlobalVariables;
  SizeOfVault = G::RestartModifierVaultMAX * SumOfProducts(G::VaultBIncome, G::VaultBOwn, G::VaultBCount);
  GlobalVariables::GUIMoneyTextOutput(&progression::Label("MoneyVaultSize", "VaultLogic.SetSizeOfVault"), SizeOfVault,
                                      LanguageController::Max + ": ", "");
}

void VaultLogic::MoneyComeToVault() {
  using G = GlobalVariables;
  double perHour = SumOfProducts(G::VaultAIncome, G::VaultAOwn, G::VaultACount);
  ValueMoneyToVault = perHour / 60 / 60 * G::RestartModifierVaultPerHour;
  // The label shows the hourly income before the restart multiplier.
  GlobalVariables::GUIMoneyTextOutput(&progression::Label("MoneyVaultInHour", "VaultLogic.MoneyComeToVault"), perHour,
                                      "", LanguageController::PostfixForHour);
}

void VaultLogic::Timer() {
  curr_time -= Env().time.deltaTime;
  if (curr_time <= 0) {
    if (SizeOfVault > MoneyInVault)
      MoneyInVault += ValueMoneyToVault / 6;
    else
      MoneyInVault = SizeOfVault;
    // Set, not increased: one filling step a frame at most, the overshoot is dropped.
    curr_time = 0.166f;
  }
}

void VaultLogic::ShowMoneyInVault() {
  GlobalVariables::GUIMoneyTextOutput(&progression::Label("MoneyVault", "VaultLogic.ShowMoneyInVault"), MoneyInVault,
                                      "", "");
}

void VaultLogic::GrabMoney(bool YesOrNot) {
  if (MoneyInVault >= 1 && YesOrNot) {
    GlobalVariables::MoneyFromVaultAdd(MoneyInVault);
    MoneyInVault = 0;
  }
}

bool VaultLogic::OnVaultResume() {
  const platform::Prefs& prefs = *Env().prefs;
  static const char* const kKeys[] = {"RYear", "RMonth", "RDay", "RHour", "RMinute", "RSecond"};
  int parts[6];
  for (int i = 0; i < 6; ++i) {
    // No save made yet: nothing to measure from.
    if (!prefs.HasKey(kKeys[i])) return false;
    parts[i] = prefs.GetInt(kKeys[i]);
  }
  auto saved = platform::MakeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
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
  platform::TextLabel& amount = progression::Label("PopupMoneyInVaultAdd", who);
  platform::TextLabel& amountResume = progression::Label("PopupMoneyInVaultAddResume", who);
  double shown = std::min(MoneyAddFromQuitTime, SizeOfVault - MoneyInVault);
  if (shown < 1) return;
  // Written into the templates before the copy: the copy shows the amount, and the resume
  // template keeps it for a later offer.
  GlobalVariables::GUIMoneyTextOutput(&amount, shown, "", "");
  GlobalVariables::GUIMoneyTextOutput(&amountResume, shown, "", "");
  GlobalVariables::CopyPopup(POPUP);
}

void VaultLogic::AppearPopupVaultResume() {
  GlobalVariables::CopyPopup(TheScene().Get("PopupVaultResume", "VaultLogic.AppearPopupVaultResume"));
}

void VaultLogic::Register() {
  auto& r = platform::Registry::Instance();
  using V = VaultLogic;
  r.ControllerClass<VaultLogic>();
  r.Field("VaultLogic.curr_time", &V::curr_time);
  r.Field("VaultLogic.SizeOfVault", &V::SizeOfVault);
  r.Field("VaultLogic.MoneyInVault", &V::MoneyInVault);
  r.Field("VaultLogic.ValueMoneyToVault", &V::ValueMoneyToVault);
  r.Field("VaultLogic.MoneyAddFromQuitTime", &V::MoneyAddFromQuitTime);
  r.Field("VaultLogic.PastSecondsFromQuit", &V::PastSecondsFromQuit);
  r.Field("VaultLogic.PastHoursFromQuit", &V::PastHoursFromQuit);

  r.Op("VaultLogic.SetSizeOfVault", &V::SetSizeOfVault);
  r.Op("VaultLogic.MoneyComeToVault", &V::MoneyComeToVault);
  r.Op("VaultLogic.Timer", &V::Timer);
  r.Op("VaultLogic.ShowMoneyInVault", &V::ShowMoneyInVault);
  r.InstanceOp<VaultLogic>("VaultLogic.GrabMoney", &V::GrabMoney);
  r.Op("VaultLogic.LoadValues", &V::LoadValues);
  r.Op("VaultLogic.SaveValues", &V::SaveValues);
  r.Op(
      "VaultLogic.OnVaultResume", +[] { V::OnVaultResume(); });
  r.Op("VaultLogic.VaultAddFromResume", &V::VaultAddFromResume);
  r.Op(
      "VaultLogic.AppearPopupVault",
      +[](const std::string& name) { V::AppearPopupVault(TheScene().Get(name, "VaultLogic.AppearPopupVault")); });
  r.Op("VaultLogic.AppearPopupVaultResume", &V::AppearPopupVaultResume);

  for (const char* name : {"MoneyVaultSize", "MoneyVaultInHour", "MoneyVault", "PopupVault", "PopupVaultResume",
                           "PopupMoneyInVaultAdd", "PopupMoneyInVaultAddResume"})
    r.Require(name, "VaultLogic");
}
