/*
 * Counts frame time down and, when it runs out, lifts the object one step and advances the counter
 * that ends its life.
 */
#include "screens/SkyNumbers.h"

#include "platform/Registry.h"
#include "platform/Services.h"

using platform::Env;

void SkyNumbers::Update() {
  SkyCurr_time -= Env().time.deltaTime;
  if (SkyCurr_time <= 0) {
    gameObject->Translate({0, static_cast<double>(SkySpeed), 0});
    ++TimeTrack;
    // The overshoot is dropped, so a frame of 0.1 s still gives one step, not five.
    SkyCurr_time = kStepSeconds;
  }
  if (TimeTrack > kLastStep) {
    TimeTrack = 0;
    // The template rises too, but only its copies go.
    if (gameObject->Name() != "NumberSky") platform::TheScene().Destroy(gameObject);
  }
}

void SkyNumbers::Register() {
  platform::Registry::Instance().ControllerClass<SkyNumbers>();
  REGISTER_FIELD(SkyNumbers::SkyCurr_time);
  REGISTER_FIELD(SkyNumbers::SkySpeed);
  REGISTER_FIELD(SkyNumbers::TimeTrack);
}
