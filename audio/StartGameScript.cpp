/*
 * Spends timer ticks first on holding the logo, then on lowering the alpha of both images. When
 * the screen's alpha runs out, it sets the flag the tutorial reads and removes the objects, whose
 * absence also moves MusicController on.
 */
#include "audio/StartGameScript.h"

#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "platform/Services.h"

using platform::Env;
using platform::TheScene;

void StartGameScript::Start() {
  LogoScreen = TheScene().Get("LogoScreen", kTypeName);
  LogoGame = TheScene().Get("LogoGame", kTypeName);
  if (LogoScreen->image) LogoScreenColor = LogoScreen->image->color;
  if (LogoGame->image) LogoGameColor = LogoGame->image->color;
}

void StartGameScript::Timer() {
  const float dt = Env().time.deltaTime;
  curr_time -= dt;
  if (curr_time > 0) return;
  // Each tick starts from the full 0.027 s, so at 60 fps (about 0.0167 s a frame) one falls on
  // every second frame.
  curr_time = kTick;
  if (TimeOnScreen >= 0) {
    --TimeOnScreen;
  } else {
    // The fade goes by the frame's own elapsed time, not by the tick.
    LogoScreenColor.a -= dt;
    LogoGameColor.a -= dt;
    if (LogoScreen->image) LogoScreen->image->color = LogoScreenColor;
    if (LogoGame->image) LogoGame->image->color = LogoGameColor;
  }
  if (LogoScreenColor.a < 0.01f) {
    TutorialLogic::LogoDone = true;
    TheScene().Destroy(LogoScreen);
    TheScene().Destroy(LogoGame);
    // Without this, Timer would run again on pointers to destroyed objects.
    RemoveSelf();
  }
}

void StartGameScript::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<StartGameScript>();
  REGISTER_FIELD(StartGameScript::curr_time);
  REGISTER_FIELD(StartGameScript::TimeOnScreen);
}
