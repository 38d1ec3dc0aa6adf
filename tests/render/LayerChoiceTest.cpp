#include "app/web/LayerChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/desktop/ChangeTracker.h"
#include "platform/Scene.h"

using desktop::Box;
using desktop::ChangeTracker;
using desktop::SceneLayout;
using platform::GameObject;
using platform::Scene;
using web::LayerChoice;

namespace {

const Box kScreen{0, 0, 1080, 1920};

GameObject* Rect(Scene& s, const std::string& name, double x, double y, double w, double h, float alpha = 1) {
  GameObject* o = s.Create(name, s.Find("Layer"));
  o->localPosition = {x, y, 0};
  o->width = w;
  o->height = h;
  o->image = platform::Image{};
  o->image->color = {0.8f, 0.8f, 0.9f, alpha};
  return o;
}

// Pictures as the choice sees them: "Opaque" and "Clear" exist, only the first has no
// transparent pixel; anything else is missing.
LayerChoice::Pictures Known() {
  return {[](const std::string& p) { return p == "Opaque" || p == "Clear"; },
          [](const std::string& p) { return p == "Opaque"; }};
}

// A label beside the middle of the screen, where a spoke's end turns (drawn last unless moved).
GameObject* Label(Scene& s) {
  GameObject* l = s.Create("Label", s.Find("Layer"));
  l->localPosition = {700, 960, 0};
  l->width = 200;
  l->height = 60;
  l->text = platform::TextLabel{};
  l->text->text = "+5$";
  return l;
}

// The playfield's money effect over the middle of the screen, throwing money or at rest.
GameObject* MoneyEffect(Scene& s, bool playing) {
  GameObject* fx = s.Create("Money", s.Find("Layer"));
  fx->localPosition = {540, 1100, 0};
  fx->width = 900;
  fx->height = 600;
  fx->particles = platform::ParticleEffect{};
  fx->particles->playing = playing;
  return fx;
}

struct LiftCase {
  const char* name;
  // Adds what lies round the turning spoke (which the scene already holds), and the money.
  std::function<void(Scene&, std::vector<Box>&)> around;
  std::vector<std::string> lifted;
};

void PrintTo(const LiftCase& c, std::ostream* os) { *os << c.name; }

class Lifted : public ::testing::TestWithParam<LiftCase> {};

// A spoke that turns every frame in the middle of the screen, and what lies round it: only
// what nothing the canvas draws lies over is lifted, with everything over it.
TEST_P(Lifted, OnlyWithEverythingOverIt) {
  const LiftCase& c = GetParam();
  Scene s;
  s.Create("Layer");
  Rect(s, "Under", 540, 960, 700, 700);
  GameObject* spoke = Rect(s, "Spoke", 540, 960, 600, 40);
  spoke->image->cornerRadius = 20;
  std::vector<Box> money;
  c.around(s, money);
  SceneLayout layout;
  LayerChoice choice;
  for (int frame = 1; frame <= 3; ++frame) {
    spoke->localRotation = {0, 0, 1.5 * frame};
    layout.Build(s);
    choice.Choose(layout, kScreen, 1, frame, money, Known());
  }
  std::vector<std::string> names;
  for (int i : choice.lifted) names.push_back(layout.Entries()[static_cast<size_t>(i)].object->Name());
  EXPECT_EQ(names, c.lifted);
  // The canvas leaves out what is lifted, and what shows nothing.
  ASSERT_EQ(choice.byPage.size(), layout.Entries().size());
  for (size_t i = 0; i < layout.Entries().size(); ++i) {
    const GameObject& o = *layout.Entries()[i].object;
    const bool lifted =
        std::find(choice.lifted.begin(), choice.lifted.end(), static_cast<int>(i)) != choice.lifted.end();
    const bool unseen = o.image && !(o.image->color.a > 0);
    EXPECT_EQ(choice.byPage[i] != 0, lifted || unseen) << o.Name();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, Lifted,
    ::testing::Values(
        LiftCase{"Alone", [](Scene&, std::vector<Box>&) {}, {"Spoke"}},
        LiftCase{"WithTheHubOverIt",
                 [](Scene& s, std::vector<Box>&) {
                   Rect(s, "Hub", 540, 960, 120, 120)->image->cornerRadius = 60;
                   Rect(s, "Far", 100, 100, 50, 50);
                 },
                 {"Spoke", "Hub"}},
        LiftCase{"NotUnderALabel", [](Scene& s, std::vector<Box>&) { Label(s); }, {}},
        LiftCase{"OverALabelUnderIt", [](Scene& s, std::vector<Box>&) { Label(s)->SetSiblingIndex(1); }, {"Spoke"}},
        LiftCase{"NotUnderAPopupPanel", [](Scene& s, std::vector<Box>&) { Rect(s, "Panel", 540, 960, 900, 1200); }, {}},
        LiftCase{"NotUnderAHubThatCannotBeLifted",
                 [](Scene& s, std::vector<Box>&) {
                   GameObject* hub = Rect(s, "Hub", 540, 960, 120, 120);
                   hub->slider = platform::Slider{};
                 },
                 {}},
        LiftCase{"NotUnderFallingMoney",
                 [](Scene&, std::vector<Box>& money) {
                   money.push_back(Box{700, 950, 720, 970});
                 },
                 {}},
        LiftCase{"BesideFallingMoney",
                 [](Scene&, std::vector<Box>& money) {
                   money.push_back(Box{100, 100, 120, 120});
                 },
                 {"Spoke"}},
        LiftCase{"NotUnderAPlayingEffect", [](Scene& s, std::vector<Box>&) { MoneyEffect(s, true); }, {}},
        LiftCase{"UnderAnEffectAtRest", [](Scene& s, std::vector<Box>&) { MoneyEffect(s, false); }, {"Spoke"}},
        LiftCase{"UnderAnInvisibleArrow",
                 [](Scene& s, std::vector<Box>&) { Rect(s, "Arrow", 540, 960, 130, 150, 0); },
                 {"Spoke"}}),
    [](const ::testing::TestParamInfo<LiftCase>& i) { return std::string(i.param.name); });

// What stays as it was is not lifted, and what stops changing is set down again.
TEST(Layers, OnlyWhatChangedLately) {
  Scene s;
  s.Create("Layer");
  Rect(s, "Still", 540, 960, 600, 40);
  GameObject* spoke = Rect(s, "Spoke", 540, 500, 600, 40);
  SceneLayout layout;
  LayerChoice choice;
  long frame = 1;
  layout.Build(s);
  choice.Choose(layout, kScreen, 1, frame, {}, Known());
  for (; frame <= LayerChoice::kRecentFrames + 1; ++frame) {
    spoke->localRotation = {0, 0, 1.0 * frame};
    layout.Build(s);
    choice.Choose(layout, kScreen, 1, frame, {}, Known());
  }
  ASSERT_EQ(choice.lifted, std::vector<int>{layout.IndexOf(spoke)});
  for (long stop = frame + LayerChoice::kRecentFrames; frame <= stop; ++frame) {
    layout.Build(s);
    choice.Choose(layout, kScreen, 1, frame, {}, Known());
  }
  EXPECT_TRUE(choice.lifted.empty());
}

// The backdrop: the first object, an opaque upright picture shown as it is.
TEST(Layers, TheBackdropIsTheFirstOpaquePicture) {
  struct Case {
    const char* picture;
    platform::Color color;
    double turn;
    bool backdrop;
  } cases[] = {{"Opaque", {1, 1, 1, 1}, 0, true},     {"Clear", {1, 1, 1, 1}, 0, false},
               {"Missing", {1, 1, 1, 1}, 0, false},   {"Opaque", {1, 0.5f, 1, 1}, 0, false},
               {"Opaque", {1, 1, 1, 0.5f}, 0, false}, {"Opaque", {1, 1, 1, 1}, 10, false}};
  for (const Case& c : cases) {
    Scene s;
    s.Create("Layer");
    GameObject* back = Rect(s, "Back", 540, 960, 1200, 2040);
    back->image->picture = c.picture;
    back->image->color = c.color;
    back->localRotation = {0, 0, c.turn};
    Rect(s, "Over", 540, 960, 100, 100);
    SceneLayout layout;
    layout.Build(s);
    LayerChoice choice;
    choice.Choose(layout, kScreen, 1, 1, {}, Known());
    EXPECT_EQ(choice.backdrop == layout.IndexOf(back), c.backdrop) << c.picture << " turned " << c.turn;
    EXPECT_EQ(choice.byPage[static_cast<size_t>(layout.IndexOf(back))] != 0, c.backdrop);
  }
}

// The canvas's change tracking leaves out what the page shows: lifted, the object's old place
// is drawn again without it; its moves then draw nothing; set down, its place is drawn again.
TEST(Layers, TheCanvasDrawsThePlaceOfWhatIsLiftedOrSetDown) {
  Scene s;
  s.Create("Layer");
  GameObject* spoke = Rect(s, "Spoke", 300, 300, 100, 100);
  Rect(s, "Aside", 900, 1700, 50, 50);
  SceneLayout layout;
  ChangeTracker tracker;
  layout.Build(s);
  tracker.Changes(layout, {}, kScreen, 1);
  std::vector<char> lifted(layout.Entries().size(), 0);
  lifted[static_cast<size_t>(layout.IndexOf(spoke))] = 1;
  const Box place{250, 250, 350, 350};
  auto covers = [](const std::vector<Box>& rects, const Box& b) {
    for (const Box& r : rects)
      if (r.left <= b.left && r.bottom <= b.bottom && r.right >= b.right && r.top >= b.top) return true;
    return false;
  };
  EXPECT_TRUE(covers(tracker.Changes(layout, {}, kScreen, 2, {}, lifted), place)) << "lifted";
  spoke->localPosition = {320, 300, 0};
  layout.Build(s);
  EXPECT_TRUE(tracker.Changes(layout, {}, kScreen, 3, {}, lifted).empty()) << "moved while lifted";
  EXPECT_TRUE(covers(tracker.Changes(layout, {}, kScreen, 4), Box{270, 250, 370, 350})) << "set down";
}

}  // namespace
