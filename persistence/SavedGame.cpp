// The saved game: one key per value in the preferences store, written every 1.5 seconds of
// play and at quit, read back at the start. The key "TutorialDone" is the marker that a
// saved game exists.

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "persistence/PackedPrefs.h"
#include "persistence/SavedValues.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"

using platform::Env;

namespace {
constexpr const char* kMarker = "TutorialDone";
constexpr float kSavePeriod = 1.5f;

// The unlock rule of the purchases (one unit of an item reveals the next; three for the tools)
// applied to what is owned, so that a missing or damaged unlock array, which reads as all
// locked, cannot lock a catalogue for good. Unlocks the save holds are kept.
template <class Flag>
void RevealUnlocked(std::vector<Flag>& canBuy, const std::vector<int32_t>& own, int32_t unlockAt) {
  for (size_t i = 0; i < canBuy.size(); ++i)
    if (i == 0 || (i - 1 < own.size() && own[i - 1] >= unlockAt)) canBuy[i] = Flag(1);
}
}  // namespace

void GlobalVariables::SaveGame() {
  auto& p = *Env().prefs;
  p.SetDouble("Money", Money);

  PackedPrefs::SetFloatArray("PropertyCostNew", PropertyCostNew);
  PackedPrefs::SetIntArray("PropertyOwn", PropertyOwn);
  PackedPrefs::SetIntArray("PropertyCanBuy", PropertyCanBuy);
  PackedPrefs::SetFloatArray("ClicksCostNew", ClicksCostNew);
  PackedPrefs::SetIntArray("ClicksOwn", ClicksOwn);
  PackedPrefs::SetFloatArray("ClicksCanBuy", ClicksCanBuy);
  PackedPrefs::SetFloatArray("VaultACostNew", VaultACostNew);
  PackedPrefs::SetIntArray("VaultAOwn", VaultAOwn);
  PackedPrefs::SetIntArray("VaultACanBuy", VaultACanBuy);
  PackedPrefs::SetFloatArray("VaultBCostNew", VaultBCostNew);
  PackedPrefs::SetIntArray("VaultBOwn", VaultBOwn);
  PackedPrefs::SetIntArray("VaultBCanBuy", VaultBCanBuy);

  // One reading of the local clock; fractions of a second are not stored.
  platform::DateTime now = Env().clock->Now();
  p.SetInt("RYear", now.year);
  p.SetInt("RMonth", now.month);
  p.SetInt("RDay", now.day);
  p.SetInt("RHour", now.hour);
  p.SetInt("RMinute", now.minute);
  p.SetInt("RSecond", static_cast<int32_t>(std::floor(now.second)));

  PackedPrefs::SetBool("YesOnReview", YesOnReview);
  RestartLogic::SaveRestartModifiers();
  DiamondLogic::DiamondSave();
  VaultLogic::SaveValues();
  ExperienceLogic::ExpSave();
  TutorialLogic::SaveTutorial();
  StatisticScript::SaveStatics();
  MusicController::SaveMusicSettings();
  LanguageController::SaveLanguage();
  SoundController::SoundSave();
}

void GlobalVariables::LoadGame() {
  auto& p = *Env().prefs;
  if (!p.HasKey(kMarker)) return;  // first run: every field keeps its initial value

  Money = saved_values::StoredAmount("Money", false);

  PropertyCostNew = PackedPrefs::GetFloatArray("PropertyCostNew");
  PropertyOwn = PackedPrefs::GetIntArray("PropertyOwn");
  PropertyCanBuy = PackedPrefs::GetIntArray("PropertyCanBuy");
  ClicksCostNew = PackedPrefs::GetFloatArray("ClicksCostNew");
  ClicksOwn = PackedPrefs::GetIntArray("ClicksOwn");
  ClicksCanBuy = PackedPrefs::GetFloatArray("ClicksCanBuy");
  VaultACostNew = PackedPrefs::GetFloatArray("VaultACostNew");
  VaultAOwn = PackedPrefs::GetIntArray("VaultAOwn");
  VaultACanBuy = PackedPrefs::GetIntArray("VaultACanBuy");
  VaultBCostNew = PackedPrefs::GetFloatArray("VaultBCostNew");
  VaultBOwn = PackedPrefs::GetIntArray("VaultBOwn");
  VaultBCanBuy = PackedPrefs::GetIntArray("VaultBCanBuy");
  for (auto [key, owned] : {std::pair{"PropertyOwn", &PropertyOwn}, std::pair{"ClicksOwn", &ClicksOwn},
                            std::pair{"VaultAOwn", &VaultAOwn}, std::pair{"VaultBOwn", &VaultBOwn}})
    saved_values::NoNegativeCounts(key, *owned);

  YesOnReview = PackedPrefs::GetBool("YesOnReview");
  LanguageController::LoadLanguage();
  // The restart multipliers come before the vault, which credits the time away with them.
  RestartLogic::LoadRestartModifiers();
  DiamondLogic::DiamondLoad();
  VaultLogic::LoadValues();
  ExperienceLogic::ExpLoad();
  MusicController::LoadMusicSettings();
  SoundController::SoundLoad();
  StatisticScript::LoadStatics();
  if (p.HasKey(kMarker)) TutorialLogic::LoadTutorial();
}

void GlobalVariables::RevealUnlockedItems() {
  RevealUnlocked(PropertyCanBuy, PropertyOwn, 1);
  RevealUnlocked(ClicksCanBuy, ClicksOwn, 3);
  RevealUnlocked(VaultACanBuy, VaultAOwn, 1);
  RevealUnlocked(VaultBCanBuy, VaultBOwn, 1);
}

void GlobalVariables::TimerSave() {
  curr_timeSave -= Env().time.deltaTime;
  if (curr_timeSave <= 0) {
    SaveGame();
    curr_timeSave = kSavePeriod;  // the overshoot is dropped
  }
}

void GlobalVariables::QuitHandler() { SaveGame(); }

void GlobalVariables::FocusHandler(bool hasFocus) {
  Env().log.Info(std::string("Focus: ") + (hasFocus ? "True" : "False"));
  if (!hasFocus || !Env().prefs->HasKey(kMarker)) return;
  if (VaultLogic::OnVaultResume() && VaultLogic::PastSecondsFromQuit > 250) {
    VaultLogic::LoadValues();
    Env().log.Info("Foucs - Loading Vault");
  }
}
