#include "economy/GlobalVariables.h"

// Placeholder until the popups are built.
void GlobalVariables::StaticShowPopupImpl(const std::string&, bool) {}
void GlobalVariables::ShowAdjPopup(const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&, const std::string&, const std::string&) {}
void GlobalVariables::StaticClosePopupWindow(const std::string&) {}
void GlobalVariables::GUITextUpdate(platform::TextLabel* TextLocal, const std::string& StrText) {
  if (TextLocal) TextLocal->text = StrText;
}
platform::GameObject* GlobalVariables::CopyPopup(platform::GameObject*) { return nullptr; }
