#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/desktop/MixerAudio.h"
#include "audio/MusicController.h"
#include "economy/GlobalVariables.h"
#include "platform/Services.h"

namespace {

desktop::MixerAudio& Mixer() { return *dynamic_cast<desktop::MixerAudio*>(platform::Env().audio.get()); }

}  // namespace

// The audio device opens once the first frame is on the screen (it takes a while to open):
// what began before it, the logo's sting, is heard from then on.
class FirstFrame : public WindowTest {
 protected:
  FirstFrame() { withGuide = true; }  // no frames run before the test
};

TEST_F(FirstFrame, TheAudioDeviceOpensAfterItAndTheStingIsHeard) {
  EXPECT_TRUE(Mixer().Silent()) << "not before the first frame";
  EXPECT_EQ(app.presents, 0);
  Frames(1);
  EXPECT_EQ(app.presents, 1);
  ASSERT_FALSE(Mixer().Silent()) << "open after it";
  EXPECT_TRUE(Mixer().IsPlaying("MusicController")) << "the sting goes on on the device";
  EXPECT_EQ(std::count(Mixer().plays.begin(), Mixer().plays.end(), "MusicController:Music/Item Store 2 END"), 2)
      << "started silently, then on the device";
}

// On SDL's dummy driver the mixer really plays: a circle drawn with the mouse starts the coin
// on the sound channel, while a tune streams on the music.
TEST_F(WindowTest, ACircleDrawnWithTheMousePlaysTheCoin) {
  ASSERT_FALSE(Mixer().Silent()) << "the dummy driver opens as a device";
  Frames(5);
  EXPECT_TRUE(Mixer().IsPlaying("MusicController"));
  Mixer().plays.clear();
  DrawCircleOnPlayfield();
  Frames(1);
  // The mixer started the coin on its channel (whether it still sounds depends on how fast
  // these frames ran: the mixer plays in real time).
  // (The music may have moved on from the sting meanwhile: only the effects count here.)
  std::vector<std::string> effects;
  for (const auto& p : Mixer().plays)
    if (p.rfind("SoundController:", 0) == 0) effects.push_back(p);
  ASSERT_FALSE(effects.empty()) << "the circle played nothing";
  EXPECT_EQ(effects.front(), "SoundController:Sounds/MoneyRound");
  EXPECT_TRUE(Mixer().IsPlaying("MusicController")) << "an effect does not stop the music";
}

// The switches in the window: off mutes the tune without stopping it, on again it goes on.
TEST_F(WindowTest, TheMusicSwitchMutesWithoutStopping) {
  ClickObject("ButtonSettings");
  platform::GameObject* popup = platform::TheScene().Find("PopupSettings(Clone)");
  ASSERT_NE(popup, nullptr);
  platform::Vec3 at = popup->FindDescendant("MusicOnOff")->Position();
  Click(at.x, at.y);
  Frames(3);
  EXPECT_TRUE(MusicController::MusicMuted);
  EXPECT_EQ(popup->FindDescendant("MusicOnOff")->slider->value, 0.0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_TRUE(Mixer().IsPlaying("MusicController"));
  Click(at.x, at.y);
  Frames(3);
  EXPECT_FALSE(MusicController::MusicMuted);
  EXPECT_GT(Mix_VolumeMusic(-1), 0);
}

namespace {

struct Pcm {
  std::vector<int16_t> s;  // interleaved stereo at the mixer's rate
  double Rms(size_t from, size_t to) const {
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0;
  }
};

Pcm Decode(const std::string& clip) {
  Pcm p;
  std::string file = std::string(std::getenv("ZANDORIX_GENERATED_ASSETS")) + "/" + clip + ".ogg";
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  EXPECT_NE(c, nullptr) << file << ": " << Mix_GetError();
  if (!c) return p;
  const auto* v = reinterpret_cast<const int16_t*>(c->abuf);
  p.s.assign(v, v + c->alen / 2);
  Mix_FreeChunk(c);
  return p;
}

double Db(double rms) { return 20 * std::log10(std::max(rms, 1e-9)); }

}  // namespace

// The built clips as the mixer decodes them: each loop has sound right up to its seam and
// steps across it no more than anywhere inside; effects sit well over the music.
TEST(BuiltClips, LoopsAreSeamlessAndEffectsSitOverTheMusic) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  double music = -200;
  for (const char* loop : {"Music/Espionage LOOP STILL", "Music/Item Store 2 LOOP"}) {
    Pcm p = Decode(loop);
    ASSERT_GT(p.s.size(), 44100u * 2 * 30) << loop;
    const size_t n = p.s.size(), edge = 4410 * 2;  // 100 ms
    EXPECT_GT(Db(p.Rms(0, edge)), -45) << loop << ": silence at the start";
    EXPECT_GT(Db(p.Rms(n - edge, n)), -45) << loop << ": silence at the end";
    int seam = 0, inside = 0;
    for (size_t ch = 0; ch < 2; ++ch) {
      seam = std::max(seam, std::abs(p.s[ch] - p.s[n - 2 + ch]));
      for (size_t i = 2 + ch; i < n; i += 2) inside = std::max(inside, std::abs(p.s[i] - p.s[i - 2]));
    }
    EXPECT_LE(seam, inside / 4) << loop << ": the seam steps " << seam << ", the largest step inside " << inside;
    music = std::max(music, Db(p.Rms(0, n)));
  }
  for (const char* fx : {"Sounds/MoneyRound", "Sounds/LevelUP", "Sounds/BuyAny", "Sounds/PopupAppear"}) {
    Pcm p = Decode(fx);
    // The effect's loudness over its sounding part (its first 0.3 s).
    double db = Db(p.Rms(0, std::min<size_t>(p.s.size(), 13230 * 2)));
    EXPECT_GT(db, music + 3) << fx << " at " << db << " dB against the music's " << music << " dB";
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
