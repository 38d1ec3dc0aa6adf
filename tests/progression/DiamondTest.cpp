/*
 * Checks that buying a diamond offer takes its price, pays money and reports it in a popup, and
 * that the offer rows show the right texts, prices and colours. Each test loads the scene, sets
 * the static balances and rates, then calls BuyForDiamonds or runs frames. A purchase takes effect
 * within the call, while the row checks come after RunFrames, as the labels are filled in the
 * frame step.
 */
#include <tuple>

#include "economy/StatisticScript.h"
#include "progression/ProgressionFixture.h"

using D = DiamondLogic;
using G = GlobalVariables;

namespace {

// Needs a loaded scene that holds the controller, since the result is dereferenced without a
// check.
DiamondLogic& Diamonds() { return *platform::TheScene().FindController<DiamondLogic>(); }

TEST(DiamondOffers, TheCheapestOfferPaysOneHourAndSaysSo) {
  LoadProgressionScene();
  UseEnglishTexts();
  D::Diamond = 2;
  // 60 a second over 3600 seconds makes the 216 000 added below.
  G::MoneyToComeInSec = 10;  // 60 a second
  G::Money = 100;
  Diamonds().BuyForDiamonds(1);
  EXPECT_EQ(D::Diamond, 0);
  EXPECT_EQ(G::Money, 100 + 216000.0);
  // The test sets no starting count, so this relies on the count being 0 once the scene is loaded.
  EXPECT_EQ(StatisticScript::StatForDiamondsBuy, 1);
  ASSERT_NE(Obj("PopupAdjText(Clone)"), nullptr);
  EXPECT_EQ(TextBelow("PopupAdjText(Clone)", "NoticeATHeader"), "Boost");
  EXPECT_EQ(TextBelow("PopupAdjText(Clone)", "NoticeAT"),
            "You buy \"1 hour money get\". You get 216 K$. Thank you! Enjoy!");
  EXPECT_EQ(TextBelow("PopupAdjText(Clone)", "ButtonOK"), "OK");
}

struct Offer {
  // Counts from 1, so its price is at index button - 1.
  int button;
  double perTick, vaultRate, vaultSize, money;
  double paid;
  std::string amountText;
};

class DiamondOffer : public testing::TestWithParam<Offer> {};

TEST_P(DiamondOffer, PaysItsMultipleOfTheBaseAmount) {
  Offer o = GetParam();
  LoadProgressionScene();
  UseEnglishTexts();
  D::Diamond = 40;
  G::MoneyToComeInSec = o.perTick;
  VaultLogic::ValueMoneyToVault = o.vaultRate;
  VaultLogic::SizeOfVault = o.vaultSize;
  G::Money = o.money;
  Diamonds().BuyForDiamonds(o.button);
  EXPECT_EQ(G::Money, o.money + o.paid);
  EXPECT_EQ(D::Diamond, 40 - D::DiamondOfferCost[o.button - 1]);
  EXPECT_EQ(VaultLogic::SizeOfVault, o.vaultSize) << "the vault is not touched";
  const std::string text = TextBelow("PopupAdjText(Clone)", "NoticeAT");
  // The words before the amount and the full stop after it pin the whole figure: "12 K$" cannot
  // match inside "212 K$".
  EXPECT_NE(text.find(" You get " + o.amountText + "."), std::string::npos) << text;
}

// Button 4 pays 24 x 216 000 = 5 184 000, and button 3 pays 12 x the capped 1 000. For button 1
// the income gives 1 x 6 x 3600 = 21 600 and the vault adds its cap of 1 000. Button 5 pays the
// balance once more, so with no money it still costs its diamonds and pays 0.
INSTANTIATE_TEST_SUITE_P(Cases, DiamondOffer,
                         testing::Values(Offer{4, 10, 0, 0, 0, 5184000, "5.2 M$"},   // B = 216 000
                                         Offer{3, 0, 1, 1000, 0, 12000, "12 K$"},    // the vault hour capped at 1 000
                                         Offer{2, 0, 1, 1e9, 0, 21600, "21.6 K$"},   // a whole vault hour fits
                                         Offer{1, 1, 1, 1000, 0, 22600, "22.6 K$"},  // both parts
                                         Offer{5, 10, 0, 0, 0, 0, "0$"},             // doubles nothing
                                         Offer{5, 10, 0, 0, 1234.5, 1234.5, "1.23 K$"}));

TEST(DiamondOffers, ThirtyNineDiamondsCannotBuyTheDoubling) {
  LoadProgressionScene();
  // One short of the price of 40. A refusal leaves diamonds, money, popups and the purchase count
  // as they were.
  D::Diamond = 39;
  G::Money = 500;
  Diamonds().BuyForDiamonds(5);
  EXPECT_EQ(D::Diamond, 39);
  EXPECT_EQ(G::Money, 500.0);
  EXPECT_EQ(OpenPopups(), 0);
  EXPECT_EQ(StatisticScript::StatForDiamondsBuy, 0);
}

class BuyUnderAPopup : public testing::TestWithParam<int> {};

TEST_P(BuyUnderAPopup, AnyOpenPopupBlocksTheButton) {
  LoadProgressionScene();
  // Covers even the dearest offer, so only the open popup can be what stops the purchase.
  D::Diamond = 100;
  G::Money = 500;
  G::StaticShowPopup("PopupLevel");
  ASSERT_EQ(OpenPopups(), 1);
  Diamonds().BuyForDiamonds(GetParam());
  EXPECT_EQ(D::Diamond, 100);
  EXPECT_EQ(G::Money, 500.0);
  EXPECT_EQ(OpenPopups(), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BuyUnderAPopup, testing::Values(1, 2, 3, 4, 5));

TEST(DiamondRows, ShowNamesPricesAndWhetherTheBalanceReaches) {
  LoadProgressionScene();
  UseEnglishTexts();
  // A balance equal to the price is enough: 9 reaches the rows costing 2 and 9, and the 6 added
  // later reach the one costing 15.
  D::Diamond = 9;
  G::StaticShowPopup("PopupLevel");  // the colours follow the balance also under a popup
  RunFrames(1);
  EXPECT_EQ(TextOf("DiamondText"), "9");
  const char* prices[] = {"2", "9", "15", "25", "40"};
  for (int i = 0; i < 5; ++i) {
    std::string row = i == 0 ? "FormOfDiamond" : "FormOfDiamond (" + std::to_string(i) + ")";
    SCOPED_TRACE(row);
    EXPECT_EQ(TextBelow(row, "PropertyName"), D::DiamondOfferNames[i]);
    EXPECT_EQ(TextBelow(row, "Description"), D::DiamondOfferDescription[i]);
    EXPECT_EQ(TextBelow(row, "BuyButton/Text"), prices[i]);
    EXPECT_EQ(Obj(row)->FindChild("BuyButton")->image->color, ColourOfImage(i < 2 ? "CanBuy" : "CantBuy"));
  }
  D::DiamondAdd(6);
  RunFrames(1);
  EXPECT_EQ(TextOf("DiamondText"), "15");
  EXPECT_EQ(Obj("FormOfDiamond (2)")->FindChild("BuyButton")->image->color, ColourOfImage("CanBuy"));
}

TEST(DiamondRows, AreLeftAloneWhileTheListIsOff) {
  LoadProgressionScene(false);
  UseEnglishTexts();
  D::Diamond = 3;
  RunFrames(1);
  EXPECT_EQ(TextOf("DiamondText"), "3");
  // Find would give null for the inactive list, so FindAny fetches it and the row is reached from
  // there.
  platform::GameObject* list = platform::TheScene().FindAny("ScrollViewDiamond");
  platform::GameObject* row = list->FindDescendant("FormOfDiamond");
  EXPECT_EQ(row->FindChild("PropertyName")->text->text, "");
  list->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(row->FindChild("PropertyName")->text->text, "1 hour money get") << "switched on after the start";
}

TEST(DiamondRows, RussianNamesWithTheEnglishPicture) {
  LoadProgressionScene();
  UseEnglishTexts();
  // Only the language code and the two offer arrays change. The words around the name stay
  // English, which is why the popup still begins with "You buy".
  LanguageController::PrefferedLanguage = "RU";
  LanguageController::DiamondOfferNamesRU = {"r0", "r1", "r2", "r3", "r4"};
  LanguageController::DiamondOfferDescriptionRU = {"d0", "d1", "d2", "d3", "d4"};
  RunFrames(1);
  EXPECT_EQ(TextBelow("FormOfDiamond (3)", "PropertyName"), "r3");
  EXPECT_EQ(TextBelow("FormOfDiamond (3)", "Description"), "d3");
  D::Diamond = 2;
  Diamonds().BuyForDiamonds(1);
  // With position 0, rfind can match only at the very start, so this checks a prefix.
  EXPECT_EQ(TextBelow("PopupAdjText(Clone)", "NoticeAT").rfind("You buy \"r0\".", 0), 0u);
}

}  // namespace
