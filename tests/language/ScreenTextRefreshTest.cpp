#include "language/LanguageFixture.h"

using L = LanguageController;
using G = GlobalVariables;

namespace {

TEST(ScreenTextRefresh, AnOpenSettingsPopupSwitchesAtOnceAndLaterCopiesToo) {
  LoadLanguageScene();
  RunFrames(1);
  auto* open = G::CopyPopup(Shown("PopupSettings"));
  EXPECT_EQ(open->FindChild("NoticeSettingsHeader")->text->text, "Settings");
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(ChildText("PopupSettings(Clone)", "NoticeSettingsHeader"), "Настройки");
  EXPECT_EQ(ChildText("PopupSettings(Clone)", "NoticeLanguage"), "Язык:");
  EXPECT_EQ(ChildText("PopupSettings(Clone)", "NoticeVolume"), "Звук:");
  EXPECT_EQ(ChildText("PopupSettings", "NoticeSettingsHeader"), "Настройки") << "the template carries it on";
}

TEST(ScreenTextRefresh, AnOpenLevelPopupKeepsItsOldTextsAndTheNextOneIsNew) {
  LoadLanguageScene();
  RunFrames(1);
  auto* open = G::CopyPopup(Shown("PopupLevel"));
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(open->FindChild("Notice")->text->text, "Congratulations! New Level!");
  EXPECT_EQ(open->FindChild("ButtonOK")->LabelInOrBelow()->text, "Take");
  EXPECT_EQ(ChildText("PopupLevel", "Notice"), "Поздравляем! Вы заработали новый уровень!");
  auto* next = G::CopyPopup(Shown("PopupLevel"));
  EXPECT_EQ(next->FindChild("ButtonOK")->LabelInOrBelow()->text, "Взять");
}

TEST(ScreenTextRefresh, TheIntroTemplateKeepsItsOwnTextAndOnlyAnOpenCopyFollows) {
  LoadLanguageScene();
  RunFrames(1);
  EXPECT_EQ(ChildText("PopupIntro", "NoticeIntro"), "Choose / Выберите");
  G::CopyPopup(Shown("PopupIntro"));
  EXPECT_EQ(ChildText("PopupIntro(Clone)", "NoticeIntro"), "Choose / Выберите");
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(ChildText("PopupIntro(Clone)", "NoticeIntro"), "Выберите свой язык:");
  EXPECT_EQ(ChildText("PopupIntro", "NoticeIntro"), "Choose / Выберите");
}

TEST(ScreenTextRefresh, AnOpenRestartMenuTakesTheTitleInsteadOfItsTemplate) {
  LoadLanguageScene();
  RunFrames(1);
  EXPECT_EQ(ChildText("RestartMenu", "TitleForm"), "Retired Menu");
  G::CopyPopup(Shown("RestartMenu"));
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(ChildText("RestartMenu(Clone)", "TitleForm"), "Уход на покой");
  EXPECT_EQ(ChildText("RestartMenu", "TitleForm"), "Retired Menu");
}

// Missing objects, children and labels are skipped one by one; every other write still
// happens, in later steps too.
TEST(ScreenTextRefresh, MissingPiecesAreSkippedWithoutStoppingTheRest) {
  LoadTestScene(R"json(
    {"name": "TextForMoney"},
    {"name": "PopupLevel", "children": [{"name": "ButtonOK"}]},
    {"name": "Vault", "children": [
      {"name": "VaultSwitchButton", "children": [{"name": "Deep", "children": [{"name": "T", "text": {}}]}]}]},
    {"name": "PopupVault", "children": [
      {"name": "ButtonDoubleIt", "children": [{"name": "T", "text": {}}]},
      {"name": "NoticeVaultHeader", "text": {}}]},
    {"name": "PopupLeaveAReview", "children": [
      {"name": "NoticeAdjA", "text": {}},
      {"name": "ButtonNoThanks", "children": [{"name": "T", "text": {}}]}]}
  )json");
  LanguageController::UpdateSettings();
  auto& scene = platform::TheScene();
  EXPECT_EQ(scene.Find("Vault")->FindChild("VaultSwitchButton")->LabelInOrBelow()->text, "OFFSHORE");
  EXPECT_EQ(ChildText("PopupVault", "ButtonDoubleIt"), "DOUBLE IT (X2)");
  EXPECT_EQ(ChildText("PopupVault", "NoticeVaultHeader"), "Welcome back!");
  EXPECT_EQ(ChildText("PopupLeaveAReview", "NoticeAdjA"), "Do you like our game? Please leave a review! ;)");
  EXPECT_EQ(ChildText("PopupLeaveAReview", "ButtonNoThanks"), "Not now, thanks");
}

TEST(ScreenTextRefresh, OwnLabelsAndTheOffshoreCaptionFollowTheLanguage) {
  LoadLanguageScene();
  RunFrames(1);
  EXPECT_EQ(Shown("NoticePopupTut")->text->text, "Welcome to the \"Zandorix\"");
  EXPECT_EQ(Shown("TextForMoney")->text->text, "Offshore account:");
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(Shown("NoticePopupTut")->text->text, "Добро пожаловать в игру \"Zandorix\"");
  EXPECT_EQ(Shown("TextForMoney")->text->text, "Оффшорный счет:");
}

// The game's own scene gives every step of the refresh its label: a child that sits
// elsewhere would be skipped without a word, so each target is checked after a switch.
// Copies are open for the steps that write only into an open copy.
TEST(ScreenTextRefresh, EveryStepFindsItsLabelInTheGamesOwnScene) {
  StartGame();
  RunFrames(1);
  for (const char* popup : {"PopupLeaveAReview", "PopupSettings", "PopupIntro", "PopupVault"})
    G::CopyPopup(platform::TheScene().Get(popup, "test"));
  Language().SetLang("RU");
  RunFrames(1);
  ASSERT_EQ(L::PrefferedLanguage, "RU");

  struct Target {
    const char* object;
    const char* child;  // empty: the object's own label
    bool below;         // the first label in the child or below it, else the child's own
    const char* text;
  };
  const Target targets[] = {
      {"NoticePopupTut", "", false, "Добро пожаловать в игру \"Zandorix\""},
      {"NoticePopupTut2", "", false, "Вы желаете пройти обучение?"},
      {"NoticePopupTut3", "", false, "(вы получите бриллианты)"},
      {"TextPUPTStart", "", false, "ПРОЙТИ"},
      {"TextPUPTSkip", "", false, "Нет"},
      {"TextForMoney", "", false, "Оффшорный счет:"},
      {"PopupLeaveAReview(Clone)", "NoticeAdjAHeader", false, "Отзыв"},
      {"PopupLeaveAReview(Clone)", "NoticeAdjA", false, "Вам нравится наша игра? Пожалуйста, оставьте отзыв! ;)"},
      {"PopupLeaveAReview(Clone)", "ButtonYES", true, "ДА"},
      {"PopupLeaveAReview(Clone)", "ButtonNoThanks", true, "Спасибо, позже"},
      {"PopupLeaveAReview", "ButtonNoThanks", true, "Спасибо, позже"},
      {"PopupSettings(Clone)", "NoticeSettingsHeader", false, "Настройки"},
      {"PopupSettings(Clone)", "NoticeLanguage", false, "Язык:"},
      {"PopupSettings(Clone)", "NoticeVolume", false, "Звук:"},
      {"PopupSettings", "NoticeVolume", false, "Звук:"},
      {"PopupIntro(Clone)", "NoticeIntro", false, "Выберите свой язык:"},
      {"RestartMenu", "TitleForm", true, "Уход на покой"},
      {"PopupVaultResume", "ButtonResumeDoubleIt", true, "УДВОИТЬ ДЕНЬГИ"},
      {"PopupVaultResume", "Notice", false, "Ролик готов. Вы готовы УДВОИТЬ деньги?"},
      {"PopupVaultResume", "ButtonResumeSkip", true, "Нет, спасибо"},
      {"PopupLevel", "Notice", false, "Поздравляем! Вы заработали новый уровень!"},
      {"PopupLevel", "ButtonOK", true, "Взять"},
      {"Vault", "VaultSwitchButton", true, "ОФФШОР"},
      {"Vault", "DiamondSwitchButton", true, "БРИЛЛИАНТЫ"},
      {"PopupVault(Clone)", "ButtonDoubleIt", true, "УДВОИТЬ (X2)"},
      {"PopupVault(Clone)", "Notice", false, "Ваш оффшорный счет получил:"},
      {"PopupVault(Clone)", "NoticeVaultHeader", false, "С Возвращением!"},
      {"PopupVault", "NoticeVaultHeader", false, "С Возвращением!"},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(std::string(t.object) + " / " + t.child);
    platform::GameObject* o = Shown(t.object);
    ASSERT_NE(o, nullptr);
    if (*t.child) o = o->FindChild(t.child);
    ASSERT_NE(o, nullptr) << "not a direct child";
    platform::TextLabel* label = t.below ? o->LabelInOrBelow() : (o->text ? &*o->text : nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, t.text);
  }
}

}  // namespace
