#include "progression/ExperienceLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "screens/MoneyText.h"

using platform::TheScene;

namespace {

int32_t Clamped(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool Fits(int64_t v) { return v == Clamped(v); }

// A reward in diamonds as a whole number (nearest, ties to even), saturated; nothing for NaN.
int32_t Clamped(double v) {
  const double r = platform::RoundHalfEven(v);
  if (std::isnan(r)) return 0;
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// The player's next level, on the curve the fields hold.
bool TheNextLevelFits() {
  using E = ExperienceLogic;
  return E::NextLevelFits(E::CurrentLevel, E::NeedToNextLevelVisual, E::NeedToNextLevel, E::AddToNextLevel);
}

}  // namespace

bool ExperienceLogic::NextLevelFits(int32_t level, int32_t span, int32_t need, int32_t growth) {
  const int64_t nextSpan = static_cast<int64_t>(span) + growth;
  return Fits(static_cast<int64_t>(level) + 1) && Fits(nextSpan) && Fits(need + nextSpan);
}

int32_t ExperienceLogic::LevelForExperience(int32_t experience) {
  int32_t level = kFirstLevel, span = kFirstSpan, need = kFirstSpan;
  // The frame step's level steps, without a limit a frame.
  while (experience >= need && NextLevelFits(level, span, need, kSpanGrowth)) {
    level += 1;
    span += kSpanGrowth;
    need += span;
  }
  return level;
}

void ExperienceLogic::ExpAdd(int Number) {
  // Points saturate at the ends of the 32-bit range.
  Experience = Clamped(static_cast<int64_t>(Experience) + Number);
  ExperienceVisual = Clamped(static_cast<int64_t>(ExperienceVisual) + Number);
  if (Experience < NeedToNextLevel || !TheNextLevelFits()) return;
  // The level itself advances at the next frame step; until then every call finds the
  // threshold reached and opens a further popup.
  SetReward();
  double value = RewardD != 0 ? RewardD : RewardM;
  if (value == 0) return;
  LevelAppearPopup(value, giveDiamonds);
}

void ExperienceLogic::SetReward() {
  const int64_t L = CurrentLevel;  // the level being completed
  giveDiamonds = (L + 1) % 5 == 0;
  if (giveDiamonds) {
    RewardD = static_cast<double>(std::min<int64_t>((L + 1) / 5, 5));
    RewardM = 0;
    return;
  }
  using G = GlobalVariables;
  double P = G::MoneyToCome > G::MoneyToComeInSec ? G::MoneyToCome : G::MoneyToComeInSec;
  RewardM = std::floor(P * (30.0 * static_cast<double>(L) + 30.0));
  if (RewardM <= 0) RewardM = std::floor(G::MoneyToComeInSec * 60);
  RewardD = 0;
}

void ExperienceLogic::LevelAppearPopup(double Value, bool Diamonds) {
  const char* who = "ExperienceLogic.LevelAppearPopup";
  auto& scene = TheScene();
  scene.Get("POPUpLayer", who);
  platform::GameObject* popup = scene.Get("PopupLevel", who);
  platform::TextLabel& label = scene.Get("PopupLevelValue", who)->GetLabel(who);
  // Text and colour go into the template before the copy, so the copy shows them.
  if (Diamonds) {
    label.color = scene.Get("DiamondText", who)->GetLabel(who).color;
    RewardD = Value;
    const std::string& word = Value == 1  ? LanguageController::DiamondSkl1
                              : Value < 5 ? LanguageController::DiamondSkl2
                                          : LanguageController::DiamondSkl3;
    label.text = NumberText(Value) + " " + word;
  } else {
    RewardM = Value;
    label.color = scene.Get("PopupMoneyInVaultAdd", who)->GetLabel(who).color;
    GlobalVariables::GUIMoneyTextOutput(&label, RewardM, "", "");
  }
  GlobalVariables::CopyPopup(popup);
  SoundController::PlaySound(SoundController::LevelUP);
}

void ExperienceLogic::CloseLevelPopup(const std::string& GO) {
  // Each open copy pays once: a copy closed in this frame stays until its end, and a second
  // tap on its button before then finds no copy left to close and pays nothing.
  platform::GameObject* copy = nullptr;
  if (platform::GameObject* layer = TheScene().Find("POPUpLayer"))
    for (const auto& child : layer->Children())
      if (!child->destroyed && child->Name() == GO + "(Clone)") {
        copy = child.get();
        break;
      }
  if (!copy) return;
  // The pending reward is not cleared; the next SetReward replaces it.
  if (RewardD != 0)
    GiveReward(RewardD, true);
  else if (RewardM != 0)
    GiveReward(RewardM, false);
  SoundController::PlaySound(SoundController::ButtonPress);
  TheScene().Destroy(copy);
}

void ExperienceLogic::GiveReward(double Value, bool Diamonds) {
  if (Diamonds)
    DiamondLogic::DiamondAdd(Clamped(Value));
  else
    GlobalVariables::Money += Value;
}

void ExperienceLogic::RefreshLevel() {
  // Silent level steps: after a load the level catches up with the experience, at most
  // MaxLevel steps a frame, without popups or rewards.
  for (int step = 0; step < MaxLevel; ++step) {
    if (Experience < NeedToNextLevel) {
      if (CurrentLevel == 0) CurrentLevel = 1;
      break;
    }
    if (!TheNextLevelFits()) break;
    const int64_t visual = static_cast<int64_t>(ExperienceVisual) - NeedToNextLevelVisual;
    if (visual >= 0) ExperienceVisual = Clamped(visual);
    CurrentLevel += 1;
    NeedToNextLevelVisual += AddToNextLevel;
    NeedToNextLevel += NeedToNextLevelVisual;
  }
  const char* who = "ExperienceLogic.RefreshLevel";
  auto& scene = TheScene();
  scene.Get("LevelText", who)->GetLabel(who).text = std::to_string(CurrentLevel);
  scene.Get("LevelSlider", who)->GetSlider(who).value =
      static_cast<double>(ExperienceVisual) / static_cast<double>(NeedToNextLevelVisual);
  scene.Get("ExperienceLevel", who)->GetLabel(who).text =
      std::to_string(ExperienceVisual) + "/" + std::to_string(NeedToNextLevelVisual);
}

namespace {
std::pair<double, bool> ValueAndCurrency(const std::string& arg) {
  auto space = arg.find(' ');
  double value = platform::ParseNumber<double>(arg.substr(0, space)).value_or(0);
  return {value, space != std::string::npos && arg.substr(space + 1) == "diamonds"};
}
}  // namespace

void ExperienceLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<ExperienceLogic>();
  REGISTER_FIELD(ExperienceLogic::CurrentLevel);
  REGISTER_FIELD(ExperienceLogic::Experience);
  REGISTER_FIELD(ExperienceLogic::NeedToNextLevel);
  REGISTER_FIELD(ExperienceLogic::ExperienceVisual);
  REGISTER_FIELD(ExperienceLogic::NeedToNextLevelVisual);
  REGISTER_FIELD(ExperienceLogic::AddToNextLevel);
  REGISTER_FIELD(ExperienceLogic::MaxLevel);
  REGISTER_FIELD(ExperienceLogic::RewardD);
  REGISTER_FIELD(ExperienceLogic::RewardM);
  REGISTER_FIELD(ExperienceLogic::giveDiamonds);

  REGISTER_OP(ExperienceLogic::RefreshLevel);
  REGISTER_OP(ExperienceLogic::CloseLevelPopup);
  REGISTER_OP(ExperienceLogic::ExpAdd);
  REGISTER_OP(ExperienceLogic::SetReward);
  // The two-argument operations take "VALUE" (money) or "VALUE diamonds" from the runner.
  r.Op(
      "ExperienceLogic.LevelAppearPopup", +[](const std::string& arg) {
        auto [value, diamonds] = ValueAndCurrency(arg);
        LevelAppearPopup(value, diamonds);
      });
  r.Op(
      "ExperienceLogic.GiveReward", +[](const std::string& arg) {
        auto [value, diamonds] = ValueAndCurrency(arg);
        GiveReward(value, diamonds);
      });
  REGISTER_OP(ExperienceLogic::ExpSave);
  REGISTER_OP(ExperienceLogic::ExpLoad);

  for (const char* name : {"LevelText", "LevelSlider", "ExperienceLevel", "PopupLevel", "PopupLevelValue"})
    r.Require(name, "ExperienceLogic");
}
