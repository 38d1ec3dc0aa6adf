#include "economy/Recycler_Logic.h"

#include "economy/CircleZones.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/GameObject.h"
#include "platform/Registry.h"

void Recycler_Logic::Update() {
  if (!HoldOnScreen) {
    gameObject->Rotate({0, 0, kTurnAtRest});
    RU = RD = LD = LU = false;
    return;
  }
  gameObject->Rotate({0, 0, kTurnHeld});
  if (RU && RD && LD && LU) {
    GlobalVariables::MoneyComeFinger();
    StatisticScript::StatFingerCircles += 1;
    RU = RD = LD = LU = false;
  }
}

void Recycler_Logic::Holding(bool HoldIf) { HoldOnScreen = HoldIf; }

void Recycler_Logic::SetCycleVar(const std::string& VAR) { MarkZone(VAR, RU, RD, LD, LU); }

void Recycler_Logic::Register() {
  auto& r = platform::Registry::Instance();
  using R = Recycler_Logic;
  r.ControllerClass<R>();
  r.InstanceOp<R>("Recycler_Logic.Holding", &R::Holding);
  r.InstanceOp<R>("Recycler_Logic.SetCycleVar", &R::SetCycleVar);
  r.InstanceField<R>("Recycler_Logic.HoldOnScreen", &R::HoldOnScreen);
  r.InstanceField<R>("Recycler_Logic.RU", &R::RU);
  r.InstanceField<R>("Recycler_Logic.RD", &R::RD);
  r.InstanceField<R>("Recycler_Logic.LD", &R::LD);
  r.InstanceField<R>("Recycler_Logic.LU", &R::LU);
}
