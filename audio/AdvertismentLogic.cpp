#include "audio/AdvertismentLogic.h"

#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "progression/DiamondLogic.h"
#include "progression/VaultLogic.h"

#if !defined(ZANDORIX_ADVERT_ANDROID_ID) || !defined(ZANDORIX_ADVERT_IOS_ID)
#error "the build gives the advertising service's two game identifiers"
#endif

using platform::Env;
using platform::TheScene;

namespace {

constexpr const char* kOneDiamond = "oneDiamond";
constexpr const char* kDoubleVaultMoney = "doubleVaultMoney";
constexpr const char* kResumeAmountLabel = "PopupMoneyInVaultAddResume";
// The popups whose double button offers the time-away money.
constexpr const char* kOfferCopies[] = {"PopupVault(Clone)", "PopupVaultResume(Clone)"};

// A popup offering the doubling is open and not being closed.
bool OfferOnScreen() {
  for (const char* name : kOfferCopies)
    if (const platform::GameObject* copy = TheScene().Find(name); copy && !copy->destroyed) return true;
  return false;
}

int ResultNumber(platform::AdvertResult r) {
  switch (r) {
    case platform::AdvertResult::Failed:
      return AdvertismentLogic::kFailed;
    case platform::AdvertResult::Skipped:
      return AdvertismentLogic::kSkipped;
    case platform::AdvertResult::Finished:
      return AdvertismentLogic::kFinished;
  }
  return -1;
}

// Every advert notice: the notice popup with its header, its text and "OK"; it opens over
// any other popup.
void Notice(const std::string& header, const std::string& text) {
  GlobalVariables::ShowAdjPopup("PopupAdjText", "NoticeATHeader", "NoticeAT", "ButtonOK", header, text, "OK");
}

}  // namespace

std::string AdvertismentLogic::DefaultAndroidID() { return ZANDORIX_ADVERT_ANDROID_ID; }
std::string AdvertismentLogic::DefaultIOSID() { return ZANDORIX_ADVERT_IOS_ID; }

void AdvertismentLogic::Start() {
  AdvertTab = TheScene().Get("TabForAdvert", "AdvertismentLogic.Start");
  platform::AdvertService& service = *Env().adverts;
  // Without support the service is left uninitialized, but the tab has already been looked up, so
  // Update still sets its visibility.
  if (!service.IsSupported()) return;
  switch (Env().device) {
    case platform::DevicePlatform::Android:
      Env().log.Info("Advert - Android");
      service.Initialize(AndroidID, false);
      break;
    case platform::DevicePlatform::IPhone:
      service.Initialize(iOSID, false);
      break;
    case platform::DevicePlatform::Other:
      Env().log.Info("Advert - Another - Using Android Advert");
      service.Initialize(AndroidID, true);
      break;
  }
}

void AdvertismentLogic::Update() {
  const char* who = "AdvertismentLogic.Update";
  platform::AdvertService& service = *Env().adverts;
  if (AdvertTab) AdvertTab->SetActive(service.IsReady(kOneDiamond));
  if (WaitingForResume && TheScene().Get("POPUpLayer", who)->ChildCount() == 0 && service.IsReady(kDoubleVaultMoney)) {
    // The resume popup offers the doubling that failed, with the amount it showed then.
    TheScene().Get(kResumeAmountLabel, who)->GetLabel(who).text = ResumeDoubleText;
    VaultLogic::AppearPopupVaultResume();
    DoubleOnOffer = true;
    OfferedDouble = ResumeDouble;
    OfferedDoubleText = ResumeDoubleText;
    WaitingForResume = false;
  }
}

void AdvertismentLogic::OfferDouble(double amount, const std::string& amountText) {
  DoubleOnOffer = true;
  OfferedDouble = amount;
  OfferedDoubleText = amountText;
}

void AdvertismentLogic::WithdrawDoubleOffer() {
  auto& scene = TheScene();
  for (const char* name : kOfferCopies) {
    // Out of sight and out of every look-up at once; the copy itself goes at the frame's end.
    while (platform::GameObject* copy = scene.Find(name)) {
      copy->SetActive(false);
      scene.Destroy(copy);
    }
  }
  DoubleOnOffer = false;
}

void AdvertismentLogic::AdvertisementStart(const std::string& Type) { ShowRewardedVideo(Type); }

