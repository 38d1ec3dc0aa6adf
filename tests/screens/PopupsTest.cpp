/*
 * Checks how popups are opened, filled and closed: a template kept off screen is copied into the
 * popup layer under its own name plus "(Clone)", and the layer's child count and the labels show
 * the outcome. Each test loads the small scene below first, since the helpers look objects up by
 * name in the one shared scene. A notice leaves its texts in the template too, so a later notice
 * starts from what an earlier one wrote. Closing takes effect when a frame ends, so the closing
 * test runs frames between its steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "support/TestScene.h"

using G = GlobalVariables;
using platform::TheScene;

namespace {

// Templates kept off screen, one of them turned and shrunk, and the popup layer.
void LoadPopupScene() {
  // The offset, scale and turn of PopupSettings let a test tell which of them a copy keeps; its
  // world x is -3000 + 10 = -2990.
  LoadTestScene(R"json(
    {"name": "Templates", "pos": [-3000, 960], "children": [
      {"name": "PopupSettings", "pos": [10, 20], "scale": [0.5, 0.5], "rot": 15,
       "children": [{"name": "NoticeSettingsHeader", "text": {"text": "Settings"}}]},
      {"name": "PopupLeaveAReview"},
      {"name": "PopupSureForReset"},
      {"name": "PopupIntro"},
      {"name": "PopupAdjText", "children": [
        {"name": "NoticeATHeader", "text": {"text": "old header"}},
        {"name": "NoticeAT", "text": {"text": "old text"}},
        {"name": "ButtonOK", "children": [{"name": "Text", "text": {"text": "old"}}]}]}
    ]},
    {"name": "POPUpLayer", "pos": [540, 960], "size": [1080, 1920]}
  )json");
}

platform::GameObject* Layer() { return TheScene().Find("POPUpLayer"); }
// Both names must exist in the scene, as the lookups are dereferenced at once. LabelInOrBelow also
// reaches the caption of ButtonOK, which sits on its child Text.
std::string Label(const char* object, const char* child) {
  return TheScene().Find(object)->FindChild(child)->LabelInOrBelow()->text;
}

// The last two arguments name children of the template, not texts; an empty one makes the notice
// skip that label.
void ShowAdjText(const std::string& header, const std::string& text, const std::string& button,
                 const std::string& nameHeader = "NoticeATHeader", const std::string& nameButton = "ButtonOK") {
  G::ShowAdjPopup("PopupAdjText", nameHeader, "NoticeAT", nameButton, header, text, button);
}

// Whether an opener opens its popup with another one already open.
struct OpenCase {
  const char* name;
  // True goes through StaticShowPopup, false through ShowPopup on an instance.
  bool isStatic;
  // True puts PopupSettings on the layer first, and childrenAfter counts it.
  bool anotherOpen;
  int childrenAfter;
};

class PopupOpening : public ::testing::TestWithParam<OpenCase> {};

TEST_P(PopupOpening, OpensOnlyOverAnotherWhenTheOpenerAllows) {
  LoadPopupScene();
  const OpenCase& c = GetParam();
  if (c.anotherOpen) G::StaticShowPopup("PopupSettings");
  if (c.isStatic) {
    G::StaticShowPopup(c.name);
  } else {
    GlobalVariables onScene;
    onScene.ShowPopup(c.name);
  }
  EXPECT_EQ(Layer()->ChildCount(), c.childrenAfter);
  // The copy must exist exactly when the count rose: PopupSureForReset opened statically over
  // another gives 2 > 1, so it is expected, while PopupIntro gives 1 > 1, so it must be absent.
  EXPECT_EQ(TheScene().Find(std::string(c.name) + "(Clone)") != nullptr, c.childrenAfter > (c.anotherOpen ? 1 : 0));
}

// On an occupied layer the outcome depends on both opener and name: the static one admits
// PopupSureForReset but refuses PopupIntro, and the instance one refuses PopupSureForReset as
// well.
INSTANTIATE_TEST_SUITE_P(
    Openers, PopupOpening,
    ::testing::Values(OpenCase{"PopupLeaveAReview", false, false, 1}, OpenCase{"PopupLeaveAReview", false, true, 1},
                      OpenCase{"PopupIntro", true, false, 1}, OpenCase{"PopupIntro", true, true, 1},
                      OpenCase{"PopupSureForReset", true, true, 2}, OpenCase{"PopupSureForReset", false, true, 1}));

TEST(Popups, ACopyOpensAtTheScreenCentreAtScaleOneWithTheTemplatesTurn) {
  LoadPopupScene();
  // Half of 1081 is 540.5 and half of 1921 is 960.5, so 540 and 960 are expected below.
  TheScene().SetScreenSize(1081, 1921);  // odd sizes: the halves round toward zero
  G::StaticShowPopup("PopupSettings");
  auto* copy = TheScene().Find("PopupSettings(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), Layer());
  EXPECT_EQ(copy->Position().x, 540);
  EXPECT_EQ(copy->Position().y, 960);
  EXPECT_EQ(copy->localScale.x, 1);
  EXPECT_EQ(copy->localScale.y, 1);
  EXPECT_EQ(copy->localScale.z, 1);
  EXPECT_NEAR(copy->WorldRotationZ(), 15, 1e-9);
  EXPECT_EQ(copy->FindChild("NoticeSettingsHeader")->text->text, "Settings");
  auto* templ = TheScene().Find("PopupSettings");
  EXPECT_EQ(templ->Position().x, -2990) << "the template stays where it was";
  EXPECT_EQ(templ->localScale.x, 0.5);
}

TEST(Popups, ANoticeOpensOverAnotherPopupWithItsTextsInTheTemplate) {
  LoadPopupScene();
  G::StaticShowPopup("PopupSettings");
  ShowAdjText("Thank you!", "1 Diamond was added", "OK");
  EXPECT_EQ(Layer()->ChildCount(), 2);
  EXPECT_EQ(Label("PopupAdjText(Clone)", "NoticeAT"), "1 Diamond was added");
  EXPECT_EQ(Label("PopupAdjText(Clone)", "NoticeATHeader"), "Thank you!");
  EXPECT_EQ(Label("PopupAdjText(Clone)", "ButtonOK"), "OK");
  EXPECT_EQ(Label("PopupAdjText", "NoticeAT"), "1 Diamond was added") << "the template keeps the text";
}

// Each label of a notice has its own condition: the text is skipped when empty, the header
// when its child's name is empty, the button label when either its name or its text is.
TEST(Popups, EachNoticeLabelIsSkippedUnderItsOwnCondition) {
  LoadPopupScene();
  ShowAdjText("First", "First text", "OK");
  ShowAdjText("Second", "", "");
  EXPECT_EQ(Label("PopupAdjText", "NoticeAT"), "First text") << "an empty text keeps the last notice's text";
  EXPECT_EQ(Label("PopupAdjText", "NoticeATHeader"), "Second");
  EXPECT_EQ(Label("PopupAdjText", "ButtonOK"), "OK");
  ShowAdjText("", "Third text", "OK");
  EXPECT_EQ(Label("PopupAdjText", "NoticeATHeader"), "") << "an empty header is written when its child is named";
  // The empty child names win over "Fourth" and "Go": the header stays empty and the button stays
  // "OK", both from the third notice.
  ShowAdjText("Fourth", "Fourth text", "Go", "", "");
  EXPECT_EQ(Label("PopupAdjText", "NoticeATHeader"), "");
  EXPECT_EQ(Label("PopupAdjText", "ButtonOK"), "OK");
  EXPECT_EQ(Label("PopupAdjText", "NoticeAT"), "Fourth text");
  EXPECT_EQ(Layer()->ChildCount(), 4);
}

TEST(Popups, ANoticeWhoseTemplateLacksTheNamedChildIsAFaultOfTheScene) {
  LoadPopupScene();
  try {
    // The template's header child is NoticeATHeader, so this name matches nothing under it and the
    // call must throw.
    G::ShowAdjPopup("PopupAdjText", "NoticeAdjAHeader", "NoticeAT", "ButtonOK", "H", "T", "OK");
    FAIL() << "expected a scene fault";
  } catch (const platform::SceneFault& e) {
    EXPECT_STREQ(
        e.what(),
        "scene object \"PopupAdjText\" has no child \"NoticeAdjAHeader\" (needed by GlobalVariables.ShowAdjPopup)");
  }
}

TEST(Popups, AClosedPopupCountsUntilTheFrameEndsAndTheTemplateStays) {
  LoadPopupScene();
  GlobalVariables onScene;
  onScene.ShowPopup("PopupSettings");
  onScene.ClosePopupWindow("PopupSettings");
  EXPECT_EQ(Layer()->ChildCount(), 1) << "destruction waits for the end of the frame";
  // The closing copy is still a child of the layer, so this request is refused, and it is dropped
  // rather than queued: the layer is empty after the frame.
  onScene.ShowPopup("PopupLeaveAReview");
  EXPECT_EQ(TheScene().Find("PopupLeaveAReview(Clone)"), nullptr) << "the closing popup still blocks";
  RunFrames(1);
  EXPECT_EQ(Layer()->ChildCount(), 0);
  EXPECT_EQ(TheScene().Find("PopupSettings(Clone)"), nullptr);
  ASSERT_NE(TheScene().Find("PopupSettings"), nullptr);
  EXPECT_EQ(Label("PopupSettings", "NoticeSettingsHeader"), "Settings");
  // The template bears this very name, so the frame that follows would reveal a close that
  // destroyed it instead of a copy.
  onScene.ClosePopupWindow("PopupSettings");  // nothing open: nothing to destroy
  RunFrames(1);
  ASSERT_NE(TheScene().Find("PopupSettings"), nullptr);
  onScene.ShowPopup("PopupLeaveAReview");
  EXPECT_EQ(Layer()->ChildCount(), 1);
}

}  // namespace
