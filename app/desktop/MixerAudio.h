#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/RecordingAudio.h"

namespace desktop {

// The window's sound through SDL2_mixer: the music player on the mixer's music stream
// (Ogg Vorbis decoded as it plays, loops without a gap), every other player on a channel of
// its own. Without an audio device the game plays silently: one log line says so, and the
// players keep time as the headless back end does.
class MixerAudio : public platform::AudioBackend {
 public:
  MixerAudio() = default;
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Opens the audio device; false (with the log line) when the game plays silently. Until it
  // is opened the players keep time silently; what plays then starts on the device as it opens.
  bool Open();
  bool Silent() const { return !open_; }

  double Load(const std::string& clip) override;
  void Play(const std::string& playerName, const platform::AudioPlayer& player) override;
  void Stop(const std::string& playerName) override;
  bool IsPlaying(const std::string& playerName) const override;
  void Apply(const std::string& playerName, const platform::AudioPlayer& player) override;

  // While the game is covered (by a test advert) everything it plays holds still where it
  // is, and what starts meanwhile starts held; it all goes on when the cover goes.
  void Pause(bool paused);
  bool Paused() const { return paused_; }

  // Every play the mixer started (or, silent, was asked for) as "player:clip", for the tests.
  std::vector<std::string> plays;

 private:
  struct Clip {
    Mix_Music* music = nullptr;  // tunes stream from their file
    Mix_Chunk* chunk = nullptr;  // effects are decoded once and kept
    double seconds = -1;
  };
  const Clip* Find(const std::string& clip);
  int ChannelOf(const std::string& playerName);
  static int Volume(const platform::AudioPlayer& player);

  bool open_ = false;
  bool sdlAudio_ = false;
  bool tried_ = false;  // Open has run
  bool paused_ = false;
  platform::RecordingAudio silent_;
  std::map<std::string, Clip> clips_;
  std::map<std::string, int> channels_;
  std::map<std::string, bool> onMusic_;  // the player's last clip went to the music stream
  std::string musicPlayer_;
  std::map<std::string, platform::AudioPlayer> before_;  // played before the device opened
};

}  // namespace desktop
