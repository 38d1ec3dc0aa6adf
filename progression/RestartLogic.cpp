#include "progression/RestartLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/ExperienceLogic.h"
#include "progression/VaultLogic.h"

using platform::TheScene;

namespace {

// Whole-number conversions that stay defined for amounts beyond the target type: they
// saturate instead.
int32_t FloorToInt32(float v) {
  double d = std::floor(static_cast<double>(v));
  if (!(d < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (d < -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

int64_t NearestToInt64(double v) {
  double d = platform::RoundHalfEven(v);
  if (std::isnan(d)) return 0;
  if (!(d < 9223372036854775807.0)) return std::numeric_limits<int64_t>::max();
  if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

// The restart screen being shown: the open copy, otherwise the template.
platform::GameObject* RestartScreen(const char* who) {
  if (platform::GameObject* copy = TheScene().Find("RestartMenu(Clone)")) return copy;
  return TheScene().Get("RestartMenu", who);
}

platform::GameObject* RestartContent(platform::GameObject* menu, const char* who) {
  return menu->GetChild("ScrollViewRestartMenu", who)->GetChild("Content", who);
}

// The price after `levels` growth steps of floor(factor x price). With the game's factor of
// 1.5 the price moves away from 0 by half of itself each step until it saturates at the
// 32-bit limit (under 60 steps from any start); 0 and 1 never move. Steps stop at the first
// that changes nothing, so a stored level in the billions costs no more than a saturated
// price; the cap only matters for a factor set near 1 by hand, whose price creeps.
int32_t GrownPrice(int32_t price, int32_t levels) {
  constexpr int32_t kMostSteps = 256;
  for (int32_t k = 0; k < levels && k < kMostSteps; ++k) {
    const int32_t next = FloorToInt32(GlobalVariables::RateToRestartIncrease * static_cast<float>(price));
    if (next == price) break;
    price = next;
  }
  return price;
}

// x after n times x += r, each addition rounded as it happens, without n steps. Inside one
// binade the sum grows on a fixed grid, so once two additions in a row added the same
// amount d, every further addition adds d until the sum nears the binade's edge: that run is
// one exact multiple of d. Only the edges are stepped one by one, a few dozen steps for any
// 32-bit count.
double AddRepeatedly(double x, double r, int64_t n) {
  for (int guard = 0; n > 0 && guard < 1000; ++guard) {
    const double before = x;
    x = before + r;
    --n;
    if (x == before || !std::isfinite(x)) return x;  // saturated, or stuck at infinity or NaN
    const double d = x - before, next = x + r;
    int e = 0, eBefore = 0;
    std::frexp(x, &e);
    std::frexp(before, &eBefore);
    if (n == 0 || e != eBefore || std::signbit(x) != std::signbit(before) || next - x != d ||
        !(std::fabs(d) * 4 <= std::fabs(x)))
      continue;
    // The run stays inside [low, high) with two units of the last place to spare, so each sum
    // rounds to the same neighbour as the last two did.
    const double high = std::ldexp(1.0, e), low = std::ldexp(1.0, e - 1), ulp = std::ldexp(1.0, e - 53);
    const double m = std::fabs(x), reach = std::fabs(r);
    const bool away = std::signbit(d) == std::signbit(x);  // the magnitude grows
    const double room = away ? (high - 2 * ulp) - (m + reach) : (m - reach) - (low + 2 * ulp);
    const double runs = std::floor(room / std::fabs(d)) - 2;
    if (!(runs >= 1)) continue;
    const int64_t k = std::min<int64_t>(n, static_cast<int64_t>(std::min(runs, 4.0e15)));
    x += static_cast<double>(k) * d;
    n -= k;
  }
  // Never reached by the game's own rates; a rate set by hand that keeps the sum at the edges
  // ends as a product.
  if (n > 0) x += static_cast<double>(n) * r;
  return x;
}

template <class T>
void ResizeTo(std::vector<T>& v, size_t n) {
  if (v.size() != n) v.resize(n, T(0));
}

}  // namespace

void RestartLogic::Update() {
  RecountCostOfRestartProperty();
  if (LanguageController::NeedChangeLanguage != 1) SetRestartFormName();
  CountRestartIncome();
  ShowRestartIncome();
}

void RestartLogic::RecountCostOfRestartProperty() {
  const size_t n = RestartPropertyName.size();
  ResizeTo(RestartPropertyNewCost, n);
  ResizeTo(RestartPropertyOwn, n);
  // The screen asks every frame; a price is grown again only when its base, its levels or
  // the growth factor changed (a long game owns dozens of levels, one step each).
  struct Grown {
    int32_t base, levels;
    float rate;
    int32_t price;
  };
  static std::vector<Grown> known;
  known.resize(n, Grown{0, 0, 0.0f, 0});
  for (size_t i = 0; i < n; ++i) {
    // Each level: 1.5 x price in single precision, rounded down.
    const int32_t base = i < RestartPropertyCost.size() ? RestartPropertyCost[i] : 0;
    Grown& k = known[i];
    if (k.base != base || k.levels != RestartPropertyOwn[i] || k.rate != GlobalVariables::RateToRestartIncrease)
      k = {base, RestartPropertyOwn[i], GlobalVariables::RateToRestartIncrease,
           GrownPrice(base, RestartPropertyOwn[i])};
    RestartPropertyNewCost[i] = k.price;
  }
}

void RestartLogic::SetRestartFormName() {
  const char* who = "RestartLogic.SetRestartFormName";
  using LC = LanguageController;
  platform::GameObject* content = RestartContent(RestartScreen(who), who);
  const platform::Color active = TheScene().Get("RestartActive", who)->GetImage(who).color;
  const platform::Color inactive = TheScene().Get("RestartInactive", who)->GetImage(who).color;
  const int rows = std::min<int>(CountRestartProperty, static_cast<int>(RestartPropertyNewCost.size()));
  std::string rowName;  // one buffer for the names of all rows
  for (int i = 0; i < rows; ++i) {
    platform::RowNameInto(rowName, "FormOfRestart", i);
    platform::GameObject* row = content->GetChild(rowName, who);
    platform::TextLabel& title = row->GetChild("RestartTitle", who)->GetLabel(who);
    platform::TextLabel& description = row->GetChild("RestartDescription", who)->GetLabel(who);
    if (LC::PrefferedLanguage == "EN") {
      if (static_cast<size_t>(i) < RestartPropertyName.size()) title.text = RestartPropertyName[i];
      if (static_cast<size_t>(i) < RestartDescription.size()) description.text = RestartDescription[i];
    } else if (LC::PrefferedLanguage == "RU") {
      if (static_cast<size_t>(i) < LC::RestartPropertyNameRU.size()) title.text = LC::RestartPropertyNameRU[i];
      if (static_cast<size_t>(i) < LC::RestartDescriptionRU.size()) description.text = LC::RestartDescriptionRU[i];
    }
    platform::GameObject* button = row->GetChild("BuyButton", who);
    button->GetChild("Text", who)->GetLabel(who).text = std::to_string(RestartPropertyNewCost[i]);
    row->GetChild("RestartOwn", who)->GetLabel(who).text = LC::Own + std::to_string(RestartPropertyOwn[i]);
    button->GetImage(who).color = GlobalVariables::RestartCurrency >= RestartPropertyNewCost[i] ? active : inactive;
  }
}

void RestartLogic::CountRestartIncome() {
  using G = GlobalVariables;
  if (!(G::Money > static_cast<double>(RestartBorder))) {
    RestartCurrencyCanGet = 0;
    return;
  }
  const int32_t L = ExperienceLogic::CurrentLevel;
  const double T = G::MoneyToCome, S = G::MoneyToComeInSec, V = VaultLogic::ValueMoneyToVault;
  // L x 100 as a whole number, wide enough for every 32-bit level.
  const int64_t levelTimes100 = static_cast<int64_t>(L) * 100;
  // Evaluated in this order; the result is rounded to the nearest, ties to even.
  double x = ((T / levelTimes100 + S + V / 99) / 9999999) * 3 * L;
  RestartCurrencyCanGet = NearestToInt64(x);
}

void RestartLogic::ShowRestartIncome() {
  const char* who = "RestartLogic.ShowRestartIncome";
  using LC = LanguageController;
  using G = GlobalVariables;
  platform::GameObject* menu = RestartScreen(who);
  menu->GetChild("FormOfTitle", who)->GetChild("RestartTitle", who)->GetLabel(who).text =
      LC::RestartInfoNotice1 + std::to_string(G::RestartCurrency) + LC::RestartCurrency;

  platform::GameObject* info = RestartContent(menu, who)->GetChild("FormOfRestartInfo", who);
  // The row tests money >= border while the offer needs money > border: exactly at the
  // border it offers 0.
  const bool reached = G::Money >= static_cast<double>(RestartBorder);
  info->GetChild("RestartDescription", who)->GetLabel(who).text =
      reached ? LC::RestartInfoNotice2 + std::to_string(RestartCurrencyCanGet) + LC::RestartCurrency
              : LC::RestartInfoNoticeNotReach;
  platform::GameObject* button = info->GetChild("RestartButton", who);
  button->GetLabelInOrBelow(who).text = LC::RestartInfoButton;
  button->GetImage(who).color =
      TheScene().Get(reached ? "RestartInfoActive" : "RestartInfoInactive", who)->GetImage(who).color;
}

void RestartLogic::RecountRestartModifiers() {
  using G = GlobalVariables;
  double* multipliers[4] = {&G::RestartModifierPerCircle, &G::RestartModifierPerSec, &G::RestartModifierVaultPerHour,
                            &G::RestartModifierVaultMAX};
  for (double* m : multipliers) *m = 1.0;
  // Repeated addition, not a product: 3 levels give 1.3000000000000003.
  for (size_t i = 0; i < 4 && i < RestartPropertyOwn.size() && i < RateToModifiers.size(); ++i)
    *multipliers[i] = AddRepeatedly(*multipliers[i], RateToModifiers[i], RestartPropertyOwn[i]);
}

bool RestartLogic::LevelOnSale(int NUM) {
  if (NUM < 0 || static_cast<size_t>(NUM) >= RestartPropertyNewCost.size() ||
      static_cast<size_t>(NUM) >= RestartPropertyOwn.size())
    return false;
  // The last level a 32-bit count can hold is not sold.
  return GlobalVariables::RestartCurrency >= RestartPropertyNewCost[NUM] &&
         RestartPropertyOwn[NUM] != std::numeric_limits<int32_t>::max();
}

void RestartLogic::BuyLevel(int NUM) {
  if (!LevelOnSale(NUM)) return;
  const int32_t price = RestartPropertyNewCost[NUM];
  SoundController::PlaySound(SoundController::BuyAny);
  GlobalVariables::RestartCurrency -= price;
  RestartPropertyOwn[NUM] += 1;
  RecountRestartModifiers();
}

void RestartLogic::ResetPreapare() {
  using LC = LanguageController;
  if (RestartCurrencyCanGet != 0 && GlobalVariables::Money >= static_cast<double>(RestartBorder)) {
    GlobalVariables::StaticShowPopup("PopupSureForReset");
    platform::GameObject* copy = TheScene().Find("PopupSureForReset(Clone)");
    if (!copy) return;
    const char* who = "RestartLogic.ResetPreapare";
    auto part = [&](const char* name) { return copy->GetDescendant(name, who); };
    GlobalVariables::GUITextUpdate(
        &part("NoticeAdjA")->GetLabel(who),
        LC::RestartPopupNotice + std::to_string(RestartCurrencyCanGet) + LC::RestartCurrency + "?");
    GlobalVariables::GUITextUpdate(&part("NoticeAdjAHeader")->GetLabel(who), LC::RestartPopupHeader);
    GlobalVariables::GUITextUpdate(&part("ButtonYES")->GetLabelInOrBelow(who), LC::Yes);
    GlobalVariables::GUITextUpdate(&part("ButtonNoThanks")->GetLabelInOrBelow(who), LC::RestartPopupButtonNo);
  } else {
    GlobalVariables::ShowAdjPopup("PopupAdjForAll", "NoticeAdjAHeader", "NoticeAdjA", "ButtonOK",
                                  LC::RestartSorryHeader, LC::RestartSorryText, "OK");
  }
}

void RestartLogic::ResetProgressAndGiveCurrency() {
  using G = GlobalVariables;
  G::RestartCurrency += RestartCurrencyCanGet;
  G::Money = 0;
  auto firstOnly = [](auto& canBuy) {
    for (size_t i = 0; i < canBuy.size(); ++i) canBuy[i] = i == 0 ? 1 : 0;
  };
  for (auto* own : {&G::PropertyOwn, &G::ClicksOwn, &G::VaultAOwn, &G::VaultBOwn})
    for (auto& n : *own) n = 0;
  firstOnly(G::PropertyCanBuy);
  firstOnly(G::ClicksCanBuy);
  firstOnly(G::VaultACanBuy);
  firstOnly(G::VaultBCanBuy);
  G::UpgradeCostOfAll("All");
  // The restart is stored at once.
  G::SaveGame();
}

void RestartLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<RestartLogic>();
  REGISTER_FIELD(RestartLogic::CountRestartProperty);
  REGISTER_FIELD(RestartLogic::RestartCurrencyCanGet);
  REGISTER_FIELD(RestartLogic::RestartBorder);
  REGISTER_FIELD(RestartLogic::RestartPropertyName);
  REGISTER_FIELD(RestartLogic::RestartDescription);
  REGISTER_FIELD(RestartLogic::RestartPropertyCost);
  REGISTER_FIELD(RestartLogic::RestartPropertyNewCost);
  REGISTER_FIELD(RestartLogic::RestartPropertyOwn);
  REGISTER_FIELD(RestartLogic::RateToModifiers);

  REGISTER_OP(RestartLogic::RecountCostOfRestartProperty);
  REGISTER_OP(RestartLogic::SetRestartFormName);
  REGISTER_OP(RestartLogic::CountRestartIncome);
  REGISTER_OP(RestartLogic::ShowRestartIncome);
  REGISTER_OP(RestartLogic::RecountRestartModifiers);
  REGISTER_OP(RestartLogic::BuyLevel);
  REGISTER_OP(RestartLogic::ResetPreapare);
  REGISTER_OP(RestartLogic::ResetProgressAndGiveCurrency);
  REGISTER_OP(RestartLogic::SaveRestartModifiers);
  REGISTER_OP(RestartLogic::LoadRestartModifiers);

  for (const char* name : {"RestartMenu", "PopupSureForReset", "RestartActive", "RestartInactive", "RestartInfoActive",
                           "RestartInfoInactive"})
    r.Require(name, "RestartLogic");
}
