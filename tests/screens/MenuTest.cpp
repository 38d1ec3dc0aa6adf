/*
 * Checks how the menu panels slide, which lists are switched on inside them, which popup button is
 * lit, and which panel is drawn over the others. A small scene is built as JSON text and loaded, a
 * first frame ties the controller's open flags to the static ones, and then button presses are
 * made by calling the controller while frames are stepped by hand. A running slide is recognised
 * by a non-empty NameOfMenu, which the helper that runs slides to their end waits on. Menus are
 * numbered 1 to 4, while their flags are indexed 0 to 3. Two scenes are used: one with the panels
 * at the top level, and one with them under a common parent, where their order can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Services.h"
#include "screens/MenuController.h"
#include "support/TestScene.h"

using platform::TheScene;

namespace {

// Panels at their closed places (bottom panels at y -230, the side panel at x -560), the
// lists, the two text colours and the popup layer with `popups` open copies.
std::string MenuScene(int popups = 0) {
  std::string layer;
  for (int i = 0; i < popups; ++i) {
    // The comma goes in front of every popup but the first, so no popups give an empty child list
    // and the JSON stays valid.
    if (i) layer += ",";
    // The second raw string needs its own delimiter x, because the text "(Clone)" followed by a
    // quote would end a plain one.
    layer += R"({"name": "Popup)" + std::to_string(i) + R"x((Clone)", "children": [
      {"name": "ButtonOK", "children": [{"name": "Text", "text": {"color": "#808080"}}]}]})x";
  }
  return R"({"name": "MenuController", "controllers": ["MenuController"]},
    {"name": "Property", "pos": [540, -230]}, {"name": "PointForProperty", "pos": [540, 155]},
    {"name": "Clicks", "pos": [540, -230]}, {"name": "PointForClicks", "pos": [540, 155]},
    {"name": "Vault", "pos": [540, -230]}, {"name": "PointForVault", "pos": [540, 155]},
    {"name": "VaultMenu", "pos": [-560, 830]}, {"name": "PointForVaultMenu", "pos": [-44, 830]},
    {"name": "ScrollViewProperty"}, {"name": "ScrollViewClicks"}, {"name": "ScrollViewVault"},
    {"name": "ScrollViewVault2"}, {"name": "ScrollViewDiamond"},
    {"name": "ButtonPressed", "text": {"color": "#ffd54a"}}, {"name": "ButtonUnpressed", "text": {"color": "#ffffff"}},
    {"name": "POPUpLayer", "children": [)" +
         layer + "]}";
}

// The same grey as "#808080" in the popup labels (hex 80 is 128), so a label that still equals it
// has not been recoloured.
const platform::Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};

MenuController& Menu() { return *TheScene().FindController<MenuController>(); }
// The lookup has to find switched-off objects too: the tests ask for lists after they have been
// turned off, and On uses the result without a null check.
platform::GameObject* Object(const char* name) { return TheScene().FindAny(name); }
bool On(const char* name) { return Object(name)->ActiveSelf(); }

// Runs frames until the running slide ends; returns the number of frames it took.
int SlideToEnd() {
  // Returns 0 when no slide is running. The cap of 100 frames, far above the longest expected
  // slide of 11, keeps a slide that never ends from hanging the test; the count then fails the
  // comparison where one is made.
  int frames = 0;
  while (!Menu().NameOfMenu.empty() && frames < 100) {
    RunFrames(1);
    ++frames;
  }
  return frames;
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTestScene(MenuScene());
    // Needed before a test reads OpenedMenuGlob: until the first frame has run, the static flags
    // do not show this controller's presses.
    RunFrames(1);
  }
};

struct SlideCase {
  int menu;
  const char* panel;
  const char* point;
  bool horizontal;
  // Frames the slide takes at 100 units a frame, which is the opening distance rounded up to whole
  // steps: 629.5 takes 7, since 600 falls short, 768 takes 8 and 1058.4 takes 11.
  int steps;
};

class MenuSlide : public Menus, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(MenuSlide, OpensInWholeStepsAndClosesToExactlyItsClosedPlace) {
  const SlideCase& c = GetParam();
  // The side panel moves along x and the bottom panels along y, so one test body can measure both
  // kinds.
  auto axis = [&](const char* name) {
    auto p = Object(name)->Position();
    return c.horizontal ? p.x : p.y;
  };
  // Read before the first press, so that opening is checked as a distance travelled and closing as
  // a return to exactly these values.
  const double closed = axis(c.panel), pointClosed = axis(c.point);

  Menu().OpenMenu(c.menu);
  // The flag changes with the press itself, before a single frame of the slide has run.
  EXPECT_TRUE(MenuController::OpenedMenuGlob[c.menu - 1]);
  EXPECT_EQ(SlideToEnd(), c.steps);
  EXPECT_EQ(axis(c.panel), closed + 100.0 * c.steps);
  // The companion point must travel exactly as far as its panel, or the two would drift apart over
  // repeated openings.
  EXPECT_EQ(axis(c.point), pointClosed + 100.0 * c.steps);

  Menu().OpenMenu(c.menu);
  EXPECT_FALSE(MenuController::OpenedMenuGlob[c.menu - 1]);
  EXPECT_EQ(SlideToEnd(), c.steps);
  EXPECT_EQ(axis(c.panel), closed);
  EXPECT_EQ(axis(c.point), pointClosed);
}

// On a 1920 x 1080 screen: 1920 / 3.05 = 629.5, 1920 / 2.5 = 768, 1080 x 0.98 = 1058.4.
INSTANTIATE_TEST_SUITE_P(Screen1920, MenuSlide,
                         ::testing::Values(SlideCase{1, "Property", "PointForProperty", false, 7},
                                           SlideCase{2, "Clicks", "PointForClicks", false, 7},
                                           SlideCase{3, "Vault", "PointForVault", false, 8},
                                           SlideCase{4, "VaultMenu", "PointForVaultMenu", true, 11}),
                         [](const auto& info) { return std::string(info.param.panel); });

TEST(MenusOnAnotherScreen, OpenLimitsFollowTheScreenSize) {
  LoadTestScene(MenuScene());
  // Set before the first frame, so the controller's start step already sees this size.
  TheScene().SetScreenSize(720, 1280);
  RunFrames(1);
  // 1280 / 3.05 = 419.7: five steps; 720 x 0.98 = 705.6: eight steps.
  Menu().OpenMenu(1);
  EXPECT_EQ(SlideToEnd(), 5);
  Menu().OpenMenu(4);
  EXPECT_EQ(SlideToEnd(), 8);
}

TEST_F(Menus, ClosedBottomPanelsShareTheCrewPanelsClosedHeight) {
  // Steps of 100 from -180 can reach -280 or -80 but never -230, so ending at -230 shows that
  // closing puts the panel at the shared height and not back where it began.
  Object("Vault")->localPosition.y = -180;
  Menu().OpenMenu(3);
  SlideToEnd();
  Menu().OpenMenu(3);
  SlideToEnd();
  EXPECT_EQ(Object("Vault")->Position().y, -230.0);
}

TEST_F(Menus, ASecondTabDuringTheSlideTakesItOver) {
  Menu().OpenMenu(1);
  RunFrames(3);
  Menu().OpenMenu(2);
  SlideToEnd();
  // Three frames of 100 were run before the second press. The first panel stops there, part way
  // up, yet its flag stays set because it was never closed.
  EXPECT_EQ(Object("Property")->Position().y, -230.0 + 300);
  EXPECT_EQ(Object("Clicks")->Position().y, -230.0 + 700);
  EXPECT_TRUE(MenuController::OpenedMenuGlob[0]);
  EXPECT_TRUE(MenuController::OpenedMenuGlob[1]);
  // More frames after the second slide has ended show that the interrupted one is not taken up
  // again.
  RunFrames(10);
  EXPECT_EQ(Object("Property")->Position().y, -230.0 + 300);
}

TEST_F(Menus, PressingAgainMidSlideReversesIt) {
  Menu().OpenMenu(1);
  RunFrames(3);
  Menu().OpenMenu(1);
  // Closing is the same step with the sign turned. The x speed stays 0 because a bottom panel
  // moves only vertically.
  EXPECT_EQ(Menu().MenuSpeedY, -100);
  EXPECT_EQ(Menu().MenuSpeedX, 0);
  EXPECT_FALSE(Menu().Opening);
  // Three steps up need three steps down, so the way back is measured from where the panel was,
  // not from its fully open place.
  EXPECT_EQ(SlideToEnd(), 3);
  EXPECT_EQ(Object("Property")->Position().y, -230.0);
  EXPECT_FALSE(MenuController::OpenedMenuGlob[0]);
}

TEST_F(Menus, NumbersOutsideTheFourMenusOpenNothing) {
  // The numbers just outside 1 to 4. As flag indexes, menu - 1, they would be -1 and 4, both
  // beyond the four flags.
  Menu().OpenMenu(0);
  Menu().OpenMenu(5);
  EXPECT_TRUE(Menu().NameOfMenu.empty());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(MenuController::OpenedMenuGlob[i]);
}

// Each bottom panel's press starts the one-second countdown again, so its list is switched
// off one second after the panel starts to close, whenever the last check came.
struct ClosingCase {
  int menu;
  const char* list;
};

class ClosingList : public Menus, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingList, StaysOnForOneSecond) {
  const char* list = GetParam().list;
  RunFrames(60);  // the start's countdown switches the unused lists off
  EXPECT_FALSE(On(list));
  Menu().OpenMenu(GetParam().menu);
  // Opening switches the list on within one frame; only switching off waits for the countdown.
  RunFrames(1);
  EXPECT_TRUE(On(list));
  SlideToEnd();
  // Puts the closing press out of step with whole seconds since opening. For menu 1 the slide ends
  // 7 frames after the press, so closing comes at frame 127; a countdown running on from the
  // opening would end 53 frames later, before the 58 checked below.
  RunFrames(120);
  Menu().OpenMenu(GetParam().menu);
  RunFrames(58);
  EXPECT_TRUE(On(list));
  // 58 frames are just short of a second and 61 just past it, which leaves room for rounding in
  // the summed frame times.
  RunFrames(3);
  EXPECT_FALSE(On(list));
}

INSTANTIATE_TEST_SUITE_P(BottomPanels, ClosingList,
                         ::testing::Values(ClosingCase{1, "ScrollViewProperty"}, ClosingCase{2, "ScrollViewClicks"},
                                           ClosingCase{3, "ScrollViewVault"}),
                         [](const auto& info) { return std::string(info.param.list); });

// The page number chosen in the vault menu and the expected state of the three lists that share
// that menu.
struct PageCase {
  int selected;
  bool vault, vault2, diamond;
};

class VaultPage : public Menus, public ::testing::WithParamInterface<PageCase> {};

TEST_P(VaultPage, OnlyTheSelectedListOfTheOpenVaultMenuIsOn) {
  Menu().OpenMenu(3);
  Menu().SelectVaultScrollView(GetParam().selected);
  EXPECT_EQ(MenuController::SelectedInVault, GetParam().selected);
  // The choice takes effect in the next frame, while the panel is still sliding up.
  RunFrames(1);
  EXPECT_EQ(On("ScrollViewVault"), GetParam().vault);
  EXPECT_EQ(On("ScrollViewVault2"), GetParam().vault2);
  EXPECT_EQ(On("ScrollViewDiamond"), GetParam().diamond);
  // Runs past the one-second countdown, which must neither switch off the selected list nor bring
  // back the other two.
  RunFrames(90);
  EXPECT_EQ(On("ScrollViewVault"), GetParam().vault);
  EXPECT_EQ(On("ScrollViewVault2"), GetParam().vault2);
  EXPECT_EQ(On("ScrollViewDiamond"), GetParam().diamond);
}

INSTANTIATE_TEST_SUITE_P(Pages, VaultPage,
                         ::testing::Values(PageCase{1, true, false, false}, PageCase{2, false, true, false},
                                           PageCase{3, false, false, true}),
                         [](const auto& info) { return "Selected" + std::to_string(info.param.selected); });

TEST_F(Menus, WithTheVaultMenuClosedNoVaultListStaysOn) {
  // No menu was opened, so the countdown begun at the start is what switches the three lists off.
  RunFrames(60);
  EXPECT_FALSE(On("ScrollViewVault"));
  EXPECT_FALSE(On("ScrollViewVault2"));
  EXPECT_FALSE(On("ScrollViewDiamond"));
}

TEST(MenuFlags, OpenedMenuGlobIsTheVerySameFlagsFromTheFirstFrameOn) {
  LoadTestScene(MenuScene());
  RunFrames(0);  // start steps only
  Menu().OpenMenu(1);
  // The press is recorded by the controller, but the static flags are not yet tied to its own and
  // still read false.
  EXPECT_FALSE(MenuController::OpenedMenuGlob[0]);
  RunFrames(1);
  EXPECT_TRUE(MenuController::OpenedMenuGlob[0]);
  // Now a press shows to every reader at once, without waiting for a frame.
  Menu().OpenMenu(2);
  EXPECT_TRUE(MenuController::OpenedMenuGlob[1]);
  // Comparing the pointers proves shared storage; equal values alone could also come from a copy
  // made each frame.
  EXPECT_EQ(MenuController::OpenedMenuGlobFlags.get(), Menu().OpenedMenu.get());
}

class PopupHighlight : public ::testing::TestWithParam<int> {};

TEST_P(PopupHighlight, ActsOnThePopupOnTop) {
  const int popups = GetParam();
  LoadTestScene(MenuScene(popups));
  RunFrames(1);
  auto* layer = Object("POPUpLayer");
  // The child expected to light is the only one when one popup is open and child 1 when there are
  // more, so with three open it is the middle one.
  const int top = popups > 1 ? 1 : 0;
  auto button = [&](int i) { return layer->Child(i)->FindChild("ButtonOK"); };

  Menu().EnterButtonPressedPopup("ButtonOK");
  for (int i = 0; i < popups; ++i) {
    const bool lit = i == top;
    // The other popups hold a button of the same name, so they must keep their grey label and
    // their scale of 1.
    const platform::Color expected = lit ? Menu().ButtonPressed : kGrey;
    EXPECT_EQ(button(i)->LabelInOrBelow()->color, expected) << i;
    EXPECT_EQ(button(i)->localScale.x, lit ? 1.2 : 1.0) << i;
  }
  // The lit colour comes from the label of the scene's "ButtonPressed" object: in "#ffd54a", d5 is
  // 213 and 4a is 74.
  EXPECT_EQ(Menu().ButtonPressed, (platform::Color{1, 213 / 255.0f, 74 / 255.0f, 1}));

  Menu().ExitButtonPressedPopup("ButtonOK");
  // Leaving the button gives it the unpressed colour, white in this scene, and not the grey its
  // label had at first.
  EXPECT_EQ(button(top)->LabelInOrBelow()->color, Menu().ButtonUnpressed);
  EXPECT_EQ(button(top)->localScale, (platform::Vec3{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(OpenPopups, PopupHighlight, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Open"; });

TEST(PopupHighlightNone, ButtonsOfRowsInsideThePopupAreNotLit) {
  // The restart screen's rows each hold a "BuyButton"; only a direct child of the popup is lit.
  std::string scene = MenuScene(0);
  // The last "]}" in the scene text closes the popup layer's child list. It is replaced by the
  // popup followed by the same closing, so this depends on the layer staying the last object in
  // MenuScene.
  scene.replace(scene.rfind("]}"), 2, R"x(
    {"name": "RestartMenu(Clone)", "children": [
      {"name": "Content", "children": [
        {"name": "FormOfRestart", "children": [
          {"name": "BuyButton", "children": [{"name": "Text", "text": {"color": "#808080"}}]}]},
        {"name": "FormOfRestart (1)", "children": [
          {"name": "BuyButton", "children": [{"name": "Text", "text": {"color": "#808080"}}]}]}]},
      {"name": "ButtonClose", "children": [{"name": "Text", "text": {"color": "#808080"}}]}]}]})x");
  LoadTestScene(scene);
  RunFrames(1);
  Menu().EnterButtonPressedPopup("BuyButton");
  for (const char* row : {"FormOfRestart", "FormOfRestart (1)"}) {
    platform::GameObject* buy = Object(row)->FindChild("BuyButton");
    EXPECT_EQ(buy->localScale.x, 1.0) << row;
    EXPECT_EQ(buy->LabelInOrBelow()->color, kGrey) << row;
  }
  // Shows that the popup was found at all; otherwise the unlit rows above would prove nothing.
  Menu().EnterButtonPressedPopup("ButtonClose");
  EXPECT_EQ(Object("ButtonClose")->localScale.x, 1.2) << "a direct child still lights";
}

TEST(PopupHighlightNone, WithNoPopupOpenNothingHappens) {
  // The layer exists but has no children, so there is no top popup to look into on either call.
  LoadTestScene(MenuScene(0));
  RunFrames(1);
  EXPECT_NO_THROW(Menu().EnterButtonPressedPopup("ButtonOK"));
  EXPECT_NO_THROW(Menu().ExitButtonPressedPopup("ButtonOK"));
}

// ---- Which panel lies on top ----------------------------------------------------------

// The game's arrangement: the panels and their companions side by side under one parent,
// the tab bar after them.
std::string StackedMenuScene() {
  return R"({"name": "MenuController", "controllers": ["MenuController"]},
    {"name": "Menus", "children": [
      {"name": "VaultMenu", "pos": [-560, 830]}, {"name": "PointForVaultMenu", "pos": [-44, 830]},
      {"name": "Property", "pos": [540, -230]}, {"name": "PointForProperty", "pos": [540, 155]},
      {"name": "Clicks", "pos": [540, -230]}, {"name": "PointForClicks", "pos": [540, 155]},
      {"name": "Vault", "pos": [540, -230]}, {"name": "PointForVault", "pos": [540, 155]},
      {"name": "TabBar"}]},
    {"name": "ScrollViewProperty"}, {"name": "ScrollViewClicks"}, {"name": "ScrollViewVault"},
    {"name": "ScrollViewVault2"}, {"name": "ScrollViewDiamond"},
    {"name": "ButtonPressed", "text": {"color": "#ffd54a"}}, {"name": "ButtonUnpressed", "text": {"color": "#ffffff"}},
    {"name": "POPUpLayer"})";
}

// The names of the children of "Menus" in drawing order, as one text.
std::string Stack() {
  std::string out;
  // Later children are drawn over earlier ones, so the last name is the topmost. The names hold no
  // spaces, which keeps the joined text unambiguous.
  for (const auto& c : Object("Menus")->Children()) out += (out.empty() ? "" : " ") + c->Name();
  return out;
}

struct OrderCase {
  std::vector<int> presses;  // menu buttons pressed in turn, each slide run to its end
  const char* stack;         // the children of "Menus" afterwards
  // Expected open flags in the order of menus 1 to 4.
  std::vector<bool> open;
};

class StackedMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTestScene(StackedMenuScene());
    RunFrames(1);
  }
};

class MenuOrder : public StackedMenus, public ::testing::WithParamInterface<OrderCase> {};

// Opening moves a panel and its point up to just under the side panel's point, which itself stays
// below the tab bar. For {1, 2}, the first press puts the Property pair after the Vault pair, and
// the second puts the Clicks pair after Property. A closing press moves nothing, so {1, 2, 1, 1}
// ends in the same order as {1, 2, 1} and only the first flag differs.
TEST_P(MenuOrder, ThePanelOpenedLastLiesOnTopAndACoveredOnesTabBringsItBack) {
  for (int m : GetParam().presses) {
    Menu().OpenMenu(m);
    SlideToEnd();
  }
  EXPECT_EQ(Stack(), GetParam().stack);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MenuController::OpenedMenuGlob[i], GetParam().open[i]) << "flag " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MenuOrder,
    ::testing::Values(
        // Tools over crew, and crew over tools: whichever came last. The side panel's handle
        // stays over the bottom panels.
        OrderCase{
            {1, 2},
            "VaultMenu Vault PointForVault Property PointForProperty Clicks PointForClicks PointForVaultMenu TabBar",
            {true, true, false, false}},
        OrderCase{
            {2, 1},
            "VaultMenu Vault PointForVault Clicks PointForClicks Property PointForProperty PointForVaultMenu TabBar",
            {true, true, false, false}},
        // The side panel opened after a bottom panel lies over it.
        OrderCase{
            {3, 4},
            "Property PointForProperty Clicks PointForClicks Vault PointForVault VaultMenu PointForVaultMenu TabBar",
            {false, false, true, true}},
        // The crew tab under the open tools panel brings the crew back on top, still open.
        OrderCase{
            {1, 2, 1},
            "VaultMenu Vault PointForVault Clicks PointForClicks Property PointForProperty PointForVaultMenu TabBar",
            {true, true, false, false}},
        // Pressed again once on top, it closes as before; the tools panel stays open.
        OrderCase{
            {1, 2, 1, 1},
            "VaultMenu Vault PointForVault Clicks PointForClicks Property PointForProperty PointForVaultMenu TabBar",
            {false, true, false, false}},
        // The tab of the panel on top closes it; a panel under a closed one is not covered.
        OrderCase{
            {1, 2, 2, 1},
            "VaultMenu Vault PointForVault Property PointForProperty Clicks PointForClicks PointForVaultMenu TabBar",
            {false, false, false, false}}));

TEST_F(StackedMenus, ACoveredPanelLeftPartWayUpGoesOnUpWhenBroughtBack) {
  Menu().OpenMenu(1);
  RunFrames(3);  // the crew panel 300 up
  Menu().OpenMenu(2);
  SlideToEnd();
  Menu().OpenMenu(1);
  // Without a panel over it, a second press in mid-slide would reverse the slide. Here the Clicks
  // panel covers it, so the press brings it up and continues the opening.
  EXPECT_TRUE(Menu().Opening);
  SlideToEnd();
  // The 300 already travelled counts: four more steps complete the usual 700.
  EXPECT_EQ(Object("Property")->Position().y, -230.0 + 700);
  EXPECT_EQ(Object("Clicks")->Position().y, -230.0 + 700);
  EXPECT_TRUE(MenuController::OpenedMenuGlob[0]);
  EXPECT_TRUE(MenuController::OpenedMenuGlob[1]);
}

TEST_F(StackedMenus, BringingBackAnOpenPanelLeavesItWhereItIs) {
  Menu().OpenMenu(4);
  SlideToEnd();
  Menu().OpenMenu(3);
  SlideToEnd();
  const double x = Object("VaultMenu")->Position().x;
  Menu().OpenMenu(4);
  // An empty name means that no slide was started: the panel is already fully open, so the press
  // changes only the drawing order.
  EXPECT_TRUE(Menu().NameOfMenu.empty());
  RunFrames(5);
  EXPECT_EQ(Object("VaultMenu")->Position().x, x);
  // Index 7 of the nine children, directly below the tab bar at 8.
  EXPECT_EQ(Object("Menus")->Child(7)->Name(), "PointForVaultMenu");
}

}  // namespace
