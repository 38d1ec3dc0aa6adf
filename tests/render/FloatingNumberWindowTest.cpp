#include <string>

#include "WindowFixture.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"

using platform::GameObject;
using platform::TheScene;

namespace {

// Where a floating number's text is drawn on the screen, and how.
struct Drawn {
  std::string text;
  double fontSize = 0;
  bool cut = false;
  double left = 0, right = 0;
  double x = 0;  // the number's own place
};

class FloatingNumberWindow : public WindowTest, public testing::WithParamInterface<const char*> {
 protected:
  // A big number for amount from a touch at (x, 960), as the bonus makes it.
  Drawn Float(double amount, double x) {
    auto& input = platform::Env().input;
    input.touchX = x;
    input.touchY = 960;
    GlobalVariables::NumbersAppear(amount, true);
    Frames(1);
    GameObject* layer = TheScene().Find("NumbersSkyLayer");
    const GameObject* number = layer->Child(layer->ChildCount() - 1);
    Drawn d;
    d.x = number->Position().x;
    const auto& layout = app.Layout();
    int at = layout.IndexOf(number);
    if (at < 0) return d;
    const desktop::Placed& p = layout.Entries()[at];
    auto set = app.Renderer().SetText(p);
    if (!set) return d;
    d.text = set->stored->setText;
    d.fontSize = set->fontSize;
    d.cut = set->stored->cut;
    double wy;
    p.ToWorld(set->left, 0, d.left, wy);
    p.ToWorld(set->right, 0, d.right, wy);
    return d;
  }
};

// The bonus's reward rises from the touch point in one line, as large as its box lets it, and
// the screen's sides (with the side tabs on them) never cut it, at any amount, in either
// language.
TEST_P(FloatingNumberWindow, ABigNumberStaysOnOneLineOnTheScreen) {
  TheScene().FindController<LanguageController>()->SetLang(GetParam());
  Frames(2);
  for (double amount : {1580.0, 9.9994e29}) {
    const std::string shown = amount < 1e4 ? "+1.58 K$" : "+999.9 BBB$";
    for (double x : {540.0, 300.0, 60.0, 1040.0, 0.0}) {
      Drawn d = Float(amount, x);
      const std::string at = shown + " from x " + std::to_string(static_cast<int>(x));
      EXPECT_EQ(d.text, shown) << at << ": on one line, whole";
      EXPECT_FALSE(d.cut) << at;
      EXPECT_GE(d.left, 90 - 1) << at << ": clear of the left side";
      EXPECT_LE(d.right, 1080 - 90 + 1) << at << ": clear of the right side";
      EXPECT_GE(d.fontSize, 40) << at;
      // At the touch point unless that is too near a side to leave room.
      if (x >= 270 && x <= 810) {
        EXPECT_EQ(d.x, x) << at;
      }
    }
  }
  EXPECT_GE(Float(1580, 540).fontSize, 150) << "big in the middle of the screen";
}

INSTANTIATE_TEST_SUITE_P(Languages, FloatingNumberWindow, testing::Values("EN", "RU"));

}  // namespace
