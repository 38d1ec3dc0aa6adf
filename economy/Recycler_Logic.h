#pragma once

#include <string>

#include "platform/Controller.h"

// The circle gesture on a rotating object: it turns slowly at rest and three times faster
// while the finger is held; a hold that has visited all four zones pays one circle.
class Recycler_Logic : public platform::ControllerOf<Recycler_Logic> {
 public:
  static constexpr const char* kTypeName = "Recycler_Logic";
  // Degrees per frame, whatever the frame rate.
  static constexpr double kTurnAtRest = 1.5;
  static constexpr double kTurnHeld = 4.5;

  bool HoldOnScreen = false;
  bool RU = false;
  bool RD = false;
  bool LD = false;
  bool LU = false;

  void Update() override;

  void Holding(bool HoldIf);
  void SetCycleVar(const std::string& VAR);
  static void Register();
};
