/*
 * Checks the amounts that float up from a touch, the camera's sway and the showcase's movement,
 * mostly in a small scene driven frame by frame. G::NumbersAppear writes the text and size into
 * the one NumberSky template and puts a copy of it in NumbersSkyLayer, so the template's text and
 * font size are state shared between calls. Each copy carries its own SkyNumbers controller, which
 * lifts and finally removes it as RunFrames passes time. The last test loads the progression scene
 * instead and reaches the same numbers through the vault and a circle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "progression/ProgressionFixture.h"
#include "screens/CameraMotion.h"
#include "screens/SkyNumbers.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using platform::Env;
using platform::GameObject;
using platform::TheScene;

namespace {

// The layer, the number template (rising, as in the game) and a camera.
void LoadSkyScene() {
  LoadTestScene(R"json(
    {"name": "NumbersSkyLayer", "pos": [0, 0]},
    {"name": "Templates", "pos": [-3000, 0], "children": [
      {"name": "NumberSky", "pos": [0, 0], "size": [600, 200], "text": {"text": "+0$", "size": 130},
       "controllers": ["SkyNumbers"]}]},
    {"name": "Camera", "pos": [540, 960], "controllers": ["CameraMotion"]},
    {"name": "Showcase", "pos": [540, 960, 0], "controllers": ["ShowcaseMovement"]})json");
}

GameObject& Layer() { return *TheScene().Find("NumbersSkyLayer"); }
// Copies are named "NumberSky(Clone)", so this name finds the template even while copies exist.
GameObject& Template() { return *TheScene().Find("NumberSky"); }
GameObject* Copy(int n) { return Layer().Child(n); }

TEST(NumbersAppear, AnAmountRisesFromTheTouchWithAPlusSign) {
  LoadSkyScene();
  Env().input.touchX = 300;
  Env().input.touchY = 700;
  G::NumbersAppear(1234, false);
  ASSERT_EQ(Layer().ChildCount(), 1);
  GameObject* n = Copy(0);
  EXPECT_EQ(n->Name(), "NumberSky(Clone)");
  EXPECT_EQ(n->Position(), (platform::Vec3{300, 700, 0}));
  EXPECT_EQ(n->localScale, (platform::Vec3{1, 1, 1}));
  EXPECT_EQ(n->text->text, "+1.23 K$");
  EXPECT_EQ(n->text->fontSize, 130);
}

// Negative zero compares equal to zero, so it too must leave the layer empty.
TEST(NumbersAppear, AnAmountOfZeroMakesNoNumber) {
  LoadSkyScene();
  G::NumbersAppear(0, true);
  G::NumbersAppear(-0.0, false);
  EXPECT_EQ(Layer().ChildCount(), 0);
  EXPECT_EQ(Template().text->fontSize, 130) << "the size goes back even when nothing is made";
  EXPECT_EQ(Template().text->text, "+0$");
}

// The large size must not stick to the template, or the 12$ copy made next would come out at 320
// as well.
TEST(NumbersAppear, TheVaultsNumberIsBigAndTheNextCirclesIsNot) {
  LoadSkyScene();
  G::NumbersAppear(5000, true);
  G::NumbersAppear(12, false);
  ASSERT_EQ(Layer().ChildCount(), 2);
  EXPECT_EQ(Copy(0)->text->fontSize, 320);
  EXPECT_EQ(Copy(0)->text->text, "+5 K$");
  EXPECT_EQ(Copy(1)->text->fontSize, 130);
  EXPECT_EQ(Copy(1)->text->text, "+12$");
  EXPECT_EQ(Template().text->fontSize, 130);
}

// 1e30 leaves the template's text unwritten, so the second copy repeats the "+7$" that the first
// call left there.
TEST(NumbersAppear, AnAmountTooLargeToWriteShowsTheTemplatesLastText) {
  LoadSkyScene();
  G::NumbersAppear(7, false);
  G::NumbersAppear(1e30, false);
  ASSERT_EQ(Layer().ChildCount(), 2);
  EXPECT_EQ(Copy(1)->text->text, "+7$");
}

TEST(SkyNumbers, ACopyRises151StepsAndGoesTheTemplateStays) {
  LoadSkyScene();
  Env().input.touchX = 100;
  Env().input.touchY = 100;
  G::NumbersAppear(5, false);
  RunFrames(1, 0.01f);  // starts the copy; 0.01 s takes no step yet
  GameObject* n = Copy(0);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Position().y, 100);
  // One step a frame at most, however long the frame.
  RunFrames(1, 1.0f);
  EXPECT_EQ(n->Position().y, 125);
  // With the step of the long frame this makes 150 steps of 25, so a start at 100 ends at 3850.
  // The copy must still exist here, since only the next step removes it.
  RunFrames(149, 0.02f);
  EXPECT_EQ(n->GetController<SkyNumbers>()->TimeTrack, 150);
  EXPECT_EQ(n->Position().y, 100 + 150 * 25);
  ASSERT_EQ(Layer().ChildCount(), 1);
  RunFrames(1, 0.02f);  // the 151st step
  EXPECT_EQ(Layer().ChildCount(), 0);
  // The template made the same steps and is still there, counting afresh.
  EXPECT_NE(TheScene().Find("NumberSky"), nullptr);
  EXPECT_EQ(Template().GetController<SkyNumbers>()->TimeTrack, 0);
}

// The first three 0.008 s frames add up to 0.024 s and pass the 0.02 s countdown; the fourth is
// too short to finish another. The height is compared with one read after the starting frame, so
// the touch position doesn't matter.
TEST(SkyNumbers, SlowStepsFollowTheFrameTime) {
  LoadSkyScene();
  G::NumbersAppear(5, false);
  RunFrames(1, 0.001f);
  GameObject* n = Copy(0);
  const double y0 = n->Position().y;
  RunFrames(4, 0.008f);  // 0.032 s: the countdown from 0.02 ran out once
  EXPECT_EQ(n->Position().y, y0 + 25);
}

// The camera's heading after one frame of 1/60 s from a heading and a direction.
struct Sway {
  double heading;
  bool inc;
  // The direction expected after the frame; the turn of that same frame already follows it.
  bool incAfter;
  friend void PrintTo(const Sway& s, std::ostream* os) {
    *os << "heading " << s.heading << (s.inc ? " increasing" : " decreasing");
  }
};

class CameraWindows : public testing::TestWithParam<Sway> {};

// Decreasing turns to increasing strictly between 358 and 359 degrees, and increasing to
// decreasing strictly between 1 and 2. The bounds themselves, and a heading already moving away,
// change nothing.
TEST_P(CameraWindows, ReverseOnlyStrictlyInsideTheirWindows) {
  const Sway s = GetParam();
  LoadSkyScene();
  GameObject& cam = *TheScene().Find("Camera");
  auto* motion = cam.GetController<CameraMotion>();
  // A frame of no length starts the controller first, so the heading and direction set below are
  // what the timed frame works from.
  RunFrames(1, 0.0f);
  cam.localRotation = {0, s.heading, 0};
  motion->INC = s.inc;
  RunFrames(1, 1.0f / 60);
  EXPECT_EQ(motion->INC, s.incAfter);
  // Worked out in single precision and only then widened: the same product in double differs by
  // about 4e-10, far more than the 1e-12 allowed below.
  const double turn = static_cast<double>(0.5f * (1.0f / 60));
  const double sign = s.incAfter ? 1 : -1;
  EXPECT_NEAR(cam.localRotation.y, s.heading + sign * turn, 1e-12);
  EXPECT_NEAR(cam.localRotation.x, -sign * turn / 2, 1e-12) << "the pitch at half rate, the other way";
}

// The last two cases lie outside 0 to 360: -1.5 counts as 358.5 and 721.5 as 1.5 when the window
// is chosen, yet the rotation itself is expected to go on from the unwrapped value.
INSTANTIATE_TEST_SUITE_P(Bounds, CameraWindows,
                         testing::Values(Sway{358.5, false, true}, Sway{1.5, true, false}, Sway{359.0, false, false},
                                         Sway{359.0, true, true}, Sway{358.0, false, false}, Sway{2.0, true, true},
                                         Sway{1.0, true, true}, Sway{2.0, false, false}, Sway{0.0, false, false},
                                         Sway{180.0, true, true}, Sway{-1.5, false, true}, Sway{721.5, true, false}),
                         [](const testing::TestParamInfo<Sway>& i) { return "n" + std::to_string(i.index); });

// At half a degree a second, the 20 seconds hold a first swing of about two seconds from zero and
// then swings of about four, which gives reversals near 2, 6, 10, 14 and 18 seconds. Headings
// above 180 are read as negative so that both ends can be measured from zero.
TEST(CameraMotion, SwingsThroughZeroAboutADegreeEachWay) {
  LoadSkyScene();
  GameObject& cam = *TheScene().Find("Camera");
  double low = 0, high = 0;
  int reversals = 0;
  bool inc = true;
  for (int i = 0; i < 60 * 20; ++i) {
    RunFrames(1, 1.0f / 60);
    double h = CameraMotion::Heading(cam);
    double signedHeading = h > 180 ? h - 360 : h;
    low = std::min(low, signedHeading);
    high = std::max(high, signedHeading);
    bool now = cam.GetController<CameraMotion>()->INC;
    if (now != inc) ++reversals;
    inc = now;
  }
  EXPECT_GT(high, 1.0);
  EXPECT_LT(high, 1.1);
  EXPECT_LT(low, -1.0);
  EXPECT_GT(low, -1.1);
  EXPECT_GE(reversals, 4) << "about four seconds each way";
  EXPECT_LE(reversals, 6);
}

// Depth changes by axis times seconds: -1 over two quarter-second frames gives -0.5, and 0.5 over
// one second brings it back to 0.
TEST(ShowcaseMovement, FollowsTheHorizontalAxisInDepthAndStandsStillWithoutIt) {
  LoadSkyScene();
  GameObject& showcase = *TheScene().Find("Showcase");
  RunFrames(1, 0.5f);
  EXPECT_EQ(showcase.Position(), (platform::Vec3{540, 960, 0}));
  Env().input.horizontal = -1;
  RunFrames(2, 0.25f);
  EXPECT_EQ(showcase.Position(), (platform::Vec3{540, 960, -0.5}));
  Env().input.horizontal = 0.5f;
  RunFrames(1, 1.0f);
  EXPECT_EQ(showcase.Position(), (platform::Vec3{540, 960, 0}));
}

}  // namespace

namespace {

// Goes through the real callers, to show that the size of 320 used for the vault doesn't carry
// over to the circle's number that follows.
TEST(NumbersAppear, EmptyingTheVaultFloatsABigNumberAndTheNextCircleAnOrdinaryOne) {
  LoadProgressionScene();
  VaultLogic::MoneyInVault = 5000;
  TheScene().FindController<VaultLogic>()->GrabMoney(true);
  G::MoneyComeFinger();
  GameObject& layer = *TheScene().Find("NumbersSkyLayer");
  ASSERT_EQ(layer.ChildCount(), 2);
  EXPECT_EQ(layer.Child(0)->text->fontSize, 320);
  EXPECT_EQ(layer.Child(0)->text->text, "+5 K$");
  EXPECT_EQ(layer.Child(1)->text->fontSize, 130);
  EXPECT_EQ(layer.Child(1)->text->text, "+1$");
}

}  // namespace
