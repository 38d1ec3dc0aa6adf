#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/MusicController.h"
#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "platform/Registry.h"
#include "support/TestScene.h"

using S = SoundController;
using platform::TheScene;

namespace {

// The two players and the settings popup's template with its switches; the popup layer.
void LoadAudioScene() {
  LoadTestScene(R"json(
    {"name": "MusicController", "audio": {}, "controllers": ["MusicController"]},
    {"name": "SoundController", "audio": {}, "controllers": ["SoundController"]},
    {"name": "Templates", "pos": [-3000, 960], "children": [
      {"name": "PopupSettings", "children": [
        {"name": "MusicOnOff", "slider": {"value": 0.5, "toggle": true}, "button": {"call": "MusicController.MusicState"}},
        {"name": "SoundsOnOff", "slider": {"value": 0.5, "toggle": true}, "button": {"call": "SoundController.SoundState"}}
      ]}]},
    {"name": "POPUpLayer", "pos": [540, 960]}
  )json");
  GiveClipsLengths();
}

void Press(const std::string& call) { ASSERT_TRUE(platform::Registry::Instance().Call(call, "", false)); }

}  // namespace

TEST(PlaySound, ADifferentClipNeverCutsOneThatPlaysWhileTheSameOneRestarts) {
  LoadAudioScene();
  RunFrames(1);
  Recording().plays.clear();
  // Two different effects in one frame: the first is heard, the second dropped.
  S::PlaySound(S::BuyAny);
  S::PlaySound(S::ButtonPress);
  EXPECT_EQ(PlaysOf("SoundController"), std::vector<std::string>{"Sounds/BuyAny"});
  // Half a second on, the till (0.75 s) still rings: a language click is dropped too.
  RunFrames(30);
  S::PlaySound(S::ButtonPress);
  EXPECT_EQ(PlaysOf("SoundController").size(), 1u);
  // The same effect again starts it from its beginning: it then plays its whole length anew.
  S::PlaySound(S::BuyAny);
  EXPECT_EQ(PlaysOf("SoundController"), (std::vector<std::string>{"Sounds/BuyAny", "Sounds/BuyAny"}));
  RunFrames(40);  // 0.67 s after the restart, 1.17 s after the first start
  EXPECT_TRUE(S::SC.IsPlaying());
  S::PlaySound(S::EarnMoney);
  EXPECT_EQ(PlaysOf("SoundController").size(), 2u);
  // Once it has ended, any clip plays.
  RunFrames(10);
  EXPECT_FALSE(S::SC.IsPlaying());
  S::PlaySound(S::EarnMoney);
  EXPECT_EQ(PlaysOf("SoundController").back(), "Sounds/MoneyRound");
  EXPECT_EQ(S::SC.Clip(), "Sounds/MoneyRound");
}

TEST(PlaySound, TwoCirclesInARowRestartTheCoin) {
  LoadAudioScene();
  RunFrames(1);
  Recording().plays.clear();
  S::PlaySound(S::EarnMoney);
  RunFrames(12);
  S::PlaySound(S::EarnMoney);
  RunFrames(20);  // 0.53 s after the first coin, 0.33 s after the second
  EXPECT_TRUE(S::SC.IsPlaying());
  EXPECT_EQ(PlaysOf("SoundController"), (std::vector<std::string>{"Sounds/MoneyRound", "Sounds/MoneyRound"}));
}

TEST(PlaySound, BeforeTheStartStepNothingPlaysAndNothingBreaks) {
  LoadAudioScene();
  S::PlaySound(S::EarnMoney);
  EXPECT_TRUE(Recording().plays.empty());
}

TEST(SoundSwitch, TheClickIsHeardOnlyWhenTheSoundComesOn) {
  LoadAudioScene();
  RunFrames(1);
  Recording().plays.clear();
  Press("SoundController.SoundState");
  EXPECT_TRUE(S::SoundMuted);
  EXPECT_TRUE(S::SC.Mute());
  EXPECT_EQ(PlaysOf("SoundController"), std::vector<std::string>{"Sounds/ButtonPress (muted)"});
  RunFrames(10);
  // While muted, effects still set and start their clips, silently.
  S::PlaySound(S::BuyAny);
  EXPECT_EQ(PlaysOf("SoundController").back(), "Sounds/BuyAny (muted)");
  RunFrames(60);
  Press("SoundController.SoundState");
  EXPECT_FALSE(S::SoundMuted);
  EXPECT_EQ(PlaysOf("SoundController").back(), "Sounds/ButtonPress");
}

TEST(SoundSwitch, TheSwitchesFollowTheFlagsOnTheOpenPopupElseOnTheTemplate) {
  LoadAudioScene();
  RunFrames(1);
  auto* templ = TheScene().Find("PopupSettings");
  EXPECT_EQ(templ->FindChild("MusicOnOff")->slider->value, 1.0);
  EXPECT_EQ(templ->FindChild("SoundsOnOff")->slider->value, 1.0);
  GlobalVariables::StaticShowPopup("PopupSettings");
  RunFrames(1);
  auto* open = TheScene().Find("PopupSettings(Clone)");
  ASSERT_NE(open, nullptr);
  S::SoundMuted = true;
  MusicController::MusicMuted = true;
  RunFrames(1);
  EXPECT_EQ(open->FindChild("SoundsOnOff")->slider->value, 0.0);
  EXPECT_EQ(open->FindChild("MusicOnOff")->slider->value, 0.0);
  EXPECT_EQ(templ->FindChild("SoundsOnOff")->slider->value, 1.0) << "the template is left while a copy is open";
  // The mute flags reach the players every frame, whoever set them.
  EXPECT_TRUE(S::SC.Mute());
}

TEST(SoundStart, TheSevenClipsAndTheThreeTunesAreLoadedInTheirOrder) {
  LoadAudioScene();
  RunFrames(1);
  const std::vector<std::string> want = {"Sounds/MoneyRound", "Sounds/PopupAppear", "Sounds/ButtonPress",
                                         "Sounds/LevelUP",    "Sounds/BuyAny",      "Sounds/LevelUP",
                                         "Sounds/BuyAny"};
  std::vector<std::string> sounds, music;
  for (const auto& l : Recording().loads) (l.rfind("Sounds/", 0) == 0 ? sounds : music).push_back(l);
  EXPECT_EQ(sounds, want);
  EXPECT_EQ(music, (std::vector<std::string>{"Music/Item Store 2 END", "Music/Item Store 2 LOOP",
                                             "Music/Espionage LOOP STILL"}));
}

TEST(SoundStart, APlayerObjectWithoutAnAudioPlayerIsAFaultOfTheScene) {
  LoadTestScene(R"json({"name": "SoundController", "controllers": ["SoundController"]})json");
  try {
    RunFrames(1);
    FAIL() << "the start went on without a player";
  } catch (const platform::SceneFault& e) {
    EXPECT_NE(std::string(e.what()).find("SoundController"), std::string::npos) << e.what();
  }
}
