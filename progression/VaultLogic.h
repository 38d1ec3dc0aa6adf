#pragma once

#include <string>

#include "platform/Controller.h"
#include "platform/Scene.h"

// The vault ("offshore account"): capacity from VaultB items, hourly income from VaultA
// items, the per-frame filling, grabbing, and the credit for the time the game was away.
class VaultLogic : public platform::ControllerOf<VaultLogic> {
 public:
  static constexpr const char* kTypeName = "VaultLogic";

  static inline float curr_time = 0.166f;
  static inline double SizeOfVault = 0;
  static inline double MoneyInVault = 0;
  static inline double ValueMoneyToVault = 0;
  static inline double MoneyAddFromQuitTime = 0;
  static inline double PastSecondsFromQuit = 0;
  static inline double PastHoursFromQuit = 0;

  void Update() override;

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
