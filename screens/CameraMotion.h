#pragma once

#include "platform/Controller.h"
#include "platform/GameObject.h"

// The camera's slow sway: the heading swings back and forth through 0 by about a degree each
// way, the pitch follows at half the rate in the opposite sense.
class CameraMotion : public platform::ControllerOf<CameraMotion> {
 public:
  static constexpr const char* kTypeName = "CameraMotion";

  float speed = 0.5f;  // degrees per second about the vertical axis
  bool INC = true;     // the heading is increasing

  void Update() override;
  // The heading of the object's world rotation, from 0 to below 360 degrees.
  static double Heading(const platform::GameObject& o);
  static void Register();
};
