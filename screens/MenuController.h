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

  // Open flags of the four menus: 0 crew, 1 tools, 2 vault, 3 vault side menu.
  using Flags = std::vector<bool>;

  // This menu controller's flags. Shared, not copied: once published, OpenedMenuGlob reads
  // this very list, so a press shows to every reader at once.
  std::shared_ptr<Flags> OpenedMenu = std::make_shared<Flags>(4, false);

  // The flags other controllers read; from the first frame on the same list as OpenedMenu.
  static inline std::shared_ptr<Flags> OpenedMenuGlobFlags = std::make_shared<Flags>(4, false);
  struct GlobView {
    bool operator[](int i) const { return (*OpenedMenuGlobFlags)[i]; }
  };
  // Reads flag i: MenuController::OpenedMenuGlob[0] is true while the crew menu is open.
  static inline GlobView OpenedMenuGlob;

  // Vault page: 1 first vault page, 2 second vault page, 3 diamond offers.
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
  // The list switch-off check, the list switch-on check, publishing the flags, the slide step.
  void Update() override;

  void OpenMenu(int NumOfMenu);
  void SelectVaultScrollView(int Num);
  void EnterButtonPressedPopup(const std::string& ButtonName);
  void ExitButtonPressedPopup(const std::string& ButtonName);
  static void Register();

 private:
  void ScrollViewSwitchOff();
  void ScrollViewSwitchOn();
  void ShowVaultPage();
  void SlideStep();
  // Puts the menu's panel and companion over the other panels.
  void Raise(int NumOfMenu);
  // True when an open panel is drawn over this menu's panel.
  bool Covered(int NumOfMenu) const;
  // Brings a covered open panel back on top (and on up, if it stopped short).
  void BringUp(int NumOfMenu);
  bool OpenLimitReached(const platform::GameObject& panel, int NumOfMenu) const;
  void EndSlide();
  void HighlightPopupButton(const std::string& ButtonName, const platform::Color& colour, double scale);
};
