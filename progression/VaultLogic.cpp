#include "progression/VaultLogic.h"

#include "platform/Registry.h"

// Placeholder until the vault is built.
void VaultLogic::Update() {}
void VaultLogic::SetSizeOfVault() {}
void VaultLogic::MoneyComeToVault() {}
void VaultLogic::Timer() {}
void VaultLogic::ShowMoneyInVault() {}
void VaultLogic::GrabMoney(bool) {}
bool VaultLogic::OnVaultResume() { return false; }
void VaultLogic::VaultAddFromResume() {}
void VaultLogic::AppearPopupVault(platform::GameObject*) {}
void VaultLogic::AppearPopupVaultResume() {}
void VaultLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<VaultLogic>();
  r.InstanceOp<VaultLogic>("VaultLogic.GrabMoney", &VaultLogic::GrabMoney);
}
