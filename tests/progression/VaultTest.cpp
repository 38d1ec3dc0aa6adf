/*
 * Checks how the vault fills, how it is emptied into the player's money, and how time away is
 * credited. Owned item counts determine the capacity and the rate; the running game adds a sixth
 * of that rate at each timer step and caps the content at the capacity. For time away,
 * OnVaultResume measures the gap between the stored save time and the clock, and
 * VaultAddFromResume then turns that gap into money and, where it is large enough, a popup, so the
 * two are called in this order. Regaining focus runs the same path, with a reload of the saved
 * vault in front of the credit.
 */
#include <tuple>

#include "audio/AdvertismentLogic.h"
#include "progression/ProgressionFixture.h"

using G = GlobalVariables;
using V = VaultLogic;

namespace {

// Capacity c from the first VaultB item (100 each) and hourly income h from the first VaultA
// item (60 each).
void OwnVault(int capacityHundreds, int incomeSixties) {
  // Capacity and rate are sums over the items, so the round figures hold while the counts of the
  // other items are zero.
  G::VaultBOwn[0] = capacityHundreds;
  G::VaultAOwn[0] = incomeSixties;
}

// A frame of 0.2 s is longer than the 0.166 s timer, so each one makes a step. The first adds 6 /
// 6 = 1 to 99.9, and the cap only takes effect at the next step.
TEST(VaultFilling, OneStepAddsASixthOfTheRateThenTheNextCapsAtCapacity) {
  LoadProgressionScene();
  UseEnglishTexts();
  OwnVault(1, 360);  // capacity 100, 21 600 an hour: 6 a second
  V::MoneyInVault = 99.9;
  RunFrames(1, 0.2f);
  EXPECT_DOUBLE_EQ(V::SizeOfVault, 100.0);
  EXPECT_DOUBLE_EQ(V::ValueMoneyToVault, 6.0);
  EXPECT_DOUBLE_EQ(V::MoneyInVault, 100.9) << "the step that reaches the capacity may overshoot it";
  RunFrames(1, 0.2f);
  EXPECT_EQ(V::MoneyInVault, 100.0);
  EXPECT_EQ(TextOf("MoneyVaultSize"), "MAX: 100$");
  EXPECT_EQ(TextOf("MoneyVaultInHour"), "21.6 K$/hour");
  EXPECT_EQ(TextOf("MoneyVault"), "100$");
}

// The timer counts down from 0.166 and is set back to that value after a step, whatever the length
// of the frame. The following 0.1 s therefore leaves about 0.066 on it and no step is due.
TEST(VaultFilling, ALongFrameFillsOnceAndSetsTheTimerBack) {
  LoadProgressionScene();
  OwnVault(100, 360);
  RunFrames(1, 1.0f);
  EXPECT_DOUBLE_EQ(V::MoneyInVault, 1.0);
  EXPECT_FLOAT_EQ(V::curr_time, 0.166f);
  RunFrames(1, 0.1f);
  EXPECT_DOUBLE_EQ(V::MoneyInVault, 1.0) << "the overshoot of the long frame is dropped";
}

// Each 0.25 s frame makes one step of 1, so a second brings 4 although the rate is 6 a second.
TEST(VaultFilling, AtFourFramesASecondTheVaultGainsFourSixthsOfTheRate) {
  LoadProgressionScene();
  OwnVault(100, 360);
  RunFrames(4, 0.25f);
  EXPECT_DOUBLE_EQ(V::MoneyInVault, 4.0);
}

// The cap sets the content to the capacity even when that is far lower, so 5000 drops to 0 in one
// step.
TEST(VaultFilling, AShrunkCapacityEmptiesTheVaultAtTheNextStep) {
  LoadProgressionScene();
  OwnVault(0, 360);
  V::MoneyInVault = 5000;
  RunFrames(1, 0.2f);
  EXPECT_EQ(V::SizeOfVault, 0.0);
  EXPECT_EQ(V::MoneyInVault, 0.0);
}

// The bare income is 60 x 60 = 3600 an hour, or 1 a second, which the multiplier raises to 1.3.
// The capacity label, unlike the income label, includes its multiplier: 1000 x 1.5 = 1500.
TEST(VaultFilling, RestartMultipliersRaiseRateAndCapacityButTheLabelShowsTheBareIncome) {
  LoadProgressionScene();
  UseEnglishTexts();
  OwnVault(10, 60);
  G::RestartModifierVaultPerHour = 1.3;
  G::RestartModifierVaultMAX = 1.5;
  RunFrames(1);
  EXPECT_DOUBLE_EQ(V::ValueMoneyToVault, 1.3);
  EXPECT_EQ(TextOf("MoneyVaultInHour"), "3.6 K$/hour");
  EXPECT_EQ(V::SizeOfVault, 1500.0);
  EXPECT_EQ(TextOf("MoneyVaultSize"), "MAX: 1.5 K$");
}

// Above 16 777 216 a float holds only even numbers, and a tie goes to the even mantissa. Working
// in double would give 16 777 221 + 16 777 217, two more than expected here.
TEST(VaultFilling, ProductsAreFormedInSinglePrecision) {
  LoadProgressionScene();
  G::VaultBIncome[0] = 3.0f;
  G::VaultBOwn[0] = 5592407;  // 16 777 221 exactly, 16 777 220 as a float
  G::VaultBIncome[1] = 1.0f;
  G::VaultBOwn[1] = 16777217;  // the count as a float is 16 777 216
  RunFrames(1);
  EXPECT_EQ(V::SizeOfVault, 16777220.0 + 16777216.0);
}

// Parameters: the answer passed to GrabMoney, the content of the vault, and the amount that must
// move.
class GrabMoney : public testing::TestWithParam<std::tuple<bool, double, double>> {};

// The player starts with 10, so the test can tell adding the content from overwriting the money.
// When nothing moves, the content must stay as it was.
TEST_P(GrabMoney, MovesTheWholeContentOnlyFromOneUp) {
  auto [yes, content, moved] = GetParam();
  LoadProgressionScene();
  G::Money = 10;
  V::MoneyInVault = content;
  platform::TheScene().FindController<VaultLogic>()->GrabMoney(yes);
  EXPECT_EQ(G::Money, 10 + moved);
  EXPECT_EQ(V::MoneyInVault, moved > 0 ? 0.0 : content);
}

// 1.0 is the smallest content that moves; 0.5 stays in the vault even when the answer is yes.
INSTANTIATE_TEST_SUITE_P(Cases, GrabMoney,
                         testing::Values(std::make_tuple(true, 250.5, 250.5), std::make_tuple(true, 1.0, 1.0),
                                         std::make_tuple(true, 0.5, 0.0), std::make_tuple(false, 250.5, 0.0)));

// Two hours away with 3 600 an hour, capacity 10 000 and 5 000 in the vault.
void TwoHoursAway() {
  LoadProgressionScene();
  UseEnglishTexts();
  OwnVault(100, 60);
  // No frame runs in this setup, so capacity (10 000) and rate (1 a second) are worked out by
  // direct calls; the credit depends on both.
  V::SetSizeOfVault();
  V::MoneyComeToVault();
  V::MoneyInVault = 5000;
  StoreSaveTime(2026, 12, 23, 10, 0, 0);
  SetClock(2026, 12, 23, 12, 0, 0);
}

// 7200 seconds at 1 a second give 7200, below the capacity of 10 000 and so credited in full. Only
// 5000 of it fits on top of the 5000 present, and the popup shows that part, while the
// advertisement side keeps the whole 7200.
TEST(TimeAway, TwoHoursCreditTheCappedAmountAndShowWhatFits) {
  TwoHoursAway();
  ASSERT_TRUE(V::OnVaultResume());
  EXPECT_EQ(V::PastHoursFromQuit, 2.0);
  EXPECT_EQ(V::PastSecondsFromQuit, 7200.0);
  EXPECT_TRUE(platform::Env().log.Has(platform::LogLevel::Info, "2 hours / 7200 seconds"));
  V::VaultAddFromResume();
  EXPECT_EQ(V::MoneyAddFromQuitTime, 7200.0);
  EXPECT_EQ(V::MoneyInVault, 10000.0);
  EXPECT_EQ(AdvertismentLogic::MoneyHaveEarnedFromExit, 7200.0);
  ASSERT_NE(Obj("PopupVault(Clone)"), nullptr);
  EXPECT_EQ(Obj("PopupVault(Clone)")->Parent(), Obj("POPUpLayer"));
  EXPECT_EQ(TextBelow("PopupVault(Clone)", "PopupMoneyInVaultAdd"), "5 K$");
  EXPECT_EQ(TextOf("PopupMoneyInVaultAddResume"), "5 K$") << "the resume template keeps the amount";
}

// The amount was left in the resume template by the credit, so VaultAddFromResume has to run
// first. Its own popup is still open, hence the count of 2.
TEST(TimeAway, TheResumePopupShowsTheLastAmountWithoutCondition) {
  TwoHoursAway();
  ASSERT_TRUE(V::OnVaultResume());
  V::VaultAddFromResume();
  V::AppearPopupVaultResume();
  ASSERT_NE(Obj("PopupVaultResume(Clone)"), nullptr);
  EXPECT_EQ(TextBelow("PopupVaultResume(Clone)", "PopupMoneyInVaultAddResume"), "5 K$");
  EXPECT_EQ(OpenPopups(), 2);
}

// The credit of 0.5 cannot come from the whole seconds, which would round half a second to 0; it
// keeps the fraction of the time away.
TEST(TimeAway, ACreditBelowOneOpensNoPopupAndAddsNothing) {
  TwoHoursAway();
  SetClock(2026, 12, 23, 10, 0, 0.5);  // half a second at 1 a second
  ASSERT_TRUE(V::OnVaultResume());
  V::VaultAddFromResume();
  EXPECT_EQ(V::MoneyInVault, 5000.0);
  EXPECT_EQ(OpenPopups(), 0);
  EXPECT_EQ(AdvertismentLogic::MoneyHaveEarnedFromExit, 0.5) << "set also when it is below 1";
}

TEST(TimeAway, AClockSetBackCreditsNothingAndOffersNothing) {
  // An hour back, a day back, and the clock reset to 1970.
  for (int year : {2026, 2025, 1970}) {
    // Set up anew for each year, so that content and popup count do not carry over from the
    // previous round.
    TwoHoursAway();
    AdvertismentLogic::MoneyHaveEarnedFromExit = 7200;  // from an earlier time away
    // The day is 23 only for 2026, which is one hour before the save; the other two years use 22
    // December.
    SetClock(year, 12, 22 + (year == 2026), 9, 0, 0);
    // A negative gap still counts as measured. It is the credit that is held at zero, and it must
    // also overwrite the 7200 left from earlier.
    ASSERT_TRUE(V::OnVaultResume()) << year;
    EXPECT_LT(V::PastSecondsFromQuit, 0.0) << year;
    V::VaultAddFromResume();
    EXPECT_EQ(V::MoneyAddFromQuitTime, 0.0) << year;
    EXPECT_EQ(AdvertismentLogic::MoneyHaveEarnedFromExit, 0.0) << year << ": no debt to double";
    EXPECT_EQ(V::MoneyInVault, 5000.0) << year;
    EXPECT_EQ(OpenPopups(), 0) << year;
  }
}

TEST(TimeAway, NoVaultCapacityCreditsNothing) {
  TwoHoursAway();
  OwnVault(0, 60);
  // OwnVault changes only the counts, so the capacity has to be recounted before the credit is
  // capped by it.
  V::SetSizeOfVault();
  V::MoneyInVault = 0;
  ASSERT_TRUE(V::OnVaultResume());
  V::VaultAddFromResume();
  EXPECT_EQ(V::MoneyAddFromQuitTime, 0.0);
  EXPECT_EQ(V::MoneyInVault, 0.0);
  EXPECT_EQ(OpenPopups(), 0);
}

// A failed measurement must leave the previous results untouched, so they are given recognisable
// values first: 9 hours and 9 x 3600 = 32 400 seconds. The log is cleared after the setup so that
// only lines from the three attempts could show up in it.
TEST(TimeAway, AbsentOrInvalidSaveTimeMeasuresNothing) {
  TwoHoursAway();
  V::PastHoursFromQuit = 9;
  V::PastSecondsFromQuit = 32400;
  platform::Env().prefs->DeleteKey("RSecond");
  platform::Env().log.Clear();
  EXPECT_FALSE(V::OnVaultResume()) << "one part absent";
  StoreSaveTime(2026, 2, 30, 10, 0, 0);
  EXPECT_FALSE(V::OnVaultResume()) << "30 February";
  StoreSaveTime(0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(V::OnVaultResume()) << "the parts that absent keys read as";
  EXPECT_EQ(V::PastHoursFromQuit, 9.0);
  EXPECT_EQ(V::PastSecondsFromQuit, 32400.0);
  EXPECT_TRUE(platform::Env().log.Lines().empty());
}

class WholeSecondsAway : public testing::TestWithParam<std::pair<double, double>> {};

// Only the seconds are rounded. The hours keep the fraction: 2.5 s must read as 2.5 / 3600, which
// the tolerance of 1e-8 easily tells apart from 2 / 3600.
TEST_P(WholeSecondsAway, RoundToTheNearestWithTiesToEven) {
  auto [seconds, whole] = GetParam();
  TwoHoursAway();
  SetClock(2026, 12, 23, 10, 0, seconds);
  ASSERT_TRUE(V::OnVaultResume());
  EXPECT_EQ(V::PastSecondsFromQuit, whole);
  EXPECT_NEAR(V::PastHoursFromQuit, seconds / 3600, 1e-8);
}

// 2.5 going to 2 while 3.5 goes to 4 separates ties to even from rounding halves up.
INSTANTIATE_TEST_SUITE_P(Cases, WholeSecondsAway,
                         testing::Values(std::make_pair(2.5, 2.0), std::make_pair(3.5, 4.0), std::make_pair(2.6, 3.0),
                                         std::make_pair(0.4, 0.0)));

// Regaining focus after a save: the vault is reloaded and credited only after more than
// 250 seconds.
class FocusAfterSave : public testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(FocusAfterSave, ReloadsAndCreditsOnlyAfterMoreThan250Seconds) {
  auto [seconds, reload] = GetParam();
  TwoHoursAway();
  auto& p = *platform::Env().prefs;
  p.SetInt("TutorialDone", 0);  // a saved game exists
  // The saved 5000 differs from the 4000 in memory, so the result shows which was used: 251
  // seconds give 5000 + 251 = 5251 after a reload, while 250 seconds leave 4000.
  p.SetFloat("MoneyInVault", 5000);
  p.SetFloat("SizeOfVault", 10000);
  V::MoneyInVault = 4000;  // what the running game holds
  SetClock(2026, 12, 23, 10, seconds / 60, seconds % 60);
  G::FocusHandler(true);
  // The time is measured in both cases; the limit decides only about the reload and the credit.
  EXPECT_EQ(V::PastSecondsFromQuit, seconds);
  EXPECT_EQ(V::MoneyInVault, reload ? 5000.0 + seconds : 4000.0);
  EXPECT_EQ(OpenPopups(), reload ? 1 : 0);
  EXPECT_EQ(platform::Env().log.Has(platform::LogLevel::Info, "Foucs - Loading Vault"), reload);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusAfterSave, testing::Values(std::make_pair(250, false), std::make_pair(251, true)));

}  // namespace
