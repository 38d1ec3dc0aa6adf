/*
 * Checks which labels change when the language is switched. A test loads a scene, opens copies of
 * some popups, calls SetLang, runs a frame and compares texts. A popup template and its open copy,
 * named with "(Clone)", hold separate labels, and the refresh may write to the copy, the template
 * or both, so the tests read them separately. A copy has to be opened before the switch to show
 * what happens to a popup already on the screen. The last two tests use the game's own scene, one
 * with a table of expected labels and one with a search for leftover English.
 */
#include "language/LanguageFixture.h"

#include <cctype>
#include <vector>

#include "screens/MenuController.h"
#include "support/Popups.h"

using L = LanguageController;
using G = GlobalVariables;

namespace {

TEST(ScreenTextRefresh, AnOpenSettingsPopupSwitchesAtOnceAndLaterCopiesToo) {
  LoadLanguageScene();
  RunFrames(1);
  // Copied while the language is still English, so a Russian text in it later can only come from
  // the refresh writing into the open copy.
  auto* open = G::CopyPopup(Shown("PopupSettings"));
  EXPECT_EQ(open->FindChild("NoticeSettingsHeader")->text->text, "Settings");
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(ChildText("PopupSettings(Clone)", "NoticeSettingsHeader"), "Настройки");
  EXPECT_EQ(ChildText("PopupSettings(Clone)", "NoticeLanguage"), "Язык:");
  EXPECT_EQ(ChildText("PopupSettings(Clone)", "NoticeVolume"), "Звук:");
  EXPECT_EQ(ChildText("PopupSettings", "NoticeSettingsHeader"), "Настройки") << "the template carries it on";
}

// Here the refresh writes into the template alone. The open copy stays English until it is closed,
// and a copy taken after the switch starts in Russian.
TEST(ScreenTextRefresh, AnOpenLevelPopupKeepsItsOldTextsAndTheNextOneIsNew) {
  LoadLanguageScene();
  RunFrames(1);
  auto* open = G::CopyPopup(Shown("PopupLevel"));
  Language().SetLang("RU");
  RunFrames(1);
  EXPECT_EQ(open->FindChild("Notice")->text->text, "Congratulations! New Level!");
  EXPECT_EQ(open->FindChild("ButtonOK")->LabelInOrBelow()->text, "Take");
  EXPECT_EQ(ChildText("PopupLevel", "Notice"), "Поздравляем! Вы заработали новый уровень!");
  // Two copies of one template exist from here on, so each is read through its own pointer rather
  // than looked up by name.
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
  // The template still has the two-language prompt, which shows that the switch wrote into the
  // copy alone.
  EXPECT_EQ(ChildText("PopupIntro", "NoticeIntro"), "Choose / Выберите");
}

// The title goes to one place only. With a copy open the copy takes it and the template stays
// English; EveryStepFindsItsLabelInTheGamesOwnScene opens no RestartMenu copy, and there the
// template takes it.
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
  // Each gap is of another kind: TextForMoney has no label, PopupLevel has no Notice and its
  // ButtonOK has no label, and objects such as PopupSettings are absent altogether. The labels
  // that do exist start empty, so any text in them was written by the refresh.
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
  // The scene lists no language object, so the refresh is called directly and no frame is run. The
  // English texts are expected because no language was switched.
  LanguageController::UpdateSettings();
  auto& scene = platform::TheScene();
  // The label sits two levels under the button, below Deep, so a search among direct children
  // would not reach it.
  EXPECT_EQ(scene.Find("Vault")->FindChild("VaultSwitchButton")->LabelInOrBelow()->text, "OFFSHORE");
  EXPECT_EQ(ChildText("PopupVault", "ButtonDoubleIt"), "DOUBLE IT (X2)");
  EXPECT_EQ(ChildText("PopupVault", "NoticeVaultHeader"), "Welcome back!");
  EXPECT_EQ(ChildText("PopupLeaveAReview", "NoticeAdjA"), "Do you like our game? Please leave a review! ;)");
  EXPECT_EQ(ChildText("PopupLeaveAReview", "ButtonNoThanks"), "Not now, thanks");
}

