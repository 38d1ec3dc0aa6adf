#pragma once

#include "platform/Controller.h"

// The music: one track at a time (logo tune, pre-tutorial tune, game tune) and the music
// switch of the settings popup.
class MusicController : public platform::ControllerOf<MusicController> {
 public:
  static constexpr const char* kTypeName = "MusicController";

  static inline bool MusicMuted = false;
  // The music has switched to the game tune after the tutorial's before phase. Saved under
  // its own key "TutorialDOne", apart from the tutorial's "TutorialDone".
  static inline bool TutorialDone = false;

  // Saved-game rows: "MusicMuted", "TutorialDOne".
  static void SaveMusicSettings();
  static void LoadMusicSettings();
  static void Register();
};
