#include "app/desktop/PointerRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "platform/Services.h"

using desktop::PointerRouter;
using desktop::SceneLayout;

namespace {

std::vector<std::string> events;

// A small scene of its own: a scrolling list of five buttons, two zones with enter and exit
// events, and what lies over them.
class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGame();
    auto& reg = platform::Registry::Instance();
    reg.Op(
        "Probe.Click", +[](int n) { events.push_back("click " + std::to_string(n)); });
    reg.Op(
        "Probe.Down", +[](int n) { events.push_back("down " + std::to_string(n)); });
    reg.Op(
        "Probe.Up", +[](int n) { events.push_back("up " + std::to_string(n)); });
    reg.Op(
        "Probe.Enter", +[](int n) { events.push_back("enter " + std::to_string(n)); });
    reg.Op(
        "Probe.Exit", +[](int n) { events.push_back("exit " + std::to_string(n)); });
  }
  void Load(const std::string& objects) {
    platform::LoadSceneText("{\"objects\": [" + objects + "]}", "pointer-test", ".", platform::TheScene(), false);
    layout.Build(platform::TheScene());
  }
  void Tap(double x, double y) {
    router.Press(x, y);
    router.Release(x, y);
  }
  platform::GameObject& O(const std::string& name) { return *platform::TheScene().Find(name); }

  SceneLayout layout;
  PointerRouter router{layout};
};

// Viewport 600 x 400 centred at (540, 960): from y 760 to 1160. Rows every 170 px from the
// top; rows 3 and 4 start below the viewport.
const char* kList = R"(
  {"name": "List", "pos": [540, 960], "size": [600, 400], "scroll": {},
   "children": [{"name": "Content", "size": [600, 400], "children": [
     {"repeat": 5, "name": "Row", "step": [0, -170],
      "template": {"pos": [0, 115], "size": [560, 150], "image": {"color": "#335577"},
                   "button": {"call": "Probe.Click", "arg": "{n}"}}}]}]})";

}  // namespace

TEST_F(Pointer, ListRowsAreClickedOnlyWhereTheViewportShowsThem) {
  Load(kList);
  Tap(540, 960 + 115);
  Tap(540, 960 + 115 - 3 * 170);  // row 3 lies below the viewport: clipped away
  EXPECT_EQ(events, (std::vector<std::string>{"click 0"}));
}

TEST_F(Pointer, WheelScrollsTheContentWithinItsLength) {
  Load(kList);
  router.Wheel(540, 960, -3);
  EXPECT_EQ(O("List").scroll->offset, 3 * PointerRouter::kWheelStep);
  layout.Build(platform::TheScene());
  Tap(540, 960 + 115 - 3 * 170 + 360);
  EXPECT_EQ(events, (std::vector<std::string>{"click 3"}));

  // The last row's bottom (960 + 115 - 4 * 170 - 75 = 320) may rise to the viewport's
  // bottom (760) and no further; nor may the list go down past its start.
  router.Wheel(540, 960, -100);
  EXPECT_EQ(O("List").scroll->offset, 440);
  router.Wheel(540, 960, 100);
  EXPECT_EQ(O("List").scroll->offset, 0);
}

TEST_F(Pointer, DragScrollsTheListAndCancelsTheClick) {
  Load(kList);
  router.Press(540, 1075);
  for (int y = 1075; y <= 1175; y += 10) router.Move(540, y);
  router.Release(540, 1175);
  EXPECT_EQ(O("List").scroll->offset, 100);
  EXPECT_TRUE(events.empty());
  // A small wobble is still a click: on row 1, which the drag moved up to y 1005.
  layout.Build(platform::TheScene());
  router.Press(540, 1000);
  router.Move(545, 1010);
  router.Release(545, 1010);
  EXPECT_EQ(events, (std::vector<std::string>{"click 1"}));
}

TEST_F(Pointer, VisibleImagesBlockWhatLiesBeneathAndBareObjectsDoNot) {
  Load(std::string(kList) + R"(,
    {"name": "Glass", "pos": [540, 1075], "size": [600, 40]},
    {"name": "Cover", "pos": [300, 1075], "size": [100, 100], "image": {"color": "#00000080"}},
    {"name": "Clear", "pos": [780, 1075], "size": [100, 100], "image": {"color": "#00000000"}})");
  Tap(540, 1075);  // under a bare object: passes through
  Tap(300, 1075);  // under a dimmed image: blocked
  Tap(780, 1075);  // under a fully transparent image: passes through
  EXPECT_EQ(events, (std::vector<std::string>{"click 0", "click 0"}));
}

