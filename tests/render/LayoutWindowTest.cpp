/*
 * Drives the running game through its screens at extreme values and reports drawn texts that leave
 * their box, reach their button's outline, run over a bar or overlap another text.
 * CheckEveryScreen opens the menus and popups and calls Check at each stop. Check runs frames
 * first, then reads the laid out entries and the renderer's set texts, so state changed before the
 * call is what it measures. Findings gather through Fault without stopping the test, and the tests
 * assert at their end that the list is empty. Language, money and owned counts are static game
 * state, so they are set before any checking starts.
 */
#include <cfloat>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/ExperienceLogic.h"
#include "screens/MenuController.h"
#include "support/Popups.h"

using desktop::Box;
using desktop::Placed;
using platform::GameObject;
using platform::TheScene;
using G = GlobalVariables;

namespace {

// Texts closer than this (logical pixels) to an edge or to each other count as touching it only.
constexpr double kSlack = 1.0;
// How far a text on a button or badge stays from its outline.
constexpr double kEdgeMargin = 6.0;

// A text as a message quotes it: long amounts shortened in the middle.
std::string Quoted(std::string text) {
  // The search resumes at the replaced spot, which is fine since " / " holds no newline to find
  // again.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " / ");
  if (text.size() <= 60) return "\"" + text + "\"";
  // Lengths here are bytes, and a Russian letter takes two in UTF-8. Both cuts move outward past
  // continuation bytes (10xxxxxx), so no letter is split. A text of 70 bytes keeps bytes 0 to 29
  // and 50 to 69, or one more at a cut that falls inside a two-byte letter.
  size_t head = 30, tail = text.size() - 20;
  while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
  while (tail < text.size() && (static_cast<unsigned char>(text[tail]) & 0xC0) == 0x80) ++tail;
  return "\"" + text.substr(0, head) + " ... " + text.substr(tail) + "\" (" + std::to_string(text.size()) + " bytes)";
}

std::string At(const Box& b) {
  char s[96];
  std::snprintf(s, sizeof s, " at %.0f..%.0f x %.0f..%.0f", b.left, b.right, b.bottom, b.top);
  return s;
}

// Leaves out the topmost ancestor, which would be the same noise in front of every path. An object
// that has no parent still gives its own name.
std::string PathOf(const GameObject* o) {
  std::string path = o->Name();
  for (const GameObject* p = o->Parent(); p && p->Parent(); p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// The root counts as inside itself. Callers test root for null first, because a null root would
// match nothing.
bool Inside(const GameObject* o, const GameObject* root) {
  for (const GameObject* p = o; p; p = p->Parent())
    if (p == root) return true;
  return false;
}

// The whole game at the largest values it shows, every screen in both languages, each drawn
// text checked against its own box and against the texts around it.
class LayoutWindow : public WindowTest {
 protected:
  // What Check keeps of a text for the pairwise comparisons. The visible box is already cut to the
  // screen and to the clip, so two texts collide only where both can be seen.
  struct Seen {
    size_t index;
    const GameObject* object;
    std::string text;
    Box visible;
  };

  // An opaque plain image drawn after entry i covers the box wholly.
  bool Hidden(size_t i, const Box& box) {
    const auto& entries = app.Layout().Entries();
    // Entries are in drawing order, so only later ones can cover entry i. One entry must cover the
    // box alone: two panels each hiding half of it do not count.
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const Placed& p = entries[j];
      const GameObject& o = *p.object;
      // Pictures are passed over because they may have transparent pixels, and sliders because
      // they are not one plain fill.
      if (!o.image || o.slider || !o.image->picture.empty() || o.image->color.a < 1.0f) continue;
      Box b = p.Bounds();
      if (p.clipped) b = b.Intersect(p.clip);
      if (b.left <= box.left && b.right >= box.right && b.bottom <= box.bottom && b.top >= box.top) return true;
    }
    return false;
  }

  // A text on a button or badge (a rounded shape it is centred on) keeps clear of the shape's
  // rounded outline.
  bool OnItsShape(const Placed& p, const desktop::SceneRenderer::SetLabel& set) {
    // True here also means that the rule does not apply: no rounded parent, or a text object that
    // has an image of its own.
    const GameObject* shape = p.object->Parent();
    if (!shape || !shape->image || shape->image->cornerRadius <= 0 || p.object->image) return true;
    const platform::Vec3& at = p.object->localPosition;
    // A text set well off the centre, or turned, is not taken as the shape's caption. The small x
    // offset allowed is added to the text's edges below; y may be off by 1 at most and is ignored.
    if (std::abs(at.x) > 30 || std::abs(at.y) > 1 || p.object->localRotation.z != 0) return true;
    // The allowed area is the shape shrunk by the margin, corners included. A 200 x 60 shape with
    // radius 30 gives hw 94, hh 24 and r 24.
    double hw = shape->width / 2 - kEdgeMargin, hh = shape->height / 2 - kEdgeMargin;
    double r = std::max(
        0.0, std::min<double>(shape->image->cornerRadius, std::min(shape->width, shape->height) / 2) - kEdgeMargin);
    for (double x : {set.left + at.x, set.right + at.x})
      for (double y : {set.bottom, set.top}) {
        if (std::abs(x) > hw + kSlack || std::abs(y) > hh + kSlack) return false;
        // Distances past the centre of the corner's arc; only when both are positive is the point
        // in a corner. With hw 94, hh 24 and r 24, the point (90, 20) gives dx 20 and dy 20, about
        // 28.3 from the centre, which is over 25 and fails although it is within the straight
        // sides.
        double dx = std::abs(x) - (hw - r), dy = std::abs(y) - (hh - r);
        if (dx > 0 && dy > 0 && std::hypot(dx, dy) > r + kSlack) return false;
      }
    return true;
  }

  // Checks what is on the screen now; root (if given) limits it to one popup's texts.
  void Check(const std::string& screen, const GameObject* root = nullptr) {
    // The layout must be rebuilt from what the caller just changed before its entries are read.
    Frames(2);
    // Pictures are taken only on request, and a failed one does not fail the test. The name keeps
    // letters and digits: "EN-money 1e30, main screen" becomes "EN-money-1e30--main-screen.png".
    if (const char* shots = std::getenv("ZANDORIX_LAYOUT_SHOTS")) {
      std::string name = LanguageController::PrefferedLanguage + "-" + screen;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
      (void)app.Screenshot(std::string(shots) + "/" + name + ".png");
    }
    const std::string where = LanguageController::PrefferedLanguage + ", " + screen + ": ";
    const Box logical{0, 0, 1080, 1920};
    const auto& entries = app.Layout().Entries();
    std::vector<Seen> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
      const Placed& p = entries[i];
      const GameObject* o = p.object;
      if (!o->text || (root && !Inside(o, root))) continue;
      auto set = app.Renderer().SetText(p);
      if (!set) continue;
      // The text's rectangle on the screen (turned with its object).
      Box text{1e300, 1e300, -1e300, -1e300};
      // All four corners are needed, since a turned text's extremes may come from any of them. The
      // box starts inside out so that the first corner replaces it.
      for (double lx : {set->left, set->right})
        for (double ly : {set->bottom, set->top}) {
          double wx, wy;
          p.ToWorld(lx, ly, wx, wy);
          text = text.Union(Box{wx, wy, wx, wy});
        }
      Box visible = text.Intersect(logical);
      if (p.clipped) visible = visible.Intersect(p.clip);
      // Texts scrolled out, off the screen or under a panel are not judged at all, which is why
      // long lists are checked at several offsets.
      if (visible.Empty() || Hidden(i, visible)) continue;
      // Measured in the object's own coordinates, centred on zero, so turning does not matter. A
      // 200 wide box allows -101 to 101. A zero width or height gives no box to leave.
      if (o->width > 0 && o->height > 0 &&
          (set->left < -o->width / 2 - kSlack || set->right > o->width / 2 + kSlack ||
           set->bottom < -o->height / 2 - kSlack || set->top > o->height / 2 + kSlack)) {
        char size[96];
        std::snprintf(size, sizeof size, "%.0f x %.0f in a box of %.0f x %.0f", set->right - set->left,
                      set->top - set->bottom, o->width, o->height);
        Fault(where + PathOf(o) + " " + Quoted(set->stored->setText) + " leaves its box (" + size + ")");
      }
      if (std::getenv("ZANDORIX_LAYOUT_DEBUG"))
        std::printf("%s%s %s%s rot %.0f\n", where.c_str(), PathOf(o).c_str(), Quoted(set->stored->setText).c_str(),
                    At(visible).c_str(), p.rotation);
      if (!OnItsShape(p, *set))
        Fault(where + PathOf(o) + " " + Quoted(set->stored->setText) + " reaches the edge of " + PathOf(o->Parent()));
      seen.push_back(Seen{i, o, set->stored->setText, visible});
    }
    // Nor does a text run over a bar it is not the caption of.
    for (size_t i = 0; i < entries.size(); ++i) {
      const Placed& bar = entries[i];
      if (!bar.object->slider || bar.object->slider->toggle || (root && !Inside(bar.object, root))) continue;
      Box b = bar.Bounds();
      if (bar.clipped) b = b.Intersect(bar.clip);
      if (b.Intersect(logical).Empty() || Hidden(i, b)) continue;
      for (const Seen& t : seen) {
        platform::Vec3 c = t.object->Position();
        // A text whose object sits within the bar is its caption and may lie over it.
        if (b.Contains(c.x, c.y)) continue;
        Box both = t.visible.Intersect(b);
        // The overlap must exceed the slack both ways: 0.8 by 40 is only touching.
        if (both.right - both.left > kSlack && both.top - both.bottom > kSlack)
          Fault(where + PathOf(t.object) + " " + Quoted(t.text) + " runs over " + PathOf(bar.object) + At(both));
      }
    }
    // Starting b after a compares each pair once and never a text with itself.
    for (size_t a = 0; a < seen.size(); ++a)
      for (size_t b = a + 1; b < seen.size(); ++b) {
        Box both = seen[a].visible.Intersect(seen[b].visible);
        if (both.right - both.left > kSlack && both.top - both.bottom > kSlack)
          Fault(where + PathOf(seen[a].object) + " " + Quoted(seen[a].text) + " overlaps " + PathOf(seen[b].object) +
                " " + Quoted(seen[b].text) + At(both));
      }
  }

  // The set drops lines already reported, such as the same row found at several scroll stops,
  // while the vector keeps the order of finding.
  void Fault(const std::string& line) {
    if (reported.insert(line).second) faults.push_back(line);
  }

  // Runs the list through its whole length, checking at each stop.
  void CheckScrolled(const std::string& screen, const std::string& list) {
    GameObject& view = Object(list);
    // Twelve stops, from 0 to 5500. The offset is set directly, and Check's own frames lay the
    // list out at it.
    for (double offset = 0; offset < 6000; offset += 500) {
      view.scroll->offset = offset;
      Check(screen);
    }
    view.scroll->offset = 0;
  }

  // The last child is the popup opened last. Null when the layer is missing or empty.
  GameObject* TopPopup() {
    GameObject* layer = TheScene().Find("POPUpLayer");
    return layer && layer->ChildCount() > 0 ? layer->Child(layer->ChildCount() - 1) : nullptr;
  }

  void CheckEveryScreen(const std::string& values) {
    auto* menus = TheScene().FindController<MenuController>();
    ASSERT_NE(menus, nullptr);
    Check(values + ", main screen");
    const std::pair<int, const char*> lists[] = {{1, "ScrollViewProperty"}, {2, "ScrollViewClicks"}};
    for (auto [menu, list] : lists) {
      menus->OpenMenu(menu);
      Frames(40);
      CheckScrolled(values + ", " + list, list);
      menus->OpenMenu(menu);
      Frames(40);
    }
    menus->OpenMenu(3);
    const std::pair<int, const char*> pages[] = {
        {1, "ScrollViewVault"}, {2, "ScrollViewVault2"}, {3, "ScrollViewDiamond"}};
    for (auto [page, list] : pages) {
      menus->SelectVaultScrollView(page);
      Frames(40);
      CheckScrolled(values + ", vault page " + std::to_string(page), list);
    }
    menus->OpenMenu(3);
    Frames(60);
    menus->OpenMenu(4);
    Frames(60);
    Check(values + ", offshore panel");
    menus->OpenMenu(4);
    Frames(60);
    const auto& popups = EveryPopupAsOpened();
    // Each entry is a chain of popups opened in order, so its last name is the one on top. Only
    // that one's texts are checked, and the chain is closed from the top down.
    for (const auto& opened : popups) {
      for (const auto& name : opened) G::StaticShowPopup(name);
      Frames(30);
      GameObject* top = TopPopup();
      ASSERT_NE(top, nullptr) << opened.back();
      if (opened.back() == "RestartMenu")
        CheckScrolledPopup(values + ", " + opened.back(), top);
      else
        Check(values + ", " + opened.back(), top);
      for (auto it = opened.rbegin(); it != opened.rend(); ++it) G::StaticClosePopupWindow(*it);
      Frames(30);
    }
  }

  void CheckScrolledPopup(const std::string& screen, GameObject* popup) {
    GameObject* view = popup->FindDescendant("ScrollViewRestartMenu");
    ASSERT_NE(view, nullptr);
    for (double offset = 0; offset < 1000; offset += 400) {
      view->scroll->offset = offset;
      Check(screen, popup);
    }
  }

  // Every row shown with its name, many owned; the largest level and diamond count.
  void Extremes(double money) {
    // Assigning over the present size changes the values but keeps the number of rows. Prices
    // further down grow a thousandfold per row and start again after ten: row 0 gets 888.8, row 3
    // gets 888.8e9, row 9 gets 888.8e27, which still fits a float.
    for (auto* v : {&G::PropertyCanBuy, &G::VaultACanBuy, &G::VaultBCanBuy}) v->assign(v->size(), 1);
    G::ClicksCanBuy.assign(G::ClicksCanBuy.size(), 1.0f);
    for (auto* v : {&G::PropertyOwn, &G::VaultAOwn, &G::VaultBOwn}) v->assign(v->size(), 99999);
    G::ClicksOwn.assign(G::ClicksOwn.size(), 2);
    // Prices at their longest, one row in each range of the short form ("888.8 KB$").
    for (auto* v : {&G::PropertyCostNew, &G::ClicksCostNew, &G::VaultACostNew, &G::VaultBCostNew})
      for (size_t i = 0; i < v->size(); ++i) (*v)[i] = 888.8f * std::pow(10.0f, 3.0f * static_cast<float>(i % 10));
    ExperienceLogic::CurrentLevel = 999;
    DiamondLogic::Diamond = 99999999;
    G::Money = money;
    // The popups' amounts as the game writes them, at their longest.
    for (const char* label : {"PopupMoneyInVaultAdd", "PopupMoneyInVaultAddResume", "PopupLevelValue"})
      if (GameObject* o = TheScene().FindAny(label)) G::GUIMoneyTextOutput(&*o->text, 999.9e27, "", "");
    Frames(30);
  }

  std::vector<std::string> faults;
  std::set<std::string> reported;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Extreme {
  const char* language;
  double money;
  const char* name;
};

class LayoutAtExtremes : public LayoutWindow, public ::testing::WithParamInterface<Extreme> {};

TEST_P(LayoutAtExtremes, EveryTextStaysInsideItsBoxOnEveryScreen) {
  LanguageController::PrefferedLanguage = GetParam().language;
  LanguageController::NeedChangeLanguage = 1;
  Frames(2);
  Extremes(GetParam().money);
  // The exact comparison is sound, as the parameter is DBL_MAX itself, passed on without
  // arithmetic.
  CheckEveryScreen(GetParam().money == DBL_MAX ? "the largest amount" : "money 1e30");
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts out of place:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LayoutAtExtremes,
                         ::testing::Values(Extreme{"EN", 1e30, "English_1e30"},
                                           Extreme{"EN", DBL_MAX, "English_largest"},
                                           Extreme{"RU", 1e30, "Russian_1e30"},
                                           Extreme{"RU", DBL_MAX, "Russian_largest"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Below 1 000 $ the big readout is empty: the full amount stands in the middle of the money
// panel at the readout's size, and goes back under the readout once it shows again.
TEST_F(LayoutWindow, BelowAThousandTheFullAmountTakesTheEmptyReadoutsPlace) {
  GameObject& full = Object("MoneyFullText");
  GameObject& panel = Object("MoneyPanel");
  G::Money = 500;
  Frames(30);
  EXPECT_EQ(Text("MoneyText"), "");
  auto set = app.Renderer().SetText(app.Layout().Entries()[app.Layout().IndexOf(&full)]);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->stored->setText, "500$");
  // Y grows upward, so the later check for less than the panel's y minus 30 means lower on the
  // screen.
  EXPECT_EQ(full.Position().y, panel.Position().y) << "centred in the panel";
  EXPECT_GT(set->fontSize, 80) << "at the readout's size";
  Check("500 $");
  G::Money = 5000;
  Frames(30);
  EXPECT_EQ(Text("MoneyText"), "5 K$");
  EXPECT_LT(full.Position().y, panel.Position().y - 30) << "back under the readout";
  Check("5 000 $");
  // Covers both Check calls above, at 500 and at 5000.
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
