#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "support/TestScene.h"

using M = MusicController;
using platform::TheScene;

namespace {

const std::string kLogo = "Music/Item Store 2 END", kBefore = "Music/Espionage LOOP STILL",
                  kGame = "Music/Item Store 2 LOOP";

// The players and, unless the logo is over, a logo screen whose alpha the test sets (no
// start script fades it).
void LoadMusicScene(bool withLogo = true) {
  LoadTestScene(std::string(R"json(
    {"name": "MusicController", "audio": {}, "controllers": ["MusicController"]},
    {"name": "SoundController", "audio": {}, "controllers": ["SoundController"]})json") +
                (withLogo ? R"json(,
    {"name": "LogoScreen", "image": {"color": "#141a2e"}},
    {"name": "LogoGame", "image": {}})json"
                          : ""));
  GiveClipsLengths();
}

M& Music() { return *TheScene().Find("MusicController")->GetController<M>(); }

std::string Heard() {
  auto& mc = Music().MC;
  return mc.Clip() + (mc.IsPlaying() ? " playing" : " stopped") + (mc.Loop() ? " looping" : "");
}

void RemoveLogo() {
  TheScene().Destroy(TheScene().Find("LogoScreen"));
  TheScene().Destroy(TheScene().Find("LogoGame"));
}

}  // namespace

TEST(Music, TheTunesFollowTheLogoAndTheTutorialOnAFirstRun) {
  LoadMusicScene();
  RunFrames(1);
  EXPECT_EQ(Heard(), kLogo + " playing");
  // The sting ends while the logo is still clearly there: it starts again.
  RunFrames(180);
  EXPECT_EQ(PlaysOf("MusicController"), (std::vector<std::string>{kLogo, kLogo}));
  // Faded to a tenth or less: nothing changes any more, the sting plays out.
  TheScene().Find("LogoScreen")->image->color.a = 0.1f;
  RunFrames(120);
  EXPECT_EQ(Heard(), kLogo + " playing");
  RemoveLogo();
  RunFrames(1);
  EXPECT_EQ(Heard(), kLogo + " playing") << "the sting is not cut when the logo goes";
  RunFrames(60);
  EXPECT_EQ(Heard(), kBefore + " playing looping");
  // The pre-tutorial tune loops past its length.
  RunFrames(60 * 40);
  EXPECT_EQ(Heard(), kBefore + " playing looping");
  // The end of the before phase cuts it at once for the game tune, once.
  TutorialLogic::BeforeDone = true;
  RunFrames(1);
  EXPECT_EQ(Heard(), kGame + " playing looping");
  EXPECT_TRUE(M::TutorialDone);
  size_t plays = PlaysOf("MusicController").size();
  RunFrames(60 * 45);
  EXPECT_EQ(PlaysOf("MusicController").size(), plays) << "the game tune loops by itself";
  EXPECT_EQ(Heard(), kGame + " playing looping");
}

TEST(Music, ASavedGamePastTheTutorialGoesFromTheStingStraightToTheGameTune) {
  LoadMusicScene();
  M::TutorialDone = true;  // as loaded from "TutorialDOne"
  TutorialLogic::BeforeDone = true;
  RunFrames(1);
  TheScene().Find("LogoScreen")->image->color.a = 0.05f;
  RunFrames(30);
  RemoveLogo();
  RunFrames(60);
  EXPECT_EQ(Heard(), kLogo + " playing") << "the sting plays to its end";
  RunFrames(150);
  EXPECT_EQ(Heard(), kGame + " playing looping");
  for (const auto& p : PlaysOf("MusicController")) EXPECT_NE(p, kBefore);
}

// Closed while the backdrop faded: the switch to the game tune was saved, but the guide plays
// its before phase again; the tune follows the guide, not the saved switch.
TEST(Music, AfterARelaunchTheTuneFollowsWhereTheGuideIs) {
  LoadMusicScene(false);
  M::TutorialDone = true;             // as loaded from "TutorialDOne"
  TutorialLogic::BeforeDone = false;  // as the guide's load leaves it
  RunFrames(2);
  EXPECT_EQ(Heard(), kBefore + " playing looping");
  EXPECT_FALSE(M::TutorialDone);
  TutorialLogic::BeforeDone = true;
  RunFrames(1);
  EXPECT_EQ(Heard(), kGame + " playing looping");
  EXPECT_TRUE(M::TutorialDone);
}

TEST(Music, MutingKeepsTheTunePlayingWhereItIs) {
  LoadMusicScene(false);
  RunFrames(2);
  ASSERT_EQ(Heard(), kBefore + " playing looping");
  size_t plays = Recording().plays.size();
  Music().MusicState();
  EXPECT_TRUE(M::MusicMuted);
  RunFrames(600);
  EXPECT_TRUE(Music().MC.Mute());
  EXPECT_EQ(Heard(), kBefore + " playing looping");
  Music().MusicState();
  RunFrames(1);
  EXPECT_FALSE(Music().MC.Mute());
  EXPECT_EQ(Heard(), kBefore + " playing looping");
  // The only plays were the two clicks of the switch: the tune never started again.
  EXPECT_EQ(PlaysOf("MusicController").size(), 1u);
  EXPECT_EQ(Recording().plays.size(), plays + 2);
  EXPECT_EQ(PlaysOf("SoundController"), (std::vector<std::string>{"Sounds/ButtonPress", "Sounds/ButtonPress"}));
}

TEST(Music, BothPlayersMutedStillSetAndStartTheirClips) {
  LoadMusicScene(false);
  M::MusicMuted = true;
  SoundController::SoundMuted = true;
  RunFrames(2);
  SoundController::PlaySound(SoundController::EarnMoney);
  EXPECT_EQ(Heard(), kBefore + " playing looping");
  EXPECT_TRUE(Music().MC.Mute());
  EXPECT_EQ(PlaysOf("SoundController").back(), "Sounds/MoneyRound (muted)");
}