void AdvertismentLogic::ShowRewardedVideo(const std::string& Type) {
  // Readiness is not asked here: an advert that is not ready comes back as failed. The
  // result goes to the advert controller of the scene at the moment it arrives, so a
  // result can never reach an object that is gone.
  if (Type == "OneDiamond") {
    AdvertType = kOneDiamond;
    Env().adverts->Show(AdvertType, [](platform::AdvertResult r) {
      if (auto* self = TheScene().FindController<AdvertismentLogic>())
        self->HandleShowResultOneDiamond(ResultNumber(r));
    });
  } else if (Type == "DoubleVaultMoney") {
    // The advert carries the offer of the popup pressed; the offer is gone from the screen, so
    // a second press (before the popup has closed) shows nothing and no offer pays twice.
    if (!DoubleOnOffer || !OfferOnScreen()) return;
    DoubleOnOffer = false;
    AdvertType = kDoubleVaultMoney;
    Env().adverts->Show(AdvertType, [amount = OfferedDouble, text = OfferedDoubleText](platform::AdvertResult r) {
      if (auto* self = TheScene().FindController<AdvertismentLogic>())
        self->HandleShowResultDoubleVaultMoney(ResultNumber(r), amount, text);
    });
  }
}

void AdvertismentLogic::HandleShowResultOneDiamond(int result) {
  using LC = LanguageController;
  auto& log = Env().log;
  switch (result) {
    case kFailed:
      log.Error("Video failed to show");
      Notice(LC::AdvertSorry, LC::AdvertFailedOne);
      break;
    case kSkipped:
      log.Warning("Video was skipped - Do NOT reward the player");
      Notice(LC::AdvertSorry, LC::AdvertSkipOne);
      break;
    case kFinished:
      log.Info("Video completed - Offer a reward to the player");
      DiamondLogic::DiamondAdd(DiamondsToAdd);
      // The count is joined straight to the translated text, and only exactly 1 takes the
      // singular: 1 gives "1" plus AdvertSuccesOne, 3 gives "3" plus AdvertSuccesOnes.
      Notice(LC::AdvertThankYou,
             std::to_string(DiamondsToAdd) + (DiamondsToAdd == 1 ? LC::AdvertSuccesOne : LC::AdvertSuccesOnes));
      break;
    default:
      break;
  }
}

void AdvertismentLogic::HandleShowResultDoubleVaultMoney(int result, double amount, const std::string& amountText) {
  using LC = LanguageController;
  auto& log = Env().log;
  switch (result) {
    case kFailed:
      log.Error("Video failed to show");
      Notice(LC::AdvertSorry, LC::AdvertFailedDouble);
      WaitingForResume = true;
      ResumeDouble = amount;
      ResumeDoubleText = amountText;
      break;
    case kSkipped:
      log.Warning("Video was skipped - Do NOT reward the player");
      Notice(LC::AdvertSorry, LC::AdvertSkipDouble);
      break;
    case kFinished:
      log.Info("Video completed - Offer a reward to the player");
      Notice(LC::AdvertThankYou, GlobalVariables::RoundMoneyText(amount) + LC::AdvertSuccesDouble);
      // The vault keeps its own content; the next income tick refreshes the money labels.
      GlobalVariables::Money += amount;
      break;
    default:
      break;
  }
}

void AdvertismentLogic::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<AdvertismentLogic>();
  REGISTER_FIELD(AdvertismentLogic::MoneyHaveEarnedFromExit);
  REGISTER_FIELD(AdvertismentLogic::DoubleOnOffer);
  REGISTER_FIELD(AdvertismentLogic::OfferedDouble);
  REGISTER_FIELD(AdvertismentLogic::OfferedDoubleText);
  REGISTER_FIELD(AdvertismentLogic::ResumeDouble);
  REGISTER_FIELD(AdvertismentLogic::ResumeDoubleText);
  REGISTER_FIELD(AdvertismentLogic::DiamondsToAdd);
  REGISTER_FIELD(AdvertismentLogic::WaitingForResume);
  REGISTER_FIELD(AdvertismentLogic::AdvertType);
  REGISTER_FIELD(AdvertismentLogic::AndroidID);
  REGISTER_FIELD(AdvertismentLogic::iOSID);
  REGISTER_OP(AdvertismentLogic::AdvertisementStart);
  REGISTER_OP(AdvertismentLogic::ShowRewardedVideo);
  REGISTER_OP(AdvertismentLogic::HandleShowResultOneDiamond);
  // Called by hand, a result has no advert behind it and so no offer to pay.
  r.Op(
      "AdvertismentLogic.HandleShowResultDoubleVaultMoney", +[](int result) {
        if (auto* self = TheScene().FindController<AdvertismentLogic>())
          self->HandleShowResultDoubleVaultMoney(result, 0, "0$");
      });
  for (const char* name : {"TabForAdvert", "POPUpLayer", "PopupAdjText", "PopupVaultResume", kResumeAmountLabel})
    r.Require(name, AdvertismentLogic::kTypeName);
}
