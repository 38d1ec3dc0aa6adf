#include "audio/MusicController.h"

#include "platform/Registry.h"

void MusicController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MusicController>();
  REGISTER_FIELD(MusicController::MusicMuted);
  REGISTER_FIELD(MusicController::TutorialDone);
}
