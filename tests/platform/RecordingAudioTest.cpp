#include <gtest/gtest.h>

#include <string>

#include "platform/Components.h"
#include "platform/RecordingAudio.h"

namespace {

// A game played headless for hours (a balancing run plays a coin a circle, two a second)
// keeps the newest plays and loads, not every one since the start.
TEST(RecordingAudio, KeepsItsNewestPlaysWithinABound) {
  platform::RecordingAudio audio;
  audio.SetLength("Sounds/MoneyRound", 0.45);
  audio.SetLength("Sounds/LevelUP", 1.3);
  platform::AudioPlayer coin{"Sounds/MoneyRound"}, level{"Sounds/LevelUP"};
  const int plays = 400000;
  for (int i = 0; i < plays; ++i) {
    const platform::AudioPlayer& p = i % 1000 == 999 ? level : coin;
    audio.Load(p.clip);
    audio.Play("SoundController", p);
  }
  for (const auto* record : {&audio.plays, &audio.loads}) {
    EXPECT_LE(record->size(), 100000u);
    ASSERT_GE(record->size(), 50000u);
  }
  // The newest entries, in their order: the last play of all was the level chime.
  ASSERT_EQ(audio.plays.back(), "SoundController:Sounds/LevelUP");
  for (size_t k = 1; k < 1000; ++k)
    ASSERT_EQ(audio.plays[audio.plays.size() - 1 - k], "SoundController:Sounds/MoneyRound") << k;
  EXPECT_EQ(audio.plays[audio.plays.size() - 1001], "SoundController:Sounds/LevelUP");
  EXPECT_EQ(audio.loads.back(), "Sounds/LevelUP");
}

}  // namespace