TEST_F(Pointer, HeldFingerEntersAndLeavesZonesAndUpGoesToThePressedObject) {
  Load(R"(
    {"name": "Field", "pos": [540, 960], "size": [800, 400],
     "onDown": {"call": "Probe.Down", "arg": 9}, "onUp": {"call": "Probe.Up", "arg": 9},
     "children": [
       {"name": "Left", "pos": [-200, 0], "size": [400, 400],
        "onEnter": {"call": "Probe.Enter", "arg": 1}, "onExit": {"call": "Probe.Exit", "arg": 1}},
       {"name": "Right", "pos": [200, 0], "size": [400, 400],
        "onEnter": {"call": "Probe.Enter", "arg": 2}, "onExit": {"call": "Probe.Exit", "arg": 2}}]})");
  router.Move(340, 960);  // not held: nothing
  router.Move(740, 960);
  EXPECT_TRUE(events.empty());
  router.Press(340, 960);
  router.Move(400, 960);
  router.Move(740, 960);
  router.Move(1060, 1500);  // off the field, still held
  router.Release(1060, 1500);
  EXPECT_EQ(events, (std::vector<std::string>{"enter 1", "down 9", "exit 1", "enter 2", "exit 2", "up 9"}));
}

TEST_F(Pointer, PressAndReleaseOnDifferentButtonsClickNeither) {
  Load(R"(
    {"name": "A", "pos": [300, 960], "size": [200, 200], "image": {}, "button": {"call": "Probe.Click", "arg": 1}},
    {"name": "B", "pos": [700, 960], "size": [200, 200], "image": {}, "button": {"call": "Probe.Click", "arg": 2},
     "children": [{"name": "Label", "size": [200, 200], "text": {"text": "B"}}]})");
  router.Press(300, 960);
  router.Release(700, 960);
  EXPECT_TRUE(events.empty());
  Tap(700, 960);  // on the label: the button beneath it takes the click
  EXPECT_EQ(events, (std::vector<std::string>{"click 2"}));
}

TEST_F(Pointer, TurnedAndScaledObjectsAreHitWhereTheyAreDrawn) {
  Load(R"(
    {"name": "Holder", "pos": [540, 960], "rot": 90, "scale": 2, "children": [
      {"name": "Bar", "pos": [100, 0], "size": [200, 20], "image": {}, "button": {"call": "Probe.Click", "arg": 1}}]})");
  // Turned a quarter: the bar stands upright 200 px above the holder, 40 x 400 px.
  Tap(540, 960 + 200 + 190);
  Tap(540 + 30, 960 + 200);
  Tap(540 + 200, 960);
  EXPECT_EQ(events, (std::vector<std::string>{"click 1"}));
}

namespace {

// How a heading and pitch show on the flat screen, in whole steps of the window's pixels.
struct SwayCase {
  double heading, pitch, step;
  double dx, dy;
};

class SwayShift : public ::testing::TestWithParam<SwayCase> {};

TEST_P(SwayShift, MovesByWholeStepsTheOtherWayForTheHeading) {
  const SwayCase c = GetParam();
  double dx = 0, dy = 0;
  desktop::SwayOf({c.pitch, c.heading, 0}, dx, dy, c.step);
  EXPECT_DOUBLE_EQ(dx, c.dx);
  EXPECT_DOUBLE_EQ(dy, c.dy);
}

// 2 400 px x tan(1 degree) is 41.89 px; tan(0.01 degree) 0.42 px, tan(0.02 degree) 0.84 px.
INSTANTIATE_TEST_SUITE_P(Steps, SwayShift,
                         ::testing::Values(SwayCase{0, 0, 1, 0, 0}, SwayCase{1, 0, 1, -42, 0},
                                           SwayCase{359, 0, 1, 42, 0}, SwayCase{1, 0, 2, -42, 0},
                                           SwayCase{0, 1, 2, 0, 42}, SwayCase{0.5, 0, 2, -20, 0},
                                           SwayCase{0.02, 0, 1, -1, 0}, SwayCase{0.02, 0, 2, 0, 0},
                                           SwayCase{0.03, 0, 2, -2, 0}, SwayCase{0.01, 0, 1, 0, 0},
                                           SwayCase{1, 0, 0.5, -42, 0}, SwayCase{361, -1, 3, -42, -42}),
                         [](const testing::TestParamInfo<SwayCase>& i) { return "n" + std::to_string(i.index); });

}  // namespace
