/*
 * Plays the advert controller in a small scene against a scripted service whose adverts end when
 * the test calls Finish. A press calls AdvertisementStart with a type; the controller shows the
 * matching placement, and the result pays diamonds or money, or nothing, and opens a notice. Money
 * offers start in Welcome, which credits the vault and opens a popup; a watched advert then pays
 * the offered amount to the player as well. The scene has to be loaded and run for a frame before
 * a press, so that the controller has started. Balances are static fields, which a test sets
 * before the result arrives.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/AdvertismentLogic.h"
#include "platform/ScriptedAdverts.h"
#include "progression/ProgressionFixture.h"

using A = AdvertismentLogic;
using G = GlobalVariables;
using LC = LanguageController;
using platform::AdvertResult;
using platform::Env;
using platform::LogLevel;

namespace {

// The progression scene with the advert controller and its tab.
void LoadAdvertScene() {
  LoadProgressionScene(true, R"json(,
    {"name": "Adverts", "controllers": ["AdvertismentLogic"]},
    {"name": "TabForAdvert", "size": [100, 100],
     "button": {"call": "AdvertismentLogic.AdvertisementStart", "arg": "OneDiamond"}})json");
  UseEnglishTexts();
  LC::AdvertThankYou = "Thank you!";
  LC::AdvertSorry = "Sorry";
  // The success texts begin with a space because the amount goes in front of them: 1 and this text
  // give "1 Diamond was added to your account". The diamond and double texts differ, so a notice
  // shows which kind of advert wrote it.
  LC::AdvertSuccesOne = " Diamond was added to your account";
  LC::AdvertSuccesOnes = " Diamonds were added to your account";
  LC::AdvertFailedOne = "AD isn't loaded. Please wait and try again";
  LC::AdvertSkipOne = "You skip AD (diamond)";
  LC::AdvertSuccesDouble = " were added to your account. Also you can take more from Offshore Account";
  LC::AdvertFailedDouble = "AD isn't loaded (double)";
  LC::AdvertSkipDouble = "You skip AD (double)";
}

// The cast is to a reference, so a service of another type throws std::bad_cast here instead of
// giving null.
platform::ScriptedAdverts& Service() { return dynamic_cast<platform::ScriptedAdverts&>(*Env().adverts); }
A& Adverts() { return *platform::TheScene().FindController<A>(); }
// The lookup has to find inactive objects too, as the tab is hidden while no diamond advert is
// ready.
platform::GameObject* Tab() { return platform::TheScene().FindAny("TabForAdvert"); }
std::string NoticeHeader() { return TextBelow("PopupAdjText(Clone)", "NoticeATHeader"); }
std::string NoticeText() { return TextBelow("PopupAdjText(Clone)", "NoticeAT"); }

struct Launch {
  const char* name;
  platform::DevicePlatform device;
  bool supported;
  std::string initialisedWith;  // "android", "ios" or "" (not initialised)
  bool testMode;
  std::string logLine;
  friend void PrintTo(const Launch& l, std::ostream* os) { *os << l.name; }
};

class AdvertStart : public testing::TestWithParam<Launch> {};

TEST_P(AdvertStart, InitialisesTheServiceByPlatform) {
  const Launch& l = GetParam();
  Env().device = l.device;
  LoadAdvertScene();
  // Support is set after the scene loads and before its first frame, the one in which the
  // controller initialises the service.
  Service().supported = l.supported;
  RunFrames(1);
  const std::string expected = l.initialisedWith == "android" ? A::DefaultAndroidID()
                               : l.initialisedWith == "ios"   ? A::DefaultIOSID()
                                                              : "";
  EXPECT_EQ(Service().initializedWith, expected);
  if (!expected.empty()) {
    EXPECT_EQ(Service().testMode, l.testMode);
  }
  // Both lines are checked on each platform, so a wrong line fails as well as a missing one; with
  // an empty logLine neither may appear.
  for (const char* line : {"Advert - Android", "Advert - Another - Using Android Advert"})
    EXPECT_EQ(Env().log.Has(LogLevel::Info, line), l.logLine == line) << line;
  EXPECT_EQ(Adverts().AdvertTab, Tab()) << "the tab is found before the support check";
}

INSTANTIATE_TEST_SUITE_P(Platforms, AdvertStart,
                         testing::Values(Launch{"Android", platform::DevicePlatform::Android, true, "android", false,
                                                "Advert - Android"},
                                         Launch{"IPhone", platform::DevicePlatform::IPhone, true, "ios", false, ""},
                                         Launch{"Other", platform::DevicePlatform::Other, true, "android", true,
                                                "Advert - Another - Using Android Advert"},
                                         Launch{"Unsupported", platform::DevicePlatform::Other, false, "", false, ""}),
                         [](const testing::TestParamInfo<Launch>& i) { return std::string(i.param.name); });

TEST(AdvertSettings, BothGameIdentifiersAreSevenDigits) {
  for (const std::string& id : {A::DefaultAndroidID(), A::DefaultIOSID()}) {
    EXPECT_EQ(id.size(), 7u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
  }
}

TEST(AdvertTab, IsShownOnlyWhileADiamondAdvertIsReady) {
  LoadAdvertScene();
  RunFrames(1);
  EXPECT_FALSE(Tab()->ActiveSelf()) << "nothing is ready at start";
  Service().SetReady("doubleVaultMoney", true);
  // The controller brings the tab up to date in a frame, so each change of readiness needs one
  // before the check.
  RunFrames(1);
  EXPECT_FALSE(Tab()->ActiveSelf()) << "the other placement does not count";
  Service().SetReady("oneDiamond", true);
  RunFrames(1);
  EXPECT_TRUE(Tab()->ActiveSelf());
  Service().SetReady("oneDiamond", false);
  RunFrames(1);
  EXPECT_FALSE(Tab()->ActiveSelf());
  Service().SetReady("oneDiamond", true);
  RunFrames(1);
  EXPECT_TRUE(Tab()->ActiveSelf()) << "and back again";
}

struct DiamondCase {
  const char* name;
  AdvertResult result;
  // Also picks the wording of the notice: 1 takes the singular text, 3 the plural.
  int diamondsToAdd;
  int diamondsAfter;  // from 5
  std::string header, text;
  LogLevel level;
  std::string logLine;
  friend void PrintTo(const DiamondCase& c, std::ostream* os) { *os << c.name; }
};

class DiamondAdvert : public testing::TestWithParam<DiamondCase> {};

TEST_P(DiamondAdvert, PaysOnlyAWatchedAdvertAndSaysWhatHappened) {
  const DiamondCase& c = GetParam();
  LoadAdvertScene();
  RunFrames(1);
  DiamondLogic::Diamond = 5;
  Adverts().DiamondsToAdd = c.diamondsToAdd;
  // No placement was made ready, yet the request reaches the service: the controller leaves it to
  // the result to say whether an advert could be shown.
  Adverts().AdvertisementStart("OneDiamond");
  EXPECT_EQ(Adverts().AdvertType, "oneDiamond");
  EXPECT_EQ(Service().lastShown, "oneDiamond");
  EXPECT_EQ(OpenPopups(), 0) << "nothing shows before the result";
  ASSERT_TRUE(Service().Finish(c.result));
  EXPECT_EQ(DiamondLogic::Diamond, c.diamondsAfter);
  ASSERT_EQ(OpenPopups(), 1);
  EXPECT_EQ(NoticeHeader(), c.header);
  EXPECT_EQ(NoticeText(), c.text);
  EXPECT_EQ(TextBelow("PopupAdjText(Clone)", "ButtonOK"), "OK");
  EXPECT_TRUE(Env().log.Has(c.level, c.logLine));
  EXPECT_FALSE(Service().Finish(AdvertResult::Finished)) << "one result per advert";
}

INSTANTIATE_TEST_SUITE_P(
    Results, DiamondAdvert,
    testing::Values(DiamondCase{"Finished", AdvertResult::Finished, 1, 6, "Thank you!",
                                "1 Diamond was added to your account", LogLevel::Info,
                                "Video completed - Offer a reward to the player"},
                    DiamondCase{"FinishedThree", AdvertResult::Finished, 3, 8, "Thank you!",
                                "3 Diamonds were added to your account", LogLevel::Info,
                                "Video completed - Offer a reward to the player"},
                    DiamondCase{"Skipped", AdvertResult::Skipped, 1, 5, "Sorry", "You skip AD (diamond)",
                                LogLevel::Warning, "Video was skipped - Do NOT reward the player"},
                    DiamondCase{"Failed", AdvertResult::Failed, 1, 5, "Sorry",
                                "AD isn't loaded. Please wait and try again", LogLevel::Error, "Video failed to show"}),
    [](const testing::TestParamInfo<DiamondCase>& i) { return std::string(i.param.name); });

// A returning player's credit for `hours` away at 3 600 an hour, as loading or a reload on
// focus makes it: the vault is credited and the welcome popup opens with its offer.
void Welcome(double hours, double inVault = 0, double capacity = 1e9) {
  // 1 a second is 3 600 an hour, so 2 hours give 7 200. The fields must be set before
  // VaultAddFromResume, which works from them; the default capacity is high enough to leave the
  // credit uncut.
  VaultLogic::ValueMoneyToVault = 1;
  VaultLogic::SizeOfVault = capacity;
  VaultLogic::MoneyInVault = inVault;
  VaultLogic::PastHoursFromQuit = hours;
  VaultLogic::VaultAddFromResume();
}

// The double button of the open welcome (or resume) popup, as the scene binds it.
void PressDouble(const char* popup = "PopupVault") {
  // The request comes before the close, so the offer is taken up while its popup is still open.
  Adverts().AdvertisementStart("DoubleVaultMoney");
  G::StaticClosePopupWindow(popup);
}

int OpenOffers() {
  int n = 0;
  for (int i = 0; i < Obj("POPUpLayer")->ChildCount(); ++i) {
    const platform::GameObject* c = Obj("POPUpLayer")->Child(i);
    // A closed or replaced popup can stay a child of the layer until the frame ends, so destroyed
    // ones are passed over; otherwise a replacement would count as two offers.
    if (c->ActiveSelf() && !c->destroyed &&
        (c->Name() == "PopupVault(Clone)" || c->Name() == "PopupVaultResume(Clone)"))
      ++n;
  }
  return n;
}

TEST(DoubleMoneyAdvert, AWatchedAdvertPaysTheOfferOnceAndLeavesTheVault) {
  LoadAdvertScene();
  RunFrames(1);
  Welcome(2, 5000);
  ASSERT_EQ(OpenOffers(), 1);
  G::Money = 50;
  PressDouble();
  EXPECT_EQ(Service().lastShown, "doubleVaultMoney");
  ASSERT_TRUE(Service().Finish(AdvertResult::Finished));
  // The advert's share goes straight to the player: 50 + 7 200 = 7 250. The vault has its own
  // credit from Welcome, 5 000 + 7 200 = 12 200, and the advert takes nothing from it.
  EXPECT_EQ(G::Money, 7250.0);
  EXPECT_EQ(VaultLogic::MoneyInVault, 12200.0);
  EXPECT_EQ(NoticeHeader(), "Thank you!");
  EXPECT_EQ(NoticeText(), "7.2 K$ were added to your account. Also you can take more from Offshore Account");
  EXPECT_FALSE(Adverts().WaitingForResume);
  // The offer is spent: asking again, in this frame or a later one, shows no advert.
  for (int frame = 0; frame < 2; ++frame) {
    Adverts().AdvertisementStart("DoubleVaultMoney");
    EXPECT_FALSE(Service().Showing()) << frame;
    RunFrames(1);
  }
  EXPECT_EQ(G::Money, 7250.0);
}

TEST(DoubleMoneyAdvert, TwoPressesBeforeThePopupClosesShowOneAdvert) {
  LoadAdvertScene();
  RunFrames(1);
  Welcome(2);
  G::Money = 0;
  PressDouble();
  ASSERT_TRUE(Service().Finish(AdvertResult::Finished));
  PressDouble();  // the popup is still there until the frame ends
  EXPECT_FALSE(Service().Finish(AdvertResult::Finished)) << "no second advert";
  EXPECT_EQ(G::Money, 7200.0);
}

TEST(DoubleMoneyAdvert, AReloadWhileTheAdvertShowsLeavesItsAmountAlone) {
  LoadAdvertScene();
  RunFrames(1);
  Welcome(2);
  G::Money = 0;
  PressDouble();
  RunFrames(1);
  // Focus comes back more than 250 s after the last save while the advert shows: the vault is
  // loaded again and a new, smaller credit opens its own popup.
  Welcome(601.0 / 3600);
  // The static amount now belongs to the newer offer. The running advert must therefore keep the 7
  // 200 it was asked for with, and its payment must not spend the new offer, which later adds 601
  // to make 7 801.
  EXPECT_EQ(A::MoneyHaveEarnedFromExit, 601.0);
  ASSERT_TRUE(Service().Finish(AdvertResult::Finished));
  EXPECT_EQ(G::Money, 7200.0) << "the advert pays what the pressed popup offered";
  EXPECT_EQ(NoticeText(), "7.2 K$ were added to your account. Also you can take more from Offshore Account");
  ASSERT_EQ(OpenOffers(), 1);
  PressDouble();
  ASSERT_TRUE(Service().Finish(AdvertResult::Finished));
  EXPECT_EQ(G::Money, 7801.0) << "the newer offer pays its own amount, once";
  PressDouble();
  EXPECT_FALSE(Service().Showing());
}

TEST(DoubleMoneyAdvert, ASecondWelcomePopupTakesThePlaceOfTheFirst) {
  LoadAdvertScene();
  RunFrames(1);
  Welcome(2);
  Welcome(2.5);  // the same time away measured again a little later
  EXPECT_EQ(OpenOffers(), 1) << "no popup stacks over another";
  RunFrames(1);
  ASSERT_EQ(Obj("POPUpLayer")->ChildCount(), 1);
  // 2.5 hours at 3 600 make 9 000: the second credit's offer replaces the first one's 7 200 and is
  // not added to it.
  EXPECT_EQ(TextBelow("PopupVault(Clone)", "PopupMoneyInVaultAdd"), "9 K$");
  G::Money = 0;
  PressDouble();
  ASSERT_TRUE(Service().Finish(AdvertResult::Finished));
  EXPECT_EQ(G::Money, 9000.0);
  RunFrames(1);
  EXPECT_EQ(OpenOffers(), 0);
  PressDouble();
  EXPECT_FALSE(Service().Showing()) << "the first popup's offer went with it";
}

struct Unpaid {
  const char* name;
  AdvertResult result;  // of the advert that ends; with `abandoned`, of the second one
  bool abandoned;       // the service gives the pressed advert up for another
  const char* notice;
  bool waits;
  friend void PrintTo(const Unpaid& u, std::ostream* os) { *os << u.name; }
};

class UnpaidDoubling : public testing::TestWithParam<Unpaid> {};

TEST_P(UnpaidDoubling, PaysNothingAndNeverLater) {
  const Unpaid& c = GetParam();
  LoadAdvertScene();
  RunFrames(1);
  Welcome(2);
  G::Money = 50;
  PressDouble();
  // The frame clears the first popup away. The second credit offers 3 600, and its press makes the
  // service drop the first advert, so the result below belongs to the second one.
  if (c.abandoned) {
    RunFrames(1);
    Welcome(1);
    PressDouble();
  }
  ASSERT_TRUE(Service().Finish(c.result));
  EXPECT_EQ(NoticeText(), c.notice);
  EXPECT_EQ(G::Money, 50.0);
  EXPECT_EQ(Adverts().WaitingForResume, c.waits);
  EXPECT_FALSE(Service().Finish(AdvertResult::Finished)) << "the first advert's result never comes";
  // Of these cases only the failure leaves the offer waiting, and even then it pays nothing by
  // itself: the money comes after another press and a watched advert.
  RunFrames(2);
  EXPECT_EQ(G::Money, 50.0);
}

INSTANTIATE_TEST_SUITE_P(
    Results, UnpaidDoubling,
    testing::Values(Unpaid{"Skipped", AdvertResult::Skipped, false, "You skip AD (double)", false},
                    Unpaid{"Failed", AdvertResult::Failed, false, "AD isn't loaded (double)", true},
                    Unpaid{"Abandoned", AdvertResult::Skipped, true, "You skip AD (double)", false}),
    [](const testing::TestParamInfo<Unpaid>& i) { return std::string(i.param.name); });

TEST(DoubleMoneyAdvert, AfterAFailureTheOfferWaitsForNoPopupAndAReadyAdvert) {
  LoadAdvertScene();
  RunFrames(1);
  // Only 5 000 of the 7 200 fit under the capacity, so the amount shown and the amount the advert
  // pays differ, and the test can follow each of them to the end.
  Welcome(2, 5000, 10000);  // shows 5 K$, offers 7 200
  G::Money = 50;
  auto& scene = platform::TheScene();
  // A second popup is opened so that closing the failure notice alone does not clear the layer.
  GlobalVariables::CopyPopup(scene.Find("PopupLevel"));
  PressDouble();
  ASSERT_TRUE(Service().Finish(AdvertResult::Failed));
  EXPECT_EQ(G::Money, 50.0);
  EXPECT_TRUE(Env().log.Has(LogLevel::Error, "Video failed to show"));
  RunFrames(1);
  EXPECT_EQ(OpenPopups(), 2) << "the failure notice opens over the open popup";
  EXPECT_EQ(NoticeText(), "AD isn't loaded (double)");
  EXPECT_TRUE(Adverts().WaitingForResume);

  Service().SetReady("doubleVaultMoney", true);
  RunFrames(3);
  EXPECT_EQ(Obj("PopupVaultResume(Clone)"), nullptr) << "two popups are open";
  GlobalVariables::StaticClosePopupWindow("PopupAdjText");
  RunFrames(3);
  EXPECT_EQ(Obj("PopupVaultResume(Clone)"), nullptr) << "the level popup is still open";
  // Readiness is taken away before the last popup closes, so that each of the two conditions is
  // seen to hold the offer back by itself.
  Service().SetReady("doubleVaultMoney", false);
  GlobalVariables::StaticClosePopupWindow("PopupLevel");
  // Meanwhile a small credit comes and goes unanswered; the failed offer still waits.
  Welcome(0.1, 0);
  // This credit, 0.1 hours or 360, made an offer of its own, so the failed one has to keep both
  // its shown and its payable amount apart from it.
  GlobalVariables::StaticClosePopupWindow("PopupVault");
  RunFrames(3);
  EXPECT_EQ(OpenPopups(), 0);
  EXPECT_TRUE(Adverts().WaitingForResume) << "no advert is ready yet";
  Service().SetReady("doubleVaultMoney", true);
  RunFrames(1);
  ASSERT_NE(Obj("PopupVaultResume(Clone)"), nullptr);
  EXPECT_EQ(TextBelow("PopupVaultResume(Clone)", "PopupMoneyInVaultAddResume"), "5 K$")
      << "the amount the failed offer showed, not the later credit's";
  EXPECT_FALSE(Adverts().WaitingForResume);
  RunFrames(3);
  EXPECT_EQ(OpenPopups(), 1) << "offered once";
  PressDouble("PopupVaultResume");
  ASSERT_TRUE(Service().Finish(AdvertResult::Finished));
  EXPECT_EQ(G::Money, 7250.0) << "the whole credit of the offer that failed";
}

TEST(AdvertRequests, AnyOtherTypeShowsNothing) {
  LoadAdvertScene();
  RunFrames(1);
  // Types match exactly, case and trailing space included, and the service's own placement names
  // are not types either. One scene serves all the cases, so lastShown and AdvertType must stay
  // empty throughout.
  for (const char* type : {"", "oneDiamond", "doubleVaultMoney", "ONEDIAMOND", "OneDiamond ", "Diamond"}) {
    Adverts().AdvertisementStart(type);
    EXPECT_FALSE(Service().Showing()) << '"' << type << '"';
    EXPECT_EQ(Service().lastShown, "") << '"' << type << '"';
    EXPECT_EQ(Adverts().AdvertType, "") << '"' << type << '"';
  }
}

TEST(AdvertResults, UnknownResultNumbersAreIgnored) {
  LoadAdvertScene();
  RunFrames(1);
  DiamondLogic::Diamond = 5;
  G::Money = 50;
  // The log is emptied after start-up so that the check at the end sees only what the handlers
  // write.
  Env().log.Clear();
  for (int result : {-1, 3, 255}) {
    // The numbers go straight into the handlers, past the service, whose results are AdvertResult
    // values.
    Adverts().HandleShowResultOneDiamond(result);
    Adverts().HandleShowResultDoubleVaultMoney(result, 7200, "7.2 K$");
  }
  EXPECT_EQ(DiamondLogic::Diamond, 5);
  EXPECT_EQ(G::Money, 50.0);
  EXPECT_EQ(OpenPopups(), 0);
  EXPECT_FALSE(Adverts().WaitingForResume);
  EXPECT_TRUE(Env().log.Lines().empty());
}

}  // namespace
