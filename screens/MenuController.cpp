#include "screens/MenuController.h"
#include "platform/Registry.h"

// Placeholder until the menus are built: no menu opens.
void MenuController::Start() {}
void MenuController::Update() {}
void MenuController::OpenMenu(int) {}
void MenuController::SelectVaultScrollView(int Num) { SelectedInVault = Num; }
void MenuController::EnterButtonPressedPopup(const std::string&) {}
void MenuController::ExitButtonPressedPopup(const std::string&) {}
void MenuController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MenuController>();
  r.InstanceOp<MenuController>("MenuController.OpenMenu", &MenuController::OpenMenu);
  r.InstanceOp<MenuController>("MenuController.SelectVaultScrollView", &MenuController::SelectVaultScrollView);
  r.InstanceOp<MenuController>("MenuController.EnterButtonPressedPopup", &MenuController::EnterButtonPressedPopup);
  r.InstanceOp<MenuController>("MenuController.ExitButtonPressedPopup", &MenuController::ExitButtonPressedPopup);
  r.Field("MenuController.SelectedInVault", &MenuController::SelectedInVault);
}
