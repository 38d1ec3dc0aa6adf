/*
 * Turns its object every frame and pays a circle once all four zones were visited in one hold.
 * Input arrives through Holding and SetCycleVar and takes effect in the next Update.
 */
#include "economy/Recycler_Logic.h"

#include "economy/CircleZones.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"
#include "platform/GameObject.h"
#include "platform/Registry.h"

void Recycler_Logic::Update() {
  if (!HoldOnScreen) {
    gameObject->Rotate({0, 0, kTurnAtRest});
    // Releasing the finger discards a partial circle, so zones from two holds never add up.
    RU = RD = LD = LU = false;
    return;
  }
  gameObject->Rotate({0, 0, kTurnHeld});
  if (RU && RD && LD && LU) {
    GlobalVariables::MoneyComeFinger();
    StatisticScript::StatFingerCircles += 1;
    // Cleared after paying, so the next circle needs all four zones anew.
    RU = RD = LD = LU = false;
  }
}

void Recycler_Logic::Holding(bool HoldIf) { HoldOnScreen = HoldIf; }

void Recycler_Logic::SetCycleVar(const std::string& VAR) { MarkZone(VAR, RU, RD, LD, LU); }

void Recycler_Logic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<Recycler_Logic>();
  REGISTER_OP(Recycler_Logic::Holding);
  REGISTER_OP(Recycler_Logic::SetCycleVar);
  REGISTER_FIELD(Recycler_Logic::HoldOnScreen);
  REGISTER_FIELD(Recycler_Logic::RU);
  REGISTER_FIELD(Recycler_Logic::RD);
  REGISTER_FIELD(Recycler_Logic::LD);
  REGISTER_FIELD(Recycler_Logic::LU);
}
