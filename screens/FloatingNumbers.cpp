#include <algorithm>

#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "screens/BonusController.h"

using platform::GameObject;
using platform::TheScene;

namespace {
constexpr int kOrdinaryFontSize = 130;
constexpr int kBigFontSize = 320;
// The narrowest box a floating number is given near a side of the screen, and the strip
// along each side that it keeps clear of (the side tabs stand there).
constexpr double kNarrowestNumber = 360;
constexpr double kSideStrip = 90;

// A floating number stands on the touch point. Its box is made no wider than the screen
// leaves on both sides of that point, so the label's fit rule sets the amount on one line
// that the screen's edge does not cut; within half the narrowest box of a side it moves in
// just enough.
void KeepOnScreen(GameObject& copy) {
  const double full = copy.width;
  const double screen = TheScene().ScreenWidth();
  const double strip = std::min(kSideStrip, screen / 4);
  if (!(full > 0) || !(screen > 0)) return;
  platform::Vec3 at = copy.Position();
  const double room = 2 * std::min(at.x - strip, screen - strip - at.x);
  const double width = std::clamp(room, std::min({kNarrowestNumber, full, screen - 2 * strip}), full);
  if (width > room) at.x = at.x < screen / 2 ? strip + width / 2 : screen - strip - width / 2;
  copy.width = width;
  copy.SetPosition(at);
}
}  // namespace

void GlobalVariables::NumbersAppear(double MoneyLocal, bool BigNumbers) {
  const char* who = "GlobalVariables.NumbersAppear";
  auto& scene = TheScene();
  GameObject* layer = scene.Get("NumbersSkyLayer", who);
  GameObject* templ = scene.Get("NumberSky", who);
  platform::TextLabel* label = &templ->GetLabelInOrBelow(who);
  if (BigNumbers) label->fontSize = kBigFontSize;
  if (MoneyLocal != 0) {
    // Too large an amount leaves the template's last text, and the copy shows that.
    GUIMoneyTextOutput(label, MoneyLocal, "+", "");
    const auto& input = platform::Env().input;
    platform::Vec3 rotation = templ->localRotation;
    rotation.z = templ->WorldRotationZ() - layer->WorldRotationZ();
    GameObject* copy = scene.Instantiate(*templ, {input.touchX, input.touchY, 0}, rotation, layer);
    copy->localScale = {1, 1, 1};
    KeepOnScreen(*copy);
  }
  label->fontSize = kOrdinaryFontSize;
}

void GlobalVariables::OnClickOnBonus() {
  // The copy goes only at the end of the frame: a second press before then finds it taken and
  // pays nothing.
  GameObject* bonus = TheScene().Find(BonusController::kCopyName);
  if (bonus && bonus->destroyed) return;
  SoundController::PlaySound(SoundController::BonusClick);
  const double reward = MoneyToCome * 10 + MoneyToComeInSec * 60;
  Money += reward;
  // Written even at 999 or less, unlike the income tick and the circle payment.
  GUIMoneyTextOutput(LabelOf("MoneyText", "GlobalVariables.OnClickOnBonus"), Money, "", "");
  if (bonus) TheScene().Destroy(bonus);
  NumbersAppear(reward, true);
}
