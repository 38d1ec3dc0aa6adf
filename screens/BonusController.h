#pragma once

#include "platform/Controller.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"

// The moving bonus: once the tutorial is over, a copy of "BonusMoneyInst" crosses the screen
// from left to right every 50 to 99 seconds, zigzagging, until it is tapped or leaves the
// screen on the right.
class BonusController : public platform::ControllerOf<BonusController> {
 public:
  static constexpr const char* kTypeName = "BonusController";
  static constexpr const char* kCopyName = "BonusMoneyInst(Clone)";
  static constexpr float kStepSeconds = 0.02f;

  float CurrentTime = 0;
  platform::GameObject* Bonus = nullptr;
  platform::GameObject* CloneBonus = nullptr;
  float MoveTimer = kStepSeconds;
  bool MoveUP = false;
  float XSpeed = 12;
  float YSpeed = 40;
  platform::RandomSource RND = platform::Env().random.Make();

  void Start() override;
  void Update() override;

  // A whole number of seconds from 50 to 99.
  float DrawInterval() { return static_cast<float>(RND.Range(50, 100)); }
  void CreateBonus();
  void MoveStep();
  // True while copy is a bonus under "Canvas" that is not being destroyed.
  static bool StillFlying(const platform::GameObject* copy);
  static void Register();
};
