// The rows of the key table written into the preferences store and read back into the
// game's fields, and the save and load operation of each controller besides GlobalVariables:
// each writes and reads exactly the keys that the table gives its owner.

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

namespace {

template <class... F>
struct Each : F... {
  using F::operator()...;
};
template <class... F>
Each(F...) -> Each<F...>;

void Write(const SavedKey& k, const platform::DateTime& now) {
  auto& p = *Env().prefs;
  const std::string key = k.key;
  std::visit(Each{
                 // Money at full precision; the vault's amounts narrowed to single precision.
                 [&](double* v) {
                   if (k.kind == SavedKind::Float)
                     p.SetFloat(key, static_cast<float>(*v));
                   else
                     p.SetDouble(key, *v);
                 },
                 // The currency passes through single precision: above 16 777 216 it keeps only
                 // the nearest float.
                 [&](int64_t* v) { p.SetFloat(key, static_cast<float>(*v)); },
                 [&](int32_t* v) { p.SetInt(key, *v); },
                 [&](bool* v) { PackedPrefs::SetBool(key, *v); },
                 [&](std::string* v) { p.SetString(key, *v); },
                 [&](std::vector<float>* v) { PackedPrefs::SetFloatArray(key, *v); },
                 [&](std::vector<int32_t>* v) { PackedPrefs::SetIntArray(key, *v); },
                 [&](std::vector<bool>* v) { PackedPrefs::SetBoolArray(key, *v); },
                 [&](SaveTimePart part) { p.SetInt(key, part(now)); },
             },
             k.field);
}

void Read(const SavedKey& k) {
  auto& p = *Env().prefs;
  const std::string key = k.key;
  std::visit(Each{
                 [&](double* v) { *v = saved_values::StoredAmount(key, k.kind == SavedKind::Float); },
                 [&](int64_t* v) { *v = saved_values::StoredCurrency(key); }, [&](int32_t* v) { *v = p.GetInt(key); },
                 [&](bool* v) { *v = PackedPrefs::GetBool(key); },
                 // Whatever text is stored is taken; a missing key gives the empty text.
                 [&](std::string* v) { *v = p.GetString(key); },
                 [&](std::vector<float>* v) { *v = PackedPrefs::GetFloatArray(key); },
                 [&](std::vector<int32_t>* v) {
                   *v = PackedPrefs::GetIntArray(key);
                   if (k.rule == SavedRule::Owned) saved_values::NoNegativeCounts(key, *v);
                 },
                 [&](std::vector<bool>* v) { *v = PackedPrefs::GetBoolArray(key); },
                 [&](SaveTimePart) {},  // read back by the vault (StoredSaveTime)
             },
             k.field);
}

}  // namespace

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

namespace {
// The stored amount, taken from the backup copy when the store holds NaN or -infinity there
// and the copy holds something readable.
double ReadableAmount(const std::string& key, bool single) {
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
  return stored;
}
}  // namespace

double StoredAmount(const std::string& key, bool single) { return FiniteAmount(key, ReadableAmount(key, single)); }

int64_t StoredCurrency(const std::string& key) { return WholeCurrency(static_cast<float>(ReadableAmount(key, true))); }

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

void SaveAllRows() {
  platform::DateTime now = Env().clock->Now();
  for (const SavedKey& k : SavedKeys()) Write(k, now);
}

void SaveRowsOf(SaveOwner owner) {
  platform::DateTime now = Env().clock->Now();
  for (const SavedKey& k : SavedKeys())
    if (k.owner == owner) Write(k, now);
}

void LoadRowsOf(SaveOwner owner) {
  for (const SavedKey& k : SavedKeys())
    if (k.owner == owner && k.rule != SavedRule::RunCount) Read(k);
}

std::optional<platform::DateTime> StoredSaveTime() {
  const platform::Prefs& prefs = *Env().prefs;
  std::vector<int> parts;
  for (const SavedKey& k : SavedKeys()) {
    if (k.owner != SaveOwner::SaveTime) continue;
    // No save made yet: nothing to measure from.
    if (!prefs.HasKey(k.key)) return std::nullopt;
    parts.push_back(prefs.GetInt(k.key));
  }
  if (parts.size() != 6) return std::nullopt;
  return platform::MakeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

}  // namespace saved_values

// ---- The controllers' save and load operations -----------------------------------------

void StatisticScript::SaveStatics() { saved_values::SaveRowsOf(SaveOwner::Statistics); }
// The circle and offer counters count the current run of the game only.
void StatisticScript::LoadStatics() { saved_values::LoadRowsOf(SaveOwner::Statistics); }

void SoundController::SoundSave() { saved_values::SaveRowsOf(SaveOwner::Sound); }
void SoundController::SoundLoad() { saved_values::LoadRowsOf(SaveOwner::Sound); }

void MusicController::SaveMusicSettings() { saved_values::SaveRowsOf(SaveOwner::Music); }
void MusicController::LoadMusicSettings() { saved_values::LoadRowsOf(SaveOwner::Music); }

void LanguageController::SaveLanguage() { saved_values::SaveRowsOf(SaveOwner::Language); }
void LanguageController::LoadLanguage() { saved_values::LoadRowsOf(SaveOwner::Language); }

void DiamondLogic::DiamondSave() { saved_values::SaveRowsOf(SaveOwner::Diamond); }
void DiamondLogic::DiamondLoad() { saved_values::LoadRowsOf(SaveOwner::Diamond); }

void ExperienceLogic::ExpSave() { saved_values::SaveRowsOf(SaveOwner::Experience); }
// The level and its spans are rebuilt from the points by the next frame step.
void ExperienceLogic::ExpLoad() {
  saved_values::LoadRowsOf(SaveOwner::Experience);
  ExperienceVisual = Experience;
}

void RestartLogic::SaveRestartModifiers() { saved_values::SaveRowsOf(SaveOwner::Restart); }

void RestartLogic::LoadRestartModifiers() {
  saved_values::LoadRowsOf(SaveOwner::Restart);
  RestartPropertyOwn.resize(static_cast<size_t>(CountRestartProperty > 0 ? CountRestartProperty : 0), 0);
  RecountRestartModifiers();
}

void VaultLogic::SaveValues() { saved_values::SaveRowsOf(SaveOwner::Vault); }

void VaultLogic::LoadValues() {
  MoneyComeToVault();
  saved_values::LoadRowsOf(SaveOwner::Vault);
  if (OnVaultResume()) VaultAddFromResume();
}

void TutorialLogic::SaveTutorial() { saved_values::SaveRowsOf(SaveOwner::Tutorial); }

// Reads the seven values and resumes: the tasks at the stage of the highest finished one,
// the before phase from the intro popup unless the backdrop had faded away.
void TutorialLogic::LoadTutorial() {
  saved_values::LoadRowsOf(SaveOwner::Tutorial);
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
