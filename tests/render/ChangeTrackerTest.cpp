#include "app/desktop/ChangeTracker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Scene.h"

using desktop::Box;
using desktop::ChangeTracker;
using desktop::SceneLayout;
using platform::GameObject;
using platform::Scene;

namespace {

GameObject* Square(Scene& s, const std::string& name, double x, double y, double size, platform::Color color) {
  GameObject* o = s.Create(name, s.Find("Layer"));
  o->localPosition = {x, y, 0};
  o->width = o->height = size;
  o->image = platform::Image{};
  o->image->color = color;
  return o;
}

// True when every point of the box (on a grid of a few pixels) lies in one of the rectangles.
bool Redrawn(const std::vector<Box>& rects, const Box& box) {
  for (double x = box.left + 1; x < box.right; x += 4)
    for (double y = box.bottom + 1; y < box.top; y += 4) {
      bool in = false;
      for (const Box& r : rects) in = in || r.Contains(x, y);
      if (!in) return false;
    }
  return true;
}

struct ChangeCase {
  const char* name;
  std::function<void(Scene&)> change;
  Box shows;                           // must be drawn again
  std::vector<const char*> unchanged;  // still counted as unchanged
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class TrackedChanges : public ::testing::TestWithParam<ChangeCase> {};

// A red square partly under a blue one, a grey one aside, a label: one change, and the
// rectangles of the next frame hold what it shows, the others keep their count.
TEST_P(TrackedChanges, CoverWhatTheChangeShowsAndNothingElseCountsAsChanged) {
  const ChangeCase& c = GetParam();
  Scene s;
  s.Create("Layer");
  Square(s, "Under", 300, 300, 200, {1, 0, 0, 1});
  Square(s, "Over", 400, 300, 200, {0, 0, 1, 1});
  Square(s, "Aside", 800, 1500, 100, {0.5f, 0.5f, 0.5f, 1});
  GameObject* label = s.Create("Label", s.Find("Layer"));
  label->localPosition = {540, 1000, 0};
  label->width = 400;
  label->height = 100;
  label->text = platform::TextLabel{};
  label->text->text = "one";

  const Box screen{0, 0, 1080, 1920};
  SceneLayout layout;
  ChangeTracker tracker;
  layout.Build(s);
  ASSERT_FALSE(tracker.Changes(layout, {}, screen, 1).empty()) << "all of it is new";
  layout.Build(s);
  EXPECT_TRUE(tracker.Changes(layout, {}, screen, 2).empty()) << "nothing changed";

  c.change(s);
  layout.Build(s);
  const std::vector<Box> rects = tracker.Changes(layout, {}, screen, 3);
  EXPECT_TRUE(Redrawn(rects, c.shows)) << c.name;
  // Asked in drawing order and the other way round: the same counts.
  for (bool backwards : {false, true})
    for (size_t k = 0; k < c.unchanged.size(); ++k) {
      const char* name = c.unchanged[backwards ? c.unchanged.size() - 1 - k : k];
      EXPECT_EQ(tracker.UnchangedFor(layout.IndexOf(s.Find(name)), 3), 2) << c.name << ": " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackedChanges,
    ::testing::Values(ChangeCase{"moved",
                                 [](Scene& s) { s.Find("Aside")->localPosition.x = 900; },
                                 Box{750, 1450, 950, 1550},
                                 {"Under", "Over", "Label"}},
                      ChangeCase{"recoloured",
                                 [](Scene& s) {
                                   s.Find("Over")->image->color = {0, 1, 0, 1};
                                 },
                                 Box{300, 200, 500, 400},
                                 {"Under", "Aside", "Label"}},
                      ChangeCase{"relabelled",
                                 [](Scene& s) { s.Find("Label")->text->text = "two"; },
                                 Box{340, 950, 740, 1050},
                                 {"Under", "Over", "Aside"}},
                      // Nothing moved, only the order: where the two meet the blue one is under now.
                      ChangeCase{"drawn the other way round",
                                 [](Scene& s) { s.Find("Over")->SetSiblingIndex(0); },
                                 Box{300, 200, 400, 400},
                                 {"Aside", "Label"}},
                      ChangeCase{"destroyed",
                                 [](Scene& s) {
                                   s.Destroy(s.Find("Over"));
                                   s.EndFrame();
                                 },
                                 Box{300, 200, 500, 400},
                                 {"Under", "Aside", "Label"}},
                      ChangeCase{"hidden",
                                 [](Scene& s) { s.Find("Under")->SetActive(false); },
                                 Box{200, 200, 400, 400},
                                 {"Over", "Aside", "Label"}},
                      // A new object drawn first moves every other one along the drawing order, and that
                      // alone changes nothing of theirs.
                      ChangeCase{"added under everything",
                                 [](Scene& s) {
                                   Square(s, "New", 600, 600, 100, {1, 1, 0, 1})->SetSiblingIndex(0);
                                 },
                                 Box{550, 550, 650, 650},
                                 {"Under", "Over", "Aside", "Label"}}),
    [](const auto& info) {
      std::string name;
      for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
