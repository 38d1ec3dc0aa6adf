#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Math.h"

// How a purchase and a grab look: the row of a bought item flashes and its buy button bounces
// for a moment; money grabbed from the offshore account flies up into the account. Looks only:
// the rules have already done their work when these start.
class ShopEffects : public platform::ControllerOf<ShopEffects> {
 public:
  static constexpr const char* kTypeName = "ShopEffects";
  // How long a row's pop lasts, and how far its button grows at the top of the bounce.
  static constexpr float kPopSeconds = 0.35f;
  static constexpr double kBounce = 0.18;
  static constexpr float kFlashAlpha = 0.35f;

  // Takes the owned counts as loaded, so only purchases made from now on pop.
  void Start() override;
  // Starts a pop on the row of every item bought since the last frame and moves the pops on.
  void Update() override;

  // Sends the amount grabbed from the offshore account flying into the account.
  static void MoneyTravels(double amount);

  static void Register();

 private:
  struct Pop {
    std::string row;
    float elapsed;
  };
  std::vector<Pop> pops_;
  std::vector<int32_t> owned_;  // every catalogue's owned counts, as of the last frame
  int32_t bought_ = 0;          // the purchase counter, as of the last frame
};

// One flying amount: from where it was grabbed to the account, then gone. The template itself
// never moves.
class MoneyTravel : public platform::ControllerOf<MoneyTravel> {
 public:
  static constexpr const char* kTypeName = "MoneyTravel";
  static constexpr float kSeconds = 0.6f;

  bool flying = false;
  platform::Vec3 from, to;
  float elapsed = 0;

  void Update() override;
  static void Register();
};
