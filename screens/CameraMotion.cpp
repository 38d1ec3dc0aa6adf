/*
 * Turns the object a little each frame by speed times frame time, reversing when the summed
 * heading enters a narrow window on either side of 0.
 */
#include "screens/CameraMotion.h"

#include <cmath>

#include "platform/Registry.h"
#include "platform/Services.h"

double CameraMotion::Heading(const platform::GameObject& o) {
  double y = 0;
  for (const platform::GameObject* p = &o; p; p = p->Parent()) y += p->localRotation.y;
  // fmod keeps the sign of the sum, so -30 stays -30 here and the return lifts it to 330.
  y = std::fmod(y, 360.0);
  return y < 0 ? y + 360.0 : y;
}

void CameraMotion::Update() {
  const double y = Heading(*gameObject);
  // Both windows are open at both ends; between them the direction is kept.
  if (358 < y && y < 359)
    INC = true;
  else if (1 < y && y < 2)
    INC = false;
  const float t = platform::Env().time.deltaTime;
  const double turn = static_cast<double>(speed * t);
  if (INC)
    gameObject->Rotate({-0.5 * turn, turn, 0});
  else
    gameObject->Rotate({0.5 * turn, -turn, 0});
}

void CameraMotion::Register() {
  platform::Registry::Instance().ControllerClass<CameraMotion>();
  REGISTER_FIELD(CameraMotion::speed);
  REGISTER_FIELD(CameraMotion::INC);
}
