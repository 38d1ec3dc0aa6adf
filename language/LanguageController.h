/*
 * Keeps the interface language and its texts as class-wide state that other code reads directly.
 * GlobalVariables::LanguageTextUpdate copies many of the texts into scene labels, while
 * TutorialLogic reads its own texts through stored addresses at the moment a popup opens. Neither
 * is told when a string changes, so order matters on a language change: set the code, fill the
 * texts, then refresh the labels. A refresh before the fill would mix captions of the new language
 * with texts of the old one.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controller.h"
#include "platform/Scene.h"

// The interface language: the code, one class-wide text per interface text, and the Russian
// catalogue names. A fill writes every text for the current code.
class LanguageController : public platform::ControllerOf<LanguageController> {
 public:
  static constexpr const char* kTypeName = "LanguageController";

  // Compared exactly with "RU" when the labels are refreshed: any other value, "ru" included,
  // selects the English captions.
  static inline std::string PrefferedLanguage = "EN";
  // 1: the texts must be filled again for PrefferedLanguage; 0: they are current.
  static inline int32_t NeedChangeLanguage = 1;

  // Interface texts; empty until the first fill.
  static inline std::string WelcomePopUP1;
  static inline std::string WelcomePopUP2;
  static inline std::string WelcomePopUP3;
  // TutorialLogic picks these five by the number of popups shown so far, counted from 0, so a
  // count of 2 opens BeforePopUp3. The text is copied into the popup's template as it opens, even
  // when empty, so a fill has to come first or the line appears blank.
  static inline std::string BeforePopUp1;
  static inline std::string BeforePopUp2;
  static inline std::string BeforePopUp3;
  static inline std::string BeforePopUp4;
  static inline std::string BeforePopUp5;
  // An empty caption is not written by TutorialLogic::ShowPopup; the button then keeps what its
  // template already holds.
  static inline std::string ButtonContinue;
  static inline std::string ButtonStartTraning;
  static inline std::string ButtonSkipTraning;
  // TutorialLogic holds the addresses of these twenty in a fixed table and opens text k while its
  // popup count is k: the choice to begin raises the count to 1, which opens this one. A refill
  // must assign to these same strings; a text added or removed also changes that table and its
  // stages.
  static inline std::string Traning1PopUP;
  static inline std::string Traning2PopUP;
  static inline std::string Traning3PopUP;
  static inline std::string Traning4PopUP;
  static inline std::string Traning5PopUP;
  static inline std::string Traning6PopUP;
  static inline std::string Traning7PopUP;
  static inline std::string Traning8PopUP;
  static inline std::string Traning9PopUP;
  static inline std::string Traning10PopUP;
  static inline std::string Traning11PopUP;
  static inline std::string Traning12PopUP;
  static inline std::string Traning13PopUP;
  static inline std::string Traning14PopUP;
  static inline std::string Traning15PopUP;
  static inline std::string Traning16PopUP;
  static inline std::string Traning17PopUP;
  static inline std::string Traning18PopUP;
  static inline std::string Traning19PopUP;
  // Opening this text also marks the guide as done, so no further task follows it.
  static inline std::string Traning20PopUP;
  static inline std::string PostfixForRounds;
  static inline std::string PostfixForSecound;
  static inline std::string PostfixForHour;
  static inline std::string PostfixForMax;
  static inline std::string Own;
  static inline std::string Max;
  // Captions of the panels' buy amount buttons.
  static inline std::string BuyAmountOne;
  static inline std::string BuyAmountTen;
  static inline std::string BuyAmountMax;
  // Stored without a colon, because the refresh appends one: "Bank" would be shown as "Bank:".
  static inline std::string Offshore;
  static inline std::string BuyOfferText1;
  static inline std::string BuyOfferText2;
  static inline std::string BuyOfferText3;
  static inline std::string OfferHeader;
  static inline std::string DiamondTitle;
  static inline std::string OffshoreTitle;
  static inline std::string DiamondSkl1;
  static inline std::string DiamondSkl2;
  static inline std::string DiamondSkl3;
  static inline std::string NoticeSettingsHeader;
  static inline std::string NoticeSettingsLanguage;
  static inline std::string NoticeSettingsVolume;
  static inline std::string NoticeSelectLanguage;
  static inline std::string PopupVaultHeader;
  static inline std::string PopupVaultNotice;
  static inline std::string PopupVaultButtonX2;
  static inline std::string PopupLARHeader;
  static inline std::string PopupLARNotice;
  static inline std::string PopupLARYes;
  static inline std::string PopupLARButtonNoT;
  static inline std::string PopupVaultResumeNotice;
  static inline std::string PopupVaultResumeButtonX2;
  static inline std::string PopupVaultResumeButtonNo;
  static inline std::string PopupLevelNotice;
  static inline std::string PopupLevelButtonTake;
  // Each refresh writes this to one object: the open copy of the restart menu if there is one,
  // otherwise the template.
  static inline std::string RestartTitle;
  static inline std::string RestartCurrency;
  static inline std::string RestartInfoNotice1;
  static inline std::string RestartInfoNotice2;
  static inline std::string RestartInfoNoticeNotReach;
  static inline std::string RestartInfoButton;
  static inline std::string RestartSorryHeader;
  static inline std::string RestartSorryText;
  static inline std::string RestartPopupNotice;
  static inline std::string RestartPopupHeader;
  static inline std::string RestartPopupButtonNo;
  static inline std::string Next;
  static inline std::string Previous;
  static inline std::string Yes;
  static inline std::string PerSecRU;
  static inline std::string AdvertThankYou;
  static inline std::string AdvertSorry;
  static inline std::string AdvertSuccesOne;
  static inline std::string AdvertSuccesOnes;
  static inline std::string AdvertFailedOne;
  static inline std::string AdvertSkipOne;
  static inline std::string AdvertSuccesDouble;
  static inline std::string AdvertFailedDouble;
  static inline std::string AdvertSkipDouble;

  // Russian catalogue names, entry i matching entry i of the English arrays.
  static inline std::vector<std::string> PropertyNamesRU;
  // These lists start with no entries and operator[] checks no range, so index them only after a
  // fill and below size().
  static inline std::vector<std::string> ClicksNamesRU;
  static inline std::vector<std::string> VaultANamesRU;
  static inline std::vector<std::string> VaultBNamesRU;
  static inline std::vector<std::string> RestartPropertyNameRU;
  static inline std::vector<std::string> RestartDescriptionRU;
  static inline std::vector<std::string> DiamondOfferNamesRU;
  static inline std::vector<std::string> DiamondOfferDescriptionRU;

  // The marks of the active language in the settings and intro popups, looked up each frame.
  platform::GameObject* SelectedEN = nullptr;
  platform::GameObject* SelectedRU = nullptr;
  // A plain pointer neither keeps its object alive nor turns null when the scene destroys it, so
  // one found in an earlier frame must not be relied on.
  platform::GameObject* SelectedIntroEN = nullptr;
  platform::GameObject* SelectedIntroRU = nullptr;

  void Start() override;
  void Update() override;

  void SetLang(const std::string& LANG);
  // Being static, this cannot reach the four marks above, which belong to a controller object;
  // SetSelected can.
  static void UpdateSettings();
  static void RULangMassive();
  void SetSelected();
  static void SaveLanguage();
  static void LoadLanguage();
  static void Register();
};
