/*
 * Checks the scene tree and the loop that runs it: look-ups by name, the faults for missing parts,
 * copying, deferred destruction, movement, and the order in which controllers start. The tests of
 * the tree build a Scene of their own on the stack, so no object carries over between them. The
 * FrameDriver tests work on the shared scene from TheScene() and the shared Registry instead, as
 * the driver is handed no scene. Their controllers append a line to gSteps for each start and
 * update, and the expected order is compared with that log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/FrameDriver.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Services.h"

using platform::GameObject;
using platform::Scene;
using platform::Vec3;

namespace {

// Find and Get search the whole scene and pass over an object that is inactive itself or has an
// inactive parent. FindChild asks one parent and answers for inactive children too. Where Find
// returns null, Get throws.
TEST(Scene, FindSeesActiveObjectsOnlyButNamedChildrenEvenInactive) {
  Scene s;
  GameObject* panel = s.Create("Panel");
  GameObject* list = s.Create("List", panel);
  GameObject* row = s.Create("Row", list);
  EXPECT_EQ(s.Find("Row"), row);
  list->SetActive(false);
  EXPECT_EQ(s.Find("Row"), nullptr) << "an object below an inactive parent is not found";
  EXPECT_EQ(s.Find("List"), nullptr);
  EXPECT_EQ(panel->FindChild("List"), list);
  EXPECT_EQ(list->FindChild("Row"), row);
  EXPECT_THROW(s.Get("List", "the test"), platform::SceneFault);
  // EXPECT_THROW checks the type and drops the exception, so the call is made again to compare the
  // whole text.
  try {
    s.Get("List", "the test");
  } catch (const platform::SceneFault& e) {
    EXPECT_STREQ(e.what(), "scene has no active object \"List\" (needed by the test)");
  }
}

// The parts of an object that code needs: found ones come back (inactive too), a missing one
// is one line naming the object, the part and who needed it.
struct PartCase {
  const char* what;
  // Receives the row at the top of the tree. It may change that tree before looking, because each
  // case builds a fresh one, and it may hold expectations of its own.
  std::function<void(GameObject&)> lookUp;
  const char* fault;  // null: found
};

class ObjectParts : public testing::TestWithParam<PartCase> {};

// The tree is a row holding BuyButton, which has an image, holding Text, which has a label and a
// slider. The row itself has no part at all, so a look-up of a part on it must fail unless it also
// searches below.
TEST_P(ObjectParts, FoundOrOneLineNamingObjectPartAndWho) {
  Scene s;
  GameObject* row = s.Create("FormOfRestart (2)");
  GameObject* button = s.Create("BuyButton", row);
  button->image.emplace();
  GameObject* text = s.Create("Text", button);
  text->text.emplace();
  text->slider.emplace();
  // Done last, so that each look-up runs on an inactive row and shows that activity plays no role
  // here.
  row->SetActive(false);
  const PartCase& c = GetParam();
  if (!c.fault) {
    EXPECT_NO_THROW(c.lookUp(*row)) << c.what;
    return;
  }
  try {
    c.lookUp(*row);
    // Reached only when the look-up returned normally; without it a missing fault would pass
    // unnoticed.
    ADD_FAILURE() << c.what << ": no fault";
  } catch (const platform::SceneFault& e) {
    EXPECT_STREQ(e.what(), c.fault) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scene, ObjectParts,
    testing::Values(
        PartCase{"child of an inactive row",
                 [](GameObject& r) { EXPECT_EQ(r.GetChild("BuyButton", "t")->Name(), "BuyButton"); }, nullptr},
        PartCase{"label, image and slider",
                 [](GameObject& r) {
                   GameObject* b = r.GetChild("BuyButton", "t");
                   b->GetImage("t");
                   b->GetChild("Text", "t")->GetLabel("t");
                   b->GetChild("Text", "t")->GetSlider("t");
                   // Comparing addresses proves that the reference is to the component on the
                   // grandchild itself and not to a copy of it.
                   EXPECT_EQ(&r.GetLabelInOrBelow("t"), &*b->Child(0)->text);
                   EXPECT_EQ(r.GetDescendant("Text", "t"), b->Child(0));
                 },
                 nullptr},
        PartCase{"missing child", [](GameObject& r) { r.GetChild("RestartOwn", "RestartLogic.SetRestartFormName"); },
                 "scene object \"FormOfRestart (2)\" has no child \"RestartOwn\" (needed by "
                 "RestartLogic.SetRestartFormName)"},
        PartCase{"a grandchild is no child", [](GameObject& r) { r.GetChild("Text", "W"); },
                 "scene object \"FormOfRestart (2)\" has no child \"Text\" (needed by W)"},
        PartCase{"missing label", [](GameObject& r) { r.GetChild("BuyButton", "W")->GetLabel("W"); },
                 "scene object \"BuyButton\" has no text label (needed by W)"},
        PartCase{"missing image", [](GameObject& r) { r.GetImage("W"); },
                 "scene object \"FormOfRestart (2)\" has no image (needed by W)"},
        PartCase{"missing slider", [](GameObject& r) { r.GetSlider("W"); },
                 "scene object \"FormOfRestart (2)\" has no slider (needed by W)"},
        PartCase{"no label in or below",
                 [](GameObject& r) {
                   // Text carries the only label in the tree. Once it is gone the search from the
                   // row has nothing to return, while the objects are all still there.
                   r.GetChild("BuyButton", "W")->Child(0)->text.reset();
                   r.GetLabelInOrBelow("W");
                 },
                 "scene object \"FormOfRestart (2)\" holds no text label (needed by W)"},
        PartCase{"missing descendant", [](GameObject& r) { r.GetDescendant("ButtonYES", "W"); },
                 "scene object \"FormOfRestart (2)\" has nothing named \"ButtonYES\" below it (needed by W)"}),
    [](const testing::TestParamInfo<PartCase>& info) { return "case" + std::to_string(info.index); });

// Index 0 gives the name without a suffix, so the second row is the one that carries (1).
TEST(Scene, RowNamesCountFromTheBareBaseName) {
  EXPECT_EQ(platform::RowName("FormOfVault", 0), "FormOfVault");
  EXPECT_EQ(platform::RowName("FormOfVault", 1), "FormOfVault (1)");
  EXPECT_EQ(platform::RowName("FormOfVault", 29), "FormOfVault (29)");
}

TEST(Scene, ChildrenKeepTheirOrder) {
  Scene s;
  GameObject* p = s.Create("P");
  s.Create("A", p);
  s.Create("B", p);
  EXPECT_EQ(p->ChildCount(), 2);
  EXPECT_EQ(p->Child(1)->Name(), "B");
  // An index outside 0 to ChildCount() - 1 gives null on either side, so a caller can probe
  // without checking the count first.
  EXPECT_EQ(p->Child(2), nullptr);
  EXPECT_EQ(p->Child(-1), nullptr);
}

// Covers what a copy takes from its template and what it gets from the call: components and
// children are duplicated, while position and parent come from the arguments.
TEST(Scene, CopyIsDeepNamedCloneAndPlacedInWorldCoordinates) {
  Scene s;
  GameObject* layer = s.Create("Layer");
  layer->localPosition = {100, 200, 0};
  GameObject* templ = s.Create("Popup");
  templ->localPosition = {-3000, 50, 0};
  templ->localScale = {2, 2, 2};
  GameObject* label = s.Create("Label", templ);
  label->text = platform::TextLabel{};
  label->text->text = "hello";
  // The position is a world position even though a parent is given. The layer stands at (100,
  // 200), so the local position becomes (540 - 100, 960 - 200) = (440, 760), and the template's
  // own (-3000, 50) plays no part.
  GameObject* copy = s.Instantiate(*templ, {540, 960, 0}, {0, 0, 0}, layer);
  copy->localScale = {1, 1, 1};
  EXPECT_EQ(copy->Name(), "Popup(Clone)");
  EXPECT_EQ(copy->Parent(), layer);
  EXPECT_EQ(copy->Position(), (Vec3{540, 960, 0}));
  EXPECT_EQ(copy->localPosition, (Vec3{440, 760, 0}));
  ASSERT_NE(copy->FindChild("Label"), nullptr);
  copy->FindChild("Label")->text->text = "changed";
  EXPECT_EQ(label->text->text, "hello") << "the copy does not share the template's components";
  EXPECT_EQ(s.Find("Popup(Clone)"), copy);
}

TEST(Scene, DestroyTakesEffectAtTheEndOfTheFrame) {
  Scene s;
  GameObject* layer = s.Create("Layer");
  GameObject* a = s.Create("A", layer);
  s.Create("Inner", a);
  s.Destroy(a);
  // A second request for the same object in one frame must do no harm; the object still goes once.
  s.Destroy(a);
  EXPECT_EQ(layer->ChildCount(), 1) << "still counted until the frame ends";
  EXPECT_EQ(s.Find("A"), a);
  // Removal happens here. Inner was never destroyed by name, but it goes with its parent.
  s.EndFrame();
  EXPECT_EQ(layer->ChildCount(), 0);
  EXPECT_EQ(s.Find("A"), nullptr);
  EXPECT_EQ(s.Find("Inner"), nullptr);
}

// Names are looked up every frame, and the answers are remembered between look-ups: each
// change to the scene shows in the next one.
TEST(Scene, FindFollowsEveryChangeBetweenRepeatedLookUps) {
  Scene s;
  GameObject* layer = s.Create("Layer");
  GameObject* a = s.Create("A", layer);
  // Asks for a name nobody has yet, so that a remembered miss would show once the object is
  // created below.
  EXPECT_EQ(s.Find("Later"), nullptr);
  EXPECT_EQ(s.Find("A"), a);

  GameObject* later = s.Create("Later", layer);
  EXPECT_EQ(s.Find("Later"), later) << "a name first asked for before it existed";

  // Two objects now share the name A. The first one wins while it is active, and wins again at the
  // end of this block after it is switched back on.
  GameObject* second = s.Create("A");
  a->SetActive(false);
  EXPECT_EQ(s.Find("A"), second) << "the next one of the name once the first is inactive";
  layer->SetActive(false);
  EXPECT_EQ(s.Find("Later"), nullptr) << "below an inactive parent";
  layer->SetActive(true);
  a->SetActive(true);
  EXPECT_EQ(s.Find("A"), a);

  s.Rename(later, "Renamed");
  EXPECT_EQ(s.Find("Later"), nullptr);
  EXPECT_EQ(s.Find("Renamed"), later);

  GameObject* copy = s.Instantiate(*a, Vec3{}, Vec3{}, layer);
  EXPECT_EQ(s.Find("A(Clone)"), copy);
  s.Destroy(copy);
  // Both the copy and its original go in the same frame, which leaves the root named A as the sole
  // holder of that name.
  s.Destroy(a);
  s.EndFrame();
  EXPECT_EQ(s.Find("A(Clone)"), nullptr) << "gone at the end of the frame";
  EXPECT_EQ(s.Find("A"), second);
  s.Destroy(second);
  s.EndFrame();
  EXPECT_EQ(s.Find("A"), nullptr);

  // Many names asked over and over (more than are remembered at once), and names longer than
  // any remembered one.
  std::vector<GameObject*> rows;
  // The index in the suffix makes the 1500 names distinct. Every third one uses the long base
  // name, so short and long names alternate through the whole run.
  for (int i = 0; i < 1500; ++i)
    rows.push_back(s.Create(platform::RowName(i % 3 ? "Row" : "A row whose name is long", i)));
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 1500; ++i) {
      const std::string name = platform::RowName(i % 3 ? "Row" : "A row whose name is long", i);
      // The middle pass switches the odd rows off just before they are asked for, and the last
      // pass switches them on again. A row must therefore go from found to null and back, with
      // 1499 other names asked in between.
      rows[static_cast<size_t>(i)]->SetActive(pass != 1 || i % 2 == 0);
      ASSERT_EQ(s.Find(name), pass == 1 && i % 2 ? nullptr : rows[static_cast<size_t>(i)]) << name << " pass " << pass;
    }
}

// The child is due for removal twice, once with its parent and once by its own request, and the
// parent is asked for first. The end of the frame must cope with that overlap.
TEST(Scene, DestroyingAParentAndItsChildInOneFrameIsSafe) {
  Scene s;
  GameObject* a = s.Create("A");
  GameObject* b = s.Create("B", a);
  s.Destroy(a);
  s.Destroy(b);
  s.EndFrame();
  EXPECT_TRUE(s.Roots().empty());
}

TEST(Scene, TranslateMovesAlongTheObjectsOwnAxes) {
  Scene s;
  GameObject* o = s.Create("O");
  o->localPosition = {10, 10, 0};
  o->Translate({0, 100, 0});
  EXPECT_EQ(o->Position(), (Vec3{10, 110, 0}));
  // After a quarter turn about z the object's own y axis points along world -x. The same step of
  // 100 now leads from (10, 110) to (-90, 110).
  o->localRotation.z = 90;
  o->Translate({0, 100, 0});
  EXPECT_NEAR(o->Position().x, -90, 1e-9);
  EXPECT_NEAR(o->Position().y, 110, 1e-9);
  GameObject* child = s.Create("C", o);
  // The child's offset of 10 along x is turned by the parent's 90 degrees into 10 along y, giving
  // (-90, 110 + 10). The tolerance absorbs the rounding of sine and cosine.
  child->localPosition = {10, 0, 0};
  EXPECT_NEAR(child->Position().x, -90, 1e-9);
  EXPECT_NEAR(child->Position().y, 120, 1e-9) << "a child turns with its parent";
}

TEST(Scene, RotationStaysWithinOneTurn) {
  Scene s;
  GameObject* o = s.Create("O");
  for (int i = 0; i < 90; ++i) o->Rotate({0, 0, 1.5});
  EXPECT_NEAR(o->localRotation.z, 135, 1e-9);
  // Adds 4500 degrees to the 135 already there. The sum of 4635 is twelve full turns and 315, so
  // the angle has to wrap many times; zero is allowed and 360 is not.
  for (int i = 0; i < 1000; ++i) o->Rotate({0, 0, 4.5});
  EXPECT_GE(o->localRotation.z, 0);
  EXPECT_LT(o->localRotation.z, 360);
}

// Controllers that record the order of their steps, of classes with several start ranks.
std::vector<std::string> gSteps;
// Takes the deriving class as its argument, so that the log lines can use that class's kTypeName.
// The tag tells apart several controllers of one class.
template <class Self>
struct Recorder : platform::ControllerOf<Self> {
  std::string tag;
  void Start() override { gSteps.push_back("start " + std::string(Self::kTypeName) + " " + tag); }
  void Update() override { gSteps.push_back("update " + std::string(Self::kTypeName) + " " + tag); }
};
struct Probe : Recorder<Probe> {
  static constexpr const char* kTypeName = "Probe";
};
struct Loader : Recorder<Loader> {
  static constexpr const char* kTypeName = "Loader";
};
struct Reader : Recorder<Reader> {
  static constexpr const char* kTypeName = "Reader";
};
struct LateReader : Recorder<LateReader> {
  static constexpr const char* kTypeName = "LateReader";
};
// Never handed to ControllerClass, unlike the other four, to show where a class the registry does
// not know falls in the order.
struct Unregistered : Recorder<Unregistered> {
  static constexpr const char* kTypeName = "Unregistered";
};

// Makes an object named after the class and the tag, such as Probea, with one controller on it.
// The tag is set before Attach because ownership of the controller moves to the scene there.
// Without a parent the object becomes a root.
template <class T>
platform::GameObject* Carrying(const std::string& tag, platform::GameObject* parent = nullptr) {
  auto& scene = platform::TheScene();
  auto* o = scene.Create(std::string(T::kTypeName) + tag, parent);
  auto c = std::make_unique<T>();
  c->tag = tag;
  scene.Attach(o, std::move(c));
  return o;
}

TEST(FrameDriver, StartsByRegisteredRankThenInSceneOrder) {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<LateReader>(/*startRank=*/2);
  r.ControllerClass<Loader>(/*startRank=*/0);
  r.ControllerClass<Reader>(/*startRank=*/1);
  r.ControllerClass<Probe>();  // no rank: scene order, after every ranked class
  // Scene order deliberately against the ranks; the unregistered class starts in scene order too.
  Carrying<Probe>("a");
  Carrying<LateReader>("a");
  Carrying<Reader>("a");
  Carrying<Unregistered>("a");
  platform::GameObject* hidden = Carrying<Reader>("hidden");
  // An inactive object does not start with the others, so its line is absent from the first log
  // and appears after activation.
  hidden->SetActive(false);
  Carrying<Loader>("a");
  Carrying<Reader>("b");
  Carrying<Probe>("b");
  platform::FrameDriver d;
  d.Start();
  EXPECT_EQ(gSteps,
            (std::vector<std::string>{"start Loader a", "start Reader a", "start Reader b", "start LateReader a",
                                      "start Probe a", "start Unregistered a", "start Probe b"}));
  EXPECT_EQ(r.StartRank("Nothing registered"), platform::Registry::kStartInSceneOrder);

  // Made or activated later: the same ranks order each frame's newcomers.
  gSteps.clear();
  hidden->SetActive(true);
  Carrying<Probe>("c");
  Carrying<Loader>("b");
  d.Frame(0.016f);
  // Guards the range below, which takes three elements from the front. Only the starts are
  // compared; the updates of this frame come after them in the log.
  ASSERT_GE(gSteps.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(gSteps.begin(), gSteps.begin() + 3),
            (std::vector<std::string>{"start Loader b", "start Reader hidden", "start Probe c"}));
}

// The copy inherits the controller together with its tag, so both objects log the same text. The
// single start line is the copy's, as the original started earlier, and the two updates are one
// from each.
TEST(FrameDriver, CopiesStartBeforeTheirFirstFrame) {
  auto& scene = platform::TheScene();
  platform::GameObject* a = Carrying<Probe>("a");
  platform::FrameDriver d;
  d.Start();
  EXPECT_EQ(gSteps, (std::vector<std::string>{"start Probe a"}));
  gSteps.clear();
  scene.Instantiate(*a, {0, 0, 0}, {0, 0, 0}, nullptr);
  d.Frame(0.016f);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"start Probe a", "update Probe a", "update Probe a"}));
  gSteps.clear();
  a->SetActive(false);
  d.Frame(0.016f);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"update Probe a"})) << "only the copy is active";
}

}  // namespace
