/*
 * Calls the static Register function of the game's controller classes in turn, so the platform's
 * registry knows them by the time a scene names them. One lookup at the start turns a repeated
 * call into a no-op.
 */
#include "app/GameRegistry.h"

#include "audio/AdvertismentLogic.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "audio/StartGameScript.h"
#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "economy/MoneyEarnLogic.h"
#include "economy/Recycler_Logic.h"
#include "economy/StatisticScript.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "progression/VaultLogic.h"
#include "screens/BonusController.h"
#include "screens/BuyAmount.h"
#include "screens/CameraMotion.h"
#include "screens/MenuController.h"
#include "screens/ShopEffects.h"
#include "screens/ShowcaseMovement.h"
#include "screens/SkyNumbers.h"

void RegisterGame() {
  // The registry itself knows whether the game is in it (tests call this once per case).
  if (platform::Registry::Instance().HasControllerClass(GlobalVariables::kTypeName)) return;
  // GlobalVariables stands for the whole list in the check above, so it has to stay among the
  // classes registered here; without it a second call would go through the list again.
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
  StartGameScript::Register();
  SkyNumbers::Register();
  CameraMotion::Register();
  ShowcaseMovement::Register();
  BonusController::Register();
  AdvertismentLogic::Register();
  BuyAmount::Register();
  ShopEffects::Register();
  // MoneyTravel has no include under its own name; its declaration arrives through one of the
  // headers above.
  MoneyTravel::Register();
}
