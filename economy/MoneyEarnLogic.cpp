/*
 * Turns a held finger that has passed all four zones into one paid circle and a short burst of
 * particles. Holding and SetCycleVar only record input; Update evaluates it on the next frame and
 * calls ClickMake. The zones may be visited in any order.
 */
#include "economy/MoneyEarnLogic.h"

#include "economy/CircleZones.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/Services.h"

void MoneyEarnLogic::Start() {
  MoneyFX = platform::TheScene().Get("Money_FX", kTypeName);
  if (!MoneyFX->particles) throw platform::SceneFault("\"Money_FX\" has no particle effect (needed by MoneyEarnLogic)");
  // Points into the object's own particle component, so it is valid only as long as that component
  // exists.
  PS = &*MoneyFX->particles;
}

void MoneyEarnLogic::Update() {
  TimerMoneyTime -= platform::Env().time.deltaTime;
  // The check on playing keeps the effect from being started again on every frame of the shower.
  if (TimerMoneyTime > 0 && !PS->playing) MoneyFX->PlayParticles(true);
  if (TimerMoneyTime <= 0) MoneyFX->StopParticles(true);

  // The flags belong to one hold: lifting the finger drops whatever was visited.
  if (!HoldOnScreen) {
    if (TimerMoneyTime <= 0) MoneyFX->StopParticles(false);
    RU = RD = LD = LU = false;
    return;
  }
  if (RU && RD && LD && LU) {
    MoneyFX->PlayParticles(true);
    ClickMake();
    // Without this reset the same circle would be paid again on the next frame.
    RU = RD = LD = LU = false;
  }
}

bool MoneyEarnLogic::Configure(const std::string& field, const std::string& value) {
  if (field != "TimerMoneyTime") return false;
  auto v = platform::ParseNumber<float>(value);
  if (!v) return false;
  // Replaces the starting countdown only; ClickMake sets it to kShowerSeconds again.
  TimerMoneyTime = *v;
  return true;
}

void MoneyEarnLogic::Holding(bool HoldIf) { HoldOnScreen = HoldIf; }

void MoneyEarnLogic::SetCycleVar(const std::string& VAR) { MarkZone(VAR, RU, RD, LD, LU); }

void MoneyEarnLogic::ClickMake() {
  TimerMoneyTime = kShowerSeconds;
  GlobalVariables::MoneyComeFinger();
  StatisticScript::StatFingerCircles += 1;
}

void MoneyEarnLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MoneyEarnLogic>();
  REGISTER_OP(MoneyEarnLogic::Holding);
  REGISTER_OP(MoneyEarnLogic::SetCycleVar);
  REGISTER_OP(MoneyEarnLogic::ClickMake);
  REGISTER_FIELD(MoneyEarnLogic::HoldOnScreen);
  REGISTER_FIELD(MoneyEarnLogic::RU);
  REGISTER_FIELD(MoneyEarnLogic::RD);
  REGISTER_FIELD(MoneyEarnLogic::LD);
  REGISTER_FIELD(MoneyEarnLogic::LU);
  REGISTER_FIELD(MoneyEarnLogic::TimerMoneyTime);
  r.Require("Money_FX", kTypeName);
}
