#include "audio/SoundController.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"

// Placeholder until the saved game is built.
void StatisticScript::SaveStatics() {}
void StatisticScript::LoadStatics() {}
void SoundController::SoundSave() {}
void SoundController::SoundLoad() {}
void LanguageController::SaveLanguage() {}
void LanguageController::LoadLanguage() {}
void DiamondLogic::DiamondSave() {}
void DiamondLogic::DiamondLoad() {}
void ExperienceLogic::ExpSave() {}
void ExperienceLogic::ExpLoad() {}
void RestartLogic::SaveRestartModifiers() {}
void RestartLogic::LoadRestartModifiers() {}
void VaultLogic::SaveValues() {}
void VaultLogic::LoadValues() {}
