#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"
#include "platform/Scene.h"

// The first-run guide: the intro popup, the robber's before popups, the welcome choice and
// the ten tasks. This holds the guide's state and its saved-game rows.
class TutorialLogic : public platform::ControllerOf<TutorialLogic> {
 public:
  static constexpr const char* kTypeName = "TutorialLogic";

  static inline bool LogoDone = false;
  static inline bool SettingsCalled = false;
  static inline bool BeforeStart = false;
  static inline int32_t ShownBeforePopups = 0;
  static inline bool BeforeDone = false;
  static inline bool BeforeDoneDone = false;
  static inline bool TutorialStart = false;
  static inline bool TutorialDone = false;
  static inline bool PopupAlreadyShown = false;
  static inline int32_t ShownPopups = 0;
  static inline float curr_timeFade = 0.05f;
  static inline platform::GameObject* POPUpContainer = nullptr;

  // Task state. Flags 0 to 9 are the ten tasks; flag 10 is kept for the saved layout.
  static inline std::vector<bool> TasksDone = std::vector<bool>(11, false);
  static inline std::vector<int32_t> TaskRequement = {10, 1, 1, 1, 5};
  static inline int32_t StatTempFingerCircles = 0;
  static inline std::string LetterPulse;
  static inline float curr_timePulse = 0.05f;
  static inline bool FadeOrNot = false;

  // State of the one guide object in the scene.
  bool TutorialIsOn = true;
  platform::GameObject* StartBackground = nullptr;
  platform::Color StartBackgroundColor;
  platform::GameObject* ClownImage = nullptr;
  platform::Color ClownImageColor;
  int32_t CounterOfDiamondStat = 0;

  // Saved-game rows: "TutorialDone", "TasksDone", "TutorialStart", "ShownPopups",
  // "BeforeDone", "BeforeDoneDone", "BeforeStart".
  static void SaveTutorial();
  static void LoadTutorial();
  static void Register();
};
