#include "audio/MusicController.h"

#include "platform/Registry.h"

void MusicController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MusicController>();
  r.Field("MusicController.MusicMuted", &MusicController::MusicMuted);
  r.Field("MusicController.TutorialDone", &MusicController::TutorialDone);
}
