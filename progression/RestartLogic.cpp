#include "progression/RestartLogic.h"

#include "platform/Registry.h"

// Placeholder until restart and modifiers are built.
void RestartLogic::Update() {}
void RestartLogic::RecountCostOfRestartProperty() {}
void RestartLogic::SetRestartFormName() {}
void RestartLogic::CountRestartIncome() {}
void RestartLogic::ShowRestartIncome() {}
void RestartLogic::RecountRestartModifiers() {}
void RestartLogic::BuyLevel(int) {}
void RestartLogic::ResetPreapare() {}
void RestartLogic::ResetProgressAndGiveCurrency() {}
void RestartLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<RestartLogic>();
  r.InstanceOp<RestartLogic>("RestartLogic.BuyLevel", &RestartLogic::BuyLevel);
  r.InstanceOp<RestartLogic>("RestartLogic.ResetPreapare", &RestartLogic::ResetPreapare);
  r.InstanceOp<RestartLogic>("RestartLogic.ResetProgressAndGiveCurrency", &RestartLogic::ResetProgressAndGiveCurrency);
}
