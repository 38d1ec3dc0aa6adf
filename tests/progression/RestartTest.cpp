/*
 * Checks the restart side of the progression: how large an offer is, how the restart screen and
 * its popups present it, what the bought modifiers cost and give, and what a restart clears or
 * keeps. A test loads the scene, sets the static fields of the economy and progression classes,
 * and then either calls a recount method directly or runs a frame, in which offer, prices and
 * labels are brought up to date. Actions such as buying or asking for a restart go through the
 * controller found in the scene, so loading comes first, and a frame has to run before a test
 * relies on a refreshed offer, price or label.
 */
#include <algorithm>
#include <tuple>

#include "progression/ProgressionFixture.h"

using G = GlobalVariables;
using R = RestartLogic;

namespace {

// The result is dereferenced at once, so a scene that holds the controller must be loaded before
// the call.
RestartLogic& Restart() { return *platform::TheScene().FindController<RestartLogic>(); }

// The player of the worked example: level 10, 30 000 000 a second, one per circle, no vault.
void RichAtLevelTen(double money) {
  G::Money = money;
  ExperienceLogic::CurrentLevel = 10;
  // With these values the offer is (1 / (100 x 10) + 5 000 000) / 9 999 999 x 3 x 10 = 15.0000015,
  // cut to 15. The vault adds its V / 99 inside the bracket; it is zeroed here so that a test can
  // bring it in separately.
  G::MoneyToCome = 1;
  G::MoneyToComeInSec = 5000000;
  VaultLogic::ValueMoneyToVault = 0;
}

// Both amounts of money lie above the 57 billion border, so the offer must stay 15. The vault
// values are solved backwards from the formula: the factor 30 is 3 times level 10, and dividing by
// it makes V / 99 contribute a whole number to the offer.
TEST(RestartOffer, FollowsTheIncomesAndTheLevelNotTheMoney) {
  LoadProgressionScene();
  RichAtLevelTen(60000000000.0);
  R::CountRestartIncome();
  EXPECT_EQ(R::RestartCurrencyCanGet, 15);
  G::Money = 1e20;
  R::CountRestartIncome();
  EXPECT_EQ(R::RestartCurrencyCanGet, 15);
  VaultLogic::ValueMoneyToVault = 99 * 9999999.0 / 30;  // adds 1 through V / 99
  R::CountRestartIncome();
  EXPECT_EQ(R::RestartCurrencyCanGet, 16);
  VaultLogic::ValueMoneyToVault = 100 * 99 * 9999999.0 / 30;  // adds 100 through V / 99 (99 through V / 100)
  R::CountRestartIncome();
  EXPECT_EQ(R::RestartCurrencyCanGet, 115);
}

// Parameters: the money held, the expected offer, the text of the info row, and the name of the
// scene object whose image colour the button must take.
class RestartScreen : public testing::TestWithParam<std::tuple<double, int64_t, std::string, std::string>> {};

// No popup is opened here, so the frame writes into the RestartMenu template itself, and that is
// where the labels are read. The 12 Credit Cards already owned appear in the title and must not
// mix with the offer in the info row.
TEST_P(RestartScreen, InfoRowFollowsTheBorder) {
  auto [money, offer, description, colour] = GetParam();
  LoadProgressionScene();
  UseEnglishTexts();
  RichAtLevelTen(money);
  G::RestartCurrency = 12;
  RunFrames(1);
  EXPECT_EQ(R::RestartCurrencyCanGet, offer);
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfTitle/RestartTitle"), "You have: 12 Credit Cards");
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestartInfo/RestartDescription"), description);
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestartInfo/RestartButton"), "Reset");
  EXPECT_EQ(Obj("RestartMenu")->FindDescendant("RestartButton")->image->color, ColourOfImage(colour));
}

// The row turns active from 57 billion on, but the offer needs more than that. The last two cases
// differ by a single dollar and pin the row's comparison as inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestartScreen,
    testing::Values(std::make_tuple(60000000000.0, 15,
                                    "Do you want to reset your progress? You will get: 15 Credit Cards",
                                    "RestartInfoActive"),
                    // Exactly at the border the row is active but offers nothing.
                    std::make_tuple(57000000000.0, 0,
                                    "Do you want to reset your progress? You will get: 0 Credit Cards",
                                    "RestartInfoActive"),
                    std::make_tuple(56999999999.0, 0, "To make reset your money account you must reach 57 B$",
                                    "RestartInfoInactive")));

