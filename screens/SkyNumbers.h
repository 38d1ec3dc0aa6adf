#pragma once

#include <cstdint>

#include "platform/Controller.h"

// A floating number: rises one step at a time and is gone after its 151st step. The template
// "NumberSky" runs the same steps but is never destroyed.
class SkyNumbers : public platform::ControllerOf<SkyNumbers> {
 public:
  static constexpr const char* kTypeName = "SkyNumbers";
  static constexpr float kStepSeconds = 0.02f;
  static constexpr int32_t kLastStep = 150;

  float SkyCurr_time = kStepSeconds;
  int32_t SkySpeed = 25;
  int32_t TimeTrack = 0;

  void Start() override { TimeTrack = 0; }
  void Update() override;
  static void Register();
};
