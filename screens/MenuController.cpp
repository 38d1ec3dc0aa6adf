#include "screens/MenuController.h"

#include <algorithm>

#include "platform/Registry.h"
#include "platform/Services.h"

using platform::GameObject;
using platform::TheScene;

namespace {

constexpr const char* kWho = "MenuController";

struct MenuEntry {
  const char* panel;
  const char* point;
};

// NumOfMenu 1 to 4: the panel and its companion ("PointFor" + panel name).
constexpr MenuEntry kMenus[4] = {
    {"Property", "PointForProperty"},
    {"Clicks", "PointForClicks"},
    {"Vault", "PointForVault"},
    {"VaultMenu", "PointForVaultMenu"},
};

void SetOn(GameObject* list, bool on) {
  if (list) list->SetActive(on);
}

MenuController& TheMenuController(const char* field) {
  auto* m = TheScene().FindController<MenuController>();
  if (!m) throw platform::SceneFault(std::string("no active object carries MenuController (needed by ") + field + ")");
  return *m;
}

}  // namespace

void MenuController::Start() {
  auto& scene = TheScene();
  OpenedMenu = std::make_shared<Flags>(4, false);
  RateClosedMenu = static_cast<float>(scene.Get("Property", kWho)->Position().y);
  RateClosedVaultMenu = static_cast<float>(scene.Get("VaultMenu", kWho)->Position().x);
  ScrollViewProperty = scene.Get("ScrollViewProperty", kWho);
  ScrollViewClicks = scene.Get("ScrollViewClicks", kWho);
  ScrollViewVault = scene.Get("ScrollViewVault", kWho);
  ScrollViewVault2 = scene.Get("ScrollViewVault2", kWho);
  ScrollViewDiamond = scene.Get("ScrollViewDiamond", kWho);
  ButtonPressed = scene.Get("ButtonPressed", kWho)->GetLabelInOrBelow(kWho).color;
  ButtonUnpressed = scene.Get("ButtonUnpressed", kWho)->GetLabelInOrBelow(kWho).color;
}

void MenuController::Update() {
  ScrollViewSwitchOff();
  ScrollViewSwitchOn();
  OpenedMenuGlobFlags = OpenedMenu;
  SlideStep();
}

// ---- Opening and closing ----------------------------------------------------------------

void MenuController::OpenMenu(int NumOfMenu) {
  // Only the scene's four menu buttons call this; any other number opens nothing.
  if (NumOfMenu < 1 || NumOfMenu > 4) return;
  Flags& flags = *OpenedMenu;
  // The tab of a panel that is open but lies under one opened after it brings it back on
  // top: closing it unseen would change nothing the player can see.
  if (flags[NumOfMenu - 1] && Covered(NumOfMenu)) {
    BringUp(NumOfMenu);
    return;
  }
  const MenuEntry& m = kMenus[NumOfMenu - 1];
  NameOfMenu = m.panel;
  NameOfPoint = m.point;
  if (NumOfMenu <= 3) ScrollViewShow_time = 1;

  if (flags[NumOfMenu - 1]) {
    flags[NumOfMenu - 1] = false;
    MenuSpeedY = MenuSpeedX = -100;
    Opening = false;
  } else {
    flags[NumOfMenu - 1] = true;
    MenuSpeedY = MenuSpeedX = 100;
    Opening = true;
    Raise(NumOfMenu);
  }
  if (NumOfMenu == 4)
    MenuSpeedY = 0;
  else
    MenuSpeedX = 0;
}

// ---- Which panel lies on top ------------------------------------------------------------

// The panels are drawn in the order they stand among their parent's children; the one
// opened last goes after the others, its companion right after it.
void MenuController::Raise(int NumOfMenu) {
  auto& scene = TheScene();
  GameObject* panel = scene.Get(kMenus[NumOfMenu - 1].panel, kWho);
  GameObject* point = scene.Get(kMenus[NumOfMenu - 1].point, kWho);
  GameObject* parent = panel->Parent();
  if (!parent) return;
  int top = -1;
  for (const MenuEntry& m : kMenus)
    for (const char* name : {m.panel, m.point})
      if (GameObject* o = scene.Get(name, kWho); o->Parent() == parent) top = std::max(top, o->SiblingIndex());
  panel->SetSiblingIndex(top);
  if (point->Parent() == parent) point->SetSiblingIndex(top);
  // The side panel's handle stays over every bottom panel, so a side panel covered by one
  // opened after it can always be brought back (the vault panel is tall enough to hide it).
  if (NumOfMenu != 4)
    if (GameObject* handle = scene.Get(kMenus[3].point, kWho); handle->Parent() == parent) handle->SetSiblingIndex(top);
}

