// The saved-game rows of every controller besides GlobalVariables: each save operation
// writes exactly the keys of its rows, and each load operation reads them back.

#include <cmath>
#include <cstdint>
#include <limits>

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

namespace saved_values {

double FiniteAmount(const std::string& key, double stored) {
  if (std::isfinite(stored)) return stored;
  // A damaged or edited store: an infinite amount keeps its size as the largest one that
  // arithmetic can still carry, anything else counts as nothing.
  double amount = stored > 0 ? std::numeric_limits<double>::max() : 0.0;
  Env().log.Warning("The saved " + key + " is not a finite number; it is read as " +
                    (amount > 0 ? "the largest amount" : std::string("0")));
  return amount;
}

double StoredAmount(const std::string& key, bool single) {
  auto read = [&](const platform::Prefs& p) {
    return single ? static_cast<double>(p.GetFloat(key)) : p.GetDouble(key);
  };
  auto readable = [](double v) { return !std::isnan(v) && v != -std::numeric_limits<double>::infinity(); };
  auto& prefs = *Env().prefs;
  double stored = read(prefs);
  if (!readable(stored) && prefs.RestoreFromBackup(key, "not an amount", [&](const platform::Prefs& backup) {
        return readable(read(backup));
      }))
    stored = read(prefs);
  return FiniteAmount(key, stored);
}

void NoNegativeCounts(const std::string& key, std::vector<int32_t>& counts) {
  bool negative = false;
  for (int32_t& n : counts)
    if (n < 0) {
      n = 0;
      negative = true;
    }
  if (negative) Env().log.Warning("The saved " + key + " holds counts below zero; they are read as 0");
}

int64_t WholeCurrency(float stored) {
  if (std::isnan(stored) || stored == -std::numeric_limits<float>::infinity()) return 0;
  // Ties to even, like every conversion of the game. A value beyond the 32-bit range keeps
  // its size in the 64-bit field instead of being lost; beyond 64 bits it is capped.
  constexpr float kTop = 9223372036854775808.0f;  // 2^63
  if (stored >= kTop) return std::numeric_limits<int64_t>::max();
  if (stored < -kTop) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::nearbyint(stored));
}

}  // namespace saved_values

// ---- StatisticScript --------------------------------------------------------------------

void StatisticScript::SaveStatics() {
  auto& p = *Env().prefs;
  p.SetInt("StatFingerCircles", StatFingerCircles);
  p.SetInt("StatForDiamondsBuy", StatForDiamondsBuy);
  p.SetInt("StatForBuyAllTypes", StatForBuyAllTypes);
}

// The circle and offer counters count the current run of the game only.
void StatisticScript::LoadStatics() { StatForBuyAllTypes = Env().prefs->GetInt("StatForBuyAllTypes"); }

// ---- SoundController, MusicController ---------------------------------------------------

void SoundController::SoundSave() { PackedPrefs::SetBool("SoundMuted", SoundMuted); }
void SoundController::SoundLoad() { SoundMuted = PackedPrefs::GetBool("SoundMuted"); }

void MusicController::SaveMusicSettings() {
  PackedPrefs::SetBool("MusicMuted", MusicMuted);
  PackedPrefs::SetBool("TutorialDOne", TutorialDone);
}

void MusicController::LoadMusicSettings() {
  MusicMuted = PackedPrefs::GetBool("MusicMuted");
  TutorialDone = PackedPrefs::GetBool("TutorialDOne");
}

// ---- LanguageController -----------------------------------------------------------------

void LanguageController::SaveLanguage() { Env().prefs->SetString("PrefferedLanguage", PrefferedLanguage); }
// Whatever text is stored is taken; a missing key gives the empty text.
void LanguageController::LoadLanguage() { PrefferedLanguage = Env().prefs->GetString("PrefferedLanguage"); }

// ---- DiamondLogic, ExperienceLogic ------------------------------------------------------