// The parameter is an amount of money that yields no offer.
class AskForRestart : public testing::TestWithParam<double> {};

// The frame works out the offer first; the request then opens exactly one of two popups. The null
// check shows that the confirmation is not opened alongside the notice.
TEST_P(AskForRestart, WithoutAnOfferTheSorryNoticeOpens) {
  LoadProgressionScene();
  UseEnglishTexts();
  RichAtLevelTen(GetParam());
  RunFrames(1);
  Restart().ResetPreapare();
  EXPECT_EQ(Obj("PopupSureForReset(Clone)"), nullptr);
  ASSERT_NE(Obj("PopupAdjForAll(Clone)"), nullptr);
  EXPECT_EQ(TextBelow("PopupAdjForAll(Clone)", "NoticeAdjAHeader"), "Sorry");
  EXPECT_EQ(TextBelow("PopupAdjForAll(Clone)", "NoticeAdjA"), LanguageController::RestartSorryText);
}

// At exactly 57 billion the restart row is active, yet the offer is 0, so the request must still
// be refused. The second amount is far below the border.
INSTANTIATE_TEST_SUITE_P(Cases, AskForRestart, testing::Values(57000000000.0, 1000.0));

// The restart screen is opened first so that the count going from 1 to 2 proves the confirmation
// is added on top and does not replace it. The parameterised cases are registered with the prefix
// "Cases/", so this plain test can share their suite name.
TEST(AskForRestart, WithAnOfferTheConfirmationOpensOverTheRestartScreen) {
  LoadProgressionScene();
  UseEnglishTexts();
  RichAtLevelTen(60000000000.0);
  GlobalVariables::StaticShowPopup("RestartMenu");
  RunFrames(1);
  ASSERT_EQ(OpenPopups(), 1);
  Restart().ResetPreapare();
  ASSERT_EQ(OpenPopups(), 2);
  const char* copy = "PopupSureForReset(Clone)";
  EXPECT_EQ(TextBelow(copy, "NoticeAdjA"), "Are you sure that you want reset game and get 15 Credit Cards?");
  EXPECT_EQ(TextBelow(copy, "NoticeAdjAHeader"), "Reset");
  EXPECT_EQ(TextBelow(copy, "ButtonYES"), "YES");
  EXPECT_EQ(TextBelow(copy, "ButtonNoThanks"), "No, thanks");
}

// Follows 250 through two purchases: 250 - 100 = 150, then 150 - 150 = 0. A frame runs before each
// price check, since the next purchase relies on the refreshed price. The multiplier is read
// straight after the second purchase, so buying has to recount it without waiting for a frame.
TEST(Modifiers, TwoLevelsAddUpByRepeatedAdditionAndRaiseThePrice) {
  LoadProgressionScene();
  G::RestartCurrency = 250;
  RunFrames(1);
  Restart().BuyLevel(1);
  EXPECT_EQ(G::RestartCurrency, 150);
  RunFrames(1);
  EXPECT_EQ(R::RestartPropertyNewCost[1], 150);
  Restart().BuyLevel(1);
  EXPECT_EQ(G::RestartCurrency, 0) << "a price equal to the currency is paid";
  EXPECT_EQ(G::RestartModifierPerSec, 1.2000000000000002);
  EXPECT_EQ(G::RestartModifierPerCircle, 1.0);
  RunFrames(1);
  EXPECT_EQ(R::RestartPropertyNewCost[1], 225);
  Restart().BuyLevel(1);
  EXPECT_EQ(R::RestartPropertyOwn[1], 2) << "not enough currency: nothing happens";
  EXPECT_EQ(G::RestartCurrency, 0);
}

// The comparisons are exact on purpose. Ten additions of 0.1 to 1.0 end at 2.000000000000001,
// whereas 1 + 10 x 0.1 gives 2.0, so replacing the additions by a product would fail here. The
// order of the levels is per circle, per second, vault per hour, vault maximum.
TEST(Modifiers, EachMultiplierFollowsItsOwnLevels) {
  LoadProgressionScene();
  R::RestartPropertyOwn = {3, 0, 1, 10};
  R::RecountRestartModifiers();
  EXPECT_EQ(G::RestartModifierPerCircle, 1.3000000000000003);
  EXPECT_EQ(G::RestartModifierPerSec, 1.0);
  EXPECT_EQ(G::RestartModifierVaultPerHour, 1.1);
  EXPECT_EQ(G::RestartModifierVaultMAX, 2.000000000000001);
}

