#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/render/WindowFixture.h"

namespace {

// The software and the accelerated path draw the same moments of the same game (a script of
// fixed frames and a fixed seed, one game per process): at most one pixel in 200 may differ by
// more than a tenth of the full range in a channel. The two rasterise smoothed edges and
// sample pictures each its own way; a shape, a label or a picture out of place on one of them
// differs in far more.
struct Moment {
  const char* name;
  const char* steps;  // script lines that lead to it from the last
};

const Moment kMoments[] = {
    {"money-falls", "frames 140\n"},
    {"main", "frames 160\n"},
    {"settings", "press ButtonSettings\nframes 20\n"},
    {"crew", "press ButtonClose\nframes 10\ncall MenuController.OpenMenu 1\nframes 90\n"},
};

std::vector<Uint32> Read(const std::string& file, int& w, int& h) {
  std::vector<Uint32> pixels;
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return pixels;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return pixels;
  w = argb->w;
  h = argb->h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xffffff);
  SDL_FreeSurface(argb);
  return pixels;
}

TEST(BothPaths, ShowTheSameFrames) {
  const std::filesystem::path dir = std::filesystem::path(WindowTest::OutputDir()) / "both-paths";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream script(dir / "moments.script");
    script << "set TutorialLogic.TutorialDone true\n";
    for (const Moment& m : kMoments) script << m.steps << "screenshot " << m.name << ".png\n";
  }
  for (const char* path : {"software", "accelerated"}) {
    std::filesystem::create_directories(dir / path);
    // The GL driver keeps memory of its own to the end: only the game's frames matter here.
    const std::string run = "cd '" + (dir / path).string() +
                            "' && ASAN_OPTIONS=detect_leaks=0 '" ZANDORIX_TEST_GAME "' --renderer " + path +
                            " --seed 7 --clock '2026-06-01 12:00:00' --data-dir data --script ../moments.script"
                            " > run.log 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << path << ": see " << (dir / path / "run.log").string();
  }
  for (const Moment& m : kMoments) {
    int w = 0, h = 0, w2 = 0, h2 = 0;
    const std::vector<Uint32> soft = Read((dir / "software" / (std::string(m.name) + ".png")).string(), w, h);
    const std::vector<Uint32> fast = Read((dir / "accelerated" / (std::string(m.name) + ".png")).string(), w2, h2);
    ASSERT_FALSE(soft.empty()) << m.name;
    ASSERT_EQ(w, w2) << m.name;
    ASSERT_EQ(h, h2) << m.name;
    long off = 0;
    // Where they differ, in red over the software frame darkened (written beside the frames).
    SDL_Surface* diff = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(diff, nullptr);
    for (size_t i = 0; i < soft.size(); ++i) {
      bool unlike = false;
      for (int shift = 0; shift < 24; shift += 8)
        unlike = unlike ||
                 std::abs(static_cast<int>((soft[i] >> shift) & 255) - static_cast<int>((fast[i] >> shift) & 255)) > 25;
      off += unlike;
      static_cast<Uint32*>(diff->pixels)[(i / w) * (diff->pitch / 4) + i % w] =
          unlike ? 0xffff0000u : 0xff000000u | ((soft[i] >> 2) & 0x3f3f3f);
    }
    IMG_SavePNG(diff, (dir / (std::string(m.name) + "-diff.png")).string().c_str());
    SDL_FreeSurface(diff);
    const double share = 100.0 * static_cast<double>(off) / static_cast<double>(soft.size());
    EXPECT_LE(share, 0.5) << m.name << ": " << share << " % of the pixels differ";
    std::printf("%s: %.3f %% of the pixels differ\n", m.name, share);
  }
}

}  // namespace
