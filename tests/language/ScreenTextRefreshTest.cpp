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

}  // namespace
