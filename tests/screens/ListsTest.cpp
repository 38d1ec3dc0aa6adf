/*
 * Checks how the crew, tool and vault lists are written into their rows. SetPropertyName,
 * SetClickUpgradeName and SetVaultName look up rows by name in the scene and fill in texts,
 * pictures and buy colours from the static arrays of GlobalVariables. The Lists fixture builds the
 * scene, a small picture folder, the labels and the prices; a test then changes what is owned,
 * revealed or affordable, prices again where the cost depends on it, calls one of the three and
 * reads the rows back. Rows start with "Old text", which is how a test sees that a row was left
 * alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using L = LanguageController;

namespace {

// One row with every child the lists write.
const std::string kRow = R"({"size": [10, 10], "image": {"color": "#102030"}, "children": [
  {"name": "PropertyName", "text": {"text": "Old text"}}, {"name": "PropertyPic", "image": {"picture": "stale"}},
  {"name": "BuyButton", "image": {}, "children": [{"name": "Text", "text": {}}]},
  {"name": "OwnName", "text": {}}, {"name": "IncomeName", "text": {}}, {"name": "IncomePerName", "text": {}}]})";

// The first row bears the plain base name and the later ones a number, so 30 rows run from
// "FormOfVault" to "FormOfVault (29)". With from at 30 they run from "(30)" to "(59)".
std::string Rows(const std::string& base, int count, int from = 0) {
  return R"({"repeat": )" + std::to_string(count) + R"(, "from": )" + std::to_string(from) + R"(, "name": ")" + base +
         R"(", "template": )" + kRow + "}";
}

// The vault's 60 rows are split over two lists with continuous numbering, so a row name is unique
// across both pages. A crewRows below 30 leaves out the last crew rows.
std::string ListsScene(int crewRows = 30) {
  return R"({"name": "CanBuy", "image": {"color": "#00ff00"}}, {"name": "CantBuy", "image": {"color": "#ff0000"}},
    {"name": "ScrollViewProperty", "children": [)" +
         Rows("FormOfProperty", crewRows) + R"(]},
    {"name": "ScrollViewClicks", "children": [)" +
         Rows("FormOfClicks", 30) + R"(]},
    {"name": "ScrollViewVault", "children": [)" +
         Rows("FormOfVault", 30) + R"(]},
    {"name": "ScrollViewVault2", "children": [)" +
         Rows("FormOfVault", 30, 30) + "]}";
}

// These equal the colours of the scene's CanBuy and CantBuy images, #00ff00 and #ff0000; change
// them together.
const platform::Color kCanBuy{0, 1, 0, 1};
const platform::Color kCantBuy{1, 0, 0, 1};

// FindAny also reaches rows that are switched off, which the tests of hidden rows and pages rely
// on.
platform::GameObject* Row(const std::string& name) {
  auto* row = platform::TheScene().FindAny(name);
  EXPECT_NE(row, nullptr) << name;
  return row;
}
std::string Text(const std::string& row, const char* child) { return Row(row)->FindChild(child)->text->text; }
std::string Price(const std::string& row) { return Row(row)->FindChild("BuyButton")->FindChild("Text")->text->text; }
platform::Color BuyColour(const std::string& row) { return Row(row)->FindChild("BuyButton")->image->color; }
std::string Picture(const std::string& row) { return Row(row)->FindChild("PropertyPic")->image->picture; }

// A resource folder holding a few of the pictures, so that found and missing ones both occur.
void MakePictures() {
  // The process id keeps test processes running side by side out of each other's folders.
  auto root = std::filesystem::temp_directory_path() / ("zandorix-lists-" + std::to_string(getpid()));
  // Files carry the English item name and an extension, while the rows hold the path without it.
  // "Newbie Burglar" is left out on purpose, to serve as the missing picture.
  for (const char* p : {"OwnGraphics/ICONS/QuestionMark.png", "OwnGraphics/ICONSproperty/Newbie Thief.png",
                        "OwnGraphics/ICONSclicks/Flashlight.png"}) {
    std::filesystem::create_directories((root / p).parent_path());
    std::ofstream(root / p) << "png";
  }
  platform::Env().resources.SetRoot(root.string());
}

class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTestScene(ListsScene());
    MakePictures();
    // Each postfix is different, and so are the two vault colours below, so a row shows which list
    // or catalogue wrote it.
    L::PrefferedLanguage = "EN";
    L::Own = "Own: ";
    L::PostfixForSecound = "/sec";
    L::PostfixForRounds = "/round";
    L::PostfixForHour = "/hour";
    L::PostfixForMax = "/MAX";
    L::Max = "MAX";
    G::CVaultA = {0.2f, 0.3f, 0.4f, 1};
    G::CVaultB = {0.4f, 0.3f, 0.2f, 1};
    // Prices are derived from the owned counts, so a test that changes a count and checks a price
    // has to call this again.
    G::UpgradeCostOfAll("All");
  }
};

// The money is far above the price, so the CantBuy colour can only come from the item being
// hidden.
TEST_F(Lists, HiddenCrewRowShowsHiddenTextsAndCantBuyWhateverTheMoney) {
  G::Money = 1e12;
  G::SetPropertyName();
  const std::string row = "FormOfProperty (1)";
  EXPECT_EQ(Text(row, "PropertyName"), "???");
  EXPECT_EQ(Picture(row), "OwnGraphics/ICONS/QuestionMark");
  EXPECT_EQ(Price(row), "?");
  EXPECT_EQ(Text(row, "IncomeName"), "?$/sec");
  EXPECT_EQ(Text(row, "IncomePerName"), "+?$");
  EXPECT_EQ(Text(row, "OwnName"), "Own: 0");
  EXPECT_EQ(BuyColour(row), kCantBuy);
}

TEST_F(Lists, RevealedCrewRowShowsTheItemAndAMissingPictureLeavesTheImageEmpty) {
  // Enough for the first item at 200 but not for the second at 1350, so one call shows both
  // colours.
  G::Money = 250;
  G::PropertyCanBuy[1] = 1;
  G::PropertyOwn[1] = 1;
  G::UpgradeCostOfAll("Property");
  G::SetPropertyName();

  EXPECT_EQ(Text("FormOfProperty", "PropertyName"), "Newbie Thief");
  EXPECT_EQ(Picture("FormOfProperty"), "OwnGraphics/ICONSproperty/Newbie Thief");
  EXPECT_EQ(Price("FormOfProperty"), "200$");
  EXPECT_EQ(Text("FormOfProperty", "IncomeName"), "0$/sec");
  EXPECT_EQ(Text("FormOfProperty", "IncomePerName"), "+1$");
  EXPECT_EQ(BuyColour("FormOfProperty"), kCanBuy);

  // One owned at 2 a second; the price has grown once (900, 1350).
  EXPECT_EQ(Text("FormOfProperty (1)", "PropertyName"), "Newbie Burglar");
  EXPECT_EQ(Picture("FormOfProperty (1)"), "");
  EXPECT_EQ(Price("FormOfProperty (1)"), "1.35 K$");
  EXPECT_EQ(Text("FormOfProperty (1)", "IncomeName"), "2$/sec");
  EXPECT_EQ(Text("FormOfProperty (1)", "OwnName"), "Own: 1");
  EXPECT_EQ(BuyColour("FormOfProperty (1)"), kCantBuy);
  // A picture that isn't found empties the image without a log line.
  EXPECT_TRUE(platform::Env().log.Lines().empty());

  // Pictures are asked for again every frame; the resource layer answers from memory.
  long lookups = platform::Env().resources.fileLookups;
  // The count must not move even for the missing picture, so a failed search is remembered as well
  // as a successful one.
  G::SetPropertyName();
  EXPECT_EQ(platform::Env().resources.fileLookups, lookups);
}

TEST_F(Lists, TotalIncomeIsTheSinglePrecisionProduct) {
  // 90 909 088 x 11 is 999 999 968 in double ("1000 M$") but 10^9 in single precision.
  G::PropertyIncome[0] = 90909088.0f;
  // Single-precision values just below 10^9 are 64 apart. 999 999 968 lies exactly halfway between
  // 999 999 936 and 10^9, and the tie goes to 10^9, whose last bit is even.
  G::PropertyOwn[0] = 11;
  G::SetPropertyName();
  EXPECT_EQ(Text("FormOfProperty", "IncomeName"), "1 B$/sec");
}

// Lists already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BuyColourAtPrice : public Lists, public ::testing::WithParamInterface<std::pair<double, bool>> {};

// The comparison uses the exact amount, not the rounded text: 199.999 is still too little for 200.
TEST_P(BuyColourAtPrice, CanBuyFromExactlyThePrice) {
  G::Money = GetParam().first;
  G::SetPropertyName();
  EXPECT_EQ(BuyColour("FormOfProperty"), GetParam().second ? kCanBuy : kCantBuy) << G::Money;
}

INSTANTIATE_TEST_SUITE_P(CrewFirstItemAt200, BuyColourAtPrice,
                         ::testing::Values(std::pair{200.0, true}, std::pair{199.999, false}, std::pair{1e9, true}),
                         [](const auto& info) {
                           return info.param.second ? "CanBuy" + std::to_string(info.index)
                                                    : "CantBuy" + std::to_string(info.index);
                         });

struct ToolCase {
  int owned;
  bool revealed;
  const char* price;
  bool canBuy;
  const char* own;
};

class ToolRow : public Lists, public ::testing::WithParamInterface<ToolCase> {};

// With 1e15 in hand, money never decides the colour; only the owned count and the revealed flag
// do.
TEST_P(ToolRow, ThreeOwnedShowMaxOverEverything) {
  const ToolCase& c = GetParam();
  G::Money = 1e15;
  G::ClicksOwn[0] = c.owned;
  G::ClicksCanBuy[0] = c.revealed ? 1.0f : 0.0f;
  // The count was just changed, and the 22$ expected with two owned is a price that depends on it.
  G::UpgradeCostOfAll("Clicks");
  G::SetClickUpgradeName();
  EXPECT_EQ(Price("FormOfClicks"), c.price);
  EXPECT_EQ(BuyColour("FormOfClicks"), c.canBuy ? kCanBuy : kCantBuy);
  EXPECT_EQ(Text("FormOfClicks", "OwnName"), c.own);
}

// Reaching three of three outranks the hidden state: the button reads "MAX" either way, while a
// hidden tool with two owned reads "?". Neither state can be bought.
INSTANTIATE_TEST_SUITE_P(
    Flashlight, ToolRow,
    ::testing::Values(ToolCase{3, true, "MAX", false, "Own: 3/3"}, ToolCase{3, false, "MAX", false, "Own: 3/3"},
                      ToolCase{2, true, "22$", true, "Own: 2/3"}, ToolCase{2, false, "?", false, "Own: 2/3"}),
    [](const auto& info) {
      return "Owned" + std::to_string(info.param.owned) + (info.param.revealed ? "Revealed" : "Hidden");
    });

TEST_F(Lists, ToolRowsUseTheirPostfixAndPictureFolder) {
  G::ClicksOwn[0] = 1;
  G::SetClickUpgradeName();
  EXPECT_EQ(Text("FormOfClicks", "IncomeName"), "2$/round");
  EXPECT_EQ(Picture("FormOfClicks"), "OwnGraphics/ICONSclicks/Flashlight");
}

class NameLanguage : public Lists, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// A code other than EN or RU leaves the name as it stands, here "Old text", while the picture is
// still set.
TEST_P(NameLanguage, EnglishRussianOrUnchanged) {
  // One entry for each of the 30 crew rows; only the first is compared.
  L::PropertyNamesRU = std::vector<std::string>(30, "?");
  L::PropertyNamesRU[0] = "Вор-новичок";
  L::PrefferedLanguage = GetParam().first;
  G::SetPropertyName();
  EXPECT_EQ(Text("FormOfProperty", "PropertyName"), GetParam().second);
  // The English name names the picture whatever the language.
  EXPECT_EQ(Picture("FormOfProperty"), "OwnGraphics/ICONSproperty/Newbie Thief");
}

// The empty code needs a name of its own, because a test name can't be empty.
INSTANTIATE_TEST_SUITE_P(Codes, NameLanguage,
                         ::testing::Values(std::pair{"EN", "Newbie Thief"}, std::pair{"RU", "Вор-новичок"},
                                           std::pair{"DE", "Old text"}, std::pair{"", "Old text"}),
                         [](const auto& info) { return std::string(*info.param.first ? info.param.first : "Empty"); });

struct VaultCase {
  int page;
  // Counted across both pages, 0 to 59, as in the row's name.
  int row;
  const char* name;
  bool catalogueA;
};

class VaultRow : public Lists, public ::testing::WithParamInterface<VaultCase> {};

// Even rows show catalogue A and odd rows B, each with its own colour and postfix. The cases take
// the first and last rows of the pages, where a slip in the alternation would show.
TEST_P(VaultRow, InterleavesBothCataloguesOnEachPage) {
  const VaultCase& c = GetParam();
  G::VaultACanBuy = std::vector<int32_t>(30, 1);
  G::VaultBCanBuy = std::vector<int32_t>(30, 1);
  // With both lists active the first page is written; switching it off is what makes the second
  // page the one shown.
  if (c.page == 2) platform::TheScene().FindAny("ScrollViewVault")->SetActive(false);
  G::SetVaultName();

  // Row 0 has no number in its name.
  const std::string row = c.row == 0 ? "FormOfVault" : "FormOfVault (" + std::to_string(c.row) + ")";
  EXPECT_EQ(Text(row, "PropertyName"), c.name);
  EXPECT_EQ(Row(row)->image->color, c.catalogueA ? G::CVaultA : G::CVaultB);
  EXPECT_EQ(Text(row, "IncomeName"), std::string("0$") + (c.catalogueA ? "/hour" : "/MAX"));
  // The other page is left as it was.
  EXPECT_EQ(Text(c.page == 1 ? "FormOfVault (30)" : "FormOfVault", "PropertyName"), "Old text");
  // The turn and the two counters are static and outlive the call. They have to be back at their
  // start, or the next call would begin in the middle of the catalogues.
  EXPECT_EQ(G::AorB, "A");
  EXPECT_EQ(G::ACount, 0);
  EXPECT_EQ(G::BCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, VaultRow,
                         ::testing::Values(VaultCase{1, 0, "Icecream", true}, VaultCase{1, 1, "Icecream Cart", false},
                                           VaultCase{1, 2, "Wallet", true}, VaultCase{1, 3, "Shop", false},
                                           VaultCase{1, 29, "Casino", false}, VaultCase{2, 30, "Picture", true},
                                           VaultCase{2, 31, "Exhibition", false}, VaultCase{2, 58, "CryptCoins", true},
                                           VaultCase{2, 59, "Worldwide Database", false}),
                         [](const auto& info) {
                           return "Page" + std::to_string(info.param.page) + "Row" + std::to_string(info.param.row);
                         });

// Money covers the 20$ item, and only the first B item is revealed without further setup, so the
// two rows differ by the hidden state.
TEST_F(Lists, VaultBuyButtonFollowsTheVaultItemShown) {
  G::Money = 100;
  G::SetVaultName();
  // Row 1 shows the first B item (20$): can buy; row 3 the second B item, still hidden.
  EXPECT_EQ(Price("FormOfVault (1)"), "20$");
  EXPECT_EQ(BuyColour("FormOfVault (1)"), kCanBuy);
  EXPECT_EQ(Price("FormOfVault (3)"), "?");
  EXPECT_EQ(BuyColour("FormOfVault (3)"), kCantBuy);
}

TEST_F(Lists, AMissingVaultRowDoesNotAdvanceTheAlternation) {
  G::VaultACanBuy = std::vector<int32_t>(30, 1);
  G::VaultBCanBuy = std::vector<int32_t>(30, 1);
  // Unlike a missing crew row, a vault row that is switched off is passed over without a fault.
  platform::TheScene().FindAny("FormOfVault (2)")->SetActive(false);
  G::SetVaultName();
  // Row 3 takes the place of row 2: the next A item, with the A colour.
  EXPECT_EQ(Text("FormOfVault (3)", "PropertyName"), "Phone");
  EXPECT_EQ(Row("FormOfVault (3)")->image->color, G::CVaultA);
  // Only the A and B turn waits for the missing row. Wallet and Shop, which rows 2 and 3 show when
  // all rows are there, don't move down one: rows 3 and 4 show Phone and Pawnshop.
  EXPECT_EQ(Text("FormOfVault (4)", "PropertyName"), "Pawnshop");
  EXPECT_EQ(Text("FormOfVault (2)", "PropertyName"), "Old text");
}

// A list that is off as a whole is an ordinary state and is skipped quietly; a row missing from an
// active list is the fault tested next.
TEST_F(Lists, CrewListSwitchedOffThisFrameIsLeftForTheNext) {
  platform::TheScene().FindAny("ScrollViewProperty")->SetActive(false);
  EXPECT_NO_THROW(G::SetPropertyName());
  EXPECT_EQ(Text("FormOfProperty", "PropertyName"), "Old text");
}

// Uses no fixture, since Lists would load the full scene. With 29 rows the names end at "(28)", so
// the search for the thirtieth, "(29)", fails.
TEST(ListsScene, ACrewRowTheSceneLacksIsAFaultOfTheScene) {
  LoadTestScene(ListsScene(29));
  G::UpgradeCostOfAll("All");
  try {
    G::SetPropertyName();
    FAIL() << "no fault for the missing row";
  } catch (const platform::SceneFault& e) {
    // The message has to name both the object and the function that needed it, so that the scene
    // can be corrected from the text alone.
    EXPECT_STREQ(e.what(),
                 "scene has no active object \"FormOfProperty (29)\" (needed by GlobalVariables.SetPropertyName)");
  }
}

}  // namespace
