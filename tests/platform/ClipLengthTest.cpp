/*
 * Checks the playing time ClipFileSeconds gives for sound files, where a negative number means the
 * file was refused. Wave builds small files byte by byte, the parameterised test writes each to a
 * folder from Dir and measures it, and the expected seconds follow from the data bytes divided by
 * the bytes per second. Where the build supplies the game's own clips, their lengths are checked
 * against ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ClipLength.h"
#include "support/TestScene.h"

using platform::ClipFileSeconds;

namespace {

// Names the folder after the running test, so tests running at once do not overwrite each other's
// "clip". A parameterised test's name holds a slash, hence create_directories, which makes the
// levels between.
std::filesystem::path Dir() {
  auto d = std::filesystem::temp_directory_path() /
           ("zandorix-cliplength-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::create_directories(d);
  return d;
}

// Appends the lowest byte first, as WAVE files store numbers: 44100, or 0xAC44, becomes 44 AC 00
// 00.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A PCM WAVE header claiming dataSize bytes, followed by have bytes of samples.
std::string Wave(uint32_t rate, int channels, uint32_t dataSize, uint32_t have, uint16_t format = 1) {
  std::string s = "RIFF";
  // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of the data
  // chunk's header, then the samples. For a dataSize of 0xFFFFFFF0 the sum wraps around to 20.
  Put32(s, 36 + dataSize);
  s += "WAVEfmt ";
  Put32(s, 16);
  s += static_cast<char>(format & 0xff);
  s += static_cast<char>(format >> 8);
  // One byte and a zero stand for a 16-bit number, so the count must stay small.
  s += static_cast<char>(channels);
  s += '\0';
  Put32(s, rate);
  // Bytes per second with 16-bit samples: 44100 * 2 * 2 = 176400 for stereo.
  Put32(s, rate * channels * 2);
  s += static_cast<char>(channels * 2);
  s += '\0';
  s += static_cast<char>(16);
  s += '\0';
  s += "data";
  Put32(s, dataSize);
  s += std::string(have, '\0');
  return s;
}

struct Case {
  const char* what;
  std::string bytes;
  double seconds;  // negative: refused
};

class ClipFile : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ClipFile, GivesItsPlayingTimeOrRefuses) {
  const Case& c = GetParam();
  auto file = Dir() / "clip";
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // file is measured. The name has no extension to hint at the kind of sound.
  std::ofstream(file, std::ios::binary) << c.bytes;
  double s = ClipFileSeconds(file.string());
  if (c.seconds < 0)
    EXPECT_LT(s, 0) << c.what;
  else
    EXPECT_NEAR(s, c.seconds, 1e-9) << c.what;
}

// The times come from the bytes present: 22050 / (22050 * 2) is 0.5, and the oversized claim still
// gives 8000 / (8000 * 2) = 0.5. Cutting at 30 bytes ends the file inside the format chunk.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipFile,
    ::testing::Values(Case{"a second of stereo", Wave(44100, 2, 176400, 176400), 1.0},
                      Case{"half a second of mono at 22 kHz", Wave(22050, 1, 22050, 22050), 0.5},
                      Case{"a data size past the end counts what is there", Wave(8000, 1, 0xFFFFFFF0u, 8000), 0.5},
                      Case{"compressed samples are refused", Wave(44100, 1, 100, 100, 2), -1}, Case{"empty", "", -1},
                      Case{"a header cut short", Wave(44100, 2, 100, 100).substr(0, 30), -1},
                      Case{"another kind of file", std::string(200, 'x'), -1},
                      Case{"an Ogg page without a Vorbis stream", "OggS" + std::string(200, '\0'), -1}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

// Dir creates the folder it returns, so the first path exists but is no file; nothing writes the
// second.
TEST(ClipFile, AFolderOrAMissingFileIsRefused) {
  EXPECT_LT(ClipFileSeconds(Dir().string()), 0);
  EXPECT_LT(ClipFileSeconds((Dir() / "none.ogg").string()), 0);
}

#ifdef ZANDORIX_TEST_GENERATED_ASSETS
// The game's own clips, as the build made them: the loops are 30 to 60 seconds long, the
// sting about two, the effects short.
TEST(ClipFile, TheBuiltClipsHaveTheirLengths) {
  const std::string root = ZANDORIX_TEST_GENERATED_ASSETS;
  // A refused clip gives a negative number and so fails the lower bounds below; the upper bounds
  // alone would let it pass.
  auto len = [&](const std::string& clip) { return ClipFileSeconds(root + "/" + clip + ".ogg"); };
  for (const char* loop : {"Music/Espionage LOOP STILL", "Music/Item Store 2 LOOP"}) {
    EXPECT_GE(len(loop), 30) << loop;
    EXPECT_LE(len(loop), 60) << loop;
  }
  EXPECT_GT(len("Music/Item Store 2 END"), 1.5);
  EXPECT_LT(len("Music/Item Store 2 END"), 3.5);
  for (const char* fx :
       {"Sounds/MoneyRound", "Sounds/PopupAppear", "Sounds/ButtonPress", "Sounds/LevelUP", "Sounds/BuyAny"}) {
    EXPECT_GT(len(fx), 0.02) << fx;
    EXPECT_LT(len(fx), 1.5) << fx;
  }
}
#endif
