#pragma once

#include <string>

#include "platform/Components.h"
#include "platform/Controller.h"
#include "platform/Scene.h"

// The circle gesture with the money shower: while the finger is held on the playfield the
// four quadrant zones report themselves; a hold that has visited all four pays one circle.
class MoneyEarnLogic : public platform::ControllerOf<MoneyEarnLogic> {
 public:
  static constexpr const char* kTypeName = "MoneyEarnLogic";
  static constexpr float kShowerSeconds = 0.6f;

  platform::GameObject* MoneyFX = nullptr;
  platform::ParticleEffect* PS = nullptr;
  bool HoldOnScreen = false;
  bool RU = false;
  bool RD = false;
  bool LD = false;
  bool LU = false;
  float TimerMoneyTime = kShowerSeconds;

  void Start() override;
  void Update() override;
  bool Configure(const std::string& field, const std::string& value) override;

  void Holding(bool HoldIf);
  void SetCycleVar(const std::string& VAR);
  void ClickMake();
  static void Register();
};
