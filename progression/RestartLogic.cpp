#include "progression/RestartLogic.h"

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
void RestartLogic::Register() {}