// Parameters: the level owned of each modifier, the price of the first two, and the price of the
// last two.
class ModifierPrice : public testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(ModifierPrice, GrowsByHalfRoundedDownAtEveryLevel) {
  auto [owned, cheap, dear] = GetParam();
  LoadProgressionScene();
  R::RestartPropertyOwn = {owned, owned, owned, owned};
  R::RecountCostOfRestartProperty();
  EXPECT_EQ(R::RestartPropertyNewCost, (std::vector<int32_t>{cheap, cheap, dear, dear}));
}

// The fraction is dropped at each level and not once at the end: 225 gives 337.5, kept as 337, and
// 337 gives 505.5, kept as 505. Rounding only the final 100 x 1.5^4 = 506.25 would give 506.
INSTANTIATE_TEST_SUITE_P(Cases, ModifierPrice,
                         testing::Values(std::make_tuple(0, 100, 200), std::make_tuple(1, 150, 300),
                                         std::make_tuple(2, 225, 450), std::make_tuple(3, 337, 675),
                                         std::make_tuple(4, 505, 1012), std::make_tuple(6, 1135, 2277)));

// Entries that exist are kept and the absent ones count as level 0. Prices are worked out from the
// base price and the level, so an empty price table is no obstacle: level 2 gives 100, 150, 225.
TEST(Modifiers, ShortTablesAreBroughtToFourEntries) {
  LoadProgressionScene();
  R::RestartPropertyOwn = {2};
  R::RestartPropertyNewCost = {};
  R::RecountCostOfRestartProperty();
  EXPECT_EQ(R::RestartPropertyOwn, (std::vector<int32_t>{2, 0, 0, 0}));
  EXPECT_EQ(R::RestartPropertyNewCost, (std::vector<int32_t>{225, 100, 200, 200}));
}

// The prices are 100, 150 and 200 for the first three rows, because the second already has one
// level. At 149 only the first can be paid; at 150 the second turns active too, since an equal
// amount is enough.
TEST(Modifiers, ARowIsGreyedExactlyWhileTheCurrencyIsBelowItsPrice) {
  LoadProgressionScene();
  UseEnglishTexts();
  R::RestartPropertyOwn = {0, 1, 0, 0};
  G::RestartCurrency = 149;
  RunFrames(1);
  // The first row's object has no number in its name; the later ones are "FormOfRestart (1)" and
  // so on.
  auto button = [](int row) {
    return Obj("RestartMenu")
        ->FindDescendant(row == 0 ? "FormOfRestart" : "FormOfRestart (" + std::to_string(row) + ")")
        ->FindChild("BuyButton");
  };
  EXPECT_EQ(button(0)->image->color, ColourOfImage("RestartActive"));
  EXPECT_EQ(button(1)->image->color, ColourOfImage("RestartInactive"));
  EXPECT_EQ(button(2)->image->color, ColourOfImage("RestartInactive"));
  EXPECT_EQ(button(1)->FindChild("Text")->text->text, "150");
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestart (1)/RestartOwn"), "Own: 1");
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestart (2)/RestartTitle"), "Modifier for Offshore Income");
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestart (3)/RestartDescription"), "+10% to capability of offshore account");
  G::RestartCurrency = 150;
  RunFrames(1);
  EXPECT_EQ(button(1)->image->color, ColourOfImage("RestartActive"));
}

// The first frame writes 5 into the template, which is then copied by opening the popup. The next
// frame must write 7 into the copy alone, so the template still shows 5.
TEST(Modifiers, AnOpenRestartScreenIsRefreshedInsteadOfTheTemplate) {
  LoadProgressionScene();
  UseEnglishTexts();
  G::RestartCurrency = 5;
  RunFrames(1);
  GlobalVariables::StaticShowPopup("RestartMenu");
  G::RestartCurrency = 7;
  RunFrames(1);
  EXPECT_EQ(TextBelow("RestartMenu(Clone)", "FormOfTitle/RestartTitle"), "You have: 7 Credit Cards");
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfTitle/RestartTitle"), "You have: 5 Credit Cards");
}

