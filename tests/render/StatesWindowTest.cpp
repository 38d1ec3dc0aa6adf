// How buttons look pressed, under the mouse, selected and not usable, and which panel lies
// on top, in the real window with real mouse events.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "progression/VaultLogic.h"
#include "screens/MenuController.h"

using platform::GameObject;
using platform::TheScene;

namespace {

class ButtonLooks : public WindowTest {
 protected:
  // Where the object is drawn now (scroll offsets applied).
  desktop::Box Drawn(const GameObject& o) {
    int i = app.Layout().IndexOf(&o);
    if (i < 0) throw std::runtime_error("not laid out: " + o.Name());
    return app.Layout().Entries()[i].Bounds();
  }
  // The pixels of the current frame inside the object's rectangle, a few pixels in from its edge.
  std::vector<uint32_t> Pixels(const GameObject& o) {
    desktop::Box b = Drawn(o);
    std::vector<uint32_t> out;
    for (double y = b.bottom + 4; y < b.top - 4; y += 2)
      for (double x = b.left + 4; x < b.right - 4; x += 2) out.push_back(Pixel(x, y));
    return out;
  }
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }
  void Centre(const GameObject& o, double& x, double& y) {
    desktop::Box b = Drawn(o);
    x = (b.left + b.right) / 2;
    y = (b.bottom + b.top) / 2;
  }
  // Opens a menu with a click on its tab and lets it slide up.
  void OpenByTab(const std::string& tab) {
    ClickObject(tab);
    Frames(12);
  }
  GameObject& RowButton(const std::string& row) { return *Object(row).FindChild("BuyButton"); }
  // Pixels of the object near a colour, in its drawn rectangle.
  int Near(const GameObject& o, uint32_t rgb, int tolerance) {
    desktop::Box b = Drawn(o);
    return CountNear((b.left + b.right) / 2, (b.bottom + b.top) / 2, b.right - b.left, b.top - b.bottom, rgb,
                     tolerance);
  }
};