bool MenuController::Covered(int NumOfMenu) const {
  auto& scene = TheScene();
  GameObject* panel = scene.Get(kMenus[NumOfMenu - 1].panel, kWho);
  const Flags& flags = *OpenedMenu;
  for (int other = 1; other <= 4; ++other) {
    if (other == NumOfMenu || !flags[other - 1]) continue;
    GameObject* o = scene.Get(kMenus[other - 1].panel, kWho);
    if (o->Parent() == panel->Parent() && o->SiblingIndex() > panel->SiblingIndex()) return true;
  }
  return false;
}

void MenuController::BringUp(int NumOfMenu) {
  Raise(NumOfMenu);
  // A panel left part-way up (another press took its slide over) goes on up.
  GameObject* panel = TheScene().Get(kMenus[NumOfMenu - 1].panel, kWho);
  if (OpenLimitReached(*panel, NumOfMenu)) return;
  NameOfMenu = kMenus[NumOfMenu - 1].panel;
  NameOfPoint = kMenus[NumOfMenu - 1].point;
  if (NumOfMenu <= 3) ScrollViewShow_time = 1;
  Opening = true;
  MenuSpeedX = NumOfMenu == 4 ? 100 : 0;
  MenuSpeedY = NumOfMenu == 4 ? 0 : 100;
}

bool MenuController::OpenLimitReached(const GameObject& panel, int NumOfMenu) const {
  // The open limits come from the screen size in pixels, in double precision.
  auto& scene = TheScene();
  platform::Vec3 at = panel.Position();
  double height = scene.ScreenHeight(), width = scene.ScreenWidth();
  if (NumOfMenu == 4) return at.x >= static_cast<double>(RateClosedVaultMenu) + width * 0.98;
  double rise = NumOfMenu == 3 ? height / 2.5 : height / 3.05;
  return at.y >= static_cast<double>(RateClosedMenu) + rise;
}

void MenuController::EndSlide() {
  NameOfMenu.clear();
  NameOfPoint.clear();
}

void MenuController::SlideStep() {
  if (NameOfMenu.empty() || NameOfPoint.empty()) return;
  auto& scene = TheScene();
  GameObject* panel = scene.Get(NameOfMenu, kWho);
  GameObject* point = scene.Get(NameOfPoint, kWho);

  MenuCurr_time -= platform::Env().time.deltaTime;
  if (MenuCurr_time <= 0) {
    platform::Vec3 step{static_cast<double>(MenuSpeedX), static_cast<double>(MenuSpeedY), 0};
    panel->Translate(step);
    point->Translate(step);
    MenuCurr_time = 0.0001f;
  }

  platform::Vec3 at = panel->Position();
  if (Opening) {
    // The panel stops at the first step at or beyond its open limit.
    int num = 0;
    for (int i = 0; i < 4; ++i)
      if (NameOfMenu == kMenus[i].panel) num = i + 1;
    bool moving = num == 4 ? MenuSpeedX != 0 : MenuSpeedY != 0;
    if (num > 0 && moving && OpenLimitReached(*panel, num)) EndSlide();
  } else {
    // Closing snaps the panel to its closed place; the companion keeps where its steps took it.
    if (MenuSpeedY != 0 && at.y <= static_cast<double>(RateClosedMenu) + 1) {
      EndSlide();
      at.y = RateClosedMenu;
      panel->SetPosition(at);
    } else if (MenuSpeedX != 0 && at.x <= static_cast<double>(RateClosedVaultMenu) + 1) {
      EndSlide();
      at.x = RateClosedVaultMenu;
      panel->SetPosition(at);
    }
  }
}

// ---- The lists inside the menus ---------------------------------------------------------

void MenuController::ShowVaultPage() {
  switch (SelectedInVault) {
    case 1:
      SetOn(ScrollViewVault, true);
      SetOn(ScrollViewVault2, false);
      SetOn(ScrollViewDiamond, false);
      break;
    case 2:
      SetOn(ScrollViewVault2, true);
      SetOn(ScrollViewVault, false);
      SetOn(ScrollViewDiamond, false);
      break;
    case 3:
      SetOn(ScrollViewDiamond, true);
      SetOn(ScrollViewVault, false);
      SetOn(ScrollViewVault2, false);
      break;
    default:
      break;
  }
}

