#include <cmath>
#include <numbers>

#include "WindowFixture.h"
#include "app/desktop/PictureStore.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "language/TutorialLogic.h"
#include "platform/Services.h"
#include "screens/CameraMotion.h"
#include "screens/MenuController.h"

using platform::GameObject;
using platform::TheScene;
using T = TutorialLogic;

namespace {

// A first run in the real window, played with the mouse.
class GuideWindow : public WindowTest {
 protected:
  GuideWindow() { withGuide = true; }

  // Clicks a button of an open popup copy.
  void ClickIn(const std::string& copy, const std::string& button) {
    GameObject* o = TheScene().Find(copy);
    ASSERT_NE(o, nullptr) << copy;
    GameObject* b = o->FindDescendant(button);
    ASSERT_NE(b, nullptr) << button;
    Click(b->Position().x, b->Position().y);
  }
  // Runs frames until the copy is open (at most n).
  bool WaitFor(const std::string& copy, int n = 200) {
    for (int i = 0; i < n; ++i) {
      if (TheScene().Find(copy)) return true;
      Frames(1);
    }
    return TheScene().Find(copy) != nullptr;
  }
  // One circle drawn with the mouse around the playfield's centre.
  void DrawCircle() {
    DrawCircleOnPlayfield(true, 0);
    Frames(3);
  }
  int GoldNear(const std::string& name) {
    platform::Vec3 p = Object(name).Position();
    return CountNear(p.x, p.y, 100, 100, 0xffd54a, 40);
  }
};

TEST_F(GuideWindow, ANewPlayerFollowsTheFirstTasksWithTheMouse) {
  Frames(3);
  // The logo and the black backdrop under it take the game's clicks; nothing of the guide
  // opens until the logo is gone.
  ClickObject("ButtonTools");
  EXPECT_FALSE(MenuController::OpenedMenuGlob[1]);
  EXPECT_EQ(TheScene().Find("PopupIntro(Clone)"), nullptr);
  PassTheLogo(app);
  ASSERT_TRUE(WaitFor("PopupIntro(Clone)"));
  Capture();
  EXPECT_EQ(Pixel(100, 1700), 0x000000u) << "the backdrop around the intro popup";
  ClickObject("ButtonTools");
  EXPECT_FALSE(MenuController::OpenedMenuGlob[1]);
  ClickIn("PopupIntro(Clone)", "ButtonOK");
  // The robber fades in above his lines, which are closed one by one with their button.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(WaitFor("BeforePopup(Clone)")) << i;
    if (i == 0) {
      Capture();
      platform::Vec3 robber = Object("RobberClown").Position();
      EXPECT_GT(CountNear(robber.x, robber.y + 250, 400, 200, 0xc8323c, 30), 150) << "the robber's red cap";
    }
    ClickIn("BeforePopup(Clone)", "BeforeButtonOK");
  }
  ASSERT_TRUE(WaitFor("PopupTutorial(Clone)"));
  ClickIn("PopupTutorial(Clone)", "ButtonStartTraning");
  EXPECT_TRUE(T::TutorialStart);
  ASSERT_TRUE(WaitFor("PopupWithText(Clone)"));
  ClickIn("PopupWithText(Clone)", "ButtonClosePWT");
  Frames(150);  // the backdrop fades away
  ASSERT_EQ(TheScene().Find("BlackBackground"), nullptr);

  // Task 0: ten circles on the dial pay 10 $.
  for (int i = 0; i < 10; ++i) DrawCircle();
  EXPECT_EQ(GlobalVariables::Money, 10);
  Frames(2);
  EXPECT_TRUE(T::TasksDone[0]);
  ASSERT_TRUE(WaitFor("PopupWithText(Clone)"));
  ClickIn("PopupWithText(Clone)", "ButtonClosePWT");
  // Text 3 sends the player to the second tab, and its arrow shows above that tab.
  ASSERT_TRUE(WaitFor("PopupWithText(Clone)"));
  ClickIn("PopupWithText(Clone)", "ButtonClosePWT");
  Frames(2);
  EXPECT_EQ(T::LetterPulse, "C");
  Capture();
  EXPECT_GT(GoldNear("ArrowC"), 200);
  EXPECT_EQ(GoldNear("ArrowR"), 0);

