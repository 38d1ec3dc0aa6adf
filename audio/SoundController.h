#pragma once

#include <string>

#include "platform/AudioSource.h"
#include "platform/Controller.h"

// Sound effects for the other controllers, through one player, and the sound switch of the
// settings popup. Clips are resource paths.
class SoundController : public platform::ControllerOf<SoundController> {
 public:
  static constexpr const char* kTypeName = "SoundController";

  static inline bool SoundMuted = false;
  // The player of the scene object "SoundController", kept by the start step.
  static inline platform::AudioSource SC;
  static inline std::string EarnMoney = "Sounds/MoneyRound";
  static inline std::string PopupAppear = "Sounds/PopupAppear";
  static inline std::string ButtonPress = "Sounds/ButtonPress";
  static inline std::string LevelUP = "Sounds/LevelUP";
  static inline std::string BuyAny = "Sounds/BuyAny";
  static inline std::string BonusClick = "Sounds/LevelUP";
  static inline std::string VaultGrab = "Sounds/BuyAny";

  // Keeps the player and loads the seven clips.
  void Start() override;
  // The switch follows the flag; the player's mute follows the flag.
  void Update() override;

  // Plays a sound effect: the same clip starts again from its beginning, while a different
  // clip never cuts one that is still playing (the new sound is dropped).
  static void PlaySound(const std::string& NewClip);
  // The sound switch of the settings popup: toggles the effects; the click is heard only
  // when they come on.
  void SoundState();
  // Sets the switch "SoundsOnOff" of the settings popup (the open copy, else the template).
  static void SettingsSoundStatement();

  // Saved-game rows of the sound switch.
  static void SoundSave();
  static void SoundLoad();
  static void Register();
};
