#include "app/desktop/RenderPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace desktop {

const char* PathName(RenderPath path) { return path == RenderPath::Software ? "software" : "accelerated"; }

std::optional<RenderPath> ParsePath(const std::string& text) {
  if (text == "software") return RenderPath::Software;
  if (text == "accelerated") return RenderPath::Accelerated;
  return std::nullopt;
}

bool SoftwareRasterizer(const std::string& glRenderer) {
  std::string r = glRenderer;
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (r.find(cpu) != std::string::npos) return true;
  return false;
}

PathChoice ChoosePath(std::optional<RenderPath> asked, bool drawnInMemory, const probe::DisplayFacts& facts) {
  PathChoice c;
  if (asked) {
    c.path = *asked;
    c.reason = "asked for with --renderer";
    return c;
  }
  if (drawnInMemory) {
    c.reason = "no display: the frame is drawn in memory";
    return c;
  }
  if (!facts.probed) {
    c.reason = "this display's OpenGL is not known yet";
    c.probe = true;
    return c;
  }
  if (facts.gl.empty()) {
    c.reason = "the display has no OpenGL";
    return c;
  }
  if (SoftwareRasterizer(facts.gl)) {
    c.reason = "OpenGL here is " + facts.gl + ", which draws on the CPU";
    return c;
  }
  char figures[96];
  std::snprintf(figures, sizeof figures, " (idle: software %.1f %%, accelerated %.1f %% of a core)", facts.softwareCpu,
                facts.acceleratedCpu);
  if (facts.acceleratedCpu < 0 || facts.softwareCpu < 0) {
    c.path = facts.acceleratedCpu < 0 ? RenderPath::Accelerated : RenderPath::Software;
    c.measure = true;
    c.reason = "measuring this path on " + facts.gl;
  } else {
    c.path = facts.acceleratedCpu <= facts.softwareCpu ? RenderPath::Accelerated : RenderPath::Software;
    c.reason = "the cheaper path on " + facts.gl + figures;
  }
  return c;
}

}  // namespace desktop
