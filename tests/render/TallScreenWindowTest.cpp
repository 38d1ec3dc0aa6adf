// A phone taller than the scene's 1080 x 1920: what belongs to the top stays at the top, the
// tabs at the bottom, the backdrop and the covers fill the whole height, and an open panel
// meets the tab bar.
#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "platform/Services.h"
#include "screens/MenuController.h"

using platform::GameObject;
using platform::TheScene;

namespace {

class TallScreen : public WindowTest {
 protected:
  TallScreen() {
    screenWidth = 1080;
    screenHeight = 2340;
  }
  desktop::Box Drawn(const std::string& name) {
    const GameObject& o = Object(name);
    int i = app.Layout().IndexOf(&o);
    if (i < 0) throw std::runtime_error("not laid out: " + name);
    return app.Layout().Entries()[i].Bounds();
  }
};

TEST_F(TallScreen, TheTopBarIsAtTheTopAndTheTabsAtTheBottom) {
  Frames(2);
  EXPECT_EQ(TheScene().ScreenHeight(), 2340);
  EXPECT_DOUBLE_EQ(Drawn("TopBar").top, 2340);
  EXPECT_DOUBLE_EQ(Drawn("ButtonSettings").top, 2340 - 10);
  EXPECT_DOUBLE_EQ(Drawn("TabBar").bottom, 0);
  // The money stays under the top bar, the playfield between the money and the tabs.
  EXPECT_LT(Drawn("MoneyPanel").top, Drawn("TopBar").bottom);
  EXPECT_LT(Drawn("Playfield").top, Drawn("LevelBar").bottom);
  EXPECT_GT(Drawn("Playfield").bottom, Drawn("TabBar").top);
  // The swaying backdrop still reaches past both edges.
  EXPECT_GE(Drawn("Background").top, 2340);
  EXPECT_LE(Drawn("Background").bottom, 0);
}

TEST_F(TallScreen, OpenPanelsMeetTheTabBarAndLeaveTheMoneyInView) {
  for (int menu : {1, 3}) {
    ClickObject(menu == 1 ? "ButtonCrew" : "ButtonVault");
    Frames(14);
    const std::string panel = menu == 1 ? "Property" : "Vault";
    // The panel, with the skirt below it, reaches down behind the tab bar: no gap to the tabs.
    const GameObject& skirt = *Object(panel).FindChild("PanelSkirt");
    const int i = app.Layout().IndexOf(&skirt);
    ASSERT_GE(i, 0);
    EXPECT_LE(app.Layout().Entries()[i].Bounds().bottom, Drawn("TabBar").top) << panel;
    EXPECT_LT(Drawn(panel).top, Drawn("LevelBar").bottom) << panel;
    ClickObject(menu == 1 ? "ButtonCrew" : "ButtonVault");
    Frames(14);
  }
}

TEST_F(TallScreen, ThePopupsBackdropCoversTheWholeScreen) {
  ClickObject("ButtonSettings");
  Frames(3);
  GameObject* popup = TheScene().Find("PopupSettings(Clone)");
  ASSERT_NE(popup, nullptr);
  const GameObject* backdrop = popup->FindChild("Backdrop");
  const desktop::Box b = app.Layout().Entries()[app.Layout().IndexOf(backdrop)].Bounds();
  EXPECT_DOUBLE_EQ(b.bottom, 0);
  EXPECT_DOUBLE_EQ(b.top, 2340);
}

}  // namespace
