#pragma once

#include <cstdint>

#include "platform/Controller.h"

// Counters of player activity: circles, offers bought with diamonds, purchases with money.
class StatisticScript : public platform::ControllerOf<StatisticScript> {
 public:
  static constexpr const char* kTypeName = "StatisticScript";

  static inline int32_t StatFingerCircles = 0;
  static inline int32_t StatForDiamondsBuy = 0;
  static inline int32_t StatForBuyAllTypes = 0;

  // Writes the three counters; reads back only the purchase counter.
  static void SaveStatics();
  static void LoadStatics();
  static void Register();
};
