#include "language/LanguageController.h"
#include "platform/Registry.h"

// Placeholder until the language tables are built.
void LanguageController::Start() {}
void LanguageController::Update() {}
void LanguageController::SetLang(const std::string& LANG) {
  NeedChangeLanguage = 1;
  PrefferedLanguage = LANG;
}
void LanguageController::UpdateSettings() {}
void LanguageController::RULangMassive() {}
void LanguageController::SetSelected() {}
void LanguageController::Register() { platform::Registry::Instance().ControllerClass<LanguageController>(); }
