#include "app/GameRegistry.h"

#include "audio/AdvertismentLogic.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "economy/MoneyEarnLogic.h"
#include "economy/Recycler_Logic.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"
#include "screens/BonusController.h"
#include "screens/CameraMotion.h"
#include "screens/MenuController.h"
#include "screens/ShowcaseMovement.h"
#include "screens/SkyNumbers.h"

void RegisterGame() {
  static bool done = false;
  if (done) return;
  done = true;
  GlobalVariables::Register();
  BuyLogic::Register();
  StatisticScript::Register();
  MoneyEarnLogic::Register();
  Recycler_Logic::Register();
  SoundController::Register();
  LanguageController::Register();
  MenuController::Register();
  VaultLogic::Register();
  ExperienceLogic::Register();
  RestartLogic::Register();
  DiamondLogic::Register();
  TutorialLogic::Register();
  MusicController::Register();
  SkyNumbers::Register();
  CameraMotion::Register();
  ShowcaseMovement::Register();
  BonusController::Register();
  AdvertismentLogic::Register();
}
