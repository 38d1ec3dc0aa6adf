#pragma once

#include <string>

namespace platform {

// The playing time in seconds of an audio file: RIFF WAVE (PCM) or Ogg Vorbis. Negative for
// a file that is missing, unreadable, truncated or of another kind.
double ClipFileSeconds(const std::string& file);

}  // namespace platform
