#pragma once

#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform {

// The headless back end: nothing is heard, every play is kept for the runner and the tests.
class RecordingAudio : public AudioBackend {
 public:
  void Play(const std::string& playerName, const AudioPlayer& player) override {
    plays.push_back(playerName + ":" + player.clip);
  }
  void Stop(const std::string& playerName) override { (void)playerName; }
  // Every Play so far as "player:clip".
  std::vector<std::string> plays;
};

}  // namespace platform
