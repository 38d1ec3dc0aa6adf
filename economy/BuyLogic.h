#pragma once

#include <cstdint>

#include "platform/Controller.h"

// The four buy operations, one per catalogue, bound to the buy buttons of the lists with a
// 1-based item number.
class BuyLogic : public platform::ControllerOf<BuyLogic> {
 public:
  static constexpr const char* kTypeName = "BuyLogic";

  // Set by every accepted purchase until its prices are recomputed; while set, every buy
  // operation refuses.
  static inline bool CooldownBuy = false;

  // The four catalogues in the order the game lists them.
  enum class Catalogue { Property, Clicks, VaultA, VaultB };
  // The most units of one tool (Clicks) a player can own; the other catalogues have no limit.
  static constexpr int32_t kMostToolUnits = 3;
  // Whether the catalogue's buy operation sells item `index` (0-based) now to a player who has
  // the money: an item of the catalogue, unlocked, a tool below its limit, no purchase in
  // progress.
  static bool OnSale(Catalogue c, int index);
  // ... and the money pays its current price.
  static bool WouldSell(Catalogue c, int index);

  void BuyProperty(int PropertyNum);
  void BuyClicks(int ClicksNum);
  void BuyAVault(int VaultNum);
  void BuyBVault(int VaultNum);

  // The rows' buy buttons: the purchase above, as many times as the panel's buy amount says
  // (BuyAmount), in one press. Ten are refused unless the money pays for all of them.
  void BuyPropertyBatch(int PropertyNum);
  void BuyClicksBatch(int ClicksNum);
  void BuyAVaultBatch(int VaultNum);
  void BuyBVaultBatch(int VaultNum);

  static void Register();
};
