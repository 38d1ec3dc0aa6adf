#include "app/GameRegistry.h"

#include "audio/SoundController.h"
#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"
#include "screens/MenuController.h"

void RegisterGame() {
  static bool done = false;
  if (done) return;
  done = true;
  GlobalVariables::Register();
  BuyLogic::Register();
  StatisticScript::Register();
  SoundController::Register();
  LanguageController::Register();
  MenuController::Register();
  VaultLogic::Register();
  ExperienceLogic::Register();
  RestartLogic::Register();
  DiamondLogic::Register();
}
