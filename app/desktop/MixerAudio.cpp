#include "app/desktop/MixerAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ClipLength.h"
#include "platform/Services.h"

namespace desktop {

// Playback is halted before the clips are freed, and the clips are freed while the device is still
// open.
MixerAudio::~MixerAudio() {
  if (open_) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips_) {
      if (c.music) Mix_FreeMusic(c.music);
      if (c.chunk) Mix_FreeChunk(c.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Open() {
  auto& log = platform::Env().log;
  // The device is tried once; later calls return the first outcome.
  if (tried_) return open_;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Info(std::string("No audio device (") + SDL_GetError() + "): the game plays silently");
    return false;
  }
  sdlAudio_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log.Info(std::string("No audio device (") + Mix_GetError() + "): the game plays silently");
    return false;
  }
  open_ = true;
  Mix_AllocateChannels(4);
  if (const char* d = SDL_GetCurrentAudioDriver(); d && std::strcmp(d, "dummy") == 0)
    log.Info("Audio on SDL's dummy driver: the game plays silently");
  // What began before (the logo's sting, a frame ago) is heard from here on.
  std::map<std::string, platform::AudioPlayer> before;
  // open_ is already set, so Play below reaches the device. A clip the silent clock says has ended
  // is skipped; the others start from their beginning.
  before.swap(before_);
  for (const auto& [name, player] : before)
    if (silent_.IsPlaying(name)) Play(name, player);
  return true;
}

int MixerAudio::Volume(const platform::AudioPlayer& player) {
  if (player.mute) return 0;
  // A volume of 0.5 gives 64 of the mixer's 128; 1.7 is clamped to 128.
  return static_cast<int>(std::lround(std::clamp(player.volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

// A clip that is missing or unreadable is cached too, with -1 seconds and nothing to play, so its
// warning is logged once. Map entries do not move, so the returned pointer outlasts later
// insertions.
const MixerAudio::Clip* MixerAudio::Find(const std::string& clip) {
  auto it = clips_.find(clip);
  if (it != clips_.end()) return &it->second;
  Clip c;
  auto& res = platform::Env().resources;
  std::string file = res.LoadClip(clip).empty() ? std::string() : res.FileOf(clip);
  if (file.empty()) {
    platform::Env().log.Warning("no audio clip \"" + clip + "\" among the game's resources");
  } else {
    c.seconds = platform::ClipFileSeconds(file);
    if (clip.rfind("Music/", 0) == 0)
      c.music = Mix_LoadMUS(file.c_str());
    else
      c.chunk = Mix_LoadWAV(file.c_str());
    if (!c.music && !c.chunk) {
      platform::Env().log.Warning("cannot play the audio clip " + file + " (" + Mix_GetError() + ")");
      c.seconds = -1;
    }
  }
  return &clips_.emplace(clip, c).first->second;
}

int MixerAudio::ChannelOf(const std::string& playerName) {
  auto it = channels_.find(playerName);
  if (it != channels_.end()) return it->second;
  // Channels are never given back, so the count of players is the next free number: after 0 to 3,
  // a fifth player gets 4 and the mixer grows to 5.
  int ch = static_cast<int>(channels_.size());
  if (ch >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(ch + 1);
  channels_[playerName] = ch;
  return ch;
}

double MixerAudio::Load(const std::string& clip) {
  if (!open_) return silent_.Load(clip);
  return Find(clip)->seconds;
}

void MixerAudio::Play(const std::string& playerName, const platform::AudioPlayer& player) {
  if (!open_) {
    plays.push_back(playerName + ":" + player.clip);
    silent_.Play(playerName, player);
    // After a failed Open nothing would replay these, so they are no longer noted.
    if (!tried_) before_[playerName] = player;
    return;
  }
  // The player's last clip may be on the other output, the stream or the channel, so both are
  // cleared first.
  Stop(playerName);
  const Clip* c = Find(player.clip);
  bool started = false;
  if (c->music) {
    Mix_VolumeMusic(Volume(player));
    started = Mix_PlayMusic(c->music, player.loop ? -1 : 0) == 0;
    // The stream has one owner: a player whose tune is replaced here no longer counts as playing.
    if (started) musicPlayer_ = playerName;
    onMusic_[playerName] = true;
  } else if (c->chunk) {
    int ch = ChannelOf(playerName);
    Mix_Volume(ch, Volume(player));
    started = Mix_PlayChannel(ch, c->chunk, player.loop ? -1 : 0) == ch;
    onMusic_[playerName] = false;
  }
  // Pause held only what was playing at that moment, so a sound begun under the cover is held
  // here.
  if (started && paused_) {
    if (c->music)
      Mix_PauseMusic();
    else
      Mix_Pause(ChannelOf(playerName));
  }
  if (started)
    plays.push_back(playerName + ":" + player.clip);
  else if (c->music || c->chunk)
    platform::Env().log.Warning("cannot play the audio clip \"" + player.clip + "\" (" + Mix_GetError() + ")");
}

void MixerAudio::Stop(const std::string& playerName) {
  if (!open_) {
    silent_.Stop(playerName);
    before_.erase(playerName);
    return;
  }
  if (musicPlayer_ == playerName) {
    Mix_HaltMusic();
    musicPlayer_.clear();
  }
  if (auto it = channels_.find(playerName); it != channels_.end()) Mix_HaltChannel(it->second);
}

void MixerAudio::Pause(bool paused) {
  // Kept even without a device, so that sounds Open starts later are held too.
  paused_ = paused;
  // Silent, the players keep frame time, and no frames run under the cover.
  if (!open_) return;
  if (paused) {
    Mix_PauseMusic();
    Mix_Pause(-1);
  } else {
    Mix_ResumeMusic();
    Mix_Resume(-1);
  }
}

bool MixerAudio::IsPlaying(const std::string& playerName) const {
  if (!open_) return silent_.IsPlaying(playerName);
  auto m = onMusic_.find(playerName);
  if (m == onMusic_.end()) return false;
  // The mixer counts a paused sound as playing, so a held player still reports true.
  if (m->second) return musicPlayer_ == playerName && Mix_PlayingMusic() != 0;
  auto it = channels_.find(playerName);
  return it != channels_.end() && Mix_Playing(it->second) != 0;
}

void MixerAudio::Apply(const std::string& playerName, const platform::AudioPlayer& player) {
  if (!open_) {
    silent_.Apply(playerName, player);
    if (auto it = before_.find(playerName); it != before_.end()) {
      // The clip that began stays, whatever the player names now; volume, mute and loop follow the
      // player.
      const std::string clip = it->second.clip;
      it->second = player;
      it->second.clip = clip;
    }
    return;
  }
  // Mute and volume at once; a change of loop counts from the next play (the mixer cannot
  // change it on a clip that plays).
  if (musicPlayer_ == playerName) Mix_VolumeMusic(Volume(player));
  if (auto it = channels_.find(playerName); it != channels_.end()) Mix_Volume(it->second, Volume(player));
}

}  // namespace desktop
