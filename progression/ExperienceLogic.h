#pragma once

#include <cstdint>
#include <string>

#include "platform/Controller.h"

// Experience and levels: one point per circle, the level curve, the level popup and its
// reward, the level bar.
class ExperienceLogic : public platform::ControllerOf<ExperienceLogic> {
 public:
  static constexpr const char* kTypeName = "ExperienceLogic";

  // The level curve of a new game: level 1 spans 100 points, each level 100 more than the one
  // before, so reaching level L + 1 takes 50 x L x (L + 1) points in all.
  static constexpr int32_t kFirstLevel = 1;
  static constexpr int32_t kFirstSpan = 100;
  static constexpr int32_t kSpanGrowth = 100;

  static inline int32_t CurrentLevel = kFirstLevel;
  static inline int32_t Experience = 0;
  static inline int32_t NeedToNextLevel = kFirstSpan;
  static inline int32_t ExperienceVisual = 0;
  static inline int32_t NeedToNextLevelVisual = kFirstSpan;
  static inline int32_t AddToNextLevel = kSpanGrowth;
  static inline int32_t MaxLevel = 250;
  static inline double RewardD = 0;
  static inline double RewardM = 0;
  static inline bool giveDiamonds = false;

  void Update() override { RefreshLevel(); }

  // Whether the level after `level` exists: its number, its span (`span` + `growth`) and its
  // threshold (`need` + that span) all fit the 32-bit fields. The last level is 6553, reached
  // at 2 146 762 800 points; experience beyond it counts on without further levels.
  static bool NextLevelFits(int32_t level, int32_t span, int32_t need, int32_t growth);
  // The level that `experience` points give on the curve of a new game: where the frame steps
  // settle after a load of that experience.
  static int32_t LevelForExperience(int32_t experience);

  void RefreshLevel();
  static void ExpAdd(int Number);
  static void SetReward();
  static void LevelAppearPopup(double Value, bool Diamonds);
  static void GiveReward(double Value, bool Diamonds);
  void CloseLevelPopup(const std::string& GO);
  static void ExpSave();
  static void ExpLoad();
  static void Register();
};
