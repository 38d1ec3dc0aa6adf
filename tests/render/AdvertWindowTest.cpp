#include <algorithm>
#include <cmath>
#include <numbers>

#include "WindowFixture.h"
#include "audio/AdvertismentLogic.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/VaultLogic.h"
#include "screens/CameraMotion.h"

using platform::TheScene;

namespace {

constexpr double kSkipOrCloseX = 540, kSkipOrCloseY = 0.11 * 1920;

std::string Notice() {
  platform::GameObject* n = TheScene().Find("PopupAdjText(Clone)");
  return n ? n->FindDescendant("NoticeAT")->text->text : "<no notice>";
}

platform::Vec3 NoticeButton() { return TheScene().Find("PopupAdjText(Clone)")->FindDescendant("ButtonOK")->Position(); }

}  // namespace

TEST_F(WindowTest, TheTestAdvertCoversTheGameAndPaysOnlyWhenWatchedToTheEnd) {
  auto& ads = app.Adverts();
  EXPECT_TRUE(ads.Initialized()) << "the desktop starts its adverts in test mode";
  ads.SetReady("oneDiamond", false);
  Frames(2);
  EXPECT_EQ(TheScene().Find("TabForAdvert"), nullptr);
  ads.SetReady("oneDiamond", true);
  Frames(2);
  ASSERT_NE(TheScene().Find("TabForAdvert"), nullptr);

  DiamondLogic::Diamond = 0;
  ClickObject("TabForAdvert");
  ASSERT_TRUE(ads.Showing());
  EXPECT_EQ(ads.ShowingPlacement(), "oneDiamond");
  Capture();
  EXPECT_EQ(Pixel(540, 0.93 * 1920), 0xffcc00u) << "the test advert's band covers the game";

  // A circle drawn where the playfield lies reaches nothing while the advert shows.
  const double money = GlobalVariables::Money;
  platform::Vec3 c = Object("Playfield").Position();
  MouseDown(c.x + 300, c.y);
  for (int k = 1; k <= 40; ++k) {
    double a = k * 2 * std::numbers::pi / 36;
    MouseMove(c.x + 300 * std::cos(a), c.y + 300 * std::sin(a));
    if (k % 4 == 0) Frames(1);
  }
  MouseUp(c.x + 300, c.y);
  Frames(2);
  EXPECT_EQ(GlobalVariables::Money, money);
  ASSERT_TRUE(ads.Showing());

  Click(kSkipOrCloseX, kSkipOrCloseY);  // Skip
  EXPECT_FALSE(ads.Showing());
  Frames(2);
  EXPECT_EQ(DiamondLogic::Diamond, 0);
  EXPECT_EQ(Notice(), LanguageController::AdvertSkipOne);
  Click(NoticeButton().x, NoticeButton().y);
  Frames(2);
  EXPECT_EQ(TheScene().Find("TabForAdvert"), nullptr) << "a while passes before the next advert";

  ads.SetReady("oneDiamond", true);
  Frames(2);
  ClickObject("TabForAdvert");
  ASSERT_TRUE(ads.Showing());
  Frames(120);
  Click(kSkipOrCloseX, kSkipOrCloseY);  // no Close button before the end: this is Skip
  EXPECT_FALSE(ads.Showing());
  Frames(2);
  Click(NoticeButton().x, NoticeButton().y);
  Frames(2);

  ads.SetReady("oneDiamond", true);
  Frames(2);
  ClickObject("TabForAdvert");
  Frames(static_cast<int>(TestAdverts::kAdvertSeconds * 60) + 5);
  ASSERT_TRUE(ads.Over());
  Capture();
  EXPECT_GT(CountNear(kSkipOrCloseX, kSkipOrCloseY, 300, 80, 0x3a9e5c, 40), 1000) << "the green Close button";
  Click(kSkipOrCloseX, kSkipOrCloseY);
  EXPECT_FALSE(ads.Showing());
  Frames(1);
  EXPECT_EQ(DiamondLogic::Diamond, 1);
  EXPECT_EQ(Notice(), "1" + LanguageController::AdvertSuccesOne);
  Frames(3);
  EXPECT_EQ(DiamondLogic::Diamond, 1) << "paid once";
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
  Frames(1);
  EXPECT_EQ(Notice(), LanguageController::AdvertFailedDouble);
  EXPECT_TRUE(adverts->WaitingForResume);
}

TEST_F(WindowTest, TheSwayingCameraMovesTheBackdropALittle) {
  TheScene().FindController<CameraMotion>()->speed = 0.5f;  // as the scene has it
  double low = 1e9, high = -1e9;
  const double moneyY = Object("MoneyText").Position().y;
  for (int i = 0; i < 60 * 10; ++i) {
    Frames(1);
    const auto& layout = app.Layout();
    int at = layout.IndexOf(&Object("Background"));
    ASSERT_GE(at, 0);
    low = std::min(low, layout.Entries()[at].x);
    high = std::max(high, layout.Entries()[at].x);
  }
  EXPECT_GT(high - low, 40) << "seen";
  EXPECT_GE(low, 540 - 60.0) << "a little: the backdrop's margin is 60 each side";
  EXPECT_LE(high, 540 + 60.0);
  EXPECT_EQ(Object("MoneyText").Position().y, moneyY);
}
