#include "audio/MusicController.h"

#include "audio/SoundController.h"
#include "language/TutorialLogic.h"
#include "platform/Registry.h"
#include "platform/Services.h"

using platform::Env;
using platform::TheScene;

void MusicController::Start() {
  platform::GameObject* player = TheScene().Get("MusicController", kTypeName);
  if (!player->audio) throw platform::SceneFault("scene object \"MusicController\" has no audio player");
  MC = platform::AudioSource(player);
  for (const std::string* clip : {&LogoSound, &GameMusic, &BeforeMusic}) Env().audio->Load(*clip);
  LogoScreen = TheScene().Find("LogoScreen");
  LogoGame = TheScene().Find("LogoGame");
  if (LogoScreen && LogoScreen->image) LogoScreenColor = LogoScreen->image->color;
  if (LogoGame && LogoGame->image) LogoGameColor = LogoGame->image->color;
  // The saved switch to the game tune follows where the loaded guide stands: a game closed
  // while the backdrop was fading plays the before phase again, and its end must switch
  // the tune again; a guide past it goes from the sting straight to the game tune.
  TutorialDone = TutorialLogic::BeforeDone;
}

void MusicController::Update() {
  SettingsMusicStatement();
  MC.SetMute(MusicMuted);
  // Looked up afresh each frame because StartGameScript destroys the logo, and a pointer kept from
  // Start would outlive it.
  LogoScreen = TheScene().Find("LogoScreen");
  if (LogoScreen) {
    // While the logo is clearly visible its tune plays (again, if it ended); once it has
    // faded below a tenth nothing changes and whatever plays goes on.
    if (LogoScreen->image) LogoScreenColor = LogoScreen->image->color;
    if (LogoScreenColor.a > 0.1f) {
      MC.SetClip(LogoSound);
      if (!MC.IsPlaying()) MC.Play();
    }
    return;
  }
  // The end of the tutorial's before phase cuts the pre-tutorial tune once per run.
  if (TutorialLogic::BeforeDone && !TutorialDone) {
    // The pre-tutorial tune loops and so never leaves the player idle by itself; stopping it lets
    // the lines below start GameMusic in this same frame.
    MC.Stop();
    TutorialDone = true;
  }
  if (MC.IsPlaying()) return;
  MC.SetClip(TutorialLogic::BeforeDone ? GameMusic : BeforeMusic);
  MC.SetLoop(true);
  MC.Play();
}

void MusicController::MusicState() {
  if (MusicMuted) {
    MC.SetMute(false);
    MusicMuted = false;
  } else {
    MC.SetMute(true);
    MusicMuted = true;
  }
  // The click goes through the effects player, so muting the music does not silence it.
  SoundController::PlaySound(SoundController::ButtonPress);
}

void MusicController::SettingsMusicStatement() {
  auto& scene = TheScene();
  platform::GameObject* popup = scene.Find("PopupSettings(Clone)");
  if (!popup) popup = scene.Find("PopupSettings");
  if (!popup) return;
  platform::GameObject* onOff = popup->FindChild("MusicOnOff");
  if (onOff && onOff->slider) onOff->slider->value = MusicMuted ? 0.0 : 1.0;
}

void MusicController::Register() {
  auto& r = platform::Registry::Instance();
  r.ControllerClass<MusicController>();
  REGISTER_FIELD(MusicController::MusicMuted);
  REGISTER_FIELD(MusicController::TutorialDone);
  REGISTER_FIELD(MusicController::LogoSound);
  REGISTER_FIELD(MusicController::BeforeMusic);
  REGISTER_FIELD(MusicController::GameMusic);
  REGISTER_FIELD(MusicController::LogoScreenColor);
  REGISTER_OP(MusicController::MusicState);
  REGISTER_OP(MusicController::SettingsMusicStatement);
  r.Require("MusicController", kTypeName);
}
