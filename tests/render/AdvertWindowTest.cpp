/*
 * Plays the desktop's test adverts in the window and checks what the game makes of them. For the
 * reward, SetReady offers a placement, TabForAdvert appears within two frames, and a click on it
 * opens the advert; Skip then pays nothing, while a countdown run to its end pays a diamond.
 * Results are read from shared static state such as DiamondLogic::Diamond, so a test sets its
 * starting values itself. The other tests cover an advert that is not ready, the advert's words in
 * each language and the sway of the backdrop.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL_mixer.h>

#include "WindowFixture.h"
#include "app/desktop/MixerAudio.h"
#include "audio/AdvertismentLogic.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/VaultLogic.h"
#include "screens/CameraMotion.h"

using platform::TheScene;

namespace {

// Skip and Close share this spot (y is 211.2), so what a click here does depends on whether the
// countdown has ended.
constexpr double kSkipOrCloseX = 540, kSkipOrCloseY = 0.11 * 1920;

// With no popup in the scene this gives a readable text, so a comparison fails with a message
// instead of crashing.
std::string Notice() {
  platform::GameObject* n = TheScene().Find("PopupAdjText(Clone)");
  return n ? n->FindDescendant("NoticeAT")->text->text : "<no notice>";
}

// Call it only while the notice is up, as the result of Find is used at once.
platform::Vec3 NoticeButton() { return TheScene().Find("PopupAdjText(Clone)")->FindDescendant("ButtonOK")->Position(); }

}  // namespace

TEST_F(WindowTest, TheTestAdvertCoversTheGameAndPaysOnlyWhenWatchedToTheEnd) {
  auto& ads = app.Adverts();
  EXPECT_TRUE(ads.Initialized()) << "the desktop starts its adverts in test mode";
  // Taken away first, so that the tab found further down can only come from the second SetReady.
  ads.SetReady("oneDiamond", false);
  Frames(2);
  EXPECT_EQ(TheScene().Find("TabForAdvert"), nullptr);
  ads.SetReady("oneDiamond", true);
  Frames(2);
  ASSERT_NE(TheScene().Find("TabForAdvert"), nullptr);

  // The count is static and outlives a test; from zero, a 1 later means exactly one payment.
  DiamondLogic::Diamond = 0;
  ClickObject("TabForAdvert");
  ASSERT_TRUE(ads.Showing());
  EXPECT_EQ(ads.ShowingPlacement(), "oneDiamond");
  Capture();
  EXPECT_EQ(Pixel(540, 0.93 * 1920), 0xffcc00u) << "the test advert's band covers the game";

  // A circle drawn where the playfield lies reaches nothing while the advert shows.
  const double money = GlobalVariables::Money;
  TurnRoundThePlayfield();
  Frames(2);
  EXPECT_EQ(GlobalVariables::Money, money);
  ASSERT_TRUE(ads.Showing());

  Click(kSkipOrCloseX, kSkipOrCloseY);  // Skip
  EXPECT_FALSE(ads.Showing());
  Frames(2);
  EXPECT_EQ(DiamondLogic::Diamond, 0);
  EXPECT_EQ(Notice(), LanguageController::AdvertSkipOne);
  // Dismissed here, so that a later Notice() does not read this popup's text.
  Click(NoticeButton().x, NoticeButton().y);
  Frames(2);
  EXPECT_EQ(TheScene().Find("TabForAdvert"), nullptr) << "a while passes before the next advert";

  ads.SetReady("oneDiamond", true);
  Frames(2);
  ClickObject("TabForAdvert");
  ASSERT_TRUE(ads.Showing());
  // At 60 frames a second this is two seconds, well inside the countdown, so watching part of it
  // still ends in Skip.
  Frames(120);
  Click(kSkipOrCloseX, kSkipOrCloseY);  // no Close button before the end: this is Skip
  EXPECT_FALSE(ads.Showing());
  Frames(2);
  Click(NoticeButton().x, NoticeButton().y);
  Frames(2);

  ads.SetReady("oneDiamond", true);
  Frames(2);
  ClickObject("TabForAdvert");
  // Five frames more than the countdown needs, so it is surely over when Over() is asked.
  Frames(static_cast<int>(TestAdverts::kAdvertSeconds * 60) + 5);
  ASSERT_TRUE(ads.Over());
  Capture();
  EXPECT_GT(CountNear(kSkipOrCloseX, kSkipOrCloseY, 300, 80, 0x3a9e5c, 40), 1000) << "the green Close button";
  Click(kSkipOrCloseX, kSkipOrCloseY);
  EXPECT_FALSE(ads.Showing());
  Frames(1);
  EXPECT_EQ(DiamondLogic::Diamond, 1);
  EXPECT_EQ(Notice(), "1" + LanguageController::AdvertSuccesOne);
  // Further frames give a second payment the chance to show itself.
  Frames(3);
  EXPECT_EQ(DiamondLogic::Diamond, 1) << "paid once";
}

// As a phone's advert: the game loses focus as the advert opens and runs no frames under it,
// its music holds still; the reward is paid and saved in the step whose countdown ends, and
// Close only takes the advert away, giving the focus back.
TEST_F(WindowTest, TheTestAdvertTakesTheScreenAsAPhonesAdvertDoes) {
  auto& ads = app.Adverts();
  auto& env = platform::Env();
  auto* mixer = dynamic_cast<desktop::MixerAudio*>(env.audio.get());
  ASSERT_NE(mixer, nullptr);
  ads.SetReady("oneDiamond", true);
  Frames(2);
  DiamondLogic::Diamond = 0;
  // Cleared just before the click, so focusLines() holds only what the advert causes.
  env.log.Clear();
  ClickObject("TabForAdvert");
  ASSERT_TRUE(ads.Showing());
  // Taken after the click, whose own steps may still have run frames of the game.
  const long frame = env.time.frameCount;
  // Joins what follows the seven characters of "Focus: " in log order: losing the focus and
  // getting it back reads "False True ".
  auto focusLines = [&] {
    std::string said;
    for (const auto& line : env.log.Lines())
      if (line.text.rfind("Focus: ", 0) == 0) said += line.text.substr(7) + " ";
    return said;
  };
  EXPECT_EQ(focusLines(), "False ");
  EXPECT_TRUE(app.Covered());
  EXPECT_TRUE(mixer->Paused());
  if (!mixer->Silent()) {
    EXPECT_EQ(Mix_PausedMusic(), 1);
  }

  int steps = 0;
  // The limit of 600 is twice the 300 steps expected, so a countdown that never ends fails the
  // assertion below instead of hanging. The diamond is checked before each step, so only the last
  // step can have paid.
  while (!ads.Over() && steps < 600) {
    EXPECT_EQ(DiamondLogic::Diamond, 0) << "before the end of the countdown";
    Frames(1);
    ++steps;
  }
  ASSERT_TRUE(ads.Over());
  // Within one of 300, so the loop itself takes 296 to 298 steps.
  EXPECT_NEAR(steps + 3, TestAdverts::kAdvertSeconds * 60, 1) << "five seconds of steps (three ran with the click)";
  // The step that ended the countdown paid and saved the reward.
  EXPECT_EQ(DiamondLogic::Diamond, 1);
  EXPECT_EQ(env.prefs->GetInt("Diamond"), 1) << "saved with the reward";
  EXPECT_EQ(Notice(), "1" + LanguageController::AdvertSuccesOne);
  EXPECT_EQ(env.time.frameCount, frame) << "no frame of the game ran under the advert";
  EXPECT_EQ(focusLines(), "False ");
  Capture();
  EXPECT_GT(CountNear(kSkipOrCloseX, kSkipOrCloseY, 300, 80, 0x3a9e5c, 40), 1000) << "the advert is still up";

  // The end of the countdown does not wake the game: it stands still until Close is clicked.
  Frames(30);
  EXPECT_EQ(env.time.frameCount, frame);
  Click(kSkipOrCloseX, kSkipOrCloseY);  // Close
  EXPECT_FALSE(ads.Showing());
  EXPECT_FALSE(app.Covered());
  EXPECT_FALSE(mixer->Paused());
  EXPECT_EQ(focusLines(), "False True ");
  // No Frames call comes between, because the click itself runs steps of the app.
  EXPECT_GT(env.time.frameCount, frame) << "the game runs again";
  Frames(3);
  EXPECT_EQ(DiamondLogic::Diamond, 1) << "Close pays nothing more";
  EXPECT_EQ(ads.PendingResults(), 0u);
}

// The browser shows the same advert: its words fit where it plays.
TEST(AdvertTexts, SayWhereTheGamePlays) {
  // Both languages' words are looked for in each text, so an English word left in a Russian text
  // is caught too.
  for (const char* language : {"EN", "RU"}) {
    const std::string desktop = desktop::AdvertTextsFor(language, false).body;
    const std::string browser = desktop::AdvertTextsFor(language, true).body;
    for (const char* word : {"desktop", "компьютер"})
      EXPECT_EQ(browser.find(word), std::string::npos) << language << ": " << browser;
    for (const char* word : {"browser", "браузер"})
      EXPECT_EQ(desktop.find(word), std::string::npos) << language << ": " << desktop;
    EXPECT_NE(browser, desktop) << language;
  }
  // The checks for absent words would pass a text that names no place at all, so the browser must
  // be named here, in Russian with its case ending.
  EXPECT_NE(std::string(desktop::AdvertTextsFor("RU", true).body).find("браузере"), std::string::npos);
  EXPECT_NE(std::string(desktop::AdvertTextsFor("EN", true).body).find("browser"), std::string::npos);
}

TEST_F(WindowTest, AnAdvertAskedForBeforeItIsReadyFailsAndSaysSo) {
  Frames(2);
  auto* adverts = TheScene().FindController<AdvertismentLogic>();
  ASSERT_NE(adverts, nullptr);
  // A welcome popup offers the doubling of a time away.
  VaultLogic::SizeOfVault = 10000;
  VaultLogic::MoneyInVault = 0;
  VaultLogic::MoneyAddFromQuitTime = 7200;
  VaultLogic::AppearPopupVault(TheScene().Find("PopupVault"));
  adverts->AdvertisementStart("DoubleVaultMoney");
  EXPECT_FALSE(app.Adverts().Showing());
  // The notice is looked for one frame after the request.
  Frames(1);
  EXPECT_EQ(Notice(), LanguageController::AdvertFailedDouble);
  EXPECT_TRUE(adverts->WaitingForResume);
}

TEST_F(WindowTest, TheSwayingCameraMovesTheBackdropALittle) {
  TheScene().FindController<CameraMotion>()->speed = 0.5f;  // as the scene has it
  // Both start beyond any real position, so the first frame replaces them.
  double low = 1e9, high = -1e9;
  const double moneyY = Object("MoneyText").Position().y;
  for (int i = 0; i < 60 * 10; ++i) {
    Frames(1);
    const auto& layout = app.Layout();
    // Looked up again each frame, since the index belongs to that frame's layout; a negative one
    // must not reach Entries().
    int at = layout.IndexOf(&Object("Background"));
    ASSERT_GE(at, 0);
    low = std::min(low, layout.Entries()[at].x);
    high = std::max(high, layout.Entries()[at].x);
  }
  // The limits below allow x from 480 to 600, a span of 120 at most, of which more than 40 must be
  // used.
  EXPECT_GT(high - low, 40) << "seen";
  EXPECT_GE(low, 540 - 60.0) << "a little: the backdrop's margin is 60 each side";
  EXPECT_LE(high, 540 + 60.0);
  EXPECT_EQ(Object("MoneyText").Position().y, moneyY);
}
