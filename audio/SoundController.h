#pragma once

#include <string>

#include "platform/Controller.h"

// Sound effects for the other controllers. Clips are resource paths.
class SoundController : public platform::ControllerOf<SoundController> {
 public:
  static constexpr const char* kTypeName = "SoundController";

  static inline bool SoundMuted = false;
  static inline std::string EarnMoney = "Sounds/MoneyRound";
  static inline std::string PopupAppear = "Sounds/PopupAppear";
  static inline std::string ButtonPress = "Sounds/ButtonPress";
  static inline std::string LevelUP = "Sounds/LevelUP";
  static inline std::string BuyAny = "Sounds/BuyAny";
  static inline std::string BonusClick = "Sounds/LevelUP";
  static inline std::string VaultGrab = "Sounds/BuyAny";

  // Plays a sound effect. The sound effects come with the audio controllers; until then this
  // does nothing.
  static void PlaySound(const std::string& NewClip) { (void)NewClip; }

  // Saved-game rows of the sound switch.
  static void SoundSave();
  static void SoundLoad();
  static void Register();
};
