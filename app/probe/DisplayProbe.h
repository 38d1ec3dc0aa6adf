#pragma once

#include <optional>
#include <string>

namespace probe {

// What is known about a display: its OpenGL renderer as a probe found it, and the idle cost
// each path measured there (a share of one core, negative when not measured yet).
struct DisplayFacts {
  bool probed = false;
  std::string gl;  // GL_RENDERER; empty: no OpenGL
  double softwareCpu = -1, acceleratedCpu = -1;
};

// The facts about the display the environment names, kept in the cache folder
// ($XDG_CACHE_HOME/zandorix, else ~/.cache/zandorix), one small file per display.
class DisplayFactsFile {
 public:
  // The file for the current DISPLAY / WAYLAND_DISPLAY; none without either.
  static std::optional<DisplayFactsFile> ForThisDisplay();
  explicit DisplayFactsFile(std::string path) : path_(std::move(path)) {}

  DisplayFacts Read() const;
  // Writes the facts whole (a new file moved over the old); false when it cannot.
  bool Write(const DisplayFacts& facts) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The probe program zandorix-glprobe: ZANDORIX_GL_PROBE when set, else beside the game (its
// build tree), else in ../libexec/zandorix from the game's folder (installed).
std::string ProbeProgram();

// Finds the display's OpenGL renderer with the probe program, started as a process of its own
// (fork, then exec: no copy of the game's memory is held while the GL driver loads), and
// writes what it answers to the facts file once it has ended.
class DisplayProbe {
 public:
  DisplayProbe() = default;
  ~DisplayProbe() { Ended(true); }
  DisplayProbe(const DisplayProbe&) = delete;
  DisplayProbe& operator=(const DisplayProbe&) = delete;

  // Starts the program; false when it cannot start (no program there, no process).
  bool Start(const DisplayFactsFile& file, const std::string& program);
  // True once the probe has ended (its answer, when it gave one, is then in the file); kills
  // it first when stop is set.
  bool Ended(bool stop);
  bool Running() const { return pid_ > 0; }

 private:
  int pid_ = -1, out_ = -1;
  std::string answer_;
  std::string path_;  // the facts file
};

}  // namespace probe
