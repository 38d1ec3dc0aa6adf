// Makes the game's sound effects and tunes at build time. The effects are synthesised here;
// the tunes are written here as notes, played by a General MIDI software synthesiser with a
// free sound font, then looped, levelled and compressed to Ogg Vorbis. Results are kept in a
// cache by the content that made them, so a new build tree takes them without rendering.
// Usage: zandorix_audiogen OUTPUT_FOLDER SYNTHESISER ENCODER SOUND_FONT CACHE_FOLDER
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Effects.h"
#include "Midi.h"
#include "Tunes.h"
#include "Wave.h"
#include "platform/WholeFile.h"

extern char** environ;

using namespace audiogen;
namespace fs = std::filesystem;

namespace {

// Bump when the processing below changes, so cached clips are made again.
constexpr const char* kRecipe = "clips-1 music-22/-1 sting-19/-1 effects-15/-1 q2";

struct Clip {
  std::string resource;  // "Sounds/MoneyRound"
  Wave effect;           // effects: the sound itself
  std::vector<uint8_t> midi;
  double loopSeconds = 0;  // tunes: 0 for the sting, else the loop's length
  double rmsDb = -15;
  int channels = 1;
};

uint64_t Hash(uint64_t h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::cerr << "zandorix_audiogen: cannot run " << args[0] << "\n";
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "zandorix_audiogen: " << args[0] << " failed\n";
    return false;
  }
  return true;
}

bool WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream o(file, std::ios::binary);
  o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(o);
}

fs::path FileOf(const fs::path& root, const Clip& c) { return root / (c.resource + ".ogg"); }

// Renders, loops, levels and compresses one clip into root.
bool Make(const Clip& c, const fs::path& root, const fs::path& work, const std::string& synth,
          const std::string& encoder, const std::string& font) {
  std::string error;
  std::string stem = fs::path(c.resource).filename().string();
  Wave w;
  if (c.midi.empty()) {
    w = c.effect;
  } else {
    fs::path mid = work / (stem + ".mid"), raw = work / (stem + ".raw.wav");
    if (!WriteBytes(mid, c.midi)) return false;
    if (!Run({synth, "-n", "-i", "-q", "-r", "44100", "-g", "0.4", "-T", "wav", "-O", "s16", "-F", raw.string(), font,
              mid.string()}))
      return false;
    if (!ReadWav(raw.string(), w, error)) {
      std::cerr << "zandorix_audiogen: " << error << "\n";
      return false;
    }
    if (c.loopSeconds > 0) {
      WrapTail(w, static_cast<size_t>(std::lround(c.loopSeconds * w.rate)));
    } else {
      TrimAndFade(w, 0.35);
    }
  }
  Normalise(w, c.rmsDb, -1);
  if (c.loopSeconds > 0) {
    double seam, elsewhere;
    SeamSteps(w, seam, elsewhere);
    std::cout << "zandorix_audiogen: " << c.resource << ": " << w.Seconds() << " s loop, step at the seam " << seam
              << " (largest elsewhere " << elsewhere << ")\n";
    if (seam > elsewhere) {
      std::cerr << "zandorix_audiogen: the loop of " << c.resource << " clicks at its seam\n";
      return false;
    }
  }
  fs::path wav = work / (stem + ".wav"), out = FileOf(root, c);
  fs::create_directories(out.parent_path());
  if (!WriteWav(w, wav.string(), error)) {
    std::cerr << "zandorix_audiogen: " << error << "\n";
    return false;
  }
  return Run({encoder, "-Q", "-q", "2", "-o", out.string(), wav.string()});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: zandorix_audiogen OUTPUT_FOLDER SYNTHESISER ENCODER SOUND_FONT CACHE_FOLDER\n";
    return 2;
  }
  fs::path out = argv[1];
  std::string synth = argv[2], encoder = argv[3], font = argv[4];
  fs::path cacheRoot = argv[5];

  std::vector<Clip> clips;
  clips.push_back({"Sounds/MoneyRound", Coin(), {}, 0, -15, 1});
  clips.push_back({"Sounds/PopupAppear", PopupOpen(), {}, 0, -17, 1});
  clips.push_back({"Sounds/ButtonPress", Click(), {}, 0, -16, 1});
  clips.push_back({"Sounds/LevelUP", LevelChime(), {}, 0, -15, 1});
  clips.push_back({"Sounds/BuyAny", Till(), {}, 0, -15, 1});
  Song sting = LogoSting(), tense = TenseLoop(), game = GameLoop();
  clips.push_back({"Music/Item Store 2 END", {}, sting.File(kStingBeats + 3), 0, -19, 2});
  clips.push_back(
      {"Music/Espionage LOOP STILL", {}, tense.File(kTenseBeats + 8), tense.SecondsOf(kTenseBeats), -22, 2});
  clips.push_back({"Music/Item Store 2 LOOP", {}, game.File(kGameBeats + 8), game.SecondsOf(kGameBeats), -22, 2});

  // The content key: everything that decides the clips.
  uint64_t h = Hash(1469598103934665603ull, kRecipe, std::string(kRecipe).size());
  std::error_code ec;
  auto fontSize = fs::file_size(font, ec);
  if (ec) {
    std::cerr << "zandorix_audiogen: no sound font at " << font << " (scripts/setup.sh installs it)\n";
    return 1;
  }
  h = Hash(h, font.data(), font.size());
  h = Hash(h, &fontSize, sizeof fontSize);
  for (const Clip& c : clips) {
    h = Hash(h, c.resource.data(), c.resource.size());
    h = Hash(h, c.effect.s.data(), c.effect.s.size() * sizeof(float));
    h = Hash(h, c.midi.data(), c.midi.size());
    h = Hash(h, &c.loopSeconds, sizeof c.loopSeconds);
    h = Hash(h, &c.rmsDb, sizeof c.rmsDb);
  }
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
  fs::path cached = cacheRoot / key;

  auto complete = [&](const fs::path& root) {
    for (const Clip& c : clips)
      if (!fs::is_regular_file(FileOf(root, c), ec) || fs::file_size(FileOf(root, c), ec) == 0) return false;
    return true;
  };
  auto copyFrom = [&](const fs::path& root) {
    for (const Clip& c : clips) {
      fs::create_directories(FileOf(out, c).parent_path(), ec);
      fs::copy_file(FileOf(root, c), FileOf(out, c), fs::copy_options::overwrite_existing, ec);
      if (ec) return false;
    }
    return true;
  };
  if (complete(cached) && copyFrom(cached)) {
    std::cout << "zandorix_audiogen: clips taken from " << cached.string() << "\n";
    return 0;
  }

  // Made in a folder of this process, then moved into the cache as a whole.
  fs::path work = cacheRoot / (std::string(key) + ".part-" + std::to_string(getpid()));
  fs::create_directories(work, ec);
  bool cacheable = !ec;
  if (!cacheable) {
    work = out / ".clips-work";
    fs::create_directories(work, ec);
  }
  for (const Clip& c : clips)
    if (!Make(c, work, work, synth, encoder, font)) return 1;
  if (!copyFrom(work)) {
    std::cerr << "zandorix_audiogen: cannot write the clips into " << out.string() << "\n";
    return 1;
  }
  for (const auto& e : fs::directory_iterator(work, ec))
    if (e.path().extension() == ".wav" || e.path().extension() == ".mid") fs::remove(e.path(), ec);
  if (cacheable) {
    // Fails when another build made the same clips meanwhile: theirs stay.
    if (!platform::MoveIntoPlace(work.string(), cached.string())) fs::remove_all(work, ec);
  } else {
    fs::remove_all(work, ec);
  }
  return 0;
}