  // Task 1: the tools tab, the first tool's buy button, the tab closed again.
  ClickObject("ButtonTools");
  EXPECT_TRUE(MenuController::OpenedMenuGlob[1]);
  Frames(40);
  GameObject* buy = TheScene().Find("FormOfClicks")->FindChild("BuyButton");
  Click(buy->Position().x, buy->Position().y);
  EXPECT_EQ(GlobalVariables::ClicksOwn[0], 1);
  EXPECT_FALSE(T::TasksDone[1]);
  ClickObject("ButtonTools");
  EXPECT_TRUE(T::TasksDone[1]);
  EXPECT_EQ(Object("ArrowC").image->color.a, 0.0f);
  ASSERT_TRUE(WaitFor("PopupWithText(Clone)"));
  EXPECT_EQ(T::ShownPopups, 5);
}

// Every text of the guide, set as the window sets it at the scene's own size, lies inside its
// label in both languages.
// The guide's black screen covers the whole game: the camera swaying beneath it changes no
// pixel, so nothing is drawn or pushed while the intro waits for a choice.
TEST_F(GuideWindow, TheSwayBeneathTheBlackScreenPushesNothing) {
  PassTheLogo(app);
  ASSERT_TRUE(WaitFor("PopupIntro(Clone)"));
  Frames(90);                                               // the popup has opened
  TheScene().FindController<CameraMotion>()->speed = 0.5f;  // as the scene has it
  const double x = app.Layout().Entries()[app.Layout().IndexOf(&Object("Background"))].x;
  const long presents = app.presents;
  Frames(60);
  EXPECT_NE(app.Layout().Entries()[app.Layout().IndexOf(&Object("Background"))].x, x) << "the picture moved";
  EXPECT_EQ(app.presents, presents);
}

TEST_F(GuideWindow, EveryGuideTextFitsItsLabelInBothLanguages) {
  using LC = LanguageController;
  desktop::PictureStore labels(nullptr, SDL_PIXELFORMAT_ARGB8888);
  std::string fontError;
  ASSERT_TRUE(labels.Init(fontError)) << fontError;
  struct Row {
    const char* popup;
    const char* label;
    std::vector<const std::string*> texts;
  };
  const std::vector<Row> rows = {
      {"BeforePopup",
       "NoticeBefore",
       {&LC::BeforePopUp1, &LC::BeforePopUp2, &LC::BeforePopUp3, &LC::BeforePopUp4, &LC::BeforePopUp5}},
      {"BeforeButtonOK", "Text", {&LC::ButtonContinue}},
      {"PopupWithText",
       "NoticePWT",
       {&LC::Traning1PopUP,  &LC::Traning2PopUP,  &LC::Traning3PopUP,  &LC::Traning4PopUP,  &LC::Traning5PopUP,
        &LC::Traning6PopUP,  &LC::Traning7PopUP,  &LC::Traning8PopUP,  &LC::Traning9PopUP,  &LC::Traning10PopUP,
        &LC::Traning11PopUP, &LC::Traning12PopUP, &LC::Traning13PopUP, &LC::Traning14PopUP, &LC::Traning15PopUP,
        &LC::Traning16PopUP, &LC::Traning17PopUP, &LC::Traning18PopUP, &LC::Traning19PopUP, &LC::Traning20PopUP}},
      {"PopupTutorial", "NoticePopupTut", {&LC::WelcomePopUP1}},
      {"PopupTutorial", "NoticePopupTut2", {&LC::WelcomePopUP2}},
      {"PopupTutorial", "NoticePopupTut3", {&LC::WelcomePopUP3}},
      {"PopupTutorial", "TextPUPTStart", {&LC::ButtonStartTraning}},
      {"PopupTutorial", "TextPUPTSkip", {&LC::ButtonSkipTraning}},
  };
  long frame = 0;
  for (const char* language : {"EN", "RU"}) {
    LC::PrefferedLanguage = language;
    LC::NeedChangeLanguage = 1;
    Frames(1);
    for (const Row& row : rows) {
      GameObject* o = Object(row.popup).FindDescendant(row.label);
      ASSERT_NE(o, nullptr) << row.label;
      ASSERT_TRUE(o->text) << row.label;
      const auto& t = *o->text;
      for (const std::string* text : row.texts) {
        ASSERT_FALSE(text->empty()) << language << " " << row.label;
        bool made = false;
        desktop::LabelAsk ask;
        ask.text = *text;
        ask.pixelSize = static_cast<int>(t.fontSize);
        ask.bold = t.bold;
        ask.wrap = static_cast<int>(o->width);
        ask.align = static_cast<int>(t.align);
        const desktop::Stored* l = labels.Label(o, ask, ++frame, made);
        ASSERT_NE(l, nullptr) << *text;
        EXPECT_LE(l->w, o->width) << language << " " << row.label << ": " << *text;
        EXPECT_LE(l->h, o->height) << language << " " << row.label << ": " << *text;
      }
    }
  }
}

}  // namespace
