/*
 * Decides whether frames are drawn in software or by the GPU, and words the reason. ChoosePath
 * takes the first rule that applies, so each test counts on the earlier ones having failed:
 * figures are compared only once the display is probed and its OpenGL is not found to run on the
 * CPU.
 */
#include "app/desktop/RenderPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace desktop {

const char* PathName(RenderPath path) { return path == RenderPath::Software ? "software" : "accelerated"; }

// Compares with PathName, so the names stand in one place. The match is exact: a capital letter
// gives nothing.
std::optional<RenderPath> ParsePath(const std::string& text) {
  for (RenderPath path : {RenderPath::Software, RenderPath::Accelerated})
    if (text == PathName(path)) return path;
  return std::nullopt;
}

namespace {
// True for the GL_RENDERER of a rasterizer that runs on the CPU (llvmpipe, softpipe, swrast).
bool SoftwareRasterizer(const std::string& glRenderer) {
  std::string r = glRenderer;
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (r.find(cpu) != std::string::npos) return true;
  return false;
}
}  // namespace

PathChoice ChoosePath(std::optional<RenderPath> asked, bool drawnInMemory, const probe::DisplayFacts& facts) {
  using enum RenderPath;
  if (asked) return {*asked, "asked for with --renderer"};
  if (drawnInMemory) return {Software, "no display: the frame is drawn in memory"};
  if (!facts.probed) return {Software, "this display's OpenGL is not known yet", true};
  if (facts.gl.empty()) return {Software, "the display has no OpenGL"};
  if (SoftwareRasterizer(facts.gl)) return {Software, "OpenGL here is " + facts.gl + ", which draws on the CPU"};
  // A negative figure is one not measured yet. With both at -1 accelerated goes first; with only
  // software negative, software is measured.
  if (facts.acceleratedCpu < 0 || facts.softwareCpu < 0)
    return {facts.acceleratedCpu < 0 ? Accelerated : Software, "measuring this path on " + facts.gl, false, true};
  char figures[96];
  std::snprintf(figures, sizeof figures, " (idle: software %.1f %%, accelerated %.1f %% of a core)", facts.softwareCpu,
                facts.acceleratedCpu);
  // Equal figures go to accelerated.
  return {facts.acceleratedCpu <= facts.softwareCpu ? Accelerated : Software,
          "the cheaper path on " + facts.gl + figures};
}

}  // namespace desktop
