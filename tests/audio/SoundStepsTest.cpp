/*
 * Checks, row by row, that operations of the game play their own clip on the sound player. A row
 * names a preparation, an operation called by name through the registry as a button would call it,
 * and the expected clip. The test starts the whole game, runs the preparation, lets its sounds die
 * away, clears the record of plays and then makes the call.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "platform/Registry.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "progression/RestartLogic.h"
#include "support/TestScene.h"

namespace {

// One step of the game that owns a sound: what is set first, the operation as the scene or a
// controller calls it, and the clip it must play.
struct Step {
  const char* what;
  void (*prepare)();
  const char* call;
  // Null means that the operation is called without an argument, which the registry is told
  // separately from the text.
  const char* arg;
  const char* clip;
};

void Nothing() {}
void Rich() { GlobalVariables::Money = 1e12; }
// Serves two rows: one closes this popup, the other asks for a second popup over it. The refused
// request still plays the appearing sound.
void PopupOpen() { GlobalVariables::StaticShowPopup("PopupSettings"); }
void RestartRich() { GlobalVariables::RestartCurrency = 1000000; }
void DiamondRich() { DiamondLogic::Diamond = 100000; }
void SoundOff() { SoundController::SoundMuted = true; }
void LevelPopupOpen() { ExperienceLogic::LevelAppearPopup(500, false); }

const Step kSteps[] = {
    {"a circle pays", Nothing, "GlobalVariables.MoneyComeFinger", nullptr, "Sounds/MoneyRound"},
    {"money taken from the vault", Nothing, "GlobalVariables.MoneyFromVaultAdd", "250", "Sounds/BuyAny"},
    {"a popup opens", Nothing, "GlobalVariables.ShowPopup", "PopupSettings", "Sounds/PopupAppear"},
    {"a popup refused over another", PopupOpen, "GlobalVariables.ShowPopup", "PopupIntro", "Sounds/PopupAppear"},
    {"a popup closes", PopupOpen, "GlobalVariables.ClosePopupWindow", "PopupSettings", "Sounds/ButtonPress"},
    {"the level popup opens", Nothing, "ExperienceLogic.LevelAppearPopup", "500", "Sounds/LevelUP"},
    {"the level popup closes", LevelPopupOpen, "ExperienceLogic.CloseLevelPopup", "PopupLevel", "Sounds/ButtonPress"},
    {"a language button", Nothing, "LanguageController.SetLang", "RU", "Sounds/ButtonPress"},
    {"the music switch", Nothing, "MusicController.MusicState", nullptr, "Sounds/ButtonPress"},
    {"the sound switch turned on", SoundOff, "SoundController.SoundState", nullptr, "Sounds/ButtonPress"},
    {"a crew member bought", Rich, "BuyLogic.BuyProperty", "1", "Sounds/BuyAny"},
    {"a tool bought", Rich, "BuyLogic.BuyClicks", "1", "Sounds/BuyAny"},
    {"a vault income item bought", Rich, "BuyLogic.BuyAVault", "1", "Sounds/BuyAny"},
    {"a vault size item bought", Rich, "BuyLogic.BuyBVault", "1", "Sounds/BuyAny"},
    {"a restart modifier bought", RestartRich, "RestartLogic.BuyLevel", "0", "Sounds/BuyAny"},
    {"a diamond offer bought", DiamondRich, "DiamondLogic.BuyForDiamonds", "1", "Sounds/BuyAny"},
};

class SoundStep : public ::testing::TestWithParam<Step> {};

}  // namespace

// Every step plays its clip on the sound player, heard (not muted), through the game's own
// scene and bindings.
TEST_P(SoundStep, PlaysItsClip) {
  const Step& s = GetParam();
  StartGame();
  // The sound player is set up in the start step of the first frame; before that, PlaySound plays
  // nothing.
  RunFrames(2);
  s.prepare();
  // A different clip is dropped while one is playing. Closing a popup right after PopupOpen, for
  // example, could lose its ButtonPress to the PopupAppear still sounding.
  RunFrames(120);  // whatever the preparation played has ended
  Recording().plays.clear();
  platform::Status called = platform::Registry::Instance().Call(s.call, s.arg ? s.arg : "", s.arg != nullptr);
  ASSERT_TRUE(called) << called.Error();
  // A muted play is listed with " (muted)" after the clip name and so fails the comparison below.
  // For the SoundOff row this means the switch must unmute before it clicks.
  std::vector<std::string> plays = PlaysOf("SoundController");
  ASSERT_FALSE(plays.empty()) << s.what << " played nothing";
  // Only the first play is compared, so an operation may cause further sounds after its own.
  EXPECT_EQ(plays.front(), s.clip) << s.what;
}

INSTANTIATE_TEST_SUITE_P(Table, SoundStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return CaseName(info.index, info.param.what); });
