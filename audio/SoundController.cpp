/*
 * Sends the effects through one static player, so other controllers can call PlaySound without an
 * instance once Start has bound SC. SoundMuted is the source from which Update sets both the mute
 * and the settings slider every frame. Requests are not queued: one that cannot play at once is
 * lost.
 */
#include "audio/SoundController.h"

#include "platform/Registry.h"
#include "platform/Services.h"

using platform::Env;
using platform::TheScene;

namespace {

// The player of a named scene object; an object without one is a fault of the scene.
platform::AudioSource PlayerOf(const std::string& name) {
  platform::GameObject* o = TheScene().Get(name, name);
  if (!o->audio) throw platform::SceneFault("scene object \"" + name + "\" has no audio player");
  return platform::AudioSource(o);
}

}  // namespace

void SoundController::Start() {
  SC = PlayerOf("SoundController");
  for (const std::string* clip : {&EarnMoney, &PopupAppear, &ButtonPress, &LevelUP, &BuyAny, &BonusClick, &VaultGrab})
    Env().audio->Load(*clip);
}

void SoundController::Update() {
  SettingsSoundStatement();
  SC.SetMute(SoundMuted);
}

void SoundController::PlaySound(const std::string& NewClip) {
  // Clips are compared by path, so two names for one path count as the same sound: VaultGrab
  // restarts a running BuyAny, as both hold "Sounds/BuyAny", while EarnMoney requested at that
  // moment is dropped.
  if (SC.Clip() == NewClip || !SC.IsPlaying()) {
    SC.SetClip(NewClip);
    SC.Play();
  }
}

void SoundController::SoundState() {
  // The mute changes here, before the click, so the click already plays under the new state
  // instead of waiting for the next Update.
  SC.SetMute(!SoundMuted);
  SoundMuted = !SoundMuted;
  PlaySound(ButtonPress);
}

void SoundController::SettingsSoundStatement() {
  auto& scene = TheScene();
  platform::GameObject* popup = scene.Find("PopupSettings(Clone)");
  if (!popup) popup = scene.Find("PopupSettings");
  if (!popup) return;
  platform::GameObject* onOff = popup->FindChild("SoundsOnOff");
  if (onOff && onOff->slider) onOff->slider->value = SoundMuted ? 0.0 : 1.0;
}

void SoundController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<SoundController>();
  REGISTER_FIELD(SoundController::SoundMuted);
  REGISTER_FIELD(SoundController::EarnMoney);
  REGISTER_FIELD(SoundController::PopupAppear);
  REGISTER_FIELD(SoundController::ButtonPress);
  REGISTER_FIELD(SoundController::LevelUP);
  REGISTER_FIELD(SoundController::BuyAny);
  REGISTER_FIELD(SoundController::BonusClick);
  REGISTER_FIELD(SoundController::VaultGrab);
  REGISTER_OP(SoundController::PlaySound);
  REGISTER_OP(SoundController::SettingsSoundStatement);
  REGISTER_OP(SoundController::SoundState);
  r.Require("SoundController", kTypeName);
}
