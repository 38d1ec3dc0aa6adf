/*
 * Drives the audio player of one scene object. Play, Stop, mute and loop are written to the
 * component first, so the back end is always handed the new state. A new clip is only stored, and
 * the back end meets it at the next Play.
 */
#include "platform/AudioSource.h"

#include "platform/Services.h"

namespace platform {

// Returned by reference, so the empty text has to outlive the call.
const std::string& AudioSource::Clip() const {
  static const std::string none;
  return object_ ? object_->audio->clip : none;
}

void AudioSource::SetClip(const std::string& clip) {
  if (!object_ || object_->audio->clip == clip) return;
  // A player holds one clip: giving it another silences the old one, as on the device.
  if (object_->audio->playing) Stop();
  object_->audio->clip = clip;
}

void AudioSource::Play() {
  if (!object_) return;
  object_->audio->playing = true;
  Env().audio->Play(object_->Name(), *object_->audio);
}

void AudioSource::Stop() {
  if (!object_) return;
  object_->audio->playing = false;
  Env().audio->Stop(object_->Name());
}

bool AudioSource::IsPlaying() const {
  // The flag stays set when a clip runs out by itself, so the back end decides.
  if (!object_ || !object_->audio->playing) return false;
  return Env().audio->IsPlaying(object_->Name());
}

void AudioSource::SetMute(bool mute) {
  if (!object_ || object_->audio->mute == mute) return;
  object_->audio->mute = mute;
  Env().audio->Apply(object_->Name(), *object_->audio);
}

void AudioSource::SetLoop(bool loop) {
  if (!object_ || object_->audio->loop == loop) return;
  object_->audio->loop = loop;
  Env().audio->Apply(object_->Name(), *object_->audio);
}

}  // namespace platform
