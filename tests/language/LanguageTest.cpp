/*
 * Checks how the language controller fills its texts, refreshes labels, moves the EN and RU marks
 * and takes its place in the start order. The usual path is to load the small scene, run one frame
 * for the first fill, call SetLang, run another frame and compare. SetLang raises
 * NeedChangeLanguage and the frame step does the writing and lowers the flag, so a check placed
 * before RunFrames still sees the old language. The texts are static fields, reached through the
 * alias L without a controller object. The closing tests use a scene of their own and the whole
 * game instead.
 */
#include <map>

#include "language/LanguageFixture.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "progression/RestartLogic.h"
#include "screens/MenuController.h"

using L = LanguageController;
using G = GlobalVariables;

namespace {

// Every registered language field with its current value.
std::map<std::string, std::string> AllLanguageFields() {
  auto& r = platform::Registry::Instance();
  std::map<std::string, std::string> out;
  for (const std::string& name : r.FieldNames()) {
    // With start position 0, rfind can match only at the very beginning, so this keeps the names
    // with that prefix and drops the fields of other classes.
    if (name.rfind("LanguageController.", 0) != 0) continue;
    std::string v;
    // An empty error text means the read succeeded. A failure is reported with the field's name,
    // and the loop goes on to the next one.
    EXPECT_EQ(r.GetField(name, v).Error(), "") << name;
    out[name] = v;
  }
  return out;
}

TEST(Language, FirstFillIsEnglishAndClearsTheFlag) {
  LoadLanguageScene();
  // The flag is already up after the load, which is why the first frame fills the texts without
  // any call to SetLang.
  EXPECT_EQ(L::NeedChangeLanguage, 1);
  EXPECT_EQ(L::Offshore, "") << "no text before the first fill";
  RunFrames(1);
  EXPECT_EQ(L::NeedChangeLanguage, 0);
  EXPECT_EQ(L::Offshore, "Offshore account");
  EXPECT_EQ(L::PerSecRU, "") << "the English fill leaves the Russian postfix alone";
  EXPECT_EQ(L::Traning13PopUP, "Just make 200$ and buy it in first tab.");
  EXPECT_EQ(L::Traning18PopUP, "Alright. Now buy first boost - \"1 hour money get\" and close tab");
  // The amount is formatted by the same helper the game uses, so this checks the sentence and the
  // threshold of 57000000000, not the way money is rounded.
  EXPECT_EQ(L::RestartInfoNoticeNotReach,
            "To make reset your money account you must reach " + G::RoundMoneyText(57000000000.0));
}

TEST(Language, SwitchingToRussianAndBackRestoresEveryEnglishText) {
  LoadLanguageScene();
  RunFrames(1);
  auto english = AllLanguageFields();
  // Guards the loops below: with an empty or nearly empty map they would compare nothing and still
  // pass.
  ASSERT_GT(english.size(), 90u);

  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(L::DiamondSkl3, "Бриллиантов");
  EXPECT_EQ(L::PerSecRU, "/сек");
  EXPECT_EQ(L::Traning13PopUP, "Заработай 200$ и купи его в первой вкладке");
  EXPECT_EQ(L::Traning18PopUP, "Отлично. Теперь купи первое улучшение - \"Вперед на 1 час\" и закрой вкладку");
  EXPECT_EQ(L::RestartInfoNoticeNotReach,
            "Чтобы сделать сброс, ваш денежный счет должен достигнуть: " + G::RoundMoneyText(57000000000.0));
  auto russian = AllLanguageFields();
  int changed = 0;
  // Each comparison adds 1 when the two texts differ and 0 when they are equal, so the sum is the
  // number of fields the Russian fill changed.
  for (auto& [name, text] : english) changed += russian[name] != text;
  EXPECT_GT(changed, 80) << "nearly every text has a Russian form";

  Language().SetLang("EN");
  RunFrames(1);
  auto back = AllLanguageFields();
  for (auto& [name, text] : english) {
    // The Russian postfix stays from the Russian fill; everything else is English again.
    if (name == "LanguageController.PerSecRU") continue;
    // PrefferedLanguage is among these fields too, so the code itself must also be back at its
    // first value.
    EXPECT_EQ(back[name], text) << name;
  }
  EXPECT_EQ(L::DiamondSkl3, "Diamonds");
  EXPECT_EQ(L::PerSecRU, "/сек");
}

// Texts whose exact form is easy to get wrong: blanks at either end, quotes inside, line
// breaks, and the few that read the same in both languages.
struct TextCase {
  // Points at the static field itself. The table is built before a scene is loaded, so a copy of
  // the text taken there would miss the later fills; the pointer is read only after each frame.
  std::string* field;
  const char* en;
  const char* ru;
};

class LanguageTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(LanguageTexts, EachLanguageFillsTheExactText) {
  LoadLanguageScene();
  RunFrames(1);
  // English is checked first in the same scene, so the Russian check also proves that the old text
  // was replaced in full, blanks and line breaks included.
  EXPECT_EQ(*GetParam().field, GetParam().en);
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(*GetParam().field, GetParam().ru);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageTexts,
    ::testing::Values(
        TextCase{&L::WelcomePopUP1, "Welcome to the \"Zandorix\"", "Добро пожаловать в игру \"Zandorix\""},
        TextCase{&L::Own, "Own: ", "Есть: "}, TextCase{&L::BuyOfferText1, "You buy \"", "Вы купили \""},
        TextCase{&L::BuyOfferText2, " Thank you! Enjoy!", " Спасибо! Наслаждайтесь!"},
        TextCase{&L::BuyOfferText3, " You get ", " Вы получили "},
        TextCase{&L::RestartCurrency, " Credit Cards", " Кредиток"}, TextCase{&L::PostfixForMax, "/MAX", "/МАКС"},
        TextCase{&L::Max, "MAX", "МАКС"}, TextCase{&L::DiamondSkl2, "Diamonds", "Бриллианта"},
        TextCase{
            &L::Traning1PopUP,
            "To earn Money do circle moves in center of screen or clicks in the same place!\nMake 10 circles/clicks",
            "Чтобы взять деньги, делай пальцем круги в центре экрана или кликай туда же!\nСделай 10 кругов/кликов"},
        TextCase{&L::Traning17PopUP, "But now we need second tab - \"Diamonds\". Select it!",
                 "Но сейчас нам нужна вторая вкладка в этом меню - \"Бриллианты\". Выбери ее!"},
        TextCase{&L::AdvertSkipDouble, "You skip AD. To receive a reward you need to look at advertising completely",
                 "Вы пропустили рекламу. Чтобы получить вознаграждение, вы должны досмотреть рекламу до конца"}));

TEST(Language, RussianCataloguesMatchTheEnglishArraysEntryForEntry) {
  LoadLanguageScene();
  RunFrames(1);
  // The sizes must agree because an entry is matched to its English one by index. The entries read
  // below are mostly the last of their arrays, such as 29 of 30, where a missing or doubled line
  // would show as a shift.
  EXPECT_EQ(L::PropertyNamesRU.size(), G::PropertyNames.size());
  EXPECT_EQ(L::ClicksNamesRU.size(), G::ClicksNames.size());
  EXPECT_EQ(L::VaultANamesRU.size(), G::VaultANames.size());
  EXPECT_EQ(L::VaultBNamesRU.size(), G::VaultBNames.size());
  EXPECT_EQ(L::RestartPropertyNameRU.size(), 4u);
  EXPECT_EQ(L::RestartDescriptionRU.size(), 4u);
  EXPECT_EQ(L::DiamondOfferNamesRU.size(), 5u);
  EXPECT_EQ(L::DiamondOfferDescriptionRU.size(), 5u);
  EXPECT_EQ(L::PropertyNamesRU[29], "Мастер Хакер");
  EXPECT_EQ(L::ClicksNamesRU[13], "Стяжка-Наручники");
  EXPECT_EQ(L::VaultANamesRU[9], "Инкассаторская машина");
  EXPECT_EQ(L::VaultBNamesRU[29], "Всемирная База Данных");
  EXPECT_EQ(L::RestartDescriptionRU[3], "+10% к вместимости офф. счета");
  EXPECT_EQ(L::DiamondOfferDescriptionRU[4], "Вы получите ваши деньги еще раз");
  // A Russian fill builds them again with the same contents, never growing them.
  Language().SetLang("RU");
  RunFrames(1);
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(L::PropertyNamesRU.size(), 30u);
  EXPECT_EQ(L::PropertyNamesRU[0], "Новичок Вор");
}

TEST(Language, TextsChangeAtTheNextFrameAndTheLaterOfTwoClicksWins) {
  LoadLanguageScene();
  RunFrames(1);
  Language().SetLang("RU");
  // Three calls come before a single frame. The flag is just 1, not a count, so one fill follows,
  // and it uses the last code, RU.
  Language().SetLang("EN");
  Language().SetLang("RU");
  EXPECT_EQ(L::NeedChangeLanguage, 1);
  EXPECT_EQ(L::Offshore, "Offshore account") << "nothing changes before the controller's frame step";
  RunFrames(1);
  EXPECT_EQ(L::NeedChangeLanguage, 0);
  EXPECT_EQ(L::PrefferedLanguage, "RU");
  EXPECT_EQ(L::Offshore, "Оффшорный счет");
  // The label is the filled text with a colon added, so it shows that the refresh ran after the
  // fill and used the new text.
  EXPECT_EQ(Shown("TextForMoney")->text->text, "Оффшорный счет:");
}

TEST(Language, ClickingTheActiveLanguageFillsAgain) {
  LoadLanguageScene();
  RunFrames(1);
  // Both the static text and the label are spoiled by hand: the first comes back only through a
  // fill, the second only through a refresh.
  L::Offshore = "stale";
  Shown("TextForMoney")->text->text = "stale";
  RunFrames(1);
  EXPECT_EQ(L::Offshore, "stale") << "no fill without a click";
  Language().SetLang("EN");
  RunFrames(1);
  EXPECT_EQ(L::Offshore, "Offshore account");
  EXPECT_EQ(Shown("TextForMoney")->text->text, "Offshore account:");
}

TEST(Language, AnUnknownCodeKeepsTextsAndMarksButClearsTheFlagAndRefreshes) {
  LoadLanguageScene();
  RunFrames(1);
  auto before = AllLanguageFields();
  Shown("TextForMoney")->text->text = "stale";
  auto* settings = Shown("PopupSettings");
  // The marks are set against the English texts on purpose. Were an unknown code treated as
  // English, SelectedEN would come on again and the checks at the end would fail.
  settings->FindChild("SelectedEN")->SetActive(false);
  settings->FindChild("SelectedRU")->SetActive(true);

  Language().SetLang("DE");
  RunFrames(1);
  EXPECT_EQ(L::NeedChangeLanguage, 0);
  auto after = AllLanguageFields();
  // The code is itself a registered field and is allowed to change with the call, so it is taken
  // out of both maps before they are compared.
  after.erase("LanguageController.PrefferedLanguage");
  before.erase("LanguageController.PrefferedLanguage");
  EXPECT_EQ(after, before);
  EXPECT_EQ(Shown("TextForMoney")->text->text, "Offshore account:") << "the refresh still runs";
  EXPECT_FALSE(settings->FindChild("SelectedEN")->ActiveSelf()) << "no mark changes for an unknown code";
  EXPECT_TRUE(settings->FindChild("SelectedRU")->ActiveSelf());
}

TEST(Language, AnEmptySavedCodeLeavesTheFirstFillEmpty) {
  LoadLanguageScene();
  // Set after the load and before the first frame, so the first fill meets a code that is neither
  // EN nor RU. It writes no texts but still lowers the flag, and a later SetLang fills as usual.
  L::PrefferedLanguage = "";  // a save without the key
  RunFrames(1);
  EXPECT_EQ(L::NeedChangeLanguage, 0);
  EXPECT_EQ(L::Offshore, "");
  EXPECT_EQ(L::Traning13PopUP, "");
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(L::Offshore, "Оффшорный счет");
}

TEST(Language, MarksFollowTheOpenCopyAndTheTemplateOnlyWhenNoneIsOpen) {
  LoadLanguageScene();
  RunFrames(1);
  auto* templ = Shown("PopupSettings");
  // The copy is made while English is active, so copy and template begin with the same marks and
  // any difference after the switch comes from the switch.
  auto* copy = G::CopyPopup(templ);
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_TRUE(copy->FindChild("SelectedRU")->ActiveSelf());
  EXPECT_FALSE(copy->FindChild("SelectedEN")->ActiveSelf());
  // The controller's own pointer must lead to the mark in the open copy, not to the one of the
  // same name in the template.
  EXPECT_EQ(Language().SelectedRU, copy->FindChild("SelectedRU"));
  EXPECT_TRUE(templ->FindChild("SelectedEN")->ActiveSelf()) << "the template waits while a copy is open";
  EXPECT_FALSE(templ->FindChild("SelectedRU")->ActiveSelf());

  // The intro popup has no copy: its template follows at once.
  auto* intro = Shown("PopupIntro");
  EXPECT_TRUE(intro->FindChild("SelectedRU")->ActiveSelf());
  EXPECT_FALSE(intro->FindChild("SelectedEN")->ActiveSelf());

  G::StaticClosePopupWindow("PopupSettings");
  RunFrames(1);  // the copy is gone at the end of this frame
  // No new SetLang is needed here: the flag is already down, and the template still takes the
  // Russian marks once the copy is gone.
  RunFrames(1);
  EXPECT_TRUE(templ->FindChild("SelectedRU")->ActiveSelf());
  EXPECT_FALSE(templ->FindChild("SelectedEN")->ActiveSelf());
}

TEST(Language, APopupWithoutItsMarksIsSkippedAndTheOtherStillUpdates) {
  LoadLanguageScene();
  RunFrames(1);
  // The settings template loses a mark; the intro popup still follows the language.
  Shown("PopupSettings")->FindChild("SelectedRU")->SetActive(true);
  // After the renaming a search for SelectedEN under the settings template finds nothing. That
  // popup must be passed over without ending the step, or the intro marks checked below would stay
  // English.
  platform::TheScene().Rename(Shown("PopupSettings")->FindChild("SelectedEN"), "Other");
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_TRUE(Shown("PopupIntro")->FindChild("SelectedRU")->ActiveSelf());
  EXPECT_FALSE(Shown("PopupIntro")->FindChild("SelectedEN")->ActiveSelf());
}

TEST(Language, TheRestartThresholdIsTheOneOfTheLastFill) {
  LoadLanguageScene();
  RunFrames(1);
  std::string first = L::RestartInfoNoticeNotReach;
  // The threshold is written into the sentence at the fill, so a new border alone leaves the text
  // as it was. Even a call with the language already active brings in the 1000.
  RestartLogic::RestartBorder = 1000;
  RunFrames(1);
  EXPECT_EQ(L::RestartInfoNoticeNotReach, first);
  Language().SetLang("EN");
  RunFrames(1);
  EXPECT_EQ(L::RestartInfoNoticeNotReach,
            "To make reset your money account you must reach " + G::RoundMoneyText(1000.0));
}

// The language and the guide read the saved game in their start steps, so they start after
// the game state has loaded it, wherever the scene lists their objects.
TEST(StartOrder, TheLanguageAndTheGuideStartWithTheLoadedGameWhereverTheSceneListsThem) {
  // The save is written before the scene is loaded because the start steps read it. The scene then
  // lists the guide first and the game state last, the reverse of the order they must start in, so
  // following the list would give the default language.
  auto& store = *platform::Env().prefs;
  store.SetInt("TutorialDone", 1);
  store.SetString("PrefferedLanguage", "RU");
  LoadTestScene(R"json(
    {"name": "Guide", "controllers": [{"type": "TutorialLogic", "fields": {"TutorialIsOn": true}}]},
    {"name": "LanguageController", "controllers": ["LanguageController"]},
    {"name": "Game", "controllers": ["GlobalVariables"]},
    {"name": "BlackBackground", "image": {}}, {"name": "RobberClown", "image": {}},
    {"name": "POPUpLayer"}, {"name": "ScrollViewVault"},
    {"name": "FormOfVault", "image": {}}, {"name": "FormOfVault (1)", "image": {}},
    {"name": "MoneyVaultInHour", "text": {}})json");
  RunFrames(0);  // the start steps only
  EXPECT_EQ(L::PrefferedLanguage, "RU");
  EXPECT_EQ(L::Offshore, "Оффшорный счет") << "the first fill is in the saved language";
  EXPECT_TRUE(TutorialLogic::TutorialDone);
  // Destroying marks the object and removal waits for the end of a frame. With no frame run the
  // backdrop can still be found, and its flag can be read.
  platform::GameObject* backdrop = platform::TheScene().FindAny("BlackBackground");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->destroyed) << "a finished guide takes its backdrop away in its start, before any frame";
  // And among themselves in the order the game has always started them.
  const auto& r = platform::Registry::Instance();
  // A lower rank starts earlier. The comparisons are strict, so two classes sharing a rank fail
  // here as well.
  EXPECT_LT(r.StartRank("GlobalVariables"), r.StartRank("LanguageController"));
  EXPECT_LT(r.StartRank("LanguageController"), r.StartRank("TutorialLogic"));
  EXPECT_LT(r.StartRank("TutorialLogic"), r.StartRank("BuyLogic"));
}

