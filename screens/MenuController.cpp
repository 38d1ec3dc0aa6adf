#include "screens/MenuController.h"
#include "platform/Registry.h"

// Placeholder until the menus are built: no menu opens.
void MenuController::Start() {}
void MenuController::Update() {}
void MenuController::OpenMenu(int) {}
void MenuController::SelectVaultScrollView(int Num) { SelectedInVault = Num; }
void MenuController::EnterButtonPressedPopup(const std::string&) {}
void MenuController::ExitButtonPressedPopup(const std::string&) {}
void MenuController::Register() { platform::Registry::Instance().ControllerClass<MenuController>(); }
