/*
 * Shifts its object along z by the horizontal input times the frame time, so the distance covered
 * follows elapsed time, not frame count.
 */
#include "screens/ShowcaseMovement.h"

#include "platform/Registry.h"
#include "platform/Services.h"

void ShowcaseMovement::Update() {
  const auto& env = platform::Env();
  const double h = env.input.horizontal, t = env.time.deltaTime;
  gameObject->SetPosition(gameObject->Position() + platform::Vec3{0, 0, h * t});
}

void ShowcaseMovement::Register() { platform::Registry::Instance().ControllerClass<ShowcaseMovement>(); }
