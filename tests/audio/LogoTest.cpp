#include <gtest/gtest.h>

#include <cmath>

#include "audio/StartGameScript.h"
#include "language/TutorialLogic.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using platform::TheScene;

namespace {

void LoadLogoScene(float alpha) {
  LoadTestScene(R"json(
    {"name": "LogoScreen", "image": {"color": "#141a2e"}},
    {"name": "LogoGame", "image": {}},
    {"name": "StartGame", "controllers": ["StartGameScript"]}
  )json");
  TheScene().Find("LogoScreen")->image->color.a = alpha;
  TheScene().Find("LogoGame")->image->color.a = alpha;
}

struct Pace {
  int fps;
  int holdFrames;  // frames before the first fade step
  int doneFrame;   // the frame whose tick removes the logo
};

class LogoPace : public ::testing::TestWithParam<Pace> {};

}  // namespace

// 27 ticks of hold, at most one tick a frame and at least 0.027 s apart; then every tick
// lowers the alpha by its own frame's time.
TEST_P(LogoPace, HoldsTwentySevenTicksThenFadesByEachFramesTime) {
  const Pace& p = GetParam();
  const float dt = 1.0f / static_cast<float>(p.fps);
  LoadLogoScene(1);
  int frame = 0;
  for (; frame < p.holdFrames; ++frame) RunFrames(1, dt);
  EXPECT_EQ(TheScene().Find("LogoScreen")->image->color.a, 1.0f) << "still held after " << frame << " frames";
  float last = 1;
  int fadeSteps = 0;
  while (TheScene().Find("LogoScreen") && frame < 1000) {
    EXPECT_FALSE(TutorialLogic::LogoDone);
    RunFrames(1, dt);
    ++frame;
    platform::GameObject* logo = TheScene().Find("LogoScreen");
    if (!logo) break;
    float a = logo->image->color.a;
    if (a != last) {
      EXPECT_NEAR(last - a, dt, 1e-6) << "frame " << frame;
      EXPECT_EQ(TheScene().Find("LogoGame")->image->color.a, a);
      ++fadeSteps;
      last = a;
    }
  }
  EXPECT_EQ(frame, p.doneFrame);
  EXPECT_TRUE(TutorialLogic::LogoDone);
  EXPECT_EQ(TheScene().Find("LogoGame"), nullptr);
  EXPECT_EQ(TheScene().Find("StartGame")->GetController<StartGameScript>(), nullptr);
  EXPECT_NEAR(fadeSteps * dt, 1.0, 2 * dt) << "the fade takes about a second of frame time per unit of alpha";
}

// At 30 frames a second every frame is a tick: 27 frames of hold, 30 of fade. At 60 a tick
// comes every second frame: 54 frames of hold, 120 of fade (about 2 s).
INSTANTIATE_TEST_SUITE_P(Rates, LogoPace, ::testing::Values(Pace{30, 27, 57}, Pace{60, 54, 174}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "fps"; });

TEST(Logo, ALogoAlreadyBelowAHundredthEndsAtTheFirstTick) {
  LoadLogoScene(0.005f);
  RunFrames(1, 1.0f / 60);
  EXPECT_NE(TheScene().Find("LogoScreen"), nullptr);
  RunFrames(1, 1.0f / 60);
  EXPECT_EQ(TheScene().Find("LogoScreen"), nullptr);
  EXPECT_TRUE(TutorialLogic::LogoDone);
}

TEST(Logo, ALongFrameIsOneTickAndTheOvershootIsDropped) {
  LoadLogoScene(1);
  RunFrames(1, 0.5f);
  auto* s = TheScene().Find("StartGame")->GetController<StartGameScript>();
  EXPECT_EQ(s->TimeOnScreen, 25);
  EXPECT_FLOAT_EQ(s->curr_time, StartGameScript::kTick);
}