// The Russian texts come from their own tables, indexed by row, so row 2 reads "c" and "g". The
// "DE" frame has to follow the "RU" one: the label left over from it shows that nothing was
// written.
TEST(Modifiers, RussianOrUnknownLanguageCodes) {
  LoadProgressionScene();
  UseEnglishTexts();
  LanguageController::RestartPropertyNameRU = {"a", "b", "c", "d"};
  LanguageController::RestartDescriptionRU = {"e", "f", "g", "h"};
  LanguageController::PrefferedLanguage = "RU";
  RunFrames(1);
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestart (2)/RestartTitle"), "c");
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestart (2)/RestartDescription"), "g");
  LanguageController::PrefferedLanguage = "DE";
  RunFrames(1);
  EXPECT_EQ(TextBelow("RestartMenu", "FormOfRestart (2)/RestartTitle"), "c") << "another code writes nothing";
}

// The frame works out the offer of 15 before anything is altered; the restart then adds it to the
// 3 already held, which makes 18.
TEST(Restart, GivesTheOfferResetsEveryCatalogueAndSavesAtOnce) {
  LoadProgressionScene();
  RichAtLevelTen(60000000000.0);
  RunFrames(1);
  G::RestartCurrency = 3;
  R::RestartPropertyOwn = {1, 2, 0, 0};
  R::RecountRestartModifiers();
  DiamondLogic::Diamond = 7;
  // 4500 = 50 x 9 x 10 is the threshold at which level 10 begins, so it fits the level set above.
  ExperienceLogic::Experience = 4500;
  VaultLogic::MoneyInVault = 123;
  // Two positions are filled in each table, so clearing only the first entry would not pass the
  // count of 30 zeros.
  for (auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn}) (*own)[0] = (*own)[4] = 3;
  for (auto* can : {&G::PropertyCanBuy, &G::VaultACanBuy, &G::VaultBCanBuy}) (*can)[5] = 1;
  G::ClicksCanBuy[5] = 1.0f;
  // Recounts the prices with the items now owned, so that the later comparison with the base costs
  // has something to undo.
  G::UpgradeCostOfAll("All");

  Restart().ResetProgressAndGiveCurrency();

  EXPECT_EQ(G::RestartCurrency, 18);
  EXPECT_EQ(G::Money, 0.0);
  for (auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn})
    EXPECT_EQ(std::count(own->begin(), own->end(), 0), 30);
  // After a restart only the first item of each catalogue can be bought; the flag set at position
  // 5 must be gone, which leaves 29 zeros.
  for (auto* can : {&G::PropertyCanBuy, &G::VaultACanBuy, &G::VaultBCanBuy}) {
    EXPECT_EQ((*can)[0], 1);
    EXPECT_EQ(std::count(can->begin(), can->end(), 0), 29);
  }
  EXPECT_EQ(G::ClicksCanBuy[0], 1.0f);
  EXPECT_EQ(std::count(G::ClicksCanBuy.begin(), G::ClicksCanBuy.end(), 0.0f), 29);
  EXPECT_EQ(G::PropertyCostNew, G::PropertyCost);
  EXPECT_EQ(G::VaultBCostNew, G::VaultBCost);
  // Left alone by a restart.
  EXPECT_EQ(R::RestartPropertyOwn, (std::vector<int32_t>{1, 2, 0, 0}));
  EXPECT_EQ(G::RestartModifierPerSec, 1.2000000000000002);
  EXPECT_EQ(DiamondLogic::Diamond, 7);
  EXPECT_EQ(ExperienceLogic::Experience, 4500);
  EXPECT_EQ(VaultLogic::MoneyInVault, 123.0);
  // The save holds the new state.
  auto& p = *platform::Env().prefs;
  // The expected amount is zero, which an absent key might also read as, so the key's presence is
  // asserted first.
  ASSERT_TRUE(p.HasKey("Money"));
  EXPECT_EQ(p.GetDouble("Money"), 0.0);
  EXPECT_EQ(p.GetFloat("RestartCurrency"), 18.0f);
  EXPECT_TRUE(p.HasKey("PropertyOwn"));
}

}  // namespace