void MenuController::ScrollViewSwitchOn() {
  const Flags& flags = *OpenedMenu;
  if (flags[0]) SetOn(ScrollViewProperty, true);
  if (flags[1]) SetOn(ScrollViewClicks, true);
  if (flags[2]) ShowVaultPage();
}

// Opening or closing a bottom menu restarts this countdown, so a closing panel keeps its list
// for one second, until it has slid out of sight.
void MenuController::ScrollViewSwitchOff() {
  ScrollViewShow_time -= platform::Env().time.deltaTime;
  if (ScrollViewShow_time > 0) return;
  const Flags& flags = *OpenedMenu;
  SetOn(ScrollViewProperty, flags[0]);
  SetOn(ScrollViewClicks, flags[1]);
  if (flags[2]) {
    ShowVaultPage();
  } else {
    SetOn(ScrollViewVault, false);
    SetOn(ScrollViewVault2, false);
    SetOn(ScrollViewDiamond, false);
  }
  ScrollViewShow_time = 1;
}

void MenuController::SelectVaultScrollView(int Num) { SelectedInVault = Num; }

// ---- Buttons of the popup on top --------------------------------------------------------

void MenuController::HighlightPopupButton(const std::string& ButtonName, const platform::Color& colour, double scale) {
  GameObject* layer = TheScene().Find("POPUpLayer");
  if (!layer || layer->ChildCount() == 0) return;
  GameObject* top = layer->Child(layer->ChildCount() > 1 ? 1 : 0);
  // A direct child only: a button deeper down shares its name with the other rows' buttons
  // (every restart row has a "BuyButton"), and lighting the first of them would light the
  // wrong row.
  GameObject* button = top->FindChild(ButtonName);
  if (!button) return;
  if (platform::TextLabel* label = button->LabelInOrBelow()) label->color = colour;
  button->localScale = {scale, scale, scale};
}

void MenuController::EnterButtonPressedPopup(const std::string& ButtonName) {
  HighlightPopupButton(ButtonName, ButtonPressed, 1.2);
}

void MenuController::ExitButtonPressedPopup(const std::string& ButtonName) {
  HighlightPopupButton(ButtonName, ButtonUnpressed, 1.0);
}

// ---- Registration -----------------------------------------------------------------------

void MenuController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MenuController>();
  REGISTER_OP(MenuController::OpenMenu);
  REGISTER_OP(MenuController::SelectVaultScrollView);
  REGISTER_OP(MenuController::EnterButtonPressedPopup);
  REGISTER_OP(MenuController::ExitButtonPressedPopup);

  REGISTER_FIELD(MenuController::SelectedInVault);
  r.FieldAt<Flags>("MenuController.OpenedMenuGlob", [] { return OpenedMenuGlobFlags.get(); });
  r.FieldAt<Flags>("MenuController.OpenedMenu",
                   [] { return TheMenuController("MenuController.OpenedMenu").OpenedMenu.get(); });
  REGISTER_FIELD(MenuController::MenuSpeedY);
  REGISTER_FIELD(MenuController::MenuSpeedX);
  REGISTER_FIELD(MenuController::Opening);
  REGISTER_FIELD(MenuController::MenuCurr_time);
  REGISTER_FIELD(MenuController::RateClosedMenu);
  REGISTER_FIELD(MenuController::RateClosedVaultMenu);
  REGISTER_FIELD(MenuController::ScrollViewShow_time);
  REGISTER_FIELD(MenuController::NameOfMenu);
  REGISTER_FIELD(MenuController::NameOfPoint);
  REGISTER_FIELD(MenuController::ButtonPressed);
  REGISTER_FIELD(MenuController::ButtonUnpressed);

  for (const char* name :
       {"Property", "Clicks", "Vault", "VaultMenu", "PointForProperty", "PointForClicks", "PointForVault",
        "PointForVaultMenu", "ScrollViewProperty", "ScrollViewClicks", "ScrollViewVault", "ScrollViewVault2",
        "ScrollViewDiamond", "ButtonPressed", "ButtonUnpressed"})
    r.Require(name, kWho);
}
