/*
 * Runs the money side of the game: prepares prices and unlocks after a load, refreshes names and
 * income each frame, and pays money in. Two cached amounts link the steps: Update sums
 * MoneyToComeInSec and MoneyToCome from yields and owned units, and the tick and the circle read
 * them when they pay. A countdown in Timer drives the tick, while the vault's sum is handed in by
 * the caller. The three payments share one order: add to Money, write the money label, then call
 * MoneyFullUpdate.
 */
#include "economy/GlobalVariables.h"

#include <algorithm>

#include "audio/SoundController.h"
#include "language/LanguageController.h"
#include "platform/Services.h"
#include "progression/ExperienceLogic.h"
#include "screens/MenuController.h"

using platform::TheScene;

// ---- Start and per-frame sequences ------------------------------------------------------

void GlobalVariables::Start() {
  // Loading comes first: UpgradeCostOfAll derives the current prices from the owned units and
  // brings the arrays to the catalogue's size.
  LoadGame();
  auto& scene = TheScene();
  CVaultA = scene.Get("FormOfVault", "GlobalVariables")->image.value_or(platform::Image{}).color;
  CVaultB = scene.Get("FormOfVault (1)", "GlobalVariables")->image.value_or(platform::Image{}).color;
  ScrollViewVault = scene.Find("ScrollViewVault");
  UpgradeCostOfAll("All");
  RevealUnlockedItems();
}

void GlobalVariables::Update() {
  CheckSizeOfAllArrays();
  if (MenuController::OpenedMenuGlob[0]) SetPropertyName();
  if (MenuController::OpenedMenuGlob[1]) SetClickUpgradeName();
  if (MenuController::SelectedInVault != 3) {
    SetVaultName();
    auto& scene = TheScene();
    auto label = [&](const char* page, const char* form, const char* button) -> platform::TextLabel* {
      auto* vault = scene.Find("Vault");
      if (!vault) return nullptr;
      auto* o = vault->FindChild(page);
      // A missing step leaves o null through the rest of the walk, so the lambda returns null and
      // the text is left alone.
      for (const char* step : {"Content", form, button}) o = o ? o->FindChild(step) : nullptr;
      return o ? o->LabelInOrBelow() : nullptr;
    };
    // The page buttons point the way they turn: "NEXT ▸" and "◂ PREVIOUS".
    if (MenuController::SelectedInVault == 1) {
      if (auto* l = label("ScrollViewVault", "FormButtonBackToVault2", "ButtonBackToVault2"))
        l->text = LanguageController::Next + " ▸";
    } else if (MenuController::SelectedInVault == 2) {
      if (auto* l = label("ScrollViewVault2", "FormButtonBackToVault1", "ButtonBackToVault1"))
        l->text = "◂ " + LanguageController::Previous;
    }
  }
  // Both incomes are refreshed before Timer, so a tick due in this frame pays for what is owned
  // now.
  MoneyComeInSecSet();
  MoneyComeInClickSet();
  Timer();
  TimerSave();
  ReviewCheck();
}

void GlobalVariables::OnApplicationQuit() { QuitHandler(); }
void GlobalVariables::OnApplicationFocus(bool hasFocus) { FocusHandler(hasFocus); }

// A mismatch in one catalogue resizes and reprices all four, which also clears
// BuyLogic::CooldownBuy.
void GlobalVariables::CheckSizeOfAllArrays() {
  if (PropertyCount != static_cast<int>(PropertyOwn.size()) || ClicksCount != static_cast<int>(ClicksOwn.size()) ||
      VaultACount != static_cast<int>(VaultAOwn.size()) || VaultBCount != static_cast<int>(VaultBOwn.size()))
    UpgradeCostOfAll("All");
}

// Points into the scene object itself, so writes through it change the label; null when the object
// has no text.
platform::TextLabel* GlobalVariables::LabelOf(const std::string& name, const std::string& neededBy) {
  auto* o = TheScene().Get(name, neededBy);
  return o->text ? &*o->text : nullptr;
}

// ---- Income and money flow --------------------------------------------------------------

double GlobalVariables::SumOfProducts(const std::vector<float>& yield, const std::vector<int32_t>& owned, int count,
                                      double start) {
  double sum = start;
  // Stops at the shortest of count and the two arrays. A negative count becomes 0 before the cast,
  // which would otherwise turn it into a huge size.
  const size_t n = std::min({static_cast<size_t>(std::max(count, 0)), yield.size(), owned.size()});
  // Each product is rounded in single precision; only the sum is kept in double.
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(yield[i] * static_cast<float>(owned[i]));
  return sum;
}

