/*
 * Works out how many units a buy press takes in each of three panels and what they cost together,
 * and keeps the choice buttons and tab markers up to date. Cycle changes a panel's entry in the
 * shared Amount list; PlanFor and Update read that entry, so the caption follows on the next
 * Update. PlanFor only calculates: it changes neither the money nor the owned counts. The markers
 * ignore the choice and test the price of a single unit.
 */
#include "screens/BuyAmount.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "screens/MenuController.h"

using G = GlobalVariables;
using L = LanguageController;

namespace {

constexpr std::string_view kWho = "BuyAmount";
// The three arrays run parallel and are indexed by Panel, so their order must match that enum and
// Amount.
constexpr const char* kPanels[] = {"Property", "Clicks", "Vault"};
constexpr const char* kTabs[] = {"ButtonCrew", "ButtonTools", "ButtonVault"};
constexpr const char* kMarkers[] = {"CrewBuyMarker", "ToolsBuyMarker", "VaultBuyMarker"};

int32_t ChoiceOf(int panel) {
  return panel >= 0 && panel < static_cast<int>(BuyAmount::Amount.size()) ? BuyAmount::Amount[panel] : 1;
}

const std::string& CaptionOf(int32_t choice) {
  if (choice == 10) return L::BuyAmountTen;
  if (choice == BuyAmount::kMax) return L::BuyAmountMax;
  return L::BuyAmountOne;
}

// Whether one unit of some item of the catalogue is revealed, affordable and still to be had.
template <class Flag>
bool AnyAffordable(const std::vector<float>& costNew, const std::vector<Flag>& canBuy, const std::vector<int32_t>& own,
                   int count, int mostOwned) {
  // The shortest list sets the bound, and a negative count becomes 0 before the cast, which would
  // otherwise turn it into a huge size.
  const size_t n = std::min({costNew.size(), canBuy.size(), own.size(), static_cast<size_t>(std::max(count, 0))});
  for (size_t i = 0; i < n; ++i)
    if (canBuy[i] == Flag(1) && own[i] < mostOwned && G::Money >= static_cast<double>(costNew[i])) return true;
  return false;
}

bool PanelHasSomethingToBuy(int panel) {
  constexpr int kUnlimited = std::numeric_limits<int32_t>::max();
  switch (panel) {
    case BuyAmount::Crew:
      return AnyAffordable(G::PropertyCostNew, G::PropertyCanBuy, G::PropertyOwn, G::PropertyCount, kUnlimited);
    case BuyAmount::Tools:
      return AnyAffordable(G::ClicksCostNew, G::ClicksCanBuy, G::ClicksOwn, G::ClicksCount, BuyLogic::kMostToolUnits);
    default:
      return AnyAffordable(G::VaultACostNew, G::VaultACanBuy, G::VaultAOwn, G::VaultACount, kUnlimited) ||
             AnyAffordable(G::VaultBCostNew, G::VaultBCanBuy, G::VaultBOwn, G::VaultBCount, kUnlimited);
  }
}

void SetActive(platform::GameObject* object, bool active) {
  if (object->ActiveSelf() != active) object->SetActive(active);
}

}  // namespace

BuyAmount::Plan BuyAmount::PlanFor(int panel, float price, float factor, int unitsLeft) {
  const int32_t choice = ChoiceOf(panel);
  // With no units left the plan still quotes one unit, so the caller must check the limit itself.
  if (choice == 1 || unitsLeft <= 0) return Plan{1, static_cast<double>(price)};
  const int most = std::min(unitsLeft, choice == kMax ? kMostInABatch : static_cast<int>(choice));
  Plan plan{0, 0.0};
  float next = price;
  // With Max, price 10, factor 1.5 and money 50, the units cost 10, 15 and 22 (22.5 floored); the
  // next at 33 would make 80, so the plan is 3 units for 47. Ten skips the money test, so its
  // total may exceed the money.
  while (plan.count < most) {
    // Each unit costs what a single press would: the price grows by floor(price x factor) in
    // single precision after every unit.
    if (choice == kMax && !(G::Money >= plan.total + static_cast<double>(next))) break;
    plan.total += static_cast<double>(next);
    plan.count += 1;
    if (std::isfinite(next)) next = std::floor(next * factor);
  }
  if (plan.count == 0) return Plan{1, static_cast<double>(price)};
  return plan;
}

void BuyAmount::Cycle(int PanelNum) {
  const int panel = PanelNum - 1;
  if (panel < 0 || panel >= static_cast<int>(Amount.size())) return;
  int32_t& choice = Amount[panel];
  // kMax is 0, so the stored values run 1, 10, 0, 1.
  choice = choice == 1 ? 10 : choice == 10 ? kMax : 1;
}

void BuyAmount::Update() {
  auto& scene = platform::TheScene();
  for (int panel = 0; panel < 3; ++panel) {
    platform::GameObject* button = scene.Get(kPanels[panel], kWho)->GetChild("BuyAmount", kWho);
    platform::TextLabel& caption = button->GetLabelInOrBelow(kWho);
    const std::string& text = CaptionOf(ChoiceOf(panel));
    if (caption.text != text) caption.text = text;
    if (panel == Vault) SetActive(button, MenuController::SelectedInVault != 3);

    platform::GameObject* marker = scene.Get(kTabs[panel], kWho)->GetChild(kMarkers[panel], kWho);
    // An open panel's marker is hidden without scanning its catalogue.
    SetActive(marker, !MenuController::OpenedMenuGlob[panel] && PanelHasSomethingToBuy(panel));
  }
}

void BuyAmount::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<BuyAmount>();
  REGISTER_FIELD(BuyAmount::Amount);
  REGISTER_OP(BuyAmount::Cycle);
  for (const char* name : {"Property", "Clicks", "Vault", "ButtonCrew", "ButtonTools", "ButtonVault"})
    r.Require(name, kTypeName);
}
