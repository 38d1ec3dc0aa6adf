#pragma once

#include <cstdint>

#include "platform/Controller.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

// The logo start screen: held for 27 ticks, faded out, then removed; tells the tutorial that
// the logo is over.
class StartGameScript : public platform::ControllerOf<StartGameScript> {
 public:
  static constexpr const char* kTypeName = "StartGameScript";
  static constexpr float kTick = 0.027f;

  float curr_time = kTick;
  int32_t TimeOnScreen = 26;
  platform::GameObject* LogoScreen = nullptr;
  platform::Color LogoScreenColor;
  platform::GameObject* LogoGame = nullptr;
  platform::Color LogoGameColor;

  void Start() override;
  void Update() override { Timer(); }
  // One frame of the hold and the fade: a tick at least every 0.027 s.
  void Timer();
  static void Register();
};
