#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"
#include "screens/BonusController.h"

using platform::GameObject;
using platform::TheScene;

namespace {
constexpr int kOrdinaryFontSize = 130;
constexpr int kBigFontSize = 320;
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
