#pragma once

#include "platform/Controller.h"

// The four buy operations, one per catalogue, bound to the buy buttons of the lists with a
// 1-based item number.
class BuyLogic : public platform::ControllerOf<BuyLogic> {
 public:
  static constexpr const char* kTypeName = "BuyLogic";

  // Set by every accepted purchase until its prices are recomputed; while set, every buy
  // operation refuses.
  static inline bool CooldownBuy = false;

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
