#include "audio/SoundController.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"

using platform::GameObject;
using platform::TheScene;

GameObject* GlobalVariables::CopyPopup(GameObject* templ) {
  if (!templ) return nullptr;
  auto& scene = TheScene();
  GameObject* layer = scene.Get("POPUpLayer", "GlobalVariables.CopyPopup");
  // Whole pixels: each half of the screen size rounded toward zero.
  const int halfWidth = scene.ScreenWidth() / 2, halfHeight = scene.ScreenHeight() / 2;
  platform::Vec3 centre{static_cast<double>(halfWidth), static_cast<double>(halfHeight), 0};
  // The copy keeps the template's rotation on screen, whatever the layer's own.
  platform::Vec3 rotation = templ->localRotation;
  rotation.z = templ->WorldRotationZ() - layer->WorldRotationZ();
  GameObject* copy = scene.Instantiate(*templ, centre, rotation, layer);
  copy->localScale = {1, 1, 1};
  return copy;
}

void GlobalVariables::StaticShowPopupImpl(const std::string& PopupName, bool isStatic) {
  SoundController::PlaySound(SoundController::PopupAppear);
  auto& scene = TheScene();
  const char* who = isStatic ? "GlobalVariables.StaticShowPopup" : "GlobalVariables.ShowPopup";
  GameObject* layer = scene.Get("POPUpLayer", who);
  GameObject* templ = scene.Get(PopupName, who);
  // Most popups refuse to open over another; the reset confirmation is asked for from the
  // restart menu and opens over it.
  bool overAnother = isStatic && PopupName == "PopupSureForReset";
  if (layer->ChildCount() > 0 && !overAnother) return;
  CopyPopup(templ);
}

void GlobalVariables::ShowAdjPopup(const std::string& NamePopup, const std::string& NameHeader,
                                   const std::string& NameText, const std::string& NameButton,
                                   const std::string& Header, const std::string& Text, const std::string& ButtonText) {
  SoundController::PlaySound(SoundController::PopupAppear);
  auto& scene = TheScene();
  const char* who = "GlobalVariables.ShowAdjPopup";
  scene.Get("POPUpLayer", who);
  GameObject* templ = scene.Get(NamePopup, who);
  // The texts go into the template, so the copy shows them and the next notice from this
  // template starts from them. Each label has its own condition.
  if (!Text.empty()) templ->GetChild(NameText, who)->GetLabel(who).text = Text;
  if (!NameHeader.empty()) templ->GetChild(NameHeader, who)->GetLabel(who).text = Header;
  if (!NameButton.empty() && !ButtonText.empty()) {
    // The button's label is its first child.
    GameObject* button = templ->GetChild(NameButton, who);
    GameObject* first = button->Child(0);
    if (!first) button->Lacks("has no child for its label", who);
    first->GetLabel(who).text = ButtonText;
  }
  CopyPopup(templ);
}

void GlobalVariables::StaticClosePopupWindow(const std::string& sGO) {
  SoundController::PlaySound(SoundController::ButtonPress);
  // Gone at the end of the frame; until then the layer still counts it.
  if (GameObject* copy = TheScene().Find(sGO + "(Clone)")) TheScene().Destroy(copy);
}

void GlobalVariables::GUITextUpdate(platform::TextLabel* TextLocal, const std::string& StrText) {
  if (TextLocal) TextLocal->text = StrText;
}
