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
  if (SC.Clip() == NewClip || !SC.IsPlaying()) {
    SC.SetClip(NewClip);
    SC.Play();
  }
}

void SoundController::SoundState() {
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
  using S = SoundController;
  r.ControllerClass<SoundController>();
  r.Field("SoundController.SoundMuted", &S::SoundMuted);
  r.Field("SoundController.EarnMoney", &S::EarnMoney);
  r.Field("SoundController.PopupAppear", &S::PopupAppear);
  r.Field("SoundController.ButtonPress", &S::ButtonPress);
  r.Field("SoundController.LevelUP", &S::LevelUP);
  r.Field("SoundController.BuyAny", &S::BuyAny);
  r.Field("SoundController.BonusClick", &S::BonusClick);
  r.Field("SoundController.VaultGrab", &S::VaultGrab);
  r.Op("SoundController.PlaySound", &S::PlaySound);
  r.Op("SoundController.SettingsSoundStatement", &S::SettingsSoundStatement);
  r.InstanceOp<SoundController>("SoundController.SoundState", &S::SoundState);
  r.Require("SoundController", kTypeName);
}
