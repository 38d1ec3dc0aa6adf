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
void LanguageController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<LanguageController>();
  r.InstanceOp<LanguageController>("LanguageController.SetLang", &LanguageController::SetLang);
  r.Field("LanguageController.PrefferedLanguage", &LanguageController::PrefferedLanguage);
  r.Field("LanguageController.NeedChangeLanguage", &LanguageController::NeedChangeLanguage);
}
