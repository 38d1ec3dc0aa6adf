#pragma once

#include <cstdint>
#include <vector>

#include "platform/Controller.h"

// How many units one press of a row's buy button buys in each bottom panel: one, ten, or as
// many as the money allows. The choice starts at one in every run and is not saved.
class BuyAmount : public platform::ControllerOf<BuyAmount> {
 public:
  static constexpr const char* kTypeName = "BuyAmount";

  // The panels, in the order of the tabs.
  enum Panel : int { Crew = 0, Tools = 1, Vault = 2 };
  // A panel's choice: 1, 10 or Max.
  static constexpr int32_t kMax = 0;
  // Never more units in one press than this, whatever the money.
  static constexpr int kMostInABatch = 1000;

  // Choice of the crew, tools and vault panels.
  static inline std::vector<int32_t> Amount = {1, 1, 1};

  // What one press would buy: how many units, and their prices added up.
  struct Plan {
    int count;
    double total;
  };
  // The press of a panel whose item now costs `price` and grows by `factor` per unit, with
  // `unitsLeft` units still to be had. One: the item's price. Ten: ten units (fewer when fewer
  // are left). Max: as many as the money pays for, and the price of one when it pays for none.
  static Plan PlanFor(int panel, float price, float factor, int unitsLeft);

  // The choice button of panel 1 (crew), 2 (tools) or 3 (vault): one, ten, Max, one again.
  void Cycle(int PanelNum);

  // Writes the choice buttons, hides the vault's on the diamond offers, and puts a marker on
  // every closed tab whose panel holds something the money buys now.
  void Update() override;

  static void Register();
};