struct PressCase {
  const char* name;
  const char* tab;     // opened first (empty: none)
  const char* button;  // an object name, or "ROW/BuyButton"
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressedLook : public ButtonLooks, public ::testing::WithParamInterface<PressCase> {};

// Held down a button is drawn darker; the pointer moved off it, it looks released again and
// letting go there does nothing. Under the mouse with no button held it is a little lighter.
TEST_P(PressedLook, HeldDownItDiffersFromReleasedAndMovedOffItLooksReleased) {
  GlobalVariables::Money = 1e6;
  if (*GetParam().tab) OpenByTab(GetParam().tab);
  std::string name = GetParam().button;
  auto slash = name.find('/');
  GameObject& button = slash == std::string::npos ? Object(name) : RowButton(name.substr(0, slash));
  Frames(2);
  double x, y;
  Centre(button, x, y);
  const double moneyBefore = GlobalVariables::Money;
  const std::vector<bool> flagsBefore = *MenuController::OpenedMenuGlobFlags;

  Capture();
  const auto released = Pixels(button);
  MouseMove(x, y);  // no button held: the mouse is over it
  Frames(1);
  Capture();
  const auto hovered = Pixels(button);
  MouseDown(x, y);
  Frames(1);
  CaptureAsShown();
  const auto pressedAsShown = Pixels(button);  // drawn again only where it changed
  Capture();
  const auto pressed = Pixels(button);
  MouseMove(x, y - 2000);  // off the button, still held
  Frames(1);
  CaptureAsShown();
  const auto movedOffAsShown = Pixels(button);
  Capture();
  const auto movedOff = Pixels(button);
  MouseUp(x, y - 2000);
  Frames(2);

  EXPECT_GT(Differing(released, hovered), static_cast<int>(released.size()) / 3) << "hover changes the look";
  EXPECT_GT(Differing(released, pressed), static_cast<int>(released.size()) / 2) << "pressed differs from released";
  EXPECT_GT(Differing(hovered, pressed), static_cast<int>(released.size()) / 2) << "pressed differs from hovered";
  EXPECT_EQ(Differing(released, movedOff), 0) << "moved off, it looks released";
  EXPECT_EQ(Differing(pressed, pressedAsShown), 0) << "the window shows the pressed look it draws whole";
  EXPECT_EQ(Differing(movedOff, movedOffAsShown), 0);
  EXPECT_EQ(GlobalVariables::Money, moneyBefore) << "let go elsewhere: no click";
  EXPECT_EQ(*MenuController::OpenedMenuGlobFlags, flagsBefore);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PressedLook,
                         ::testing::Values(PressCase{"BuyButton", "ButtonCrew", "FormOfProperty/BuyButton"},
                                           PressCase{"Grab", "ButtonVaultMenuTab", "ButtonGrabMoney"},
                                           PressCase{"Tab", "", "ButtonTools"},
                                           PressCase{"SubTab", "ButtonVault", "DiamondSwitchButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DisabledCase {
  const char* name;
  const char* tab;
  const char* row;
  double money;
  int toolsOwned;  // of the first tool
};

void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

class DisabledLook : public ButtonLooks, public ::testing::WithParamInterface<DisabledCase> {};

// A buy button the rules colour as not usable (a price not affordable, a tool at MAX) shows
// its text faded and does not sink when pressed; the same button usable shows it bright.
TEST_P(DisabledLook, ItsTextIsFadedAndPressingItChangesNothing) {
  const DisabledCase& c = GetParam();
  GlobalVariables::Money = 1e6;
  OpenByTab(c.tab);
  GameObject& button = RowButton(c.row);
  Frames(2);
  Capture();
  const int brightEnabled = Near(button, 0xffffff, 24);
  const auto enabled = Pixels(button);

  GlobalVariables::Money = c.money;
  if (c.toolsOwned) GlobalVariables::ClicksOwn[0] = c.toolsOwned;
  Frames(2);
  Capture();
  const auto disabled = Pixels(button);
  EXPECT_GT(brightEnabled, 20) << "the usable button's text is white";
  EXPECT_EQ(Near(button, 0xffffff, 24), 0) << "no white text on the button that cannot act";
  EXPECT_GT(Differing(enabled, disabled), static_cast<int>(enabled.size()) / 2);

  double x, y;
  Centre(button, x, y);
  MouseDown(x, y);
  Frames(1);
  Capture();
  EXPECT_EQ(Differing(disabled, Pixels(button)), 0) << "held down it does not sink";
  MouseUp(x, y);
  Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DisabledLook,
                         ::testing::Values(DisabledCase{"PriceNotAffordable", "ButtonCrew", "FormOfProperty", 0, 0},
                                           DisabledCase{"ToolAtMax", "ButtonTools", "FormOfClicks", 1e6, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tab of an open panel is marked and loses the mark when the panel closes.
TEST_F(ButtonLooks, TheOpenPanelsTabIsMarked) {
  Frames(2);
  Capture();
  const auto closed = Pixels(Object("ButtonCrew"));
  const auto otherClosed = Pixels(Object("ButtonTools"));
  OpenByTab("ButtonCrew");
  Capture();
  EXPECT_GT(Differing(closed, Pixels(Object("ButtonCrew"))), static_cast<int>(closed.size()) / 2);
  EXPECT_EQ(Differing(otherClosed, Pixels(Object("ButtonTools"))), 0);
  OpenByTab("ButtonCrew");  // closes it
  Frames(10);
  Capture();
  EXPECT_EQ(Differing(closed, Pixels(Object("ButtonCrew"))), 0);
}

// Of the vault panel's two sub-tabs only the page shown carries the gold mark: OFFSHORE on
// both vault pages, DIAMONDS on the offers.
TEST_F(ButtonLooks, OnlyTheCurrentVaultPagesSubTabIsMarked) {
  OpenByTab("ButtonVault");
  struct Page {
    const char* click;  // the sub-tab clicked; null: the second vault page (its NEXT button)
    bool offshore;
  };
  for (Page page : {Page{"DiamondSwitchButton", false}, Page{nullptr, true}, Page{"DiamondSwitchButton", false},
                    Page{"VaultSwitchButton", true}}) {
    if (page.click)
      ClickObject(page.click);
    else
      MenuController::SelectedInVault = 2;
    Frames(3);
    Capture();
    const int markOffshore = Near(Object("VaultSwitchButton"), 0xffd54a, 12);
    const int markDiamonds = Near(Object("DiamondSwitchButton"), 0xffd54a, 12);
    SCOPED_TRACE(std::string("page ") + std::to_string(MenuController::SelectedInVault));
    EXPECT_EQ(markOffshore > 0, page.offshore);
    EXPECT_EQ(markDiamonds > 0, !page.offshore);
  }
}

// ---- Which panel lies on top ----------------------------------------------------------

class PanelOrder : public ButtonLooks {
 protected:
  // The colour of the first row of a list, as drawn at its left edge (no text there).
  uint32_t RowEdge(const char* row) {
    desktop::Box b = Drawn(Object(row));
    return Pixel(b.left + 8, (b.bottom + b.top) / 2);
  }
  static uint32_t Rgb(const platform::Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(v * 255 + 0.5f); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
  }
  // What is drawn where the first crew row lies: the crew row, or a tools row over it.
  uint32_t AtCrewRow() {
    Capture();
    return RowEdge("FormOfProperty");
  }
};

TEST_F(PanelOrder, ThePanelOpenedLastIsOnTopAndTheClicksGoToIt) {
  GlobalVariables::Money = 1e6;
  OpenByTab("ButtonCrew");
  const uint32_t crew = Rgb(Object("FormOfProperty").image->color);
  EXPECT_EQ(AtCrewRow(), crew);
  OpenByTab("ButtonTools");
  const uint32_t tools = Rgb(Object("FormOfClicks").image->color);
  ASSERT_NE(crew, tools);
  EXPECT_EQ(AtCrewRow(), tools) << "tools opened after crew";

  // A click on the first row's buy button buys what is drawn there.
  ClickObject("ButtonTools");  // on top: closes
  Frames(12);
  OpenByTab("ButtonTools");
  OpenByTab("ButtonCrew");  // open but covered: back on top, still open
  EXPECT_TRUE((*MenuController::OpenedMenuGlobFlags)[0]);
  EXPECT_TRUE((*MenuController::OpenedMenuGlobFlags)[1]);
  EXPECT_EQ(AtCrewRow(), crew) << "the covered crew panel's tab brought it back";
  double x, y;
  Centre(RowButton("FormOfProperty"), x, y);
  Click(x, y);
  Frames(2);
  EXPECT_EQ(GlobalVariables::PropertyOwn[0], 1);
  EXPECT_EQ(GlobalVariables::ClicksOwn[0], 0);

  // Pressed again on top, it closes and the tools panel beneath shows.
  OpenByTab("ButtonCrew");
  Frames(10);
  EXPECT_FALSE((*MenuController::OpenedMenuGlobFlags)[0]);
  Capture();
  EXPECT_EQ(RowEdge("FormOfClicks"), tools);
}

TEST_F(PanelOrder, TheSidePanelCoveredByABottomPanelIsBroughtBackByItsHandle) {
  GameObject& grab = Object("ButtonGrabMoney");
  const uint32_t green = Rgb(grab.image->color);
  OpenByTab("ButtonVault");
  OpenByTab("ButtonVaultMenuTab");
  Capture();
  double x, y;
  Centre(grab, x, y);
  EXPECT_EQ(Pixel(x - 150, y), green) << "the side panel lies over the vault panel";

  // The crew panel opened after it lies over its lower half; the side panel's handle, still
  // in sight above it, brings it back.
  OpenByTab("ButtonCrew");
  Capture();
  EXPECT_NE(Pixel(x - 150, y), green);
  desktop::Box handle = Drawn(Object("PointForVaultMenu"));
  Click((handle.left + handle.right) / 2, handle.top - 20);
  Frames(2);
  Capture();
  EXPECT_EQ(Pixel(x - 150, y), green);
  EXPECT_TRUE((*MenuController::OpenedMenuGlobFlags)[3]);
  EXPECT_TRUE((*MenuController::OpenedMenuGlobFlags)[0]);

  // The vault panel brought back over it hides the handle's place too; the handle stays
  // drawn over it and still brings the side panel back.
  OpenByTab("ButtonVault");
  Capture();
  EXPECT_NE(Pixel(x - 150, y), green);
  handle = Drawn(Object("PointForVaultMenu"));
  const double hx = (handle.left + handle.right) / 2, hy = handle.top - 20;
  EXPECT_EQ(Pixel(hx, hy), Rgb(Object("PointForVaultMenu").image->color)) << "the handle over the vault panel";
  Click(hx, hy);
  Frames(2);
  Capture();
  EXPECT_EQ(Pixel(x - 150, y), green);
  EXPECT_TRUE((*MenuController::OpenedMenuGlobFlags)[2]);
}

}  // namespace

// A closed tab carries a red marker while its panel holds something the money buys, and loses
// it when the money falls below every price or the panel opens.
TEST_F(ButtonLooks, AClosedTabIsMarkedWhileItsPanelHasSomethingToBuy) {
  constexpr uint32_t kMarker = 0xff5a4a;
  GlobalVariables::Money = 9;  // below the cheapest tool (10)
  Frames(2);
  Capture();
  const auto unmarked = Pixels(Object("ButtonTools"));
  EXPECT_EQ(Near(Object("ButtonTools"), kMarker, 30), 0);

  GlobalVariables::Money = 10;
  Frames(2);
  Capture();
  EXPECT_GT(Near(Object("ButtonTools"), kMarker, 30), 100);
  EXPECT_EQ(Near(Object("ButtonCrew"), kMarker, 30), 0);  // the first crew member costs 200

  OpenByTab("ButtonTools");
  Capture();
  EXPECT_EQ(Near(Object("ButtonTools"), kMarker, 30), 0);
  OpenByTab("ButtonTools");  // closes it
  Frames(10);
  Capture();
  EXPECT_GT(Near(Object("ButtonTools"), kMarker, 30), 100);

  GlobalVariables::Money = 9;
  Frames(2);
  Capture();
  EXPECT_EQ(Differing(unmarked, Pixels(Object("ButtonTools"))), 0);
}

// The buy amount button cycles one, ten, Max; a press of ten the money does not cover buys
// nothing and leaves the screen as it was.
TEST_F(ButtonLooks, BuyAmountCyclesAndARefusedBatchChangesNothing) {
  GlobalVariables::Money = 1000;  // one thief (200), not ten (22 652)
  OpenByTab("ButtonCrew");
  GameObject& amount = *Object("Property").FindChild("BuyAmount");
  EXPECT_EQ(amount.GetLabelInOrBelow("test").text, "×1");
  double x, y;
  Centre(amount, x, y);
  Click(x, y);
  Frames(3);
  EXPECT_EQ(amount.GetLabelInOrBelow("test").text, "×10");
  EXPECT_EQ(RowButton("FormOfProperty").GetLabelInOrBelow("test").text, "22.7 K$");

  Capture();
  const auto row = Pixels(Object("FormOfProperty"));
  Centre(RowButton("FormOfProperty"), x, y);
  Click(x, y);
  Frames(3);
  Capture();
  EXPECT_EQ(GlobalVariables::PropertyOwn[0], 0);
  EXPECT_EQ(GlobalVariables::Money, 1000);
  EXPECT_EQ(Differing(row, Pixels(Object("FormOfProperty"))), 0);

  Centre(amount, x, y);
  Click(x, y);
  Frames(3);
  EXPECT_EQ(amount.GetLabelInOrBelow("test").text, "×MAX");
  Centre(RowButton("FormOfProperty"), x, y);
  Click(x, y);
  Frames(1);
  EXPECT_EQ(GlobalVariables::PropertyOwn[0], 3);  // 200 + 300 + 450 of 1 000
}

// A purchase pops: a few frames after it the row flashes and its button has grown; a second
// later both look as before the purchase, and a refused press pops nothing.
TEST_F(ButtonLooks, APurchasePopsItsRowForAMoment) {
  GlobalVariables::Money = 500;  // one thief (200), then too little for the second (300)
  OpenByTab("ButtonCrew");
  GameObject& row = Object("FormOfProperty");
  GameObject& button = RowButton("FormOfProperty");
  const desktop::Box before = Drawn(button);
  double x, y;
  Centre(button, x, y);
  MouseDown(x, y);
  MouseUp(x, y);
  Frames(4);
  ASSERT_EQ(GlobalVariables::PropertyOwn[0], 1);
  EXPECT_GT(Drawn(button).right - Drawn(button).left, before.right - before.left + 10);
  Capture();
  const auto popped = Pixels(row);
  Frames(56);
  EXPECT_DOUBLE_EQ(Drawn(button).right - Drawn(button).left, before.right - before.left);
  EXPECT_EQ(row.FindChild("RowFlash")->image->color.a, 0.0f);
  GlobalVariables::Money = 100;
  Frames(2);
  Capture();
  const auto settled = Pixels(row);
  EXPECT_GT(Differing(popped, settled), static_cast<int>(settled.size()) / 4);

  Click(x, y);
  Frames(4);
  Capture();
  EXPECT_EQ(GlobalVariables::PropertyOwn[0], 1);
  EXPECT_EQ(Differing(settled, Pixels(row)), 0);
}

// Money grabbed from the offshore account is in the account at once, and its amount flies
// from the offshore panel up to the money readout, then is gone.
TEST_F(ButtonLooks, GrabbedMoneyFliesIntoTheAccount) {
  OpenByTab("ButtonVaultMenuTab");
  GlobalVariables::Money = 0;
  GlobalVariables::VaultBOwn[0] = 100;  // room for the money below
  Frames(2);
  VaultLogic::MoneyInVault = 5000;
  double x, y;
  Centre(Object("ButtonGrabMoney"), x, y);
  Click(x, y);
  Frames(1);
  EXPECT_EQ(VaultLogic::MoneyInVault, 0);
  GameObject* flying = TheScene().Find("MoneyTravelInst(Clone)");
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->text->text, "+5 K$");
  const double start = flying->Position().y;
  Frames(12);
  EXPECT_GT(flying->Position().y, start + 100);
  EXPECT_LT(flying->Position().y, Object("MoneyText").Position().y);
  Frames(40);
  EXPECT_EQ(TheScene().Find("MoneyTravelInst(Clone)"), nullptr);
}