// These objects carry the label themselves, so it is read from the object and not from a child.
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
  // PopupLevel, PopupVaultResume and RestartMenu are left out on purpose: their rows in the table
  // name the template, and an open RestartMenu copy would take the title away from it.
  for (const char* popup : {"PopupLeaveAReview", "PopupSettings", "PopupIntro", "PopupVault"})
    G::CopyPopup(platform::TheScene().Get(popup, "test"));
  Language().SetLang("RU");
  RunFrames(1);
  // Stops here if the switch did not take effect; otherwise the rows below would fail for that one
  // reason.
  ASSERT_EQ(L::PrefferedLanguage, "RU");

  struct Target {
    // A name with "(Clone)" means the open copy, a plain name the template or an ordinary scene
    // object.
    const char* object;
    const char* child;  // empty: the object's own label
    bool below;         // the first label in the child or below it, else the child's own
    const char* text;
  };
  // Some popups appear under both names, because their refresh has to reach the open copy and the
  // template.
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
    // All rows share the same checks, so the trace is what tells which row failed.
    SCOPED_TRACE(std::string(t.object) + " / " + t.child);
    platform::GameObject* o = Shown(t.object);
    ASSERT_NE(o, nullptr);
    if (*t.child) o = o->FindChild(t.child);
    ASSERT_NE(o, nullptr) << "not a direct child";
    // Without the below flag only the object's own label counts, and the pointer is null if it has
    // none. The ASSERT checks end the whole test at the first missing piece, while a wrong text
    // lets the remaining rows run.
    platform::TextLabel* label = t.below ? o->LabelInOrBelow() : (o->text ? &*o->text : nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, t.text);
  }
}

// A label left in English: a Latin word of three letters or more and no Cyrillic letter
// (money suffixes are one or two letters; the language picker names English in English).
bool EnglishOnly(const std::string& text) {
  if (text == "English") return false;
  int run = 0;
  bool latinWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // isalpha is defined only for values of unsigned char, and bytes of UTF-8 text can be negative
    // in a plain char.
    unsigned char c = static_cast<unsigned char>(text[i]);
    // One Cyrillic letter settles it, even next to a Latin name: the Russian welcome text with
    // "Zandorix" in it is not English-only.
    if (c == 0xD0 || c == 0xD1) return false;  // first byte of a Cyrillic letter
    // Anything but a letter restarts the count, so "X2" reaches 1, while "DOUBLE" reaches 3 at its
    // U.
    run = std::isalpha(c) ? run + 1 : 0;
    if (run >= 3) latinWord = true;
  }
  return latinWord;
}

// The labels a player sees now: active, and on the screen rather than among the templates
// parked outside it.
std::vector<std::string> EnglishOnScreen(const std::string& state) {
  std::vector<std::string> english;
  platform::TheScene().ForEach([&](platform::GameObject& o) {
    if (!o.text || !o.ActiveInHierarchy()) return;
    platform::Vec3 at = o.Position();
    // The bounds reach past zero on the left and below, so an object with x at -150 is still
    // checked and one with x at 1300 is skipped.
    if (at.x < -200 || at.x > 1280 || at.y < -400 || at.y > 2120) return;
    if (EnglishOnly(o.text->text)) english.push_back(state + ": " + o.Name() + " \"" + o.text->text + "\"");
  });
  return english;
}

// Switched to Russian, every panel with each vault page and every popup the game opens: no
// label on the screen keeps an English-only text. And back to English.
TEST(ScreenTextRefresh, InRussianNoVisibleLabelStaysEnglish) {
  StartGame();
  RunFrames(2);
  Language().SetLang("RU");
  RunFrames(2);
  auto* menus = platform::TheScene().FindController<MenuController>();
  ASSERT_NE(menus, nullptr);
  std::vector<std::string> english = EnglishOnScreen("main screen");
  // Findings are gathered over all states and checked once at the end, so one failure lists every
  // leftover label with the state it was seen in.
  auto add = [&](const std::vector<std::string>& more) { english.insert(english.end(), more.begin(), more.end()); };
  for (int menu = 1; menu <= 4; ++menu) menus->OpenMenu(menu);
  for (int page = 1; page <= 3; ++page) {
    menus->SelectVaultScrollView(page);
    RunFrames(3);
    add(EnglishOnScreen("panels, vault page " + std::to_string(page)));
  }
  const auto& popups = EveryPopupAsOpened();
  // Each entry is a list of popups opened one over another. They are closed in reverse order, and
  // the state is named after the last one opened.
  for (const auto& opened : popups) {
    for (const auto& name : opened) G::StaticShowPopup(name);
    RunFrames(3);
    add(EnglishOnScreen(opened.back()));
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) G::StaticClosePopupWindow(*it);
    // Gives the closed copies time to leave, so that their labels are not counted under the next
    // entry.
    RunFrames(2);
  }
  EXPECT_TRUE(english.empty()) << ::testing::PrintToString(english);

  // The search above cannot tell whether English returns, so two labels are compared after
  // switching back.
  Language().SetLang("EN");
  RunFrames(1);
  EXPECT_EQ(platform::TheScene().Find("Property")->FindChild("Title")->text->text, "CREW") << "and back";
  EXPECT_EQ(platform::TheScene().Find("ButtonCrew")->FindChild("Text")->text->text, "CREW");
}

}  // namespace
