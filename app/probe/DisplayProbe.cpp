/*
 * Keeps what is known about a display's OpenGL in a small key=value file and fills it from a
 * separate probe process. The environment picks both the file and, if it asks, the program. Start
 * leaves the child running with its output on a pipe; Ended is then called, again and again when
 * polling, to drain the pipe, reap the child and merge its answer into the file.
 */
#include "app/probe/DisplayProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/WholeFile.h"

namespace probe {

std::optional<DisplayFactsFile> DisplayFactsFile::ForThisDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A non-empty WAYLAND_DISPLAY wins when both are set. DISPLAY=:0 gives "x11-:0", which the loop
  // below turns into "x11-_0".
  std::string display = w && *w ? std::string("wayland-") + w : x && *x ? std::string("x11-") + x : "";
  if (display.empty()) return std::nullopt;
  // The name comes from the environment: only plain characters reach the file name.
  for (char& ch : display)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '.') ch = '_';
  if (display.size() > 80) display.resize(80);
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path dir;
  if (cache && *cache == '/')
    dir = cache;
  else if (home && *home == '/')
    dir = std::filesystem::path(home) / ".cache";
  else
    return std::nullopt;
  return DisplayFactsFile((dir / "zandorix" / ("display-" + display)).string());
}

DisplayFacts DisplayFactsFile::Read() const {
  DisplayFacts f;
  std::error_code ec;
  // A missing or oversized file yields the defaults: not probed, both costs -1. A failing
  // file_size returns the largest value, so it counts as oversized too.
  if (!std::filesystem::is_regular_file(path_, ec) || std::filesystem::file_size(path_, ec) > 4096) return f;
  std::ifstream in(path_);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    char* end = nullptr;
    if (key == "gl") {
      f.probed = true;
      f.gl = value;
    } else if (key == "software_cpu" || key == "accelerated_cpu") {
      double v = std::strtod(value.c_str(), &end);
      // The whole value must be a number: "12.5" is taken, "12x" and "-1" leave the field as it
      // was. The negated test also refuses NaN, which fails both comparisons.
      if (end == value.c_str() || *end || !(v >= 0 && v < 10000)) continue;
      (key == "software_cpu" ? f.softwareCpu : f.acceleratedCpu) = v;
    }
  }
  return f;
}

bool DisplayFactsFile::Write(const DisplayFacts& facts) const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  std::ostringstream out;
  std::string gl = facts.gl;
  // A line break inside the name would be read back as a separate entry.
  std::replace(gl.begin(), gl.end(), '\n', ' ');
  if (facts.probed) out << "gl=" << gl << "\n";
  if (facts.softwareCpu >= 0) out << "software_cpu=" << facts.softwareCpu << "\n";
  if (facts.acceleratedCpu >= 0) out << "accelerated_cpu=" << facts.acceleratedCpu << "\n";
  return platform::WriteFileWhole(path_, out.str()).Ok();
}

std::string ProbeProgram() {
  if (const char* asked = std::getenv("ZANDORIX_GL_PROBE"); asked && *asked) return asked;
  // Beside the game in its build tree; installed, under libexec beside the game's folder.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const std::filesystem::path beside = self.parent_path() / "zandorix-glprobe";
  if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
  // For a game in /usr/bin this gives /usr/libexec/zandorix/zandorix-glprobe. It is returned
  // unchecked, as Start tests the program itself.
  return (self.parent_path().parent_path() / "libexec" / "zandorix" / "zandorix-glprobe").string();
}

bool DisplayProbe::Start(const DisplayFactsFile& file, const std::string& program) {
  std::error_code ec;
  if (Running() || !std::filesystem::is_regular_file(program, ec) || access(program.c_str(), X_OK) != 0) return false;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    // The child becomes the probe at once: what it answers goes to the pipe.
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    // _exit skips the exit handlers and stdio buffers inherited from the game. The non-zero status
    // makes Ended discard the run.
    _exit(127);
  }
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return false;
  }
  // With a non-blocking end, the read loops in Ended stop when nothing is waiting instead of
  // stalling the caller.
  fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  pid_ = static_cast<int>(pid);
  out_ = pipeEnds[0];
  path_ = file.Path();
  answer_.clear();
  return true;
}

bool DisplayProbe::Ended(bool stop) {
  if (pid_ <= 0) return true;
  char buffer[256];
  // Draining before the wait keeps the child from blocking on a full pipe. Past the cap, bytes are
  // still read but dropped.
  for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;)
    if (answer_.size() < 4096) answer_.append(buffer, static_cast<size_t>(n));
  if (stop) kill(pid_, SIGKILL);
  int status = 0;
  if (waitpid(pid_, &status, stop ? 0 : WNOHANG) == 0) return false;
  // Picks up what the child wrote between the first drain and its exit.
  for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;)
    if (answer_.size() < 4096) answer_.append(buffer, static_cast<size_t>(n));
  close(out_);
  pid_ = out_ = -1;
  // Only a probe that ended by itself has answered; a killed, failed or missing one says
  // nothing about the display and it is asked again at the next start.
  if (stop || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return true;
  DisplayFactsFile file(path_);
  // Write replaces the whole file, so the measured costs are read first to carry them over.
  DisplayFacts facts = file.Read();
  facts.probed = true;
  // Just the first line counts. An empty answer with status 0 is stored as probed with no
  // renderer.
  facts.gl = answer_.substr(0, answer_.find('\n'));
  file.Write(facts);
  return true;
}

}  // namespace probe
