#include "economy/BuyLogic.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "economy/StatisticScript.h"

using G = GlobalVariables;

namespace {

bool ValidIndex(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }
// The index of a 1-based item number, or -1 for a number below 1 (never computed by a
// subtraction that could overflow).
int ItemIndex(int num) { return num >= 1 ? num - 1 : -1; }

template <class Flag>
bool Sells(int i, const std::vector<float>& costNew, const std::vector<int32_t>& own, const std::vector<Flag>& canBuy,
           bool tools) {
  return ValidIndex(i, costNew.size()) && ValidIndex(i, own.size()) && ValidIndex(i, canBuy.size()) &&
         canBuy[i] == Flag(1) && (!tools || own[i] < BuyLogic::kMostToolUnits) && !BuyLogic::CooldownBuy;
}

const std::vector<float>& CurrentPrices(BuyLogic::Catalogue c) {
  switch (c) {
    case BuyLogic::Catalogue::Clicks:
      return G::ClicksCostNew;
    case BuyLogic::Catalogue::VaultA:
      return G::VaultACostNew;
    case BuyLogic::Catalogue::VaultB:
      return G::VaultBCostNew;
    case BuyLogic::Catalogue::Property:
      break;
  }
  return G::PropertyCostNew;
}

// The shared rule of the crew and vault catalogues: unlimited units; buying any unit of an
// item unlocks the next one.
void BuyUnlimited(BuyLogic::Catalogue c, int num, std::vector<float>& costNew, std::vector<int32_t>& own,
                  std::vector<int32_t>& canBuy, int count, const char* selector) {
  int i = ItemIndex(num);
  if (!BuyLogic::WouldSell(c, i)) return;
  SoundController::PlaySound(SoundController::BuyAny);
  BuyLogic::CooldownBuy = true;
  G::Money -= costNew[i];
  own[i] += 1;
  G::UpgradeCostOfAll(selector);
  if (i + 1 < count && ValidIndex(i + 1, canBuy.size())) canBuy[i + 1] = 1;
  StatisticScript::StatForBuyAllTypes += 1;
}

// Sizing step: arrays that disagree with the catalogue's size are brought to it, keeping
// leading entries and zero-filling new ones. A loaded unlock array of another length is
// repaired too: the tools' unlock pass writes every entry up to the catalogue's size.
template <class Yield, class Unlock>
void Size(size_t n, int count, std::vector<float>& costNew, std::vector<int32_t>& own, Yield& yield, Unlock& unlock) {
  if (costNew.size() != n || own.size() != n || unlock.size() != n || static_cast<size_t>(count) != n) {
    costNew.resize(n, 0.0f);
    own.resize(n, 0);
    yield.resize(n, 0);
    unlock.resize(n, 0);
  }
}

// Prices: from the base price, one growth step per owned unit, each step floor(price x
// factor) in single precision.
void Prices(int count, const std::vector<float>& base, std::vector<float>& costNew, const std::vector<int32_t>& own,
            float factor) {
  int n = std::min<int>(count, static_cast<int>(std::min({base.size(), costNew.size(), own.size()})));
  for (int i = 0; i < n; ++i) {
    float price = base[i];
    for (int32_t k = 0; k < own[i]; ++k) {
      float next = std::floor(price * factor);
      // Once the price no longer changes (or is no longer finite) further steps change nothing.
      if (next == price || !std::isfinite(next)) {
        price = next;
        break;
      }
      price = next;
    }
    costNew[i] = price;
  }
}

}  // namespace

bool BuyLogic::OnSale(Catalogue c, int index) {
  switch (c) {
    case Catalogue::Clicks:
      return Sells(index, G::ClicksCostNew, G::ClicksOwn, G::ClicksCanBuy, true);
    case Catalogue::VaultA:
      return Sells(index, G::VaultACostNew, G::VaultAOwn, G::VaultACanBuy, false);
    case Catalogue::VaultB:
      return Sells(index, G::VaultBCostNew, G::VaultBOwn, G::VaultBCanBuy, false);
    case Catalogue::Property:
      break;
  }
  return Sells(index, G::PropertyCostNew, G::PropertyOwn, G::PropertyCanBuy, false);
}

bool BuyLogic::WouldSell(Catalogue c, int index) {
  return OnSale(c, index) && G::Money >= static_cast<double>(CurrentPrices(c)[static_cast<size_t>(index)]);
}

void BuyLogic::BuyProperty(int PropertyNum) {
  BuyUnlimited(Catalogue::Property, PropertyNum, G::PropertyCostNew, G::PropertyOwn, G::PropertyCanBuy,
               G::PropertyCount, "Property");
}

void BuyLogic::BuyAVault(int VaultNum) {
  BuyUnlimited(Catalogue::VaultA, VaultNum, G::VaultACostNew, G::VaultAOwn, G::VaultACanBuy, G::VaultACount, "VaultA");
}

void BuyLogic::BuyBVault(int VaultNum) {
  BuyUnlimited(Catalogue::VaultB, VaultNum, G::VaultBCostNew, G::VaultBOwn, G::VaultBCanBuy, G::VaultBCount, "VaultB");
}

void BuyLogic::BuyClicks(int ClicksNum) {
  int i = ItemIndex(ClicksNum);
  if (!WouldSell(Catalogue::Clicks, i)) return;
  SoundController::PlaySound(SoundController::BuyAny);
  CooldownBuy = true;
  G::Money -= G::ClicksCostNew[i];
  G::ClicksOwn[i] += 1;
  if (G::ClicksOwn[i] == kMostToolUnits && i + 1 < G::ClicksCount && ValidIndex(i + 1, G::ClicksCanBuy.size()))
    G::ClicksCanBuy[i + 1] = 1.0f;
  G::UpgradeCostOfAll("Clicks");
  StatisticScript::StatForBuyAllTypes += 1;
}

void GlobalVariables::UpgradeCostOfAll(const std::string& Type) {
  bool all = Type == "All";
  if (all || Type == "Property") {
    Size(PropertyNames.size(), PropertyCount, PropertyCostNew, PropertyOwn, PropertyIncome, PropertyCanBuy);
    Prices(PropertyCount, PropertyCost, PropertyCostNew, PropertyOwn, RateToPropertyRise);
  }
  if (all || Type == "Clicks") {
    size_t n = ClicksNames.size();
    Size(n, ClicksCount, ClicksCostNew, ClicksOwn, ClicksIncome, ClicksCanBuy);
    for (size_t i = 1; i < n; ++i)
      if (ClicksOwn[i - 1] == BuyLogic::kMostToolUnits) ClicksCanBuy[i] = 1.0f;
    Prices(ClicksCount, ClicksCost, ClicksCostNew, ClicksOwn, RateToClicksRise);
  }
  if (all || Type == "VaultA") {
    Size(VaultANames.size(), VaultACount, VaultACostNew, VaultAOwn, VaultAIncome, VaultACanBuy);
    Prices(VaultACount, VaultACost, VaultACostNew, VaultAOwn, RateToVaultRise);
  }
  if (all || Type == "VaultB") {
    Size(VaultBNames.size(), VaultBCount, VaultBCostNew, VaultBOwn, VaultBIncome, VaultBCanBuy);
    Prices(VaultBCount, VaultBCost, VaultBCostNew, VaultBOwn, RateToVaultRise);
  }
  BuyLogic::CooldownBuy = false;
}
