#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"

// Restart and its four permanent modifiers, bought with restart currency.
class RestartLogic : public platform::ControllerOf<RestartLogic> {
 public:
  static constexpr const char* kTypeName = "RestartLogic";

  static inline int32_t CountRestartProperty = 4;
  static inline int64_t RestartCurrencyCanGet = 0;
  static inline int64_t RestartBorder = 57000000000LL;
  static inline std::vector<std::string> RestartPropertyName = {
      "Modifier for Clicks", "Modifier for Money/Sec", "Modifier for Offshore Income", "Modifier for Offshore MAX"};
  static inline std::vector<std::string> RestartDescription = {
      "+10% to Money earn in one click", "+10% to Money earn in sec", "+10% to Money earn of offshore account",
      "+10% to capability of offshore account"};
  static inline std::vector<int32_t> RestartPropertyCost = {100, 100, 200, 200};
  // Derived from the base cost and the levels owned: 100 grows to 150, 225, then 337.
  static inline std::vector<int32_t> RestartPropertyNewCost = {0, 0, 0, 0};
  static inline std::vector<int32_t> RestartPropertyOwn = {0, 0, 0, 0};
  // Added to 1.0 once per level owned, so the effect grows linearly while the price compounds.
  static inline std::vector<double> RateToModifiers = {0.1, 0.1, 0.1, 0.1};

  void Update() override;

  static void RecountCostOfRestartProperty();
  static void SetRestartFormName();
  static void CountRestartIncome();
  static void ShowRestartIncome();
  static void RecountRestartModifiers();
  // Whether BuyLevel sells a level of modifier NUM now: a modifier of the table, the restart
  // currency for its price, and a count that holds one more.
  static bool LevelOnSale(int NUM);
  void BuyLevel(int NUM);
  void ResetPreapare();
  void ResetProgressAndGiveCurrency();
  static void SaveRestartModifiers();
  static void LoadRestartModifiers();
  static void Register();
};
