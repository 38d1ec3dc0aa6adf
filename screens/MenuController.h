#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"
#include "platform/Scene.h"

// The four sliding menus (crew, tools, vault, vault side menu), their lists, the vault pages
// and the highlight of buttons in the popup on top.
class MenuController : public platform::ControllerOf<MenuController> {
 public:
  static constexpr const char* kTypeName = "MenuController";

  // Open flags of the four menus, shared by every reader: 0 crew, 1 tools, 2 vault, 3 side.
  using Flags = std::vector<bool>;
  std::shared_ptr<Flags> OpenedMenu = std::make_shared<Flags>(4, false);
  // From the first frame on the very same flags as OpenedMenu.
  static inline std::shared_ptr<Flags> OpenedMenuGlobPtr = std::make_shared<Flags>(4, false);
  // Reads flag i of OpenedMenuGlob.
  struct GlobView {
    bool operator[](int i) const { return (*OpenedMenuGlobPtr)[i]; }
  };
  static inline GlobView OpenedMenuGlob;
  // Vault page: 1 first vault page, 2 second, 3 diamond offers.
  static inline int32_t SelectedInVault = 1;

  int32_t MenuSpeedY = 0;
  int32_t MenuSpeedX = 0;
  bool Opening = false;
  float MenuCurr_time = 0.0001f;
  float RateClosedMenu = 0;
  float RateClosedVaultMenu = 0;
  float ScrollViewShow_time = 1;
  std::string NameOfMenu;
  std::string NameOfPoint;
  platform::GameObject* ScrollViewProperty = nullptr;
  platform::GameObject* ScrollViewClicks = nullptr;
  platform::GameObject* ScrollViewVault = nullptr;
  platform::GameObject* ScrollViewVault2 = nullptr;
  platform::GameObject* ScrollViewDiamond = nullptr;
  platform::Color ButtonPressed;
  platform::Color ButtonUnpressed;

  void Start() override;
  void Update() override;

  void OpenMenu(int NumOfMenu);
  void SelectVaultScrollView(int Num);
  void EnterButtonPressedPopup(const std::string& ButtonName);
  void ExitButtonPressedPopup(const std::string& ButtonName);
  static void Register();
};