void DiamondLogic::DiamondSave() { Env().prefs->SetInt("Diamond", Diamond); }
void DiamondLogic::DiamondLoad() { Diamond = Env().prefs->GetInt("Diamond"); }

void ExperienceLogic::ExpSave() { Env().prefs->SetInt("Experience", Experience); }
// The level and its spans are rebuilt from the points by the next frame step.
void ExperienceLogic::ExpLoad() {
  Experience = Env().prefs->GetInt("Experience");
  ExperienceVisual = Experience;
}

// ---- RestartLogic -----------------------------------------------------------------------

void RestartLogic::SaveRestartModifiers() {
  // The currency passes through single precision: above 16 777 216 it keeps only the
  // nearest float.
  Env().prefs->SetFloat("RestartCurrency", static_cast<float>(GlobalVariables::RestartCurrency));
  PackedPrefs::SetIntArray("RestartPropertyOwn", RestartPropertyOwn);
}

void RestartLogic::LoadRestartModifiers() {
  GlobalVariables::RestartCurrency = saved_values::WholeCurrency(Env().prefs->GetFloat("RestartCurrency"));
  RestartPropertyOwn = PackedPrefs::GetIntArray("RestartPropertyOwn");
  saved_values::NoNegativeCounts("RestartPropertyOwn", RestartPropertyOwn);
  RestartPropertyOwn.resize(static_cast<size_t>(CountRestartProperty > 0 ? CountRestartProperty : 0), 0);
  RecountRestartModifiers();
}

// ---- VaultLogic -------------------------------------------------------------------------

void VaultLogic::SaveValues() {
  auto& p = *Env().prefs;
  p.SetFloat("MoneyInVault", static_cast<float>(MoneyInVault));
  p.SetFloat("SizeOfVault", static_cast<float>(SizeOfVault));
}

void VaultLogic::LoadValues() {
  MoneyComeToVault();
  MoneyInVault = saved_values::StoredAmount("MoneyInVault", true);
  SizeOfVault = saved_values::StoredAmount("SizeOfVault", true);
  if (OnVaultResume()) VaultAddFromResume();
}

// ---- TutorialLogic ----------------------------------------------------------------------

void TutorialLogic::SaveTutorial() {
  auto& p = *Env().prefs;
  PackedPrefs::SetBool("TutorialDone", TutorialDone);
  PackedPrefs::SetBoolArray("TasksDone", TasksDone);
  PackedPrefs::SetBool("TutorialStart", TutorialStart);
  p.SetInt("ShownPopups", ShownPopups);
  PackedPrefs::SetBool("BeforeDone", BeforeDone);
  PackedPrefs::SetBool("BeforeDoneDone", BeforeDoneDone);
  PackedPrefs::SetBool("BeforeStart", BeforeStart);
}

// Reads the seven values and resumes: the tasks at the stage of the highest finished one,
// the before phase from the intro popup unless the backdrop had faded away.
void TutorialLogic::LoadTutorial() {
  auto& p = *Env().prefs;
  TutorialDone = PackedPrefs::GetBool("TutorialDone");
  TasksDone = PackedPrefs::GetBoolArray("TasksDone");
  TutorialStart = PackedPrefs::GetBool("TutorialStart");
  ShownPopups = p.GetInt("ShownPopups");
  BeforeDone = PackedPrefs::GetBool("BeforeDone");
  BeforeDoneDone = PackedPrefs::GetBool("BeforeDoneDone");
  BeforeStart = PackedPrefs::GetBool("BeforeStart");

  // A missing, damaged or edited list still gives the eleven flags.
  ResumeTasks();
  PopupAlreadyShown = false;
  if (!BeforeDoneDone) {
    BeforeDone = false;
    BeforeStart = false;
  }
  // START was pressed before the backdrop had faded: the welcome popup that drives the fade
  // never comes back once a choice is made, so the before phase counts as over instead of
  // leaving the backdrop over the tasks for good.
  if (TutorialDone || TutorialStart) {
    BeforeDone = true;
    BeforeDoneDone = true;
  }
}
