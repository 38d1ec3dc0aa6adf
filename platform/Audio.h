#pragma once

#include <string>

#include "platform/Components.h"

namespace platform {

// Sound output. The game sets clips and play state on AudioPlayer components and tells the
// back end of every play and stop; the back end makes it heard (or records it).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip of player from its beginning.
  virtual void Play(const std::string& playerName, const AudioPlayer& player) = 0;
  // Stops whatever the named player plays.
  virtual void Stop(const std::string& playerName) = 0;
};

}  // namespace platform
