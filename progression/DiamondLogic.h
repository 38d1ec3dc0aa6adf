/*
 * Declares the diamond balance and offer tables as static state shared by all callers, beside the
 * controller that displays and sells the offers.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Scene.h"

// Diamonds, the second currency, and the five offers (boosts) bought with them.
class DiamondLogic : public platform::ControllerOf<DiamondLogic> {
 public:
  static constexpr const char* kTypeName = "DiamondLogic";

  static inline int32_t Diamond = 0;
  static inline int32_t DiamondOfferCount = 5;
  // Entry i of the three tables describes one offer, and ConfirmOffer picks the payout by the same
  // index, so reorder them together. The English names also form the picture paths.
  static inline std::vector<std::string> DiamondOfferNames = {
      "1 hour money get", "6 hours money get", "12 hours money get", "24 hours money get", "Twice money"};
  static inline std::vector<std::string> DiamondOfferDescription = {
      "You will take money for 1 hour", "You will take money for 6 hours", "You will take money for 12 hours",
      "You will take money for 1 day", "You will double your money"};
  static inline std::vector<int32_t> DiamondOfferCost = {2, 9, 15, 25, 40};

  // Set by Start; while it is null, Update leaves the rows alone.
  platform::GameObject* ScrollViewDiamond = nullptr;

  void Start() override;
  void Update() override;

  static void DiamondAdd(int Number);
  static void DiamondAppear();
  static void SetDiamondName();
  void BuyForDiamonds(int Num);
  void ConfirmOffer(int Num);
  static void DiamondSave();
  static void DiamondLoad();
  static void Register();
};
