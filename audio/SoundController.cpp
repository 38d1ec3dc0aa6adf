#include "audio/SoundController.h"

#include "platform/Registry.h"

void SoundController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<SoundController>();
  REGISTER_FIELD(SoundController::SoundMuted);
}
