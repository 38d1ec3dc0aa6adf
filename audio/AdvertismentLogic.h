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
  // credits the time away, the double-money advert pays it.
  static inline double MoneyHaveEarnedFromExit = 0;

  int32_t DiamondsToAdd = 1;
  bool WaitingForResume = false;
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
  void HandleShowResultDoubleVaultMoney(int result);

  // The two game identifiers of the build (7 decimal digits each).
  static std::string DefaultAndroidID();
  static std::string DefaultIOSID();
  static void Register();
};
