#pragma once

#include <string>

#include "platform/Components.h"

namespace platform {

// Sound output for the audio players of the scene. A player is named by its scene object
// and plays one clip at a time; the game drives it
// through AudioSource, the back end makes it heard (or records what would be heard).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Makes a clip (a resource path such as "Sounds/BuyAny") ready to play. Returns its length
  // in seconds, or a negative number when the clip cannot be played (missing, unreadable).
  virtual double Load(const std::string& clip) = 0;
  // Starts the player's current clip from its beginning, with the player's mute and loop.
  virtual void Play(const std::string& playerName, const AudioPlayer& player) = 0;
  // Stops whatever the named player plays.
  virtual void Stop(const std::string& playerName) = 0;
  // Whether the named player still sounds: false after Stop and once a clip that does not
  // loop has played to its end.
  virtual bool IsPlaying(const std::string& playerName) const = 0;
  // The player's mute, loop or volume changed; what plays goes on from where it is.
  virtual void Apply(const std::string& playerName, const AudioPlayer& player) = 0;
};

}  // namespace platform
