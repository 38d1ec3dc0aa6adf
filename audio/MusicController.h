#pragma once

#include <string>

#include "platform/AudioSource.h"
#include "platform/Controller.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

// The music: one track at a time (the logo tune while the logo shows, then the pre-tutorial
// tune, then the game tune, the last two looping) and the music switch of the settings popup.
class MusicController : public platform::ControllerOf<MusicController> {
 public:
  static constexpr const char* kTypeName = "MusicController";

  static inline bool MusicMuted = false;
  // The music has switched to the game tune after the tutorial's before phase. Saved under
  // a key of its own, apart from the tutorial's finished flag (persistence/SaveKeys.cpp).
  static inline bool TutorialDone = false;

  platform::AudioSource MC;
  std::string LogoSound = "Music/Item Store 2 END";
  std::string BeforeMusic = "Music/Espionage LOOP STILL";
  std::string GameMusic = "Music/Item Store 2 LOOP";
  platform::GameObject* LogoScreen = nullptr;
  platform::Color LogoScreenColor;
  platform::GameObject* LogoGame = nullptr;
  platform::Color LogoGameColor;

  // Keeps the player, loads the three tunes and reads the logo's colours.
  void Start() override;
  // The switch, the mute, and the tune that fits the logo and the tutorial.
  void Update() override;

  // The music switch of the settings popup: mutes or unmutes without stopping the music.
  void MusicState();
  // Sets the switch "MusicOnOff" of the settings popup (the open copy, else the template).
  static void SettingsMusicStatement();

  // Save and load the music's rows of the key table: the switch and the flag above.
  static void SaveMusicSettings();
  static void LoadMusicSettings();
  static void Register();
};
