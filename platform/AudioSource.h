#pragma once

#include <string>

#include "platform/GameObject.h"

namespace platform {

// The game's handle on the audio player of a scene object: its current clip, play from the
// start, stop, is playing, mute and loop. The state lives in the object's AudioPlayer
// component; the environment's audio back end is told of every change.
class AudioSource {
 public:
  AudioSource() = default;
  // The player of an object with an audio component (null or without one: a source that
  // does nothing and never plays).
  explicit AudioSource(GameObject* object) : object_(object && object->audio ? object : nullptr) {}

  explicit operator bool() const { return object_ != nullptr; }
  const std::string& Clip() const;
  void SetClip(const std::string& clip);
  // Plays the current clip from its beginning.
  void Play();
  void Stop();
  bool IsPlaying() const;
  bool Mute() const { return object_ && object_->audio->mute; }
  void SetMute(bool mute);
  bool Loop() const { return object_ && object_->audio->loop; }
  void SetLoop(bool loop);

 private:
  GameObject* object_ = nullptr;
};

}  // namespace platform
