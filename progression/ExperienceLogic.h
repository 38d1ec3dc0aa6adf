/*
 * Keeps level and experience in static fields, so other controllers read them without an instance:
 * RestartLogic uses CurrentLevel in its restart offer. Update hands its whole work to
 * RefreshLevel. Adding experience, setting and giving rewards, saving and loading are static too,
 * while RefreshLevel and closing the popup need the controller object.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/Controller.h"

// Experience and levels: one point per circle, the level curve, the level popup and its
// reward, the level bar.
class ExperienceLogic : public platform::ControllerOf<ExperienceLogic> {
 public:
  static constexpr const char* kTypeName = "ExperienceLogic";

  static inline int32_t CurrentLevel = 1;
  static inline int32_t Experience = 0;
  static inline int32_t NeedToNextLevel = 100;
  static inline int32_t ExperienceVisual = 0;
  static inline int32_t NeedToNextLevelVisual = 100;
  static inline int32_t AddToNextLevel = 100;
  static inline int32_t MaxLevel = 250;
  static inline double RewardD = 0;
  static inline double RewardM = 0;
  static inline bool giveDiamonds = false;

  void Update() override { RefreshLevel(); }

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
