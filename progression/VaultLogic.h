#pragma once

#include <string>

#include "economy/GlobalVariables.h"
#include "platform/Controller.h"
#include "platform/Scene.h"

// The vault ("offshore account"): capacity from VaultB items, hourly income from VaultA
// items, the per-frame filling, grabbing, and the credit for the time the game was away.
class VaultLogic : public platform::ControllerOf<VaultLogic> {
 public:
  static constexpr const char* kTypeName = "VaultLogic";

  static inline float curr_time = GlobalVariables::kTickPeriod;
  static inline double SizeOfVault = 0;
  static inline double MoneyInVault = 0;
  static inline double ValueMoneyToVault = 0;
  static inline double MoneyAddFromQuitTime = 0;
  static inline double PastSecondsFromQuit = 0;
  static inline double PastHoursFromQuit = 0;

  void Update() override;

  // What the owned items give, as the frame steps set SizeOfVault and ValueMoneyToVault: the
  // capacity, and the filling in money a second, both with their restart multipliers.
  static double CapacityOfOwned();
  static double HourlyIncomeOfOwned();  // before the multiplier, as the vault's label shows it
  static double FillingPerSecond(double hourlyIncome);
  // What one filling step adds to a vault that is not full: a sixth of a second's filling.
  static double FillStep(double fillingPerSecond) { return fillingPerSecond / 6; }
  // Full: the filling steps add nothing more (a step may take it past the capacity).
  static bool Full() { return !(SizeOfVault > MoneyInVault); }

  static void SetSizeOfVault();
  static void MoneyComeToVault();
  static void Timer();
  static void ShowMoneyInVault();
  void GrabMoney(bool YesOrNot);
  static void LoadValues();
  static void SaveValues();
  // Measures the time since the stored save time. Returns false when the stored parts are
  // absent or form no valid date and time (then nothing is measured or logged).
  static bool OnVaultResume();
  static void VaultAddFromResume();
  static void AppearPopupVault(platform::GameObject* POPUP);
  static void AppearPopupVaultResume();
  static void Register();
};
