// A press of a row's buy button buys one, ten or as many units as the money allows, each unit
// through the single purchase, so every rule of a purchase holds as for that many presses.

#include <limits>
#include <vector>

#include "economy/BuyLogic.h"
#include "economy/GlobalVariables.h"
#include "screens/BuyAmount.h"

using G = GlobalVariables;

namespace {

// Buys the planned units of item `num` of one catalogue by calling `buyOne` for each. A batch of
// ten that the money does not pay for whole is refused like a single unaffordable press.
template <class BuyOne>
void Batch(int panel, int num, const std::vector<float>& costNew, const std::vector<int32_t>& own, float factor,
           int mostOwned, BuyOne buyOne) {
  const int i = num - 1;
  if (num < 1 || static_cast<size_t>(i) >= costNew.size() || static_cast<size_t>(i) >= own.size()) {
    buyOne();  // the single purchase refuses it as it always has
    return;
  }
  const int left = own[i] < mostOwned ? mostOwned - own[i] : 0;
  const BuyAmount::Plan plan = BuyAmount::PlanFor(panel, costNew[i], factor, left);
  if (plan.count > 1 && !(G::Money >= plan.total)) return;
  for (int k = 0; k < plan.count; ++k) {
    const int32_t before = own[i];
    buyOne();
    if (own[i] == before) break;
    G::ReviewMilestone();
  }
}

constexpr int kUnlimited = std::numeric_limits<int32_t>::max();

}  // namespace

void BuyLogic::BuyPropertyBatch(int PropertyNum) {
  Batch(BuyAmount::Crew, PropertyNum, G::PropertyCostNew, G::PropertyOwn, G::RateToPropertyRise, kUnlimited,
        [&] { BuyProperty(PropertyNum); });
}

void BuyLogic::BuyClicksBatch(int ClicksNum) {
  Batch(BuyAmount::Tools, ClicksNum, G::ClicksCostNew, G::ClicksOwn, G::RateToClicksRise, kMostToolUnits,
        [&] { BuyClicks(ClicksNum); });
}

void BuyLogic::BuyAVaultBatch(int VaultNum) {
  Batch(BuyAmount::Vault, VaultNum, G::VaultACostNew, G::VaultAOwn, G::RateToVaultRise, kUnlimited,
        [&] { BuyAVault(VaultNum); });
}

void BuyLogic::BuyBVaultBatch(int VaultNum) {
  Batch(BuyAmount::Vault, VaultNum, G::VaultBCostNew, G::VaultBOwn, G::RateToVaultRise, kUnlimited,
        [&] { BuyBVault(VaultNum); });
}
