#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform {

// The headless back end: nothing is heard. The latest loads and plays are kept for the runner and
// the tests, and a player "plays" for its clip's real length (read from the clip's file)
// against the frame time, so a clip ends headless when it would end in the window.
class RecordingAudio : public AudioBackend {
 public:
  double Load(const std::string& clip) override;
  void Play(const std::string& playerName, const AudioPlayer& player) override;
  void Stop(const std::string& playerName) override;
  bool IsPlaying(const std::string& playerName) const override;
  void Apply(const std::string& playerName, const AudioPlayer& player) override;

  // Gives a clip a length without a file (tests); replaces what a file says.
  void SetLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
  // The clip's length in seconds; negative when it cannot be played.
  double LengthOf(const std::string& clip) const;

  // Every Load so far, in order, and every Play as "player:clip", with " (muted)" after a
  // play that nobody hears. Each keeps its newest kHistory entries at least and never more
  // than twice as many, so a game played headless for hours does not grow without limit.
  static constexpr size_t kHistory = 50000;
  std::vector<std::string> loads;
  std::vector<std::string> plays;

 private:
  struct Playing {
    std::string clip;
    double startedAt = 0;  // frame time since start
    double length = -1;
    bool loop = false;
    bool on = false;
  };
  double Lookup(const std::string& clip);
  std::map<std::string, double> lengths_;
  std::map<std::string, Playing> players_;
};

}  // namespace platform
