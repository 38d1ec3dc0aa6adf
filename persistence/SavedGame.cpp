// The saved game: one key per value in the preferences store, written every 1.5 seconds of
// play and at quit, read back at the start. The key table (persistence/SaveKeys.cpp) gives
// every key in the order of the save; the load reads them owner by owner in its own order.
// The tutorial's finished flag is the marker that a saved game exists.

#include <cstdint>
#include <vector>

#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "persistence/SavedValues.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"

using platform::Env;

namespace {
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

// Every key of the table in its order: the catalogue, one reading of the clock, then the
// rows of each controller, interleaved as the table gives them.
void GlobalVariables::SaveGame() { saved_values::SaveAllRows(); }

void GlobalVariables::LoadGame() {
  auto& p = *Env().prefs;
  if (!p.HasKey(SavedGameMarker())) return;  // first run: every field keeps its initial value

  // Money, the twelve catalogue arrays (owned counts below zero read as 0) and the review flag.
  saved_values::LoadRowsOf(SaveOwner::Game);
  LanguageController::LoadLanguage();
  // The restart multipliers come before the vault, which credits the time away with them.
  RestartLogic::LoadRestartModifiers();
  DiamondLogic::DiamondLoad();
  VaultLogic::LoadValues();
  ExperienceLogic::ExpLoad();
  MusicController::LoadMusicSettings();
  SoundController::SoundLoad();
  StatisticScript::LoadStatics();
  if (p.HasKey(SavedGameMarker())) TutorialLogic::LoadTutorial();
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
  if (!hasFocus || !Env().prefs->HasKey(SavedGameMarker())) return;
  if (VaultLogic::OnVaultResume() && VaultLogic::PastSecondsFromQuit > 250) {
    VaultLogic::LoadValues();
    Env().log.Info("Foucs - Loading Vault");
  }
}