// The vault's page buttons say which way they turn, in either language.
struct PageButtonCase {
  const char* language;
  // The page being shown, while the number in the button's name is the page it leads to: page 1 is
  // checked through ButtonBackToVault2, which says NEXT.
  int page;
  const char* button;
  const char* caption;
};

class PageButtons : public ::testing::TestWithParam<PageButtonCase> {};

TEST_P(PageButtons, SayWhichWayTheyTurn) {
  // The small language scene has neither the vault pages nor their buttons, so this test starts
  // the whole game.
  StartGame();
  Language().SetLang(GetParam().language);
  platform::TheScene().FindController<MenuController>()->SelectVaultScrollView(GetParam().page);
  RunFrames(2);
  platform::GameObject* button = platform::TheScene().FindAny(GetParam().button);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->LabelInOrBelow()->text, GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Captions, PageButtons,
                         ::testing::Values(PageButtonCase{"EN", 1, "ButtonBackToVault2", "NEXT ▸"},
                                           PageButtonCase{"EN", 2, "ButtonBackToVault1", "◂ PREVIOUS"},
                                           PageButtonCase{"RU", 1, "ButtonBackToVault2", "СЛЕДУЮЩИЕ ▸"},
                                           PageButtonCase{"RU", 2, "ButtonBackToVault1", "◂ ПРЕДЫДУЩИЕ"}),
                         [](const auto& info) {
                           // Gives names such as ENPage1. Test names must be unique and hold only
                           // letters, digits and underscores; language and page are enough to tell
                           // the four cases apart, and the captions could not be used.
                           return std::string(info.param.language) + "Page" + std::to_string(info.param.page);
                         });

}  // namespace
