#pragma once

#include <cstdint>
#include <string>

#include "platform/Controller.h"
#include "platform/Scene.h"

// Rewarded adverts: a diamond from the advert tab, and a second payment of the money the
// vault earned while the game was away from the vault popups' double buttons. Starts the
// advertising service, shows the tab only while a diamond advert is ready, and pays or
// explains the result when the service reports it.
class AdvertismentLogic : public platform::ControllerOf<AdvertismentLogic> {
 public:
  static constexpr const char* kTypeName = "AdvertismentLogic";

  // The service's results as it numbers them.
  static constexpr int kFailed = 0, kSkipped = 1, kFinished = 2;

  // The money credited to the vault for the last time away; the vault writes it whenever it
  // credits the time away.
  static inline double MoneyHaveEarnedFromExit = 0;

  // The doubling on offer: the credit of the welcome popup now open (or of the resume popup
  // that offers a failed doubling again) and the amount its label shows. Pressing the double
  // button takes it into that advert, which pays it once if watched to the end; a later credit
  // never changes it.
  static inline bool DoubleOnOffer = false;
  static inline double OfferedDouble = 0;
  static inline std::string OfferedDoubleText;

  int32_t DiamondsToAdd = 1;
  bool WaitingForResume = false;
  // The doubling whose advert failed, offered again by the resume popup.
  double ResumeDouble = 0;
  std::string ResumeDoubleText;
  std::string AdvertType;
  std::string AndroidID = DefaultAndroidID();
  std::string iOSID = DefaultIOSID();
  platform::GameObject* AdvertTab = nullptr;

  void Start() override;
  void Update() override;

  // The advert buttons' action: "OneDiamond" or "DoubleVaultMoney".
  void AdvertisementStart(const std::string& Type);
  void ShowRewardedVideo(const std::string& Type);
  void HandleShowResultOneDiamond(int result);
  // The result of a double-money advert that was shown for `amount`.
  void HandleShowResultDoubleVaultMoney(int result, double amount, const std::string& amountText);

  // A welcome popup opened for a credit of `amount`, its label showing `amountText`: it takes
  // the place of any welcome or resume popup still open, whose offer goes.
  static void OfferDouble(double amount, const std::string& amountText);
  // Closes the welcome and resume popups that are open and withdraws their offer.
  static void WithdrawDoubleOffer();

  // The two game identifiers of the build (7 decimal digits each).
  static std::string DefaultAndroidID();
  static std::string DefaultIOSID();
  static void Register();
};
