#include "economy/GlobalVariables.h"
#include "language/LanguageController.h"
#include "platform/Services.h"

using platform::GameObject;
using platform::TextLabel;
using L = LanguageController;

namespace {

// Each look-up gives null when the object, the child or the label is missing; the write is
// then skipped and the refresh goes on.
GameObject* Shown(const std::string& name) { return platform::TheScene().Find(name); }

TextLabel* OwnLabel(GameObject* o) { return o && o->text ? &*o->text : nullptr; }

TextLabel* ChildLabel(GameObject* o, const char* child) { return o ? OwnLabel(o->FindChild(child)) : nullptr; }

TextLabel* LabelBelowChild(GameObject* o, const char* child) {
  GameObject* c = o ? o->FindChild(child) : nullptr;
  return c ? c->LabelInOrBelow() : nullptr;
}

void Write(TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}

void ReviewTexts(GameObject* popup) {
  Write(ChildLabel(popup, "NoticeAdjAHeader"), L::PopupLARHeader);
  Write(ChildLabel(popup, "NoticeAdjA"), L::PopupLARNotice);
  Write(LabelBelowChild(popup, "ButtonYES"), L::PopupLARYes);
  Write(LabelBelowChild(popup, "ButtonNoThanks"), L::PopupLARButtonNoT);
}

void SettingsTexts(GameObject* popup) {
  Write(ChildLabel(popup, "NoticeSettingsHeader"), L::NoticeSettingsHeader);
  Write(ChildLabel(popup, "NoticeLanguage"), L::NoticeSettingsLanguage);
  Write(ChildLabel(popup, "NoticeVolume"), L::NoticeSettingsVolume);
}

void VaultTexts(GameObject* popup) {
  Write(LabelBelowChild(popup, "ButtonDoubleIt"), L::PopupVaultButtonX2);
  Write(ChildLabel(popup, "Notice"), L::PopupVaultNotice);
  Write(ChildLabel(popup, "NoticeVaultHeader"), L::PopupVaultHeader);
}

}  // namespace

// An open copy changes at once and the template carries the text to later copies; the
// level and vault-resume popups change only in their templates, so an open one keeps its
// old texts.
void GlobalVariables::LanguageTextUpdate() {
  // Captions the scene gives in both languages, in templates and open copies alike.
  const bool russian = L::PrefferedLanguage == "RU";
  platform::TheScene().ForEach([russian](GameObject& o) {
    if (o.text && !o.text->captionRU.empty()) o.text->text = russian ? o.text->captionRU : o.text->captionEN;
  });
  Write(OwnLabel(Shown("NoticePopupTut")), L::WelcomePopUP1);
  Write(OwnLabel(Shown("NoticePopupTut2")), L::WelcomePopUP2);
  Write(OwnLabel(Shown("NoticePopupTut3")), L::WelcomePopUP3);
  Write(OwnLabel(Shown("TextPUPTStart")), L::ButtonStartTraning);
  Write(OwnLabel(Shown("TextPUPTSkip")), L::ButtonSkipTraning);
  Write(OwnLabel(Shown("TextForMoney")), L::Offshore + ":");

  ReviewTexts(Shown("PopupLeaveAReview(Clone)"));
  ReviewTexts(Shown("PopupLeaveAReview"));

  SettingsTexts(Shown("PopupSettings(Clone)"));
  SettingsTexts(Shown("PopupSettings"));

  // The intro popup's template keeps its own text; only an open copy follows the language.
  Write(ChildLabel(Shown("PopupIntro(Clone)"), "NoticeIntro"), L::NoticeSelectLanguage);

  GameObject* restart = Shown("RestartMenu(Clone)");
  if (!restart) restart = Shown("RestartMenu");
  Write(LabelBelowChild(restart, "TitleForm"), L::RestartTitle);

  GameObject* resume = Shown("PopupVaultResume");
  Write(LabelBelowChild(resume, "ButtonResumeDoubleIt"), L::PopupVaultResumeButtonX2);
  Write(ChildLabel(resume, "Notice"), L::PopupVaultResumeNotice);
  Write(LabelBelowChild(resume, "ButtonResumeSkip"), L::PopupVaultResumeButtonNo);

  GameObject* level = Shown("PopupLevel");
  Write(ChildLabel(level, "Notice"), L::PopupLevelNotice);
  Write(LabelBelowChild(level, "ButtonOK"), L::PopupLevelButtonTake);

  GameObject* vault = Shown("Vault");
  Write(LabelBelowChild(vault, "VaultSwitchButton"), L::OffshoreTitle);
  Write(LabelBelowChild(vault, "DiamondSwitchButton"), L::DiamondTitle);

  VaultTexts(Shown("PopupVault(Clone)"));
  VaultTexts(Shown("PopupVault"));
}
