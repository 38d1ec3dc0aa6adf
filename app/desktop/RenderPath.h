#pragma once

#include <optional>
#include <string>

#include "app/probe/DisplayProbe.h"

namespace desktop {

// How the window's pixels reach the display. Software: the span routines draw into the window's
// own framebuffer (no renderer, no OpenGL context); only the changed rectangles are pushed.
// Accelerated: SDL's GPU renderer draws the whole frame whenever anything changed.
enum class RenderPath { Software, Accelerated };

const char* PathName(RenderPath path);
// "software" or "accelerated"; nothing for any other text.
std::optional<RenderPath> ParsePath(const std::string& text);

struct PathChoice {
  RenderPath path = RenderPath::Software;
  std::string reason;    // for the log line
  bool probe = false;    // the display's OpenGL is not known yet: find it out for the next start
  bool measure = false;  // a GPU whose cheaper path is not known yet: measure this one
};

// The path for this start: the one asked for, else software where there is no display or its
// OpenGL is missing or runs on the CPU, else on a GPU whichever measured lower (each is
// measured once first).
PathChoice ChoosePath(std::optional<RenderPath> asked, bool drawnInMemory, const probe::DisplayFacts& facts);

}  // namespace desktop