double GlobalVariables::IncomePerTickOfOwned() {
  return IncomePerTick(SumOfProducts(PropertyIncome, PropertyOwn, PropertyCount));
}

// The start of 1.0 is what a circle earns with no tools. Yields 2 and 5 with 3 and 1 owned give 1
// + 6 + 5 = 12.
double GlobalVariables::IncomePerCircleOfOwned() { return SumOfProducts(ClicksIncome, ClicksOwn, ClicksCount, 1.0); }

// MoneyToComeInSec holds the income of one tick; the factor 6 is applied to the label only, never
// to the pay.
void GlobalVariables::MoneyComeInSecSet() {
  auto* label = LabelOf("MoneyToComeName", "GlobalVariables.MoneyComeInSecSet");
  MoneyToComeInSec = IncomePerTickOfOwned();
  if (LanguageController::PrefferedLanguage == "EN")
    GUIMoneyTextOutput(label, MoneyToComeInSec * 6.0, "", PerSec);
  else if (LanguageController::PrefferedLanguage == "RU")
    GUIMoneyTextOutput(label, MoneyToComeInSec * 6.0, "", LanguageController::PerSecRU);
}

void GlobalVariables::MoneyComeInClickSet() { MoneyToCome = IncomePerCircleOfOwned(); }

// The timer is set back to the full period and the overshoot is dropped, so a frame of 2.5 periods
// still gives one tick.
bool GlobalVariables::TickDue(float& timer, float elapsed) {
  timer -= elapsed;
  if (!(timer <= 0)) return false;
  timer = kTickPeriod;
  return true;
}

// Counts by running TickDue itself, so float rounding falls as it does in play; a plain division
// could differ by a frame. Returns 0 when no count is found.
int GlobalVariables::FramesPerTick(float frameSeconds) {
  if (!(frameSeconds > 0)) return 0;
  // The timer starts at its period and is set back to it at every tick, so every tick takes
  // as many frames as the first.
  float timer = kTickPeriod;
  // A tiny frame time may be too small to change the float timer at all, and the loop would then
  // never end.
  constexpr int kMostFrames = 1 << 20;
  for (int frames = 1; frames <= kMostFrames; ++frames)
    if (TickDue(timer, frameSeconds)) return frames;
  return 0;
}

void GlobalVariables::Timer() {
  if (TickDue(curr_time, platform::Env().time.deltaTime)) MoneyComeInSecAdd();
}

// With the threshold, a total of 999 or less blanks the label instead of showing the number.
void GlobalVariables::WriteMoneyLabel(platform::TextLabel* label, bool withThreshold) {
  if (!withThreshold || Money > 999) {
    GUIMoneyTextOutput(label, Money, "", "");
  } else if (label) {
    label->text.clear();
  }
}

static platform::TextLabel* MoneyTextLabel(const char* who) { return GlobalVariables::LabelOf("MoneyText", who); }

void GlobalVariables::MoneyComeInSecAdd() {
  auto* label = MoneyTextLabel("GlobalVariables.MoneyComeInSecAdd");
  Money += TickPay(MoneyToComeInSec);
  WriteMoneyLabel(label, true);
  MoneyFullUpdate();
}

void GlobalVariables::MoneyComeFinger() {
  SoundController::PlaySound(SoundController::EarnMoney);
  auto* label = MoneyTextLabel("GlobalVariables.MoneyComeFinger");
  // Computed once, so the number that appears matches the sum added to Money.
  double amount = CirclePay(MoneyToCome);
  Money += amount;
  WriteMoneyLabel(label, true);
  MoneyFullUpdate();
  NumbersAppear(amount, false);
  ExperienceLogic::ExpAdd(1);
}

void GlobalVariables::MoneyFromVaultAdd(double ValueMoney) {
  SoundController::PlaySound(SoundController::VaultGrab);
  Money += ValueMoney;
  // Written without the threshold, so a total of 999 or less is shown here too.
  GUIMoneyTextOutput(MoneyTextLabel("GlobalVariables.MoneyFromVaultAdd"), Money, "", "");
  NumbersAppear(ValueMoney, true);
  MoneyFullUpdate();
}
