#include "progression/DiamondLogic.h"

#include "platform/Registry.h"

// Placeholder until diamonds and offers are built.
void DiamondLogic::Start() {}
void DiamondLogic::Update() {}
void DiamondLogic::DiamondAdd(int Number) { Diamond += Number; }
void DiamondLogic::DiamondAppear() {}
void DiamondLogic::SetDiamondName() {}
void DiamondLogic::BuyForDiamonds(int) {}
void DiamondLogic::ConfirmOffer(int) {}
void DiamondLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<DiamondLogic>();
  r.InstanceOp<DiamondLogic>("DiamondLogic.BuyForDiamonds", &DiamondLogic::BuyForDiamonds);
}
